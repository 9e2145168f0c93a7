/*
 * Plays short battles to a win or a loss and checks what the result panel shows, what it adds to
 * the profile and tracking data, and which analytics events go out. A typical test sets the
 * level's progress, copies the wallet, starts the battle and ends it, so the expected sums are
 * differences from that copy. Amounts are read back from the save store rather than from the live
 * objects, which also proves that the panel's changes were saved. Progress and play mode have to
 * be set before the battle starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ext/my_game_control.h"
#include "battle/ui/chest_reward_item.h"
#include "battle/ui/ui_game_over_screen.h"
#include "battle_input_util.h"
#include "data/data_scenes.h"
#include "data/game_data_manager.h"
#include "data/key_save.h"
#include "data/my_level_config.h"
#include "data/save_json_reader.h"
#include "engine/services/analytics.h"
#include "engine/services/clock.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "engine/ui/text.h"

namespace {

using battle_testing::BattleInputTest;

// The device's zone in these tests: seven hours east of UTC.
engine::DateTime LocalTime(int year, int month, int day, int hour) {
    // The last argument is the zone offset in minutes: 7 * 60 = 420.
    return engine::DateTime::Local(year, month, day, hour, 0, 0, 7 * 60);
}

// A battle entered as the menus enter it: the save hub with the profile and the game
// configuration come first (the boot scene's two kept objects), the store is a file of the
// test's own, the clock is pinned and analytics are captured.
class ResultPanelTest : public BattleInputTest {
  protected:
    // The services are replaced before the hub and the configuration are created, so whatever
    // those two do on creation already meets the test's store, clock and analytics.
    void SetUp() override {
        BattleInputTest::SetUp();
        engine::Services::SetStore(engine::SaveStore::Open(Dir() / "save.db"));
        clock_ =
            &engine::Services::Set(std::make_unique<engine::FixedClock>(LocalTime(2025, 3, 14, 9)));
        analytics_ = &engine::Services::Set(std::make_unique<engine::CaptureAnalytics>());
        hub = World().CreateObject("GameDataManager")->AddComponent<GameDataManager>();
        config = World().CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
        RegisterMenuSceneShell(World());
    }

    // The campaign level chapter `chapter`, level `level`, after `wins` wins.
    void Level(int chapter, int level, int wins) {
        // A reference, so the edits below land in the hub's own profile and SaveGame writes them
        // out.
        UserData& profile = hub->userData;
        profile.currentSelectChapter = chapter;
        profile.currentSelectLevel = level;
        SaveLevelData& record = profile.AllChapRewardData[chapter].LevelDatas[level];
        // Clears stars left from before, then sets the first `wins` of them: 2 wins give true,
        // true, false and difficulty 2. `wins` must stay within 0 to 3, because the loop indexes
        // the three entries without a check.
        record.ListStarCollected.assign(3, false);
        for (int i = 0; i < wins; ++i) record.ListStarCollected[i] = true;
        record.LvDifficulty = wins;
        hub->SaveGame();
    }
    // Rows are indexed by the wins held before the battle: a first win reads row 0, and row 2 is
    // the last one.
    const ListLevelReward& Row(int chapter, int level, int index) const {
        return config->CampaignChapterInfo[chapter]
            .CampainLevelInfos[level]
            .ListCampaignReward[index];
    }

    UserData StoredProfile() const {
        return SaveJsonReader::Read<UserData>(
            engine::Services::Store().ReadString(KeySave::UserData).value());
    }
    UserTrackingData StoredTracking() const {
        return SaveJsonReader::Read<UserTrackingData>(
            engine::Services::Store().ReadString(KeySave::UserTrackingData).value());
    }
    // Keeps the order of capture and is empty when nothing matches, so comparing it with a
    // one-element vector also proves the event was not sent twice.
    std::vector<std::string> Reports(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& event : analytics_->Events()) {
            if (event.name == name) out.push_back(event.text);
        }
        return out;
    }

    // A loss is forced by taking all remaining lives in one call. The half second afterwards lets
    // the battle run on before the caller looks at the panel.
    void EndBattle(bool won) {
        if (won) {
            GameControl::EndGame();
        } else {
            GameControl::LostLife(GameControl::GetLife());
        }
        Seconds(0.5f);
    }
    UIGameOverScreen& Panel() const { return *UIGameOverScreen::instance; }
    // A null reference counts as not shown, so a negative check also passes when the object is
    // missing.
    static bool Shown(const engine::Ref<engine::SceneObject>& object) {
        return object && object->ActiveInHierarchy();
    }
    static bool Shown(const UIButton& button) { return Shown(button.rootObj); }
    std::vector<std::string> CellTexts() const {
        std::vector<std::string> texts;
        engine::SceneObject* cells = Panel().warpReward.Get();
        for (size_t i = 0; i < cells->ChildCount(); ++i) {
            engine::SceneObject* cell = cells->Child(i);
            // A destroyed cell can still be listed among the children, and counting it would add
            // texts that are no longer part of the result.
            if (cell->IsDestroyed()) continue;
            texts.push_back(cell->GetComponent<ChestRewardItem>()->ValueTxt->GetText());
        }
        return texts;
    }

    // Non-owning pointers, filled in by SetUp: the world holds the two components, and the
    // services hold the clock and the analytics.
    GameDataManager* hub = nullptr;
    MyLevelConfig* config = nullptr;
    engine::FixedClock* clock_ = nullptr;
    engine::CaptureAnalytics* analytics_ = nullptr;
};

TEST_F(ResultPanelTest, AFirstCampaignWinPaysItsRowAndBooksTheLevel) {
    Level(0, 0, 0);
    const AllResourceData wallet = hub->userData.AllResData;
    StartBattle();
    // The flag picks the currency: false adds 7 coins, true adds 2 gems, and both turn up in the
    // stored sums below.
    MyGameControl::instance->AddGemGold(false, 7.0);
    MyGameControl::instance->AddGemGold(true, 2.0);
    EndBattle(true);

    ASSERT_TRUE(Shown(Panel().thisObj));
    EXPECT_TRUE(Shown(Panel().VictoryWarp));
    EXPECT_FALSE(Shown(Panel().LoseWarp));
    EXPECT_EQ(Panel().lbGameOverMsg->GetText(), "Victory!");
    // The title still uses the difficulty from before the win, 0, hence "Easy".
    EXPECT_EQ(Panel().StageWinTxt->GetText(), "1-1\nEasy");
    const ListLevelReward& row = Row(0, 0, 0);
    EXPECT_EQ(CellTexts(), (std::vector<std::string>{std::to_string(row.GoldReward),
                                                     std::to_string(row.DiamondReward), "1",
                                                     std::to_string(row.FragmentRewardNum)}));
    // The bonus is half the row's gold in integer division, so 25 gold would give 12.
    EXPECT_EQ(Panel().BonusCoinTxt->GetText(), std::to_string(row.GoldReward / 2));
    // After a campaign win only the way back to the menu is left.
    EXPECT_FALSE(Shown(Panel().buttonContinue));
    EXPECT_FALSE(Shown(Panel().buttonRestart));
    EXPECT_TRUE(Shown(Panel().buttonMainMenu));

    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.AllResData.SpinNum, wallet.SpinNum + 5);
    // Battle coins, row gold and bonus add up: with a row of 25 that is 7 + 25 + 12 = 44 more
    // coins.
    EXPECT_EQ(stored.AllResData.Coins, wallet.Coins + 7 + row.GoldReward + row.GoldReward / 2);
    EXPECT_EQ(stored.AllResData.Gems, wallet.Gems + 2 + row.DiamondReward);
    EXPECT_EQ(stored.AllChapRewardData[0].LevelDatas[0].LvDifficulty, 1);
    // The win also moves the selection on to the next level, from 0 to 1.
    EXPECT_EQ(stored.currentSelectLevel, 1);
    EXPECT_EQ(StoredTracking().WinNomalTime, 1);
    EXPECT_EQ(config->ExitMode, MyPlayMode::Nomal);
    // The stars are read after the booking: a first win reports the second difficulty word.
    EXPECT_EQ(Reports("victory"), std::vector<std::string>{"victory_lv_0_Chap_0_Nomal"});

    ClickElement(Panel().buttonMainMenu.rootObj.Get());
    Frames(1);
    EXPECT_EQ(World().ActiveSceneName(), "MenuScene");
}

TEST_F(ResultPanelTest, ALossPaysOnlySpinsAndOffersARestart) {
    Level(0, 3, 1);
    const AllResourceData wallet = hub->userData.AllResData;
    StartBattle();
    EndBattle(false);
    EXPECT_TRUE(Shown(Panel().LoseWarp));
    EXPECT_FALSE(Shown(Panel().VictoryWarp));
    EXPECT_EQ(Panel().GameOverTxt->GetText(), "Game Over");
    // Level index 3 in chapter index 0 reads "4-1": both are shown counted from one, level first.
    // The event text further down keeps the zero-based numbers.
    EXPECT_EQ(Panel().OverStageTxt->GetText(), "4-1\nNomal");
    EXPECT_FALSE(Shown(Panel().buttonContinue));
    EXPECT_TRUE(Shown(Panel().buttonRestart));

    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.AllResData.SpinNum, wallet.SpinNum + 5);
    EXPECT_EQ(stored.AllResData.Coins, wallet.Coins);
    // A loss leaves the one win already booked as it was.
    EXPECT_EQ(stored.AllChapRewardData[0].LevelDatas[3].LvDifficulty, 1);
    EXPECT_EQ(StoredTracking().LoseNomalTime, 1);
    EXPECT_EQ(Reports("lose"), std::vector<std::string>{"loselv_3_chap_0_Nomal"});

    ClickElement(Panel().buttonRestart.rootObj.Get());
    Frames(2);
    // Stops the test here if no battle exists after the restart, before its state is asked for.
    ASSERT_TRUE(GameControl::instance);
    EXPECT_FALSE(GameControl::IsGameOver()) << "a new battle";
}

TEST_F(ResultPanelTest, AWinAtThreeStarsPaysHalfTheLastRowsGoldOnly) {
    Level(0, 1, 3);
    const AllResourceData wallet = hub->userData.AllResData;
    StartBattle();
    EndBattle(true);
    EXPECT_TRUE(CellTexts().empty());
    // With three stars no unclaimed row is left, so the bonus is taken from the last row, index 2,
    // and that row's full gold is not paid.
    const int bonus = Row(0, 1, 2).GoldReward / 2;
    EXPECT_EQ(Panel().BonusCoinTxt->GetText(), std::to_string(bonus));
    EXPECT_EQ(Panel().StageWinTxt->GetText(), "2-1\n-Hard-");
    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.AllResData.Coins, wallet.Coins + bonus);
    EXPECT_EQ(stored.AllResData.Gems, wallet.Gems);
    EXPECT_EQ(stored.AllChapRewardData[0].LevelDatas[1].LvDifficulty, 3) << "not booked again";
    // The event has its own word for difficulty 3, "Hell", where the panel's title says "-Hard-".
    EXPECT_EQ(Reports("victory"), std::vector<std::string>{"victory_lv_1_Chap_0_Hell"});
}

TEST_F(ResultPanelTest, AQuestWinMarksItsTierCleared) {
    config->_PlayMode = MyPlayMode::Dailyquest;
    // Tier 2 is followed through the whole result: the name "Hard Quest", entry 2 of the cleared
    // list and the word "Hard" in the event.
    config->HardMode = 2;
    Level(0, 0, 0);
    StartBattle();
    EndBattle(true);
    EXPECT_TRUE(Shown(Panel().DailyQuestVicWarp));
    EXPECT_FALSE(Shown(Panel().VictoryWarp));
    EXPECT_EQ(Panel().DailyQuestNameLv->GetText(), "Hard Quest");
    const UserData stored = StoredProfile();
    // Entry 2 exists only in a list of at least three, so the size is asserted before indexing.
    ASSERT_GE(stored.DailyQuestData.ListQuestClear.size(), 3u);
    EXPECT_TRUE(stored.DailyQuestData.ListQuestClear[2]);
    EXPECT_EQ(config->ExitMode, MyPlayMode::Dailyquest);
    EXPECT_EQ(StoredTracking().WinQuestTime, 1);
    EXPECT_EQ(Reports("victory_Quest"), std::vector<std::string>{"victory_Quest_0_Chap_0_Hard"});
}

// Play days are calendar dates: the same day number a month later is another day.
TEST_F(ResultPanelTest, TheSameDayNumberOfAnotherMonthIsANewPlayDay) {
    // Both dates have day number 14, so comparing that number alone would miss the change from
    // February to March.
    hub->_userTrackingData.CurrentDateTime = LocalTime(2025, 2, 14, 20);
    hub->_userTrackingData.PlayTimePerday = 4;
    hub->SaveTrackingData();
    StartBattle();
    EndBattle(false);
    const UserTrackingData tracking = StoredTracking();
    EXPECT_EQ(tracking.PlayDay, 1);
    // The new day drops the count of 4 back to 0, and the stored date takes the pinned clock's
    // value.
    EXPECT_EQ(tracking.PlayTimePerday, 0);
    EXPECT_EQ(tracking.CurrentDateTime, LocalTime(2025, 3, 14, 9));
}

TEST_F(ResultPanelTest, TheSeventhLevelsFirstWinIsReportedOnce) {
    // Levels count from zero, so index 6 is the seventh. Using chapter 3 shows that the report is
    // not tied to the first chapter.
    Level(3, 6, 0);
    StartBattle();
    EndBattle(true);
    EXPECT_TRUE(StoredTracking().CompleteLv6);
    EXPECT_EQ(Reports("complete_lv6"), std::vector<std::string>{"complete_lv6"});
    // A second result of the same battle pays and reports nothing more.
    const UserData before = StoredProfile();
    // Calls the panel directly, after `before` was read from the store, so a second payment of
    // spins would show as a difference.
    UIGameOverScreen::Show(true);
    EXPECT_EQ(StoredProfile().AllResData.SpinNum, before.AllResData.SpinNum);
    EXPECT_EQ(Reports("complete_lv6").size(), 1u);
}

TEST(ResultTexts, StageAndQuestWords) {
    // The arguments are chapter, level and difficulty, but the level is printed first: chapter 1,
    // level 3 becomes "4-2".
    EXPECT_EQ(UIGameOverScreen::StageText(1, 3, 0), "4-2\nEasy");
    EXPECT_EQ(UIGameOverScreen::StageText(0, 0, 2), "1-1\nHard");
    EXPECT_EQ(UIGameOverScreen::StageText(0, 0, 3), "1-1\n-Hard-");
    // A difficulty without a word falls back to "-", while an unknown quest tier gives an empty
    // name.
    EXPECT_EQ(UIGameOverScreen::StageText(0, 0, 7), "1-1\n-");
    EXPECT_EQ(UIGameOverScreen::QuestName(0), "Easy Quest");
    EXPECT_EQ(UIGameOverScreen::QuestName(3), "Hell Quest");
    EXPECT_EQ(UIGameOverScreen::QuestName(4), "");
}

}  // namespace
