/*
 * Checks how the level configuration starts, how it survives scene loads and which menu panel it
 * asks for after a battle. The fixture registers two scenes and installs routes that append a text
 * to a list, so a test loads a scene, steps frames and then reads the list. Creating the
 * configuration is not enough to start it: its start time is set in the first stepped frame. Tests
 * that look at the profile build the save hub first, as the configuration fills the hub's
 * collections while it is being made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/key_save.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "data_test_support.h"

namespace {

using data_testing::DataTest;

class MyLevelConfigTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // The scene must hold a HomePanel object, because the first route looks it up before
        // anything is routed.
        World().RegisterScene("MenuScene", [this](engine::World& w) {
            w.CreateObject("HomePanel");
            ++menuLoads;
        });
        World().RegisterScene("GameMain", [](engine::World& w) { w.CreateObject("Battle"); });
        // The order matters: first the condition, then the handlers for level select, daily quests
        // and a tab number. Swapping the two middle ones would still compile, as both take no
        // arguments.
        MyLevelConfig::SetMenuRoutes({
            [this] { return homePanel && World().FindObject("HomePanel") != nullptr; },
            [this] { routed.push_back("level select"); },
            [this] { routed.push_back("daily quests"); },
            [this](int tab) { routed.push_back("tab " + std::to_string(tab)); },
        });
    }

    // Battle and back through the main-menu call, as the result or pause panel leaves it.
    void ReturnFromBattle(MyPlayMode exitMode) {
        World().LoadScene("GameMain");
        StepFrames(1);
        // Both fields are set before the menu loads, since that load is what triggers the routing.
        MyLevelConfig::instance->ExitMode = exitMode;
        MyLevelConfig::instance->IsFirstStart = false;
        World().LoadScene("MenuScene");
        StepFrames(1);
    }

    // Lets a test fail the route condition although the scene still creates its HomePanel object.
    bool homePanel = true;
    int menuLoads = 0;
    // Grows across menu loads until a test clears it, so a second routing of the same load would
    // show as an extra entry.
    std::vector<std::string> routed;
};

TEST_F(MyLevelConfigTest, TheFirstArrivalInTheMenuRoutesNothing) {
    MakeHub();
    int opened = 0;
    MyEventControl::OnFirstOpenGame += HubCallback<>::Of(&opened, 0, [&] { ++opened; });
    MyLevelConfig* config = MakeConfig();
    // No frame has been stepped yet, so the time is still the default one.
    EXPECT_EQ(config->StartGameTime, engine::DateTime()) << "set when the configuration starts";
    StepFrames(1);
    EXPECT_EQ(config->StartGameTime, data_testing::LocalTime(2025, 3, 14, 9, 30));
    EXPECT_EQ(opened, 1);
    World().LoadScene("MenuScene");
    StepFrames(2);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_TRUE(routed.empty());
    // Still 1 after the scene load: the event belongs to the first start and not to each arrival
    // in the menu.
    EXPECT_EQ(opened, 1);
}

struct RouteCase {
    MyPlayMode exitMode;
    std::vector<std::string> routed;
};

TEST_F(MyLevelConfigTest, EveryLaterArrivalOpensThePanelOfTheExitMode) {
    MakeHub();
    MakeConfig();
    StepFrames(1);
    // An empty list means that the mode opens no panel. GoldMode is the one case here that passes
    // a tab number, 4.
    const RouteCase cases[] = {
        {MyPlayMode::Nomal, {"level select"}},
        {MyPlayMode::Dailyquest, {"daily quests"}},
        {MyPlayMode::GoldMode, {"tab 4"}},
        {MyPlayMode::GalaxyMap, {}},
        {MyPlayMode::Endless, {}},
        {MyPlayMode::PirateMode, {}},
        {MyPlayMode::BossMode, {}},
    };
    for (const auto& c : cases) {
        // Without this, the second case would compare against "level select" and "daily quests"
        // together.
        routed.clear();
        ReturnFromBattle(c.exitMode);
        EXPECT_EQ(routed, c.routed) << static_cast<int>(c.exitMode);
    }
}

TEST_F(MyLevelConfigTest, ASceneWithoutHomePanelIsNotRouted) {
    MakeConfig();
    StepFrames(1);
    homePanel = false;
    ReturnFromBattle(MyPlayMode::Nomal);
    EXPECT_TRUE(routed.empty());
    // Empty routes have no condition to call, and the configuration must cope with that. The flag
    // goes back to true so that the missing routes alone explain the empty list.
    MyLevelConfig::SetMenuRoutes({});
    homePanel = true;
    ReturnFromBattle(MyPlayMode::Nomal);
    EXPECT_TRUE(routed.empty()) << "routes not installed by the menu";
}

TEST_F(MyLevelConfigTest, TheConfigurationLivesAcrossSceneLoadsWithItsChoices) {
    World().LoadScene("MenuScene");
    StepFrames(1);
    MyLevelConfig* config = MakeConfig();
    EXPECT_TRUE(config->IsFirstStart);
    config->_PlayMode = MyPlayMode::Dailyquest;
    config->HardMode = 3;
    config->ListBoosterUse = {true, false, true, false};
    World().LoadScene("GameMain");
    StepFrames(1);
    // The pointer is compared before it is used again, because a configuration destroyed by the
    // load would leave it dangling.
    ASSERT_EQ(MyLevelConfig::instance.Get(), config);
    EXPECT_EQ(config->_PlayMode, MyPlayMode::Dailyquest);
    EXPECT_EQ(config->HardMode, 3);
    EXPECT_EQ(config->ListBoosterUse, (std::vector<bool>{true, false, true, false}));
}

TEST_F(MyLevelConfigTest, ALaterCopyDestroysItselfWithoutRoutingOrTouchingTheProfile) {
    GameDataManager* hub = MakeHub();
    MyLevelConfig* first = MakeConfig();
    StepFrames(1);
    hub->userData.AllTowerInfo.clear();  // a copy that ran InitTower would refill it
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<MyLevelConfig> second(MakeConfig());
    StepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(MyLevelConfig::instance.Get(), first);
    EXPECT_TRUE(hub->userData.AllTowerInfo.empty());
    ReturnFromBattle(MyPlayMode::Dailyquest);
    EXPECT_EQ(routed, std::vector<std::string>{"daily quests"}) << "routed once per load";
}

TEST_F(MyLevelConfigTest, AScenesOwnCopyNeverOpensTheGameASecondTime) {
    // The boot scene holds the configuration; loading it again makes a copy while the scene
    // loads, whose destruction only happens at the end of the following frame.
    MakeHub();
    World().RegisterScene("WithConfig", [](engine::World& w) {
        w.CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
    });
    int opened = 0;
    MyEventControl::OnFirstOpenGame += HubCallback<>::Of(&opened, 0, [&] { ++opened; });
    World().LoadScene("WithConfig");
    StepFrames(2);
    MyLevelConfig* first = MyLevelConfig::instance.Get();
    ASSERT_NE(first, nullptr);
    const engine::DateTime started = first->StartGameTime;
    // Moves the clock so that a second start would leave a different StartGameTime.
    Clock().AdvanceSeconds(60);
    World().LoadScene("WithConfig");
    StepFrames(3);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(MyLevelConfig::instance.Get(), first);
    EXPECT_EQ(first->StartGameTime, started);
    EXPECT_EQ(World().FindAll<MyLevelConfig>(true).size(), 1u);
    Log().Clear();
    MyEventControl::TriggerGameStart();
    // Comparing the whole list, not just searching it, also catches a destroyed copy that still
    // listens and logs the line twice.
    EXPECT_EQ(Log().Texts(engine::LogLevel::Info), std::vector<std::string>{"Event Start Game"});
}

TEST_F(MyLevelConfigTest, TheGameStartEventIsLoggedWhileTheConfigurationIsActive) {
    MyLevelConfig* config = MakeConfig();
    MyEventControl::TriggerGameStart();
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "Event Start Game"));
    Log().Clear();
    config->SetEnabled(false);
    MyEventControl::TriggerGameStart();
    EXPECT_FALSE(Log().Contains(engine::LogLevel::Info, "Event Start Game"));
    // Enabling again must subscribe exactly once: the last check expects a single line.
    config->SetEnabled(true);
    MyEventControl::TriggerGameStart();
    EXPECT_EQ(Log().Texts(engine::LogLevel::Info), std::vector<std::string>{"Event Start Game"});
}

TEST_F(MyLevelConfigTest, TheShippedTablesGiveANewProfileItsStartingUnits) {
    GameDataManager* hub = MakeHub();
    MyLevelConfig* config = MakeConfig();
    // Four towers are the minimum, because the starting selection below names towers 0 to 3.
    ASSERT_GE(config->AllTowerLv1.size(), 4u);
    ASSERT_EQ(config->CampaignChapterInfo.size(), 60u);
    EXPECT_EQ(hub->userData.AllTowerInfo.size(), config->AllTowerLv1.size());
    EXPECT_EQ(hub->userData.allSpaceShipInfos.size(), config->AllSpaceship.size());
    EXPECT_EQ(hub->userData.allDroneInfos.size(), config->AllDrone.size());
    EXPECT_EQ(hub->userData.allPilotInfos.size(), config->AllPillot.size());
    EXPECT_EQ(hub->userData.AllTowerInfo[0].TowerName, config->AllTowerLv1[0].unitName);
    // The selection has six slots; -1 marks the two that hold no tower.
    EXPECT_EQ(hub->userData.ListTowerUsed, (std::vector<int>{0, 1, 2, 3, -1, -1}));
}

TEST_F(MyLevelConfigTest, WithoutASaveHubTheCollectionsWait) {
    MakeConfig();
    // The missing hub is reported with one warning, and no profile may be written in its place.
    EXPECT_EQ(Log().Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(Store().Has(KeySave::UserData));
}

TEST_F(MyLevelConfigTest, QuittingReportsTheDayCountAndThePlayTimeBucket) {
    GameDataManager* hub = MakeHub();
    MakeConfig();
    // The start time must be set before the clock moves, or there is nothing to measure the play
    // time from.
    StepFrames(1);
    hub->_userTrackingData.PlayTimePerday = 4;
    // 95 minutes of play are reported as 90, both in the event and in the log line.
    Clock().AdvanceSeconds(95 * 60);
    Log().Clear();
    World().Quit();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"play_per_day=play_4_time_day",
                                                   "play_time_minute=play_90_minute"}));
    EXPECT_EQ(Log().Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"CHeckQuit", "total Time Play: 90"}));
}

TEST_F(MyLevelConfigTest, LevelNumbersSplitIntoChapterAndOrder) {
    // Ten levels make a chapter: level 59 gives chapter 5 and order 9, and level 120 starts a new
    // chapter with order 0.
    EXPECT_EQ(MyLevelConfig::GetChapterByLevel(0), 0);
    EXPECT_EQ(MyLevelConfig::GetChapterByLevel(59), 5);
    EXPECT_EQ(MyLevelConfig::GetLevelOrderByLevel(59), 9);
    EXPECT_EQ(MyLevelConfig::GetLevelOrderByLevel(120), 0);
    EXPECT_FALSE(MyLevelConfig::IsGalaxyMode(MyPlayMode::Endless));
    EXPECT_TRUE(MyLevelConfig::IsGalaxyMode(MyPlayMode::GoldMode));
    EXPECT_TRUE(MyLevelConfig::IsGalaxyMode(MyPlayMode::PirateMode));
}

}  // namespace
