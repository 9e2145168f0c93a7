#pragma once

#include <string>

#include "battle/ui/ui_object.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

// The game's top bar: the level title, the next-wave button with its count-down, the perk,
// fast-forward and pause buttons, and the gold and gems collected in this battle, which the
// battle controller refreshes after every gain.
class UIHUDButton : public engine::Component {
    ENGINE_COMPONENT(UIHUDButton)
  public:
    static constexpr float kFastForwardScale = 3.0f;

    UIButton buttonSpawn;
    engine::Ref<engine::ui::Slider> sliderSpawnTimer;
    engine::Ref<engine::ui::Text> LevelName;
    UIButton buttonPerk;
    UIButton buttonFF;
    UIButton buttonPause;
    engine::Ref<engine::ui::Text> GemTxt;
    engine::Ref<engine::ui::Text> GoldTxt;
    bool coutingDown = false;

    void OnEnableSpawn();
    // The number itself is not shown: a called wave only takes the button away.
    void UpdateWaveDisplay(int wave);
    void OnSpawnCountDown();
    void OnSpawnButton();
    void OnPerkButton();
    void OnFFButton();
    void OnPauseButton();
    void initGemGold();

    int GetLevelNumber() const;
    std::string GetModeTxt() const;
    std::string CheckQuestName(const std::string& LvName) const;

    // "Spawn (4.3s)" while `secondsLeft` is above 0, else "Spawn".
    static std::string SpawnLabel(float secondsLeft);
    // The title word for the stars earned on a level.
    static std::string ModeTextForStars(int stars);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;
    void OnTornDown() override;

  private:
    void ShowTitle();
    void SetUpSpawnButton();
    void SetUpPerkButton();
    void RefreshCountDown();
    int StarsOfPlayedLevel() const;
    void Listen(UIButton& button, int& listener, void (UIHUDButton::*press)());
    static void Forget(UIButton& button, int listener);

    int spawnListener_ = 0;
    int perkListener_ = 0;
    int ffListener_ = 0;
    int pauseListener_ = 0;
};
