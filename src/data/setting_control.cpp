#include "data/setting_control.h"

#include "data/key_audio.h"
#include "data/my_audio_volume.h"
#include "engine/audio/sound_player.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

void ApplyEffectsVolume(float volume) {
    engine::SoundPlayer::Current().SetCategoryVolume(KeyAudio::categoryMenuUiSfx, volume);
    engine::SoundPlayer::Current().SetCategoryVolume(KeyAudio::categorySFX, volume);
}

void ApplyMusicVolume(float volume) {
    engine::SoundPlayer::Current().SetCategoryVolume(KeyAudio::categoryMusic, volume);
}

}  // namespace

void SettingSwitch::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "_Control", _Control);
    engine::Field(v, "OffObj", OffObj);
    engine::Field(v, "OnObj", OnObj);
    engine::Field(v, "ThisBtn", ThisBtn);
    engine::Field(v, "SwitchID", SwitchID);
    engine::Field(v, "IsOn", IsOn);
}

void SettingControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "sliderVolumeSFX", sliderVolumeSFX);
    engine::Field(v, "sliderVolumeMusic", sliderVolumeMusic);
    engine::Field(v, "ListSwitch", ListSwitch);
    engine::Field(v, "VerTxt", VerTxt);
    engine::Field(v, "KeyMusicSave", KeyMusicSave);
}

void SettingControl::OnStarted() {
    InitAudio();
    // The sliders show the stored values before their callbacks are attached, so showing them
    // saves nothing.
    if (engine::ui::Slider* sfx = sliderVolumeSFX.Get()) {
        sfx->SetValue(MyAudioVolume::Load().SfxVolume);
        sfxListener_ =
            sfx->ValueChanged().AddListener([this](float value) { OnSFXVolumeChanged(value); });
    }
    if (engine::ui::Slider* music = sliderVolumeMusic.Get()) {
        music->SetValue(MyAudioVolume::Load().MusicVolume);
        musicListener_ =
            music->ValueChanged().AddListener([this](float value) { OnMusicVolumeChanged(value); });
    }
}

void SettingControl::OnTornDown() {
    // The sliders may outlive the panel; their callbacks must not reach a gone panel. A copy
    // that never started holds the numbers of its original's callbacks, not its own.
    if (!HasStarted()) return;
    if (engine::ui::Slider* sfx = sliderVolumeSFX.Get())
        sfx->ValueChanged().RemoveListener(sfxListener_);
    if (engine::ui::Slider* music = sliderVolumeMusic.Get()) {
        music->ValueChanged().RemoveListener(musicListener_);
    }
}

void SettingControl::InitAudio() {
    MyAudioVolume volume;
    if (MyAudioVolume::IsStored()) {
        volume = MyAudioVolume::Load();
    } else {
        volume.Save();
    }
    ApplyMusicVolume(volume.MusicVolume);
    ApplyEffectsVolume(volume.SfxVolume);
}

void SettingControl::OnSFXVolumeChanged(float value) {
    // Read again: the pause panel may have changed the music volume meanwhile.
    MyAudioVolume volume = MyAudioVolume::Load();
    ApplyEffectsVolume(value);
    volume.SfxVolume = value;
    volume.Save();
}

void SettingControl::OnMusicVolumeChanged(float value) {
    MyAudioVolume volume = MyAudioVolume::Load();
    ApplyMusicVolume(value);
    volume.MusicVolume = value;
    volume.Save();
}

void SettingControl::ClickSetting() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
}
