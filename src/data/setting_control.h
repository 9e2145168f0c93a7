#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class SettingControl;

// A switch view of the settings panel; it has no behaviour of its own.
class SettingSwitch : public engine::Component {
    ENGINE_COMPONENT(SettingSwitch)
  public:
    engine::Ref<SettingControl> _Control;
    engine::Ref<engine::SceneObject> OffObj;
    engine::Ref<engine::SceneObject> OnObj;
    engine::Ref<engine::ui::Button> ThisBtn;
    int SwitchID = -1;
    bool IsOn = false;

    void Visit(engine::FieldVisitor& v) override;
};

// The settings panel: the music and effects sliders, applied to the sound player and saved at
// every move. The switches and the version text are views without behaviour.
class SettingControl : public engine::Component {
    ENGINE_COMPONENT(SettingControl)
  public:
    engine::Ref<engine::ui::Slider> sliderVolumeSFX;
    engine::Ref<engine::ui::Slider> sliderVolumeMusic;
    std::vector<engine::Ref<SettingSwitch>> ListSwitch;
    engine::Ref<engine::ui::Text> VerTxt;
    std::string KeyMusicSave = "KeyMusicSave";

    void Visit(engine::FieldVisitor& v) override;

    // Loads the stored settings (creating them with both volumes 1 when there are none) and
    // gives the sound player's categories their volumes.
    void InitAudio();
    void OnSFXVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    // Bound to the settings button.
    void ClickSetting();

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int sfxListener_ = 0;
    int musicListener_ = 0;
};
