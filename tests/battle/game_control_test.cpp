/*
 * Checks the life count, win and loss handling, messages and scene changes of the battle control.
 * The fixtures build a real GameControl in a test world, drive it through its static calls or by
 * stepping frames, and read the result from its getters, the recorded events and the sound
 * history. Values a test sets must be in place before the component starts, because start-up
 * already acts on some of them, such as the win rewards. Frame steps of 0.25 s move timers,
 * coroutines and scene loads on, so the step counts in the tests are part of what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/core/audio_manager.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/ext/my_game_control.h"
#include "battle_test_util.h"
#include "data/my_level_config.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::EventRecorder;
using State = GameControl::_GameState;

// The defaults describe a full, capped control with 10 of 10 lives; tests that pass {} rely on
// that. Braced values fill the fields in declaration order, so {true, 2, 10} means capped, 2
// lives, cap 10.
struct LifeSetup {
    bool capLife = true;
    int life = 10;
    int lifeCap = 10;
};

class GameControlTest : public BattleTest {
  protected:
    // Each audio slot gets its own clip name, so the sound history tells which slot was played.
    // The base set-up runs first because the manager is added to the world it prepares.
    void SetUp() override {
        BattleTest::SetUp();
        audio = AddConfigured<AudioManager>("AudioManager", [](AudioManager& a) {
            a.playerWon = "slot_won";
            a.playerLost = "slot_lost";
            a.lostLife = "slot_lostLife";
            a.invalidAction = "slot_invalid";
        });
    }

    GameControl* MakeGameControl(LifeSetup setup) {
        return AddConfigured<GameControl>("GameControl", [&](GameControl& gc) {
            gc.capLife = setup.capLife;
            gc.life = setup.life;
            gc.lifeCap = setup.lifeCap;
        });
    }

    // Counts exact name matches over the whole sound history, so "slot_lostLife" does not count as
    // "slot_lost". Sounds played before the recorder is attached are counted too.
    int TimesPlayed(const std::string& clip) {
        const auto& history = SoundLog().History();
        return static_cast<int>(
            std::count_if(history.begin(), history.end(),
                          [&](const auto& play) { return play.clipName == clip; }));
    }

    AudioManager* audio = nullptr;
    // Records from Attach() on, so tests attach it after building the control to leave the events
    // of its creation out.
    EventRecorder recorder;
};

// Losing 3 of 2 lives must stop at 0 rather than reach -1. The single false in the game-over list
// means a loss.
TEST_F(GameControlTest, LosingTheLastLivesEndsTheBattleAsALossWithoutTheLostLifeSound) {
    MakeGameControl({true, 2, 10});
    recorder.Attach();
    GameControl::LostLife(3);
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_EQ(recorder.lives, std::vector<int>{0});
    EXPECT_EQ(recorder.gameOvers, std::vector<bool>{false});
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_FALSE(GameControl::HasPlayerWon());
    EXPECT_EQ(TimesPlayed("slot_lost"), 1);
    EXPECT_EQ(TimesPlayed("slot_lostLife"), 0);
}

TEST_F(GameControlTest, LosingSomeLivesPlaysTheLostLifeSoundAndGoesOn) {
    MakeGameControl({true, 5, 10});
    GameControl::LostLife(2);
    EXPECT_EQ(GameControl::GetLife(), 3);
    EXPECT_FALSE(GameControl::IsGameOver());
    EXPECT_EQ(TimesPlayed("slot_lostLife"), 1);
}

enum class LifeOp { Gain, Lost, Cap };

struct LifeCase {
    // Becomes the test's name suffix, so it must be unique in the list and hold nothing but
    // letters, digits and underscores.
    const char* name;
    LifeSetup setup;
    LifeOp op;
    // An amount for Gain and Lost, but a signed change for Cap: -5 on a cap of 12 gives 7.
    int value;
    int expectedLife;
    int expectedCap;
    // Also true when the cap moves and the lives do not: cap 12 to 7 with 3 lives still announces
    // 3.
    bool raisesEvent;
};

class LifeCaseTest : public GameControlTest, public ::testing::WithParamInterface<LifeCase> {};

// The recorder is attached after the control is built, so the list must hold exactly one entry
// with the resulting lives, or none when nothing changed. With a cap change of +2, 7 of 10 lives
// become 9 of 12; with -5, 9 of 12 become 7 of 7.
TEST_P(LifeCaseTest, ChangesLivesAndCapAndAnnouncesOnlyRealChanges) {
    const LifeCase& c = GetParam();
    MakeGameControl(c.setup);
    recorder.Attach();
    switch (c.op) {
        case LifeOp::Gain:
            GameControl::GainLife(c.value);
            break;
        case LifeOp::Lost:
            GameControl::LostLife(c.value);
            break;
        case LifeOp::Cap:
            GameControl::ModifyLifeCap(c.value);
            break;
    }
    EXPECT_EQ(GameControl::GetLife(), c.expectedLife);
    EXPECT_EQ(GameControl::GetLifeCap(), c.expectedCap);
    if (c.raisesEvent) {
        EXPECT_EQ(recorder.lives, std::vector<int>{c.expectedLife});
    } else {
        EXPECT_TRUE(recorder.lives.empty());
    }
    // Only losing lives ends a battle, never a lower cap.
    EXPECT_FALSE(GameControl::IsGameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifeCaseTest,
    ::testing::Values(
        LifeCase{"GainIsCutAtTheCap", {true, 8, 10}, LifeOp::Gain, 5, 10, 10, true},
        LifeCase{"GainAtTheCapDoesNothing", {true, 10, 10}, LifeOp::Gain, 1, 10, 10, false},
        LifeCase{"GainWithoutCapIsWhole", {false, 8, 10}, LifeOp::Gain, 5, 13, 10, true},
        LifeCase{"GainOfZero", {true, 5, 10}, LifeOp::Gain, 0, 5, 10, false},
        LifeCase{"LossOfZero", {true, 5, 10}, LifeOp::Lost, 0, 5, 10, false},
        LifeCase{"CapChangeOfZero", {true, 5, 10}, LifeOp::Cap, 0, 5, 10, false},
        LifeCase{"RaisedCapGivesTheLivesToo", {true, 7, 10}, LifeOp::Cap, 2, 9, 12, true},
        LifeCase{"LoweredCapClampsTheLives", {true, 9, 12}, LifeOp::Cap, -5, 7, 7, true},
        LifeCase{"LoweredCapAboveTheLivesKeepsThem", {true, 3, 12}, LifeOp::Cap, -5, 3, 7, true},
        LifeCase{"CapToZeroLeavesZeroLives", {true, 7, 10}, LifeOp::Cap, -10, 0, 0, true},
        LifeCase{"CapOffIgnoresCapChanges", {false, 7, 10}, LifeOp::Cap, 2, 7, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

// At 1 life per second each step adds 0.25. Four steps reach 1.0, which does not pay yet; the
// fifth reaches 1.25, pays one life and keeps 0.25.
TEST_F(GameControlTest, RegenerationPaysOnlyAboveOneWholeLife) {
    GameControl* gc = AddConfigured<GameControl>("GameControl", [](GameControl& g) {
        g.capLife = true;
        g.life = 5;
        g.lifeCap = 10;
        g.regenLife = true;
        g.lifeRegen = 1.0f;
    });
    StepFrames(4);  // one 0.25 s step each
    EXPECT_EQ(gc->life, 5);
    EXPECT_FLOAT_EQ(gc->lifeRegenCached, 1.0f);  // exactly 1 waits
    StepFrames(1);
    EXPECT_EQ(gc->life, 6);
    EXPECT_FLOAT_EQ(gc->lifeRegenCached, 0.25f);
}

// One step gathers 2.25, so the whole part 2 is taken off although the cap leaves room for a
// single life (9 to 10). The 0.25 left over then stays frozen while the lives are at the cap.
TEST_F(GameControlTest, RegenerationTakesTheWholePartOffEvenWhenTheCapPaysLess) {
    GameControl* gc = AddConfigured<GameControl>("GameControl", [](GameControl& g) {
        g.capLife = true;
        g.life = 9;
        g.lifeCap = 10;
        g.regenLife = true;
        g.lifeRegen = 9.0f;  // 2.25 per step
    });
    StepFrames(1);
    EXPECT_EQ(gc->life, 10);
    EXPECT_FLOAT_EQ(gc->lifeRegenCached, 0.25f);
    StepFrames(3);  // at the cap nothing accumulates
    EXPECT_FLOAT_EQ(gc->lifeRegenCached, 0.25f);
}

TEST_F(GameControlTest, AWinPaysInOrderOnceAndAnnouncesTheEndLast) {
    // Three resource kinds against two rewards: start-up must pad the reward list with 0, which
    // the check after the first step confirms.
    WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Ore", "Gas"}));
    AddConfigured<RscManager>("RscManager", [](RscManager& r) {
        r.carryOver = true;
        r.rscList = {10, 10, 10};
    });
    GameControl* gc = AddConfigured<GameControl>("GameControl", [](GameControl& g) {
        // Lives above zero make EndGame() count as a win.
        g.life = 3;
        g.rscGainOnWin = {5.0f, 7.4f};
    });
    StepFrames(1);
    EXPECT_EQ(gc->rscGainOnWin, (std::vector<float>{5.0f, 7.4f, 0.0f}));

    engine::LogCapture log;
    int winSoundsAtGameOver = 0;
    bool loggedBeforeGameOver = false;
    // Samples the sound count and the log at the moment the event arrives, which shows that both
    // came before it; checks made after EndGame() could not tell the order.
    struct Probe {
        std::function<void()> onGameOver;
        void OnGameOver(bool) { onGameOver(); }
    } probe{[&] {
        winSoundsAtGameOver = TimesPlayed("slot_won");
        loggedBeforeGameOver = log.Contains(engine::LogLevel::Info, "Game Over True    Over");
    }};
    recorder.Attach();
    Vornex::onGameOverE.Subscribe(&probe, &Probe::OnGameOver);

    GameControl::EndGame();
    // The second call must change nothing: one payment, one event and one winning sound remain.
    GameControl::EndGame();
    // The probe and the locals its lambda refers to live on this stack frame, so it has to be
    // unsubscribed before the test returns.
    Vornex::onGameOverE.Unsubscribe(&probe, &Probe::OnGameOver);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"rsc", "gameOver"}));
    EXPECT_EQ(recorder.gameOvers, std::vector<bool>{true});
    // From 10 each: 5 is added to the first, 7.4 adds 7 to the second, and the padded 0 leaves the
    // third alone.
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{15, 17, 10}));
    // The carry-over was stored after the payment.
    EXPECT_EQ(RscManager::GetCachedList(), (std::vector<int>{15, 17, 10}));
    EXPECT_TRUE(loggedBeforeGameOver);
    EXPECT_EQ(winSoundsAtGameOver, 1);
    EXPECT_EQ(TimesPlayed("slot_won"), 1);
    EXPECT_TRUE(GameControl::HasPlayerWon());
}

TEST_F(GameControlTest, WinRewardsLongerThanTheResourceKindsAreCutAtStart) {
    WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Ore"}));
    GameControl* gc = AddConfigured<GameControl>("GameControl", [](GameControl& g) {
        g.rscGainOnWin = {1.0f, 2.0f, 3.0f, 4.0f};
    });
    // The list is fitted to the two resource kinds at start, so a frame has to run before the
    // check.
    StepFrames(1);
    EXPECT_EQ(gc->rscGainOnWin, (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(GameControlTest, ALossPaysNothingAndStoresNoCarryOver) {
    AddConfigured<RscManager>("RscManager", [](RscManager& r) {
        // Carry-over is switched on so that the empty cached list below is due to the loss and not
        // to the setting.
        r.carryOver = true;
        r.rscList = {10};
    });
    AddConfigured<GameControl>("GameControl", [](GameControl& g) {
        // Zero lives make EndGame() a loss, so the reward of 50 must not be added.
        g.life = 0;
        g.rscGainOnWin = {50.0f};
    });
    StepFrames(1);
    GameControl::EndGame();
    EXPECT_EQ(RscManager::GetResourceList(), std::vector<int>{10});
    EXPECT_TRUE(RscManager::GetCachedList().empty());
    EXPECT_EQ(TimesPlayed("slot_lost"), 1);
}

TEST_F(GameControlTest, ARefusedActionPlaysBothRefusalSoundsAndShowsTheTextOnce) {
    MakeGameControl({});
    recorder.Attach();
    GameControl::InvalidAction("Tower Limit Reached");
    GameControl::TogleMessage("Sold Item!");
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Tower Limit Reached", "Sold Item!"}));
    // Both counts are totals over the two calls above. "slot_invalid" comes from the audio slot
    // set in SetUp(), while "MenuUi_Wrong" is not one of the slots set there.
    EXPECT_EQ(TimesPlayed("MenuUi_Wrong"), 2);
    EXPECT_EQ(TimesPlayed("slot_invalid"), 2);
}

TEST_F(GameControlTest, StartUpMakesAPoolManagerWhenTheSceneHasNone) {
    MakeGameControl({});
    // No frame is stepped before this, so the pool manager must exist as soon as the control has
    // been created.
    ASSERT_TRUE(ObjectPoolManager::instance);
    EXPECT_EQ(ObjectPoolManager::instance->Owner()->Name(), "ObjectPoolManager");
}

TEST_F(GameControlTest, StartUpUsesTheScenesPoolManagerEvenWhenItComesLater) {
    // Both exist before any creation hook runs, as in a loaded scene.
    World().RegisterScene("Battle", [](engine::World& w) {
        w.CreateObject("GameControl")->AddComponent<GameControl>();
        w.CreateObject("Pool")->AddComponent<ObjectPoolManager>();
    });
    World().LoadScene("Battle");
    StepFrames(1);
    ASSERT_TRUE(ObjectPoolManager::instance);
    EXPECT_EQ(ObjectPoolManager::instance->Owner()->Name(), "Pool");
    // A count of one shows that no second manager was made beside the scene's own.
    EXPECT_EQ(World().FindAll<ObjectPoolManager>().size(), 1u);
}

class LeavingTest : public GameControlTest {
  protected:
    void SetUp() override {
        GameControlTest::SetUp();
        // The lambda reads the fixture's members at each load, so a test can change nextLevelID
        // and have the next reload use it.
        World().RegisterScene("GameMain", [this](engine::World& w) {
            engine::SceneObject* object = w.CreateObject("GameControl");
            // Kept inactive while the fields are set, so that activation sees the configured
            // values.
            object->SetActive(false);
            auto* gc = object->AddComponent<GameControl>();
            gc->levelID = nextLevelID;
            gc->mainMenuName = menuName;
            object->SetActive(true);
        });
        World().RegisterScene("MenuScene", [](engine::World& w) { w.CreateObject("Menu"); });
        World().RegisterScene("Hangar", [](engine::World& w) { w.CreateObject("Hangar"); });
        World().LoadScene("GameMain");
        StepFrames(1);
    }
    int nextLevelID = 7;
    std::string menuName = "MenuScene";
};

TEST_F(LeavingTest, RestartAndNextLevelReloadTheBattleAtFullSpeed) {
    for (auto leave : {&GameControl::RestartLevel, &GameControl::NextLevel}) {
        // The scene name is the same before and after a reload, so a changed instance id is what
        // proves that a new control was built.
        const uint64_t before = GameControl::instance->InstanceId();
        World().SetTimeScale(0.0f);
        leave();
        EXPECT_EQ(World().TimeScale(), 1.0f);
        // Leaving resets the time scale at once, but the new scene is checked after a frame has
        // run.
        StepFrames(1);
        EXPECT_EQ(World().ActiveSceneName(), "GameMain");
        ASSERT_TRUE(GameControl::instance);
        EXPECT_NE(GameControl::instance->InstanceId(), before);
    }
}

TEST_F(LeavingTest, TheHighestLevelOfTheRunOutlivesTheBattleScene) {
    // SetUp() loaded level 7, so the reload with level 3 must lower the control's level but not
    // the highest one.
    nextLevelID = 3;
    GameControl::RestartLevel();
    StepFrames(1);
    EXPECT_EQ(GameControl::instance->levelID, 3);
    EXPECT_EQ(GameControl::GetHighestLevelID(), 7);
}

TEST_F(LeavingTest, MainMenuTellsTheConfigurationAndLoadsTheMenuScene) {
    engine::SceneObject* configObject = World().CreateObject("Config");
    auto* config = configObject->AddComponent<MyLevelConfig>();
    engine::LogCapture log;
    World().SetTimeScale(0.0f);
    GameControl::MainMenu();
    // Checked before the frame step: the configuration is told during the call itself, not by the
    // scene load.
    EXPECT_FALSE(config->IsFirstStart);
    EXPECT_EQ(World().TimeScale(), 1.0f);
    StepFrames(1);
    EXPECT_EQ(World().ActiveSceneName(), "MenuScene");
    EXPECT_FALSE(GameControl::instance);
    EXPECT_EQ(MyLevelConfig::instance.Get(), config);  // it lives across scene loads
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"load main menu", "dsfdsfd"}));
}

TEST_F(LeavingTest, MainMenuLoadsTheScenesMenuNameWithoutAConfiguration) {
    // Changed after start-up, so the name must be read when the battle is left.
    GameControl::instance->mainMenuName = "Hangar";
    engine::LogCapture log;
    GameControl::MainMenu();
    StepFrames(1);
    EXPECT_EQ(World().ActiveSceneName(), "Hangar");
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), std::vector<std::string>{"load main menu"});
}

class BattleControllerTest : public GameControlTest {
  protected:
    MyGameControl* controller = nullptr;
    void SetUp() override {
        GameControlTest::SetUp();
        controller = Add<MyGameControl>("BattleController");
    }
};

// The cap is still 20 right after the routine starts, and one 0.25 s step passes its 0.1 s wait.
// Lowering the cap by 20 clamps the lives to 0, yet the battle goes on because no life was lost
// through LostLife().
TEST_F(BattleControllerTest, RemovedLivesLowerTheCapAfterATenthOfASecondWithoutEndingTheBattle) {
    MakeGameControl({true, 20, 20});
    controller->StartRoutine(controller->RemoveLive(20));
    EXPECT_EQ(GameControl::GetLifeCap(), 20);
    StepFrames(1);
    EXPECT_EQ(GameControl::GetLifeCap(), 0);
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_FALSE(GameControl::IsGameOver());
}

TEST_F(BattleControllerTest, RemovedLivesNeedALifeCap) {
    MakeGameControl({false, 20, 20});
    controller->StartRoutine(controller->RemoveLive(5));
    // Long enough for the routine's wait to end, so the unchanged values show that the change was
    // ignored and not merely pending.
    StepFrames(1);
    EXPECT_EQ(GameControl::GetLife(), 20);
    EXPECT_EQ(GameControl::GetLifeCap(), 20);
}

TEST_F(BattleControllerTest, AGalaxyRunStartsPlayingAfterOneSecond) {
    MakeGameControl({});
    controller->StartRoutine(controller->SetGamestate());
    // Three steps make 0.75 s, still short of the second; the fourth reaches 1.0 s.
    StepFrames(3);
    EXPECT_FALSE(GameControl::HasGameStarted());
    StepFrames(1);
    EXPECT_TRUE(GameControl::IsGamePlaying());
}

}  // namespace
