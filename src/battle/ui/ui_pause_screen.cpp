#include "battle/ui/ui_pause_screen.h"

#include "battle/core/game_control.h"
#include "battle/ui/ui_time_scale_hold.h"
#include "data/key_audio.h"
#include "data/my_audio_volume.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/ui/button.h"

engine::Ref<UIPauseScreen> UIPauseScreen::instance;

namespace {

void ApplyEffectsVolume(float volume) {
    engine::SoundPlayer::Current().SetCategoryVolume(KeyAudio::categoryMenuUiSfx, volume);
    engine::SoundPlayer::Current().SetCategoryVolume(KeyAudio::categorySFX, volume);
}

void ApplyMusicVolume(float volume) {
    engine::SoundPlayer::Current().SetCategoryVolume(KeyAudio::categoryMusic, volume);
}

// A battle started on its own has no configuration; it then counts as a campaign battle.
MyPlayMode CurrentPlayMode() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    return config != nullptr ? config->_PlayMode : MyPlayMode::Nomal;
}

engine::ui::Button* ButtonOf(const UIButton& wrapper) {
    return wrapper.button.Get();
}

}  // namespace

// ---- opening and closing ---------------------------------------------------------------------

void UIPauseScreen::Show() {
    if (UIPauseScreen* panel = instance.Get()) panel->_Show(kFadeDuration);
}

void UIPauseScreen::Hide() {
    if (UIPauseScreen* panel = instance.Get()) panel->_Hide(kFadeDuration);
}

void UIPauseScreen::_Show(float duration) {
    time_scale_hold::Hold(isOpen_, cachedTimeScale);
    HideRestartInGalaxyRuns();
    UIScreen::_Show(false, duration);
}

void UIPauseScreen::_Hide(float duration) {
    time_scale_hold::Release(isOpen_, cachedTimeScale);
    UIScreen::_Hide(false, duration);
}

// Once hidden it stays hidden for the rest of the scene: a galaxy run cannot be replayed.
void UIPauseScreen::HideRestartInGalaxyRuns() {
    if (MyLevelConfig::IsGalaxyMode(CurrentPlayMode())) buttonRestart.SetActive(false);
}

// ---- volumes ---------------------------------------------------------------------------------

// Each change reads the record again: the menu's settings panel writes the same one, and the
// other volume must survive.
void UIPauseScreen::OnSFXVolumeChanged(float value) {
    MyAudioVolume volume = MyAudioVolume::Load();
    ApplyEffectsVolume(value);
    volume.SfxVolume = value;
    volume.Save();
}

void UIPauseScreen::OnMusicVolumeChanged(float value) {
    MyAudioVolume volume = MyAudioVolume::Load();
    ApplyMusicVolume(value);
    volume.MusicVolume = value;
    volume.Save();
}

// ---- leaving ---------------------------------------------------------------------------------

MyPlayMode UIPauseScreen::ExitModeAfter(MyPlayMode playMode, MyPlayMode exitMode) {
    if (playMode == MyPlayMode::Dailyquest) return MyPlayMode::Dailyquest;
    if (MyLevelConfig::IsGalaxyMode(playMode)) return MyPlayMode::GoldMode;
    return exitMode;
}

void UIPauseScreen::OnMainMenu() {
    if (MyLevelConfig* config = MyLevelConfig::instance.Get()) {
        config->ExitMode = ExitModeAfter(config->_PlayMode, config->ExitMode);
    }
    GameControl::MainMenu();
}

// ---- life cycle ------------------------------------------------------------------------------

void UIPauseScreen::Visit(engine::FieldVisitor& v) {
    UIScreen::Visit(v);
    engine::Field(v, "sliderVolumeSFX", sliderVolumeSFX);
    engine::Field(v, "sliderVolumeUI", sliderVolumeUI);
    engine::Field(v, "buttonResume", buttonResume);
    engine::Field(v, "buttonRestart", buttonRestart);
    engine::Field(v, "buttonMainMenu", buttonMainMenu);
}

void UIPauseScreen::OnCreated() {
    UIScreen::OnCreated();
    instance = this;
}

void UIPauseScreen::OnStarted() {
    ShowStoredVolumes();
    BindSliders();
    BindButtons();
    // Opened in its very first frame: starting must not close it again.
    if (!isOpen_) Owner()->SetActive(false);
}

// Before the sliders are bound, so showing the stored values saves nothing.
void UIPauseScreen::ShowStoredVolumes() {
    const MyAudioVolume volume = MyAudioVolume::Load();
    if (engine::ui::Slider* sfx = sliderVolumeSFX.Get()) sfx->SetValue(volume.SfxVolume);
    if (engine::ui::Slider* music = sliderVolumeUI.Get()) music->SetValue(volume.MusicVolume);
}

void UIPauseScreen::BindSliders() {
    if (engine::ui::Slider* sfx = sliderVolumeSFX.Get()) {
        sfxListener_ =
            sfx->ValueChanged().AddListener([this](float value) { OnSFXVolumeChanged(value); });
    }
    if (engine::ui::Slider* music = sliderVolumeUI.Get()) {
        musicListener_ =
            music->ValueChanged().AddListener([this](float value) { OnMusicVolumeChanged(value); });
    }
}

void UIPauseScreen::BindButtons() {
    buttonResume.Init();
    buttonRestart.Init();
    buttonMainMenu.Init();
    if (engine::ui::Button* resume = ButtonOf(buttonResume)) {
        resumeListener_ = resume->Clicked().AddListener([] { UIPauseScreen::Hide(); });
    }
    if (engine::ui::Button* restart = ButtonOf(buttonRestart)) {
        restartListener_ = restart->Clicked().AddListener([] { GameControl::RestartLevel(); });
    }
    if (engine::ui::Button* menu = ButtonOf(buttonMainMenu)) {
        mainMenuListener_ = menu->Clicked().AddListener([this] { OnMainMenu(); });
    }
}

void UIPauseScreen::OnTornDown() {
    // Widgets may outlive the panel; their listeners must not reach a gone panel. A copy that
    // never started holds its original's listener numbers, not its own.
    if (!HasStarted()) return;
    if (engine::ui::Slider* sfx = sliderVolumeSFX.Get())
        sfx->ValueChanged().RemoveListener(sfxListener_);
    if (engine::ui::Slider* music = sliderVolumeUI.Get())
        music->ValueChanged().RemoveListener(musicListener_);
    if (engine::ui::Button* resume = ButtonOf(buttonResume))
        resume->Clicked().RemoveListener(resumeListener_);
    if (engine::ui::Button* restart = ButtonOf(buttonRestart))
        restart->Clicked().RemoveListener(restartListener_);
    if (engine::ui::Button* menu = ButtonOf(buttonMainMenu))
        menu->Clicked().RemoveListener(mainMenuListener_);
}
