#pragma once

#include <string>
#include <vector>

#include "battle/ui/chest_reward_item.h"
#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

struct CampainLevelInfo;
struct ListLevelReward;
struct UserData;

// The result panel, opened once when the battle ends, and the place where the battle's outcome
// is written into the player's profile: five lucky spins and the gold and gems gathered in the
// battle on every result; on a campaign win the level's reward row for the stars it already had
// and the booking of the win; on a daily-quest win the quest tier marked cleared. It counts the
// play day and the result in the usage counters, reports the result to analytics, sets the exit
// mode that tells the menu what to open, and offers continue, restart and main menu (a won
// campaign level or quest leaves only main menu). Without the save hub (a battle started on its
// own) it only shows the result. One per battle scene, reached through `instance`.
class UIGameOverScreen : public UIScreen {
    ENGINE_COMPONENT(UIGameOverScreen)
  public:
    static constexpr float kFadeDuration = 0.25f;
    static constexpr int kSpinsPerResult = 5;

    engine::Ref<engine::ui::Text> lbGameOverMsg;
    engine::Ref<engine::SceneObject> VictoryWarp;
    engine::Ref<engine::SceneObject> MyVictoryGroup;
    engine::Ref<engine::ui::Text> StageWinTxt;
    engine::Ref<engine::SceneObject> warpReward;
    engine::Ref<ChestRewardItem> PrefabRewardItem;
    engine::Ref<engine::ui::Text> BonusCoinTxt;
    engine::Ref<engine::ui::Button> AdsBonus;
    std::string StarSprite;
    std::vector<std::string> ListProFragSprite;  // tower, spaceship, drone, pilot
    engine::Ref<engine::SceneObject> LoseWarp;
    engine::Ref<engine::ui::Text> GameOverTxt;
    engine::Ref<engine::ui::Text> OverStageTxt;
    engine::Ref<engine::SceneObject> DailyQuestVicWarp;
    engine::Ref<engine::ui::Text> DailyQuestNameLv;
    UIButton buttonContinue;
    UIButton buttonRestart;
    UIButton buttonMainMenu;
    std::vector<std::string> ListHardMode{"Easy", "Nomal", "Hard", "Hell"};

    static engine::Ref<UIGameOverScreen> instance;

    static void Show(bool playerWon);

    // The result routine.
    void _Show(bool playerWon);
    void AddGoldGem();
    void AddPlayPerDay();
    void ModeNomalWin(bool playerWon);
    void ModeDailyQuestWin(bool playerWon);

    void OnContinueButton();
    void OnRestartButton();
    void OnMenuButton();

    // "3-1\nEasy": level and chapter (1-based), then the word for the stars the level had.
    static std::string StageText(int chapter, int level, int stars);
    // "Easy Quest" to "Hell Quest" for tiers 0 to 3, "" otherwise.
    static std::string QuestName(int tier);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;

  private:
    static UIGameOverScreen* Live();
    void PayRewardRow(UserData& profile, const ListLevelReward& row);
    ChestRewardItem* AddCell(const std::string& sprite, const std::string& value);
    void PayBonus(UserData& profile, int gold);
    void LogResult(const char* event, const std::string& value) const;
    void CountFirstWinsOfLevel(int level);
    std::string HardModeWord(int index) const;

    // Chapter and level of the battle, read from the profile before anything changes them.
    int chapter_ = 0;
    int level_ = 0;
    bool shown_ = false;
};
