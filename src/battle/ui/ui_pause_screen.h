#pragma once

#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "data/my_play_mode.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"

// The pause panel of the top bar: while it is open the battle stands still (time scale 0); it
// resumes, restarts or leaves the battle and sets the two saved volumes, which the menu's
// settings panel shares. The panel must be active in its scene so that it registers itself;
// it hides itself when it starts.
class UIPauseScreen : public UIScreen {
    ENGINE_COMPONENT(UIPauseScreen)
  public:
    static constexpr float kFadeDuration = 0.25f;

    engine::Ref<engine::ui::Slider> sliderVolumeSFX;  // effects, 0 to 1
    engine::Ref<engine::ui::Slider> sliderVolumeUI;   // music, 0 to 1
    UIButton buttonResume;
    UIButton buttonRestart;
    UIButton buttonMainMenu;

    static engine::Ref<UIPauseScreen> instance;

    // The time scale in force when the panel opened, given back when it closes.
    float cachedTimeScale = 1.0f;

    // Both do nothing without a panel in the scene.
    static void Show();
    static void Hide();

    using UIScreen::_Hide;
    using UIScreen::_Show;
    void _Show(float duration) override;
    void _Hide(float duration) override;

    bool IsOpen() const { return isOpen_; }

    void OnSFXVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    void OnMainMenu();

    // Where the menu opens after leaving a battle of `playMode`; `exitMode` is kept where the
    // menu has no screen of its own for that mode.
    static MyPlayMode ExitModeAfter(MyPlayMode playMode, MyPlayMode exitMode);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    void ShowStoredVolumes();
    void BindSliders();
    void BindButtons();
    void HideRestartInGalaxyRuns();

    bool isOpen_ = false;
    int sfxListener_ = 0;
    int musicListener_ = 0;
    int resumeListener_ = 0;
    int restartListener_ = 0;
    int mainMenuListener_ = 0;
};
