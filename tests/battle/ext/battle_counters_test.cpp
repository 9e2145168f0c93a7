/*
 * Checks the battle controller's counters for towers built, gold towers, upgrades, and collected
 * gold and gems. Tests raise events such as OnNewTower and OnGameOver, or set the counters
 * directly, and then read the controller, the reports, the profile's goals and the top bar. A
 * level has to be loaded first, and where the upgrade count matters it is set to zero after
 * loading, because the ship's registration also counts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/core/vornex.h"
#include "battle/ui/ui_hud_button.h"
#include "campaign_test_util.h"
#include "engine/ui/text.h"

namespace {

using campaign_testing::CampaignTest;

// Only the type is set; the mission's other fields keep their defaults.
GoalMission Mission(EGoalType type) {
    GoalMission mission;
    mission._Type = type;
    return mission;
}

class CountersTest : public CampaignTest {
  protected:
    // Gives the progress of the first mission of that type, or -1 if the profile has none, which
    // keeps a missing goal distinct from one still at 0.
    static int Goal(EGoalType type) {
        for (const GoalMission& mission : Profile().GoalMissions) {
            if (mission._Type == type) return mission.CurrentExp;
        }
        return -1;
    }
    // A tower template standing for `towerID` at tier `level`, registered on no node.
    static UnitTower* Counted(int towerID, int level, int dbid) {
        // This is the shared table entry, not a copy. Its three fields are changed only around the
        // event and put back afterwards, so later lookups see the real tower; the listeners must
        // therefore read them during the call.
        UnitTower* tower = Tower_DB::GetPrefab(1);
        const int oldID = tower->TowerID;
        const int oldLevel = tower->TowerLevel;
        const int oldDB = tower->TowerDBID;
        tower->TowerID = towerID;
        tower->TowerLevel = level;
        tower->TowerDBID = dbid;
        Vornex::OnNewTower(tower);
        tower->TowerID = oldID;
        tower->TowerLevel = oldLevel;
        tower->TowerDBID = oldDB;
        return tower;
    }
};

TEST_F(CountersTest, BuiltGoldTowersAndUpgradesAreCountedApart) {
    LoadLevel(0, 0);
    Control().CurrentUpgradeTowerTime = 0;  // the ship registered meanwhile
    Counted(0, 1, 0);                       // a gold tower built
    Counted(1, 1, 1);                       // another tower built
    Counted(1, 2, 1);                       // a tower upgraded into its branch
    Vornex::OnNewTower(nullptr);            // a tower sold
    // The two level 1 towers count as built. The level 2 tower counts only as an upgrade, and the
    // null event for a sale neither adds nor subtracts.
    EXPECT_EQ(Control().CurrentTotalTower, 2);
    EXPECT_EQ(Control().CurrentGoldTower, 1);
    EXPECT_EQ(Control().CurrentUpgradeTowerTime, 1);
}

TEST_F(CountersTest, TheEndReportsTheCountsAndAddsThemToTheGoals) {
    Profile().GoalMissions = {Mission(EGoalType::totalBuild), Mission(EGoalType::TotalUpgrade),
                              Mission(EGoalType::TotalKill)};
    LoadLevel(0, 0);
    Control().CurrentTotalTower = 4;
    Control().CurrentGoldTower = 1;
    Control().CurrentUpgradeTowerTime = 3;
    Control().TotalEnemyKill = 27;
    // The battle is reported as lost, and the counts still reach both the reports and the goals.
    Vornex::OnGameOver(false);
    const auto reports = Reports();
    for (const char* expected : {"total_gold_build=build_1_time", "total_tower_build=build_4_time",
                                 "total_tower_upgrade=upgrade_3_time"}) {
        EXPECT_NE(std::find(reports.begin(), reports.end(), expected), reports.end()) << expected;
    }
    EXPECT_EQ(Goal(EGoalType::totalBuild), 4);
    EXPECT_EQ(Goal(EGoalType::TotalUpgrade), 3);
    EXPECT_EQ(Goal(EGoalType::TotalKill), 27);
}

TEST_F(CountersTest, ALostBattleWithoutTowersReportsZeros) {
    Profile().GoalMissions = {Mission(EGoalType::totalBuild)};
    LoadLevel(0, 0);
    Control().CurrentUpgradeTowerTime = 0;
    Vornex::OnGameOver(false);
    const auto reports = Reports();
    // A count of zero is still reported, not left out.
    EXPECT_NE(std::find(reports.begin(), reports.end(), "total_tower_build=build_0_time"),
              reports.end());
    EXPECT_NE(std::find(reports.begin(), reports.end(), "total_tower_upgrade=upgrade_0_time"),
              reports.end());
    EXPECT_EQ(Goal(EGoalType::totalBuild), 0);
}

TEST_F(CountersTest, CollectedGoldAndGemsShowOnTheTopBar) {
    LoadLevel(0, 0);
    RunStart();
    // The flag chooses the currency: false adds gold, true adds gems. The gold amounts add up to
    // 12.5.
    Control().AddGemGold(false, 10.0);
    Control().AddGemGold(false, 2.5);
    Control().AddGemGold(true, 3.0);
    EXPECT_DOUBLE_EQ(Control().IngameCoinReward, 12.5);
    EXPECT_DOUBLE_EQ(Control().IngameGemReward, 3.0);
    UIHUDButton& bar = *Control().TopUi;
    // The label keeps the fraction of the gold, while a whole amount such as the 3 gems is shown
    // without decimals.
    EXPECT_EQ(bar.GoldTxt->GetText(), "12.5");
    EXPECT_EQ(bar.GemTxt->GetText(), "3");
}

// The listeners follow the controller's enabled state.
TEST_F(CountersTest, ADisabledControllerCountsNothing) {
    LoadLevel(0, 0);
    Control().CurrentUpgradeTowerTime = 0;
    // Towers registered while the controller is disabled are lost, not caught up on later: after
    // it is enabled again the total is 1, not 2.
    Control().SetEnabled(false);
    Counted(1, 1, 1);
    EXPECT_EQ(Control().CurrentTotalTower, 0);
    Control().SetEnabled(true);
    Counted(1, 1, 1);
    EXPECT_EQ(Control().CurrentTotalTower, 1);
}

}  // namespace
