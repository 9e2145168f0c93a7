/*
 * Answers interface queries from the settings component created last, reached through a static
 * reference, with a default for each query when there is none. Creation publishes the component
 * first and then lets the level configuration override one flag.
 */
#include "battle/ui/ui_overlay_settings.h"

#include "data/my_level_config.h"
#include "engine/core/fields.h"
#include "engine/core/static_state.h"

engine::Ref<UIOverlaySettings> UIOverlaySettings::instance;

bool UIOverlaySettings::AlwaysShowHPOverlay() {
    const UIOverlaySettings* settings = instance.Get();
    return settings != nullptr && settings->alwaysShowHPOverlay;
}

bool UIOverlaySettings::ShowTextOverlay() {
    const UIOverlaySettings* settings = instance.Get();
    return settings != nullptr && settings->showTextOverlay;
}

// The null test is the reverse of the two above, so a missing component means true.
bool UIOverlaySettings::IsGameScene() {
    const UIOverlaySettings* settings = instance.Get();
    return settings == nullptr || settings->isGameScene;
}

float UIOverlaySettings::GetScaleReferenceWidth() {
    const UIOverlaySettings* settings = instance.Get();
    return settings != nullptr ? settings->scaleReferenceWidth : engine::ui::kReferenceWidth;
}

void UIOverlaySettings::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "alwaysShowHPOverlay", alwaysShowHPOverlay);
    engine::Field(v, "showTextOverlay", showTextOverlay);
    engine::Field(v, "isGameScene", isGameScene);
    engine::Field(v, "scaleReferenceWidth", scaleReferenceWidth);
}

void UIOverlaySettings::OnCreated() {
    // The reference is static and does not end with the component, hence the registered reset.
    engine::StaticState::Register("UIOverlaySettings.instance", [] { instance.Clear(); });
    instance = this;
    // The galaxy runs show no damage numbers; the configuration outlives the battle scene, so
    // its play mode is known by the time the scene's components are created.
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    // This can only switch the texts off; without a configuration or outside galaxy mode the
    // component's own value stands.
    if (config != nullptr && MyLevelConfig::IsGalaxyMode(config->_PlayMode)) {
        showTextOverlay = false;
    }
}
