/*
 * Follows towers on their build nodes through building, upgrading, selling and destruction, and
 * through their work as resource tower, area pulse, mine or support. Building, level upgrades and
 * selling share one construction timer: the price is taken at the start, while the new level, the
 * refund and the freed node come when the timer runs out. A branch upgrade instead swaps in
 * another tower on the same node, which then builds itself. Support links are kept on both towers
 * and as stacked effects on the receiver. The tests make templates, put copies on nodes, step the
 * world and read stock, node and registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/core/ability_manager.h"
#include "battle/core/attack_info.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "engine/tween/tween_system.h"
#include "tower_test_util.h"

namespace {

using tower_testing::ConstructLog;
using tower_testing::TowerTest;

// ---- building and construction ---------------------------------------------------------------

TEST_F(TowerTest, ABuildPaysOccupiesTheNodeAndRunsItsDurationBeforeTheTowerWorks) {
    // Attached before the build, so that no constructing event can slip by unseen.
    ConstructLog log;
    log.Attach();
    UnitTower* tpl = Template("Gun");
    UnitTower* tower = BuildOn(tpl, 2, true);
    ASSERT_NE(tower, nullptr);
    // Price, node and registration are settled inside the build call, before a single frame of
    // construction has run.
    EXPECT_EQ(Gold(), 990);
    EXPECT_EQ(OnNode(2), tower);
    EXPECT_TRUE(Registered(tower));

    World().RunFrames(2, kFrame);  // the tower starts its build one frame after it starts
    ASSERT_EQ(log.towers.size(), 1u);
    EXPECT_EQ(log.towers[0], tower);
    EXPECT_TRUE(tower->InConstruction());
    EXPECT_EQ(tower->constructState, UnitTower::_ConstructState::Build);
    EXPECT_FLOAT_EQ(tower->constructDuration, 0.5f);
    // While building, the status climbs towards 1. After 0.2 s of the 0.5 s it has to lie between
    // this first reading and 1.
    const float early = tower->GetConstructionStatus();
    RunSeconds(0.2f);
    EXPECT_GT(tower->GetConstructionStatus(), early);
    EXPECT_LT(tower->GetConstructionStatus(), 1.0f);

    Settle(tower);
    EXPECT_FALSE(tower->InConstruction());
    EXPECT_FLOAT_EQ(tower->GetConstructionStatus(), 1.0f);
    // The displayed level counts from 1, the level field from 0.
    EXPECT_EQ(tower->GetDisplayLevel(), 1);
}

// The log must show one event, not two: the tower's own delayed start has to notice that a build
// is already running.
TEST_F(TowerTest, ABuildStartedBeforeTheTowersFirstFrameIsNotStartedAgain) {
    // A drag dropped within the copy's first frame registers it and starts its build before
    // its start of life runs.
    ConstructLog log;
    log.Attach();
    engine::SceneObject* object = World().Instantiate(*Template("Gun")->Owner());
    UnitTower* tower = object->GetComponent<UnitTower>();
    // Registers the copy by hand in the frame it is made, ahead of its start of life.
    TowerManager::AddTower(tower, platform, 2);
    tower->Build(false);
    // Long enough for the tower's start and for the build it would begin one frame later.
    World().RunFrames(3, kFrame);
    EXPECT_EQ(log.towers.size(), 1u);
}

// One short of the price of 10. The refusal comes before anything is taken, so the node stays free
// and the 9 remain.
TEST_F(TowerTest, ABuildWithoutTheStockMakesNoTowerAndSpendsNothing) {
    SetStock(9);
    EXPECT_EQ(BuildOn(Template("Gun"), 2, true), nullptr);
    EXPECT_EQ(Gold(), 9);
    EXPECT_EQ(OnNode(2), nullptr);
}

// A construction completes once, also when its timer lands exactly on 0; afterwards the timer
// rests until the next construction.
TEST_F(TowerTest, AConstructionCompletesOnceAtDurationZeroOrAnExactLandingOnZero) {
    struct Case {
        const char* name;
        float duration;
        // Steps of 0.25 s until the new level appears. A zero duration still needs one step,
        // because Upgrade itself does not complete anything.
        int stepsToComplete;
    };
    const Case cases[] = {
        {"zero duration", 0.0f, 1},
        {"lands on 0 after two steps", 0.5f, 2},
    };
    // Quarters are exact in binary, so 0.5 - 0.25 - 0.25 gives precisely 0 instead of a value near
    // it.
    World().SetFixedStep(0.25f);
    int node = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitTower* tpl = Template("Wall", [&](UnitTower& t) {
            // Three levels, so that a wrong second completion would have a level to move to and
            // would show.
            t.statsList = {Level(10, 6, 10), Level(20, 15, 16), Level(30, 20, 30)};
            for (Stats& s : t.statsList) s.buildDuration = c.duration;
        });
        UnitTower* tower = Ready(tpl, node++);
        tower->hp = 4.0f;

        ASSERT_TRUE(tower->Upgrade(0));
        for (int i = 0; i < c.stepsToComplete; ++i) {
            // Checked before the step, so the level must still be the old one until the last
            // expected step has run.
            EXPECT_EQ(tower->level, 0) << "completed early, step " << i;
            World().RunFrames(1, 0.25f);
        }
        EXPECT_EQ(tower->level, 1);
        // The 4 hit points left grow by the gain of the level, 16 - 10 = 6. A second completion
        // would push them further.
        EXPECT_FLOAT_EQ(tower->hp, 10.0f);
        World().RunFrames(4, 0.25f);
        EXPECT_EQ(tower->level, 1) << "completed a second time";
        EXPECT_FLOAT_EQ(tower->hp, 10.0f);
        // The timer rests below 0, where a finished construction cannot be taken for one that has
        // just reached 0.
        EXPECT_LT(tower->constructRemained, 0.0f);
    }
}

// Covers a tower that comes with the scene instead of through a build: it cleans its upgrade list
// on creation, then finds its node, snaps to it and starts its construction within two frames.
TEST_F(TowerTest, AHandPlacedTowerRegistersOnItsNodeAndRunsItsOwnConstructionAsABuild) {
    ConstructLog log;
    log.Attach();
    UnitTower* kept = Template("Kept");
    // The reference is taken while the template lives and goes dead with it, which makes a
    // different kind of empty entry from the default one used below.
    engine::Ref<UnitTower> missing(Template("Gone"));
    templates_.pop_back();  // the template goes, and its entry with it
    ASSERT_FALSE(missing);
    UnitTower* tower = AddConfigured<UnitTower>("Placed", [&](UnitTower& t) {
        t.Owner()->SetLayer(Vornex::GetLayerTower());
        // Slightly beside node 4, to show that the tower is moved onto the node and does not just
        // happen to be there.
        t.Owner()->SetPosition(NodePos(4) + glm::vec3(0.2f, 0.0f, 0.1f));
        t.isTurret = false;
        t.upgradeTowerList = {engine::Ref<UnitTower>(), missing, engine::Ref<UnitTower>(kept)};
    });
    // Neither frame nor start has run yet, so the empty and the dead entry were removed by the
    // creation hooks.
    ASSERT_EQ(tower->upgradeTowerList.size(), 1u);
    EXPECT_EQ(tower->upgradeTowerList[0].Get(), kept);
    // A negative instance id means not registered yet; registration gives it one from 0 upwards.
    EXPECT_LT(tower->instanceID, 0);

    World().RunFrames(2, kFrame);
    EXPECT_GE(tower->instanceID, 0);
    EXPECT_EQ(OnNode(4), tower);
    EXPECT_EQ(tower->Owner()->Position(), NodePos(4));
    EXPECT_TRUE(tower->InConstruction());
    EXPECT_TRUE(log.towers.empty()) << "a hand-placed tower raises no constructing event";

    RunSeconds(1.1f);
    EXPECT_FALSE(tower->InConstruction());
    // Finishing does not raise the event either.
    EXPECT_TRUE(log.towers.empty());
}

// ---- level upgrades --------------------------------------------------------------------------

TEST_F(TowerTest, ALevelUpgradeRaisesHPOnlyByAPositiveDifferenceAndShowsTheComingLevelAtOnce) {
    // The hit points change by the difference between the full values of the two levels, if that
    // is above 0. From 4 of 10, a new full value of 16 adds 6, while 7 would take 3 away and is
    // therefore ignored.
    struct Case {
        const char* name;
        float newLevelHP;
        float expectedHP;  // from 4 of 10 after damage
    };
    const Case cases[] = {
        {"more HP at the new level", 16.0f, 10.0f},
        {"less HP at the new level", 7.0f, 4.0f},
        {"the same HP", 10.0f, 4.0f},
    };
    int node = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitTower* tpl = Template("Wall", [&](UnitTower& t) {
            t.statsList = {Level(10, 6, 10), Level(20, 15, c.newLevelHP)};
        });
        UnitTower* tower = Ready(tpl, node++);
        tower->hp = 4.0f;
        const int gold = Gold();
        // 0 stands for a further level, 1 for a branch and -1 for no upgrade at all.
        EXPECT_EQ(tower->GetUpgradeType(), 0);
        EXPECT_EQ(tower->GetDisplayLevel(), 1);

        ASSERT_TRUE(tower->Upgrade(0));
        EXPECT_EQ(Gold(), gold - 20);
        // During the upgrade the two readings differ on purpose: the display already shows level 2
        // while the stats in force are still those of level 0.
        EXPECT_EQ(tower->GetDisplayLevel(), 2);
        EXPECT_EQ(tower->level, 0);
        EXPECT_EQ(tower->constructState, UnitTower::_ConstructState::Upgrade);
        // The coming level is the last and there are no branches, so nothing is offered while the
        // upgrade runs.
        EXPECT_EQ(tower->GetUpgradeOptionCount(), 0);

        Settle(tower);
        EXPECT_EQ(tower->level, 1);
        EXPECT_EQ(tower->GetDisplayLevel(), 2);
        EXPECT_FLOAT_EQ(tower->hp, c.expectedHP);
        EXPECT_EQ(tower->GetUpgradeType(), -1);
    }
}

// ---- selling ---------------------------------------------------------------------------------

TEST_F(TowerTest, SellingRefundsTheSellValueTimesTheMultiplierRoundedHalfToEvenAndFreesTheNode) {
    struct Case {
        float sellValue;
        float multiplier;
        int refund;
    };
    const Case cases[] = {
        {9.0f, 1.0f, 9},
        {5.0f, 0.5f, 2},   // 2.5 goes to the even 2
        {7.0f, 0.5f, 4},   // 3.5 goes to the even 4
        {6.0f, 0.75f, 4},  // 4.5 goes to the even 4
    };
    int node = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sellValue * c.multiplier);
        // The multiplier lives on the shared manager and is read for the refund, so it is set anew
        // for every case.
        RscManager::instance->sellValueMultiplier = c.multiplier;
        UnitTower* tpl = Template("Gun", [&](UnitTower& t) {
            t.statsList[0].sellValue = {c.sellValue, 0.0f};
        });
        UnitTower* tower = Ready(tpl, node);
        const int gold = Gold();
        // A weak view of the tower, which can be asked after the object is destroyed; the raw
        // pointer could not.
        engine::Ref<UnitTower> ref(tower);

        tower->Sell();
        EXPECT_TRUE(tower->InConstruction());
        EXPECT_EQ(tower->constructState, UnitTower::_ConstructState::Sell);
        // Selling runs the status downwards, the reverse of building.
        const float start = tower->GetConstructionStatus();
        RunSeconds(0.2f);
        EXPECT_LT(tower->GetConstructionStatus(), start);
        EXPECT_EQ(Gold(), gold);

        // 0.6 s in all, past the sell duration of 0.5 s.
        RunSeconds(0.4f);
        EXPECT_EQ(Gold(), gold + c.refund);
        EXPECT_FALSE(ref) << "the sold tower is gone";
        EXPECT_EQ(OnNode(node), nullptr);
        // The count is 0 in each round because the towers of the earlier rounds were sold as well.
        EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 0u);
        ++node;
    }
}

// From 100 the upgrade takes 20, leaving 80. The sale then returns the 6 of the level still in
// force, giving 86: neither the 15 of the coming level nor the 20 just paid.
TEST_F(TowerTest, SellingDuringALevelUpgradeRefundsTheOldLevelAndKeepsTheUpgradeCost) {
    UnitTower* tpl = Template("Wall", [](UnitTower& t) {
        t.statsList = {Level(10, 6, 10), Level(20, 15, 16)};
    });
    UnitTower* tower = Ready(tpl, 1);
    SetStock(100);
    ASSERT_TRUE(tower->Upgrade(0));
    EXPECT_EQ(Gold(), 80);
    RunSeconds(0.2f);
    tower->Sell();
    // The display falls back at once, although the sale still has its time to run.
    EXPECT_EQ(tower->GetDisplayLevel(), 1) << "the upgrade is abandoned";
    RunSeconds(1.0f);
    EXPECT_EQ(Gold(), 86);
    EXPECT_EQ(OnNode(1), nullptr);
}

// Two refusals: a tower with selling disabled does not even start the timer, and a second call
// during a sale must leave the running timer alone.
TEST_F(TowerTest, ASellIsIgnoredWhenDisabledOrAlreadySelling) {
    UnitTower* locked = Ready(Template("Locked", [](UnitTower& t) { t.disableSelling = true; }), 0);
    locked->Sell();
    EXPECT_FALSE(locked->InConstruction());
    RunSeconds(1.0f);
    EXPECT_TRUE(Registered(locked));

    UnitTower* tower = Ready(Template("Gun"), 1);
    const int gold = Gold();
    tower->Sell();
    RunSeconds(0.3f);
    // About 0.2 s of the sale remain here; a restart would set it back to the full time.
    const float left = tower->constructRemained;
    tower->Sell();  // would restart the timer
    EXPECT_FLOAT_EQ(tower->constructRemained, left);
    RunSeconds(0.3f);
    // A single refund of 6 at the original moment shows that the second call changed nothing.
    EXPECT_EQ(Gold(), gold + 6);
}

// ---- tower functions -------------------------------------------------------------------------

// A resource tower yields when its cooldown is over; between waves its cooldown rests, so with
// activeBetweenWave on it yields once and then waits for the wave, and with it off not at all.
TEST_F(TowerTest, AResourceTowerYieldsOnItsCooldownAndBetweenWavesAtMostOnce) {
    struct Case {
        bool activeBetweenWave;
        int yieldsBetweenWaves;
    };
    const Case cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeBetweenWave);
        SetStock(0);
        UnitTower* tpl = Template("Mint", [&](UnitTower& t) {
            t.isResource = true;
            t.activeBetweenWave = c.activeBetweenWave;
            t.statsList[0].rscGain = {3.0f, 0.0f};
            t.statsList[0].cooldown_Rsc = 1.0f;
            // No build time, so the tower's cooldown is the one thing that decides when it yields.
            t.statsList[0].buildDuration = 0.0f;
        });
        UnitTower* tower = Ready(tpl, 3);
        // Without a creep on the field no wave is running; the check guards the premise of the
        // first half.
        ASSERT_TRUE(SpawnManager::IsBetweenWaves());
        RunSeconds(3.0f);
        EXPECT_EQ(Gold(), 3 * c.yieldsBetweenWaves);

        const int before = Gold();
        // One living creep is enough for a wave to count as running. It stands far away, so it
        // does not get mixed up in anything else.
        UnitCreep* creep = CreepAt({0, 0, 40});
        RunSeconds(2.1f);  // at once (or after the rested second), then once per second
        // With the flag on, the yield between waves left a full second to wait, so 2.1 s bring two
        // yields of 3. With it off, the cooldown had already run out, so the first comes at once
        // and three fit in.
        EXPECT_EQ(Gold() - before, c.activeBetweenWave ? 6 : 9);

        // Takes both off so that the next case starts between waves again and finds node 3 free.
        creep->Destroyed(false, false);
        tower->Destroyed(false, false);
        World().RunFrames(2, kFrame);
    }
}

// The picture pulses from (3, 3, 1) when the tower yields; a field without a tween system only
// sets that scale.
TEST_F(TowerTest, AYieldPulsesThePictureWhenATweenSystemRuns) {
    // The case without tweens has to come first: once installed, the tween system stays in the
    // world for the rest of the test.
    const bool withTweens[] = {false, true};
    int node = 0;
    for (bool tweens : withTweens) {
        SCOPED_TRACE(tweens);
        if (tweens) engine::TweenSystem::Install(World());
        UnitTower* tpl = Template("Mint", [](UnitTower& t) {
            t.isResource = true;
            t.IsScaleAnim = true;
            t.statsList[0].buildDuration = 0.0f;
        });
        UnitTower* tower = Ready(tpl, node++);
        engine::SceneObject* picture = World().CreateObject("Picture", tower->Owner());
        // Set by hand, because the picture is added after the tower has been created.
        tower->TowerSpriteImageAnim = picture;
        UnitCreep* creep = CreepAt({0, 0, 40});  // a wave runs, so the cooldown does
        RunSeconds(1.05f);
        creep->Destroyed(false, false);
        if (tweens) {
            EXPECT_TRUE(World().GetSystem<engine::TweenSystem>()->IsTweening(picture));
        } else {
            // With nothing to animate it back, the start scale of the pulse simply remains.
            EXPECT_EQ(picture->LocalScale(), glm::vec3(3.0f, 3.0f, 1.0f));
        }
    }
}

// An empty pulse does not cost the full cooldown of 5 s but a short wait of 0.1 s, so a creep that
// walks in is hit soon after.
TEST_F(TowerTest, AnAreaPulseHitsTheCreepsInRangeAndRetriesSoonWhenThereAreNone) {
    UnitTower* tpl = Template("Pulse", [](UnitTower& t) {
        t.isAOE = true;
        t.statsList[0].attackRange_AOE = 1.5f;
        t.statsList[0].damageMin_AOE = 7.0f;
        t.statsList[0].damageMax_AOE = 7.0f;
        t.statsList[0].cooldown_AOE = 5.0f;
    });
    // Present before the tower is, so the first pulse does meet a creep, just not one within 1.5.
    UnitCreep* far = CreepAt(NodePos(3) + glm::vec3(0, 0, 5));
    UnitTower* tower = Ready(tpl, 3);
    World().RunFrames(1, kFrame);
    // The tolerance covers one step of 0.02 s, which may or may not have been counted off yet.
    EXPECT_NEAR(tower->cooldownAOE, 0.1f, 0.021f);
    EXPECT_FLOAT_EQ(far->hp, 100.0f);

    UnitCreep* near = CreepAt(NodePos(3) + glm::vec3(0, 0, 1));
    // A little longer than the retry wait, so exactly one pulse falls into it: 100 - 7 = 93.
    RunSeconds(0.14f);
    EXPECT_FLOAT_EQ(near->hp, 93.0f);
    EXPECT_FLOAT_EQ(far->hp, 100.0f);
    // A pulse that hit something sets the long cooldown.
    EXPECT_GT(tower->cooldownAOE, 4.0f);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(near->hp, 93.0f) << "the pulse waits for its cooldown";
}

// Trigger and blast have different sizes. One creep at 0.45 sets the mine off, and the blast of
// radius 3 then also reaches the creep at 2 but not the one at 4.
TEST_F(TowerTest, AMineFiresOnlyForACreepWithinAQuarterCellAndThenBlastsItsWholeRadius) {
    UnitTower* tpl = Template("Mine", [](UnitTower& t) {
        t.isMine = true;
        t.statsList[0].aoeRange_Mine = 3.0f;
        t.statsList[0].damageMin_Mine = 20.0f;
        t.statsList[0].damageMax_Mine = 20.0f;
    });
    UnitTower* mine = Ready(tpl, 3);
    engine::Ref<UnitTower> ref(mine);
    // Out of the trigger (0.25 + the creep's radius 0.25) but inside the blast.
    UnitCreep* side = CreepAt(NodePos(3) + glm::vec3(0, 0, 2));
    UnitCreep* outside = CreepAt(NodePos(3) + glm::vec3(0, 0, 4));
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(side->hp, 100.0f);
    // With nobody in the trigger the mine keeps checking at short intervals instead of spending
    // its long cooldown.
    EXPECT_LE(mine->cooldownMine, 0.1f);
    EXPECT_TRUE(Registered(mine));

    // Inside the trigger distance of 0.5 by a small margin.
    UnitCreep* onTop = CreepAt(NodePos(3) + glm::vec3(0, 0, 0.45f));
    // Six frames are 0.12 s, enough for the next check to come round.
    World().RunFrames(6, kFrame);
    EXPECT_FLOAT_EQ(onTop->hp, 80.0f);
    EXPECT_FLOAT_EQ(side->hp, 80.0f);
    EXPECT_FLOAT_EQ(outside->hp, 100.0f);
    EXPECT_FALSE(Registered(ref.Get()));
    EXPECT_EQ(OnNode(3), nullptr);
    EXPECT_FALSE(ref) << "a fired mine destroys itself";
}

TEST_F(TowerTest, AMineThatStaysSetsItsCooldownAndKeepsItsNode) {
    UnitTower* tpl = Template("Mine", [](UnitTower& t) {
        t.isMine = true;
        // With this off, firing leaves the mine standing and its cooldown paces the next blast.
        t.destroyOnTrigger = false;
        t.statsList[0].cooldown_Mine = 2.0f;
    });
    UnitTower* mine = Ready(tpl, 3);
    CreepAt(NodePos(3));
    World().RunFrames(1, kFrame);
    // Set in the first frame, as the creep stands right on the node; the slack is one step.
    EXPECT_NEAR(mine->cooldownMine, 2.0f, 0.021f);
    EXPECT_EQ(OnNode(3), mine);
}

// The registry's removal notice comes from inside the mine's removal, while it still exists.
struct RemovalWatch {
    // Has to be set before Attach, because the callback reads through it.
    UnitTower* mine = nullptr;
    std::vector<float> cooldownsAtRemoval;
    // The event is static and outlives this object, so the subscription must end here.
    ~RemovalWatch() { Vornex::onNewTowerE.Unsubscribe(this, &RemovalWatch::On); }
    void Attach() { Vornex::onNewTowerE.Subscribe(this, &RemovalWatch::On); }
    void On(UnitTower* tower) {
        // A null tower is how the event reports a removal; a placed tower comes as a pointer. The
        // mine may be read at this point because it still exists during the notice.
        if (tower == nullptr) cooldownsAtRemoval.push_back(mine->cooldownMine);
    }
};

TEST_F(TowerTest, AFiredMineIsSpentBeforeItGoes) {
    RemovalWatch watch;
    watch.mine = Ready(Template("Mine", [](UnitTower& t) { t.isMine = true; }), 3);
    // Attached after the mine is in place, so the log covers the firing alone.
    watch.Attach();
    CreepAt(NodePos(3));
    RunSeconds(0.1f);
    // One removal, and the cooldown was already raised to 999 when it arrived. Setting it after
    // the removal would leave the mine ready to fire during the notice.
    EXPECT_EQ(watch.cooldownsAtRemoval, (std::vector<float>{999.0f}));
}

// ---- removal by attack -----------------------------------------------------------------------

TEST_F(TowerTest, ATowerDestroyedByAnAttackCostsItsLivesAndFreesItsNode) {
    const int cases[] = {0, 2};
    int node = 0;
    for (int lifeCost : cases) {
        SCOPED_TRACE(lifeCost);
        UnitTower* tpl = Template("Wall", [&](UnitTower& t) { t.lifeCostOnDestroyed = lifeCost; });
        UnitTower* tower = Ready(tpl, node);
        engine::Ref<UnitTower> ref(tower);
        const int lives = GameControl::GetLife();
        AttackInfo hit(50.0f);
        tower->ApplyAttack(hit);
        EXPECT_EQ(GameControl::GetLife(), lives - lifeCost);
        EXPECT_EQ(OnNode(node), nullptr);
        EXPECT_FALSE(Registered(tower));
        // The reference is checked only after this frame, as the destruction of the object is
        // deferred.
        World().RunFrames(1, kFrame);
        EXPECT_FALSE(ref);
        ++node;
    }
}

// ---- support links ---------------------------------------------------------------------------

class SupportLinks : public TowerTest {
  protected:
    // Levels are alike apart from their index, so that an upgrade changes nothing but the links.
    // The default list is cleared first, which makes the number of levels exactly what was asked
    // for.
    UnitTower* SupportTemplate(float buildDuration = 0.5f, int levels = 1) {
        return Template("Support", [&](UnitTower& t) {
            t.isSupport = true;
            t.statsList.clear();
            for (int i = 0; i < levels; ++i) {
                Stats s = Level(10, 6, 10);
                s.buildDuration = buildDuration;
                s.attackRange_Support = 1.5f;
                // Stacks looks for just these two effect ids, so the two places must be changed
                // together.
                s.effectOnHitIDList_Support = {0, 1};
                t.statsList.push_back(s);
            }
        });
    }
    static int Entries(const std::vector<engine::Ref<UnitTower>>& list, const UnitTower* t) {
        int n = 0;
        // Counts duplicates as well, so an expected 1 also rules out a doubled link.
        for (const auto& ref : list) n += ref.Get() == t ? 1 : 0;
        return n;
    }
    // Stacks of each support effect (0, 1) from towers of type `supportType` still running.
    static std::vector<int> Stacks(const UnitTower& t, int supportType) {
        std::vector<int> stacks(2, 0);
        for (const Effect& e : t.allEffectList) {
            // Matches the type of the source and not the single tower, so two supports of one type
            // add up. An effect whose time has run out can stay in the list until the next frame
            // and is passed over.
            if (e.srcPrefabID != supportType || e.durationRemain <= 0.0f) continue;
            // Keeps a foreign effect id from indexing outside the two counters.
            if (e.prefabID >= 0 && e.prefabID < 2)
                stacks[static_cast<size_t>(e.prefabID)] += e.stack;
        }
        return stacks;
    }
};

// The support on node 2 reaches its neighbour on node 1 but not node 4. The link is recorded on
// both sides, and the receiver's range goes from 2 to 3.
TEST_F(SupportLinks, ABuiltSupportLinksTheTowersInItsRangeOnly) {
    UnitTower* gun = Template("Gun");
    UnitTower* near = Ready(gun, 1);
    UnitTower* far = Ready(gun, 4);
    UnitTower* support = Ready(SupportTemplate(), 2);

    EXPECT_EQ(Entries(support->supportTgtList, near), 1);
    EXPECT_EQ(Entries(near->supportSrcList, support), 1);
    EXPECT_EQ(Stacks(*near, support->prefabID), (std::vector<int>{1, 1}));
    // The effects do not run out by themselves; they last until the link is cut.
    EXPECT_TRUE(std::isinf(near->allEffectList.at(0).durationRemain));
    EXPECT_EQ(Entries(support->supportTgtList, far), 0);
    EXPECT_TRUE(far->allEffectList.empty());
    EXPECT_FLOAT_EQ(near->GetAttackRange(), 3.0f);
}

TEST_F(SupportLinks, LinkingAgainAddsAStackButNoSecondEntryAndUnlinkingTakesBackEverything) {
    UnitTower* gun = Ready(Template("Gun"), 1);
    UnitTower* support = Ready(SupportTemplate(), 2);
    // A second link by hand, after the one made when the support was finished.
    support->SupportBuffTower(gun);
    EXPECT_EQ(Entries(support->supportTgtList, gun), 1);
    EXPECT_EQ(Entries(gun->supportSrcList, support), 1);
    EXPECT_EQ(Stacks(*gun, support->prefabID), (std::vector<int>{2, 2}));

    // A single call is enough for both stacks; it does not have to be repeated once per link.
    support->SupportUnbuffTower(gun, true);
    EXPECT_EQ(Entries(support->supportTgtList, gun), 0);
    EXPECT_TRUE(gun->supportSrcList.empty());
    // The lists are cleared at once, but the ended effects leave the receiver in the next frame.
    World().RunFrames(1, kFrame);
    EXPECT_TRUE(gun->allEffectList.empty()) << "every effect of the support went, each stack";
    EXPECT_FLOAT_EQ(gun->GetAttackRange(), 2.0f);
}

TEST_F(SupportLinks, ATowerRegisteredDuringTheSupportsBuildIsLinkedAtOnceAndAgainAtItsCompletion) {
    UnitTower* support = BuildOn(SupportTemplate(1.0f), 2);
    World().RunFrames(2, kFrame);
    ASSERT_TRUE(support->InConstruction());
    // Linked in the build call already, although neither of the two towers is finished.
    UnitTower* gun = BuildOn(Template("Gun"), 3);
    EXPECT_EQ(Entries(support->supportTgtList, gun), 1);
    EXPECT_EQ(Stacks(*gun, support->prefabID), (std::vector<int>{1, 1}));

    Settle(support);
    EXPECT_EQ(Entries(support->supportTgtList, gun), 1);
    EXPECT_EQ(Entries(gun->supportSrcList, support), 1);
    // One stack from the registration and one from the support's completion, while both lists
    // still hold a single entry.
    EXPECT_EQ(Stacks(*gun, support->prefabID), (std::vector<int>{2, 2}));

    // The sale cuts the link and has to take back both stacks.
    support->Sell();
    RunSeconds(1.0f);
    EXPECT_TRUE(gun->supportSrcList.empty());
    EXPECT_TRUE(gun->allEffectList.empty());
}

// Both supports share a prefab id, so their effects look alike by type: two stacks each, one from
// either. Removing left must therefore go by the single tower, or right's stack would be lost with
// it.
TEST_F(SupportLinks, CuttingOneOfTwoLikeSupportsLeavesTheOthersStacks) {
    UnitTower* tpl = SupportTemplate();
    UnitTower* gun = Ready(Template("Gun"), 2);
    UnitTower* left = Ready(tpl, 1);
    UnitTower* right = Ready(tpl, 3);
    EXPECT_EQ(Stacks(*gun, tpl->prefabID), (std::vector<int>{2, 2}));

    left->Destroyed(false, false);
    World().RunFrames(1, kFrame);
    EXPECT_EQ(Stacks(*gun, tpl->prefabID), (std::vector<int>{1, 1}));
    EXPECT_EQ(Entries(gun->supportSrcList, right), 1);
    EXPECT_EQ(gun->supportSrcList.size(), 1u);
}

// The links go when the upgrade starts and come back when it completes. That leaves one stack per
// effect at the end, unlike a tower registered during a build, which ends up with two.
TEST_F(SupportLinks, ASupportsLevelUpgradeCutsItsLinksAndMakesThemAgainWhenDone) {
    UnitTower* gun = Ready(Template("Gun"), 1);
    UnitTower* support = Ready(SupportTemplate(0.5f, 2), 2);
    ASSERT_EQ(Entries(support->supportTgtList, gun), 1);

    ASSERT_TRUE(support->Upgrade(0));
    EXPECT_TRUE(support->supportTgtList.empty());
    EXPECT_TRUE(gun->supportSrcList.empty());
    World().RunFrames(1, kFrame);
    EXPECT_TRUE(gun->allEffectList.empty());

    Settle(support);
    EXPECT_EQ(support->level, 1);
    EXPECT_EQ(Entries(support->supportTgtList, gun), 1);
    EXPECT_EQ(Stacks(*gun, support->prefabID), (std::vector<int>{1, 1}));
}

// The towers stand on neighbouring nodes, so it is the missing support role that makes both calls
// do nothing.
TEST_F(SupportLinks, ANonSupportTowerNeitherBuffsNorUnbuffs) {
    UnitTower* a = Ready(Template("Gun"), 1);
    UnitTower* b = Ready(Template("Gun"), 2);
    a->SupportBuffTower(b);
    a->SupportUnbuffTower(b, true);
    EXPECT_TRUE(a->supportTgtList.empty());
    EXPECT_TRUE(b->supportSrcList.empty());
    EXPECT_TRUE(b->allEffectList.empty());
}

TEST_F(SupportLinks, TheSupportOverridesRewriteTheEffectsAValueAboveZeroAtATime) {
    UnitTower* support = SupportTemplate();
    Effect eff;
    eff.stats.damageMin = 1.5f;
    eff.stats.damageMax = 1.5f;
    eff.stats.critMultiplier = 1.1f;
    eff.stats.cooldown = 0.9f;
    support->MyDamageBuff = 2.0f;
    Effect out = support->OverrideEffect(eff);
    EXPECT_FLOAT_EQ(out.stats.damageMin, 2.0f);
    EXPECT_FLOAT_EQ(out.stats.damageMax, 2.0f);
    EXPECT_FLOAT_EQ(out.stats.critMultiplier, 1.1f);
    EXPECT_FLOAT_EQ(out.stats.cooldown, 0.9f);
    support->MyCritDmgBuff = 3.0f;
    support->MyAtkSpdBuff = 0.5f;
    out = support->OverrideEffect(eff);
    EXPECT_FLOAT_EQ(out.stats.critMultiplier, 3.0f);
    EXPECT_FLOAT_EQ(out.stats.cooldown, 0.5f);
}

// ---- branch upgrades -------------------------------------------------------------------------

class BranchUpgrade : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        // The branch has to exist before base can list it. Its price of 40 differs from the base
        // price of 10, so the stock shows which of them was paid.
        branch = Template("Cannon", [](UnitTower& t) { t.statsList[0].cost = {40.0f, 0.0f}; });
        base = Template("Gun", [&](UnitTower& t) { t.upgradeTowerList = {branch}; });
    }
    UnitTower* branch = nullptr;
    UnitTower* base = nullptr;
};

TEST_F(BranchUpgrade, ReplacesTheTowerOnTheSameNodeAndPaysTheBranchPrice) {
    UnitTower* tower = Ready(base, 2);
    engine::Ref<UnitTower> old(tower);
    SetStock(100);
    // The base has one level, so it is already at its last and offers its branch.
    EXPECT_EQ(tower->GetUpgradeType(), 1);
    EXPECT_EQ(tower->GetUpgradeOptionCount(), 1);
    EXPECT_EQ(tower->GetUpgradeCost(0), (std::vector<float>{40.0f, 0.0f}));

    ASSERT_TRUE(tower->Upgrade(0));
    EXPECT_EQ(Gold(), 60);
    // The node changes hands inside the Upgrade call; there is no frame in which it is empty.
    UnitTower* replacement = OnNode(2);
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, tower);
    EXPECT_EQ(replacement->prefabID, branch->prefabID);
    EXPECT_FALSE(Registered(tower));
    EXPECT_TRUE(Registered(replacement));
    // Time for the old object to be destroyed and for the new one to begin its own build.
    World().RunFrames(2, kFrame);
    EXPECT_FALSE(old);
    EXPECT_TRUE(replacement->InConstruction()) << "the branch tower builds itself";
    EXPECT_EQ(replacement->constructState, UnitTower::_ConstructState::Build);
}

// The replacement is the same in both cases; the flag decides about the 40 alone.
TEST_F(BranchUpgrade, BySkillPaysOnlyWhenAsked) {
    const bool pays[] = {true, false};
    int node = 0;
    for (bool useRsc : pays) {
        SCOPED_TRACE(useRsc);
        UnitTower* tower = Ready(base, node);
        SetStock(100);
        ASSERT_TRUE(tower->UpgradeBySkill(0, useRsc));
        EXPECT_EQ(Gold(), useRsc ? 60 : 100);
        EXPECT_EQ(OnNode(node)->prefabID, branch->prefabID);
        ++node;
    }
}

// A refused upgrade answers false and leaves everything as it was: the tower, its node, its
// registration and the stock.
TEST_F(BranchUpgrade, ARefusedUpgradeKeepsTheTower) {
    struct Case {
        const char* name;
        // A function and not a ready tower, because a case also lowers the stock, and that must
        // happen after the loop has reset it.
        std::function<UnitTower*()> make;
        int idx;
    };
    const Case cases[] = {
        {"branch index out of range", [this]() { return Ready(base, 0); }, 1},
        {"branch stock short",
         [this]() {
             UnitTower* t = Ready(base, 1);
             // One below the branch price of 40.
             SetStock(39);
             return t;
         },
         0},
        {"no build point",
         [this]() {
             UnitTower* t = Ready(base, 2);
             // An index beyond the platform's nodes, so there is no place for the replacement. The
             // loop skips its node check for this case.
             t->nodeID = 99;
             return t;
         },
         0},
        {"level upgrade stock short",
         [this]() {
             UnitTower* tpl = Template("Wall", [](UnitTower& w) {
                 w.statsList = {Level(10, 6, 10), Level(20, 15, 16)};
             });
             UnitTower* t = Ready(tpl, 3);
             // One below the 20 of the next level.
             SetStock(19);
             return t;
         },
         0},
        {"still under construction",
         [this]() {
             UnitTower* t = BuildOn(base, 4);
             // Two frames bring the tower into its build and not to the end of it.
             World().RunFrames(2, kFrame);
             return t;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStock(1000);
        UnitTower* tower = c.make();
        engine::Ref<UnitTower> ref(tower);
        // Everything is noted after the case has been made, so the comparison covers the refused
        // call alone.
        const int gold = Gold();
        const int node = tower->nodeID;
        const int level = tower->level;
        const bool building = tower->InConstruction();
        const int instance = tower->instanceID;

        EXPECT_FALSE(tower->Upgrade(c.idx));
        // A wrongly removed tower would be gone by now; checking right after the call could miss a
        // deferred destruction.
        World().RunFrames(2, kFrame);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(Registered(tower));
        // A new registration would hand out another id, which the other checks could not tell.
        EXPECT_EQ(tower->instanceID, instance) << "taken off the field and put back";
        EXPECT_EQ(Gold(), gold);
        EXPECT_EQ(tower->level, level);
        EXPECT_EQ(tower->isUpgrading, false);
        // The tower already under construction is left out, since it goes on building.
        if (!building) {
            EXPECT_FALSE(tower->InConstruction());
        }
        if (node < platform->NodeCount()) {
            EXPECT_EQ(OnNode(node), tower);
        }
    }
}

// ---- upgrade options and perk unlocks --------------------------------------------------------

TEST_F(BranchUpgrade, TheOptionCountAndTheUpgradeTowerFollowTheLevelsAndBranches) {
    // Further levels come before branches: with a level left there is one option, and the two
    // branches open at the last level. The template itself is asked, as these answers need no
    // placed copy.
    UnitTower* levelled = Template("Wall", [&](UnitTower& t) {
        t.statsList = {Level(10, 6, 10), Level(20, 15, 16)};
        t.upgradeTowerList = {branch, branch};
    });
    EXPECT_EQ(levelled->GetUpgradeType(), 0);
    EXPECT_EQ(levelled->GetUpgradeOptionCount(), 1);
    levelled->isUpgrading = true;
    EXPECT_EQ(levelled->GetUpgradeOptionCount(), 2) << "the last level is on its way";
    levelled->isUpgrading = false;
    levelled->level = 1;
    EXPECT_EQ(levelled->GetUpgradeType(), 1);
    EXPECT_EQ(levelled->GetUpgradeOptionCount(), 2);
    EXPECT_EQ(levelled->GetUpgradeTower(1), branch);
    // An index past either end gives null instead of reading outside the list.
    EXPECT_EQ(levelled->GetUpgradeTower(2), nullptr);
    EXPECT_EQ(levelled->GetUpgradeTower(-1), nullptr);
}

class PerkUnlocks : public BranchUpgrade {
  protected:
    void StartPerks() {
        // The perk names the base tower by its prefab id and lists upgrade index 1, so it opens
        // the second branch and leaves the first locked.
        WriteContent("DB/PerkDB", R"({"perkList": [{"prefabID": 0, "type": 19, "towerPIDList": [)" +
                                      std::to_string(base->prefabID) +
                                      R"(], "towerUpgradeList": [1]}]})");
        // Drops what was loaded before, so that the perks are read from the content just written.
        Perk_DB::ResetStatic();
        Add<AbilityManager>("Abilities");
        perks = Add<PerkManager>("Perks");
        World().RunFrames(3, kFrame);
    }
    PerkManager* perks = nullptr;
};

// The answer is cached for the current frame time, so a purchase shows one frame later. The flag
// and a further level are looked at without waiting for that frame.
TEST_F(PerkUnlocks, ABranchLockedByPerksOpensWithThePerkAndIsAskedOncePerFrameTime) {
    base->upgradeTowerList = {branch, branch};
    base->unlockUpgradeViaPerk = true;
    StartPerks();
    UnitTower* tower = Ready(base, 2);
    EXPECT_FALSE(tower->ReadyForUpgrade(0));
    EXPECT_FALSE(tower->ReadyForUpgrade(1));

    ASSERT_TRUE(perks->_PurchasePerk(0, false));
    EXPECT_FALSE(tower->ReadyForUpgrade(1)) << "the answer of this frame time is kept";
    // Moves the clock on, after which the perks are asked again.
    World().RunFrames(1, kFrame);
    EXPECT_TRUE(tower->ReadyForUpgrade(1));
    EXPECT_FALSE(tower->ReadyForUpgrade(0));

    // Without the lock the perks have no say, so index 0 is ready within the same frame.
    tower->unlockUpgradeViaPerk = false;
    EXPECT_TRUE(tower->ReadyForUpgrade(0));
    tower->unlockUpgradeViaPerk = true;
    // Now there is a next level, and the lock concerns branches alone.
    tower->statsList.push_back(Level(20, 15, 16));
    EXPECT_TRUE(tower->ReadyForUpgrade(0)) << "a further level is always ready";
}

// ---- prices and durations with perks ---------------------------------------------------------

TEST_F(PerkUnlocks, CostsAndDurationsTakeThePerkTerms) {
    // This perk adds to the values of the base tower: cost 10 + 5 = 15, build time 0.5 + 1.0 = 1.5
    // and sell time 0.5 + 0.5 = 1.0. It is written here because StartPerks brings its own perk.
    WriteContent("DB/PerkDB", R"({"perkList": [
        {"prefabID": 0, "type": 2, "effType": 0, "towerPIDList": [)" +
                                  std::to_string(base->prefabID) + R"(],
         "effect": {"stats": {"buildDuration": 1.0, "sellDuration": 0.5, "cost": [5, 0]}}}]})");
    Perk_DB::ResetStatic();
    Add<AbilityManager>("Abilities");
    perks = Add<PerkManager>("Perks");
    World().RunFrames(3, kFrame);
    ASSERT_TRUE(perks->_PurchasePerk(0, false));
    // The template is asked and already includes the perk, so the terms hold for the type and not
    // just for placed copies.
    EXPECT_EQ(base->GetCost(-1), (std::vector<float>{15.0f, 0.0f}));
    EXPECT_FLOAT_EQ(base->GetBuildDuration(0), 1.5f);
    EXPECT_FLOAT_EQ(base->GetSellDuration(0), 1.0f);
}

}  // namespace
