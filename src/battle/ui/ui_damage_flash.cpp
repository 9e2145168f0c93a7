/*
 * Both effects are drawn from one number, the seconds since the last lost life: the life event
 * sets it back to zero, and each frame adds real time to it and redraws.
 */
#include "battle/ui/ui_damage_flash.h"

#include <algorithm>

#include "battle/core/vornex.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void UIDamageFlash::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    Field(v, "flash", flash);
    Field(v, "punch", punch);
    Field(v, "strength", strength);
}

void UIDamageFlash::OnCreated() {
    Show(since_);
}

void UIDamageFlash::OnActivated() {
    Vornex::onLifeChangedE.Subscribe(this, &UIDamageFlash::OnLifeChanged);
}

void UIDamageFlash::OnDeactivated() {
    Vornex::onLifeChangedE.Unsubscribe(this, &UIDamageFlash::OnLifeChanged);
}

void UIDamageFlash::OnLifeChanged(int life) {
    // The first event just records a count, since -1 means none seen yet; after that 20 to 19
    // restarts the cue.
    if (lastLife_ >= 0 && life < lastLife_) since_ = 0.0f;
    lastLife_ = life;
}

void UIDamageFlash::Show(float since) {
    if (engine::ui::Image* image = flash.Get()) {
        // Halfway, at 0.35 s, t is 0.5 and the alpha 0.75 * 0.25 = 0.1875.
        const float t = std::clamp(since / kFlashSeconds, 0.0f, 1.0f);
        image->SetAlpha(strength * (1.0f - t) * (1.0f - t));
    }
    if (engine::ui::RectTransform* rect = punch.Get()) {
        const float t = std::clamp(since / kPunchSeconds, 0.0f, 1.0f);
        const float grow = 1.0f + 0.55f * (1.0f - t) * (1.0f - t);
        rect->Owner()->SetLocalScale(glm::vec3(grow, grow, 1.0f));
    }
}

void UIDamageFlash::OnFrame() {
    if (const engine::World* world = GetWorld()) since_ += world->Clock().realDeltaTime;
    Show(since_);
}
