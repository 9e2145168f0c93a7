/*
 * Checks how units choose, keep and drop attack targets, and how an attack then turns into
 * launches, damage, animation and recoil. The targeting groups place creeps by hand and call
 * ScanForTarget directly, so their results do not depend on frame timing. The attack group steps
 * the world in frames of kFrame and reads hit points, cooldowns and the number of flash copies
 * left by launches. Both lean on the UnitTest fixture, which starts the battle before a test body
 * runs, and units are configured before their creation hooks. Creation order matters, as ties go
 * to the earlier creep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "battle/core/effect.h"
#include "engine/animation/animator.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "unit_test_util.h"

namespace {

using battle_testing::RouteCreep;
using battle_testing::TextLog;
using battle_testing::UnitTest;
using Mode = Unit::_TargetMode;

// ---- target modes ----------------------------------------------------------------------------

struct CreepSpec {
    // The test compares creeps by this name, read back from the owning object, so it has to be
    // unique within a case.
    const char* name;
    glm::vec3 pos;
    // The case table fills these fields by position, so reordering them would silently change what
    // its numbers mean. A case may stop early and leave the rest at their defaults.
    float hp = 10.0f;
    float sh = 0.0f;
    // Handed out by RouteCreep::GetPathDist; the smaller value is nearer to the end of the route.
    float pathDist = 0.0f;
    int wpIdx = 0;
    int subWpIdx = 0;
    glm::vec3 walkTo{0.0f};  // the creep's current target point on its route
};

// One row of the table: mode and count configure the tower, creeps are spawned around it, and a
// single scan must yield the names in picked.
struct ModeCase {
    const char* what;
    Mode mode;
    // May exceed the number of creeps; the scan then takes what there is.
    int count;
    std::vector<CreepSpec> creeps;  // in the spawn order
    // The order counts too, since the whole list is compared with the tower's target list.
    std::vector<const char*> picked;
    // Values for the scripted random source, used up in this order. When empty, no scripted source
    // is installed.
    std::vector<float> randomUnits = {};
};

// Joins the battle fixture with gtest's parameter interface, so that a ModeCase runs as a test of
// its own with a newly set up world.
class TargetModeTest : public UnitTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TargetModeTest, PicksByModeWithTiesToTheEarlierCreep) {
    const ModeCase& c = GetParam();
    UnitTower* tower = MakeTower("Tower", {0, 0, 0}, [&](UnitTower& t) {
        t.targetMode = c.mode;
        t.targetCountPerAttack = c.count;
        // The creeps of the table stand at most 5 units from the tower, so a range of 10 makes
        // them all candidates and leaves the choice to the mode.
        t.statsList[0].attackRange = 10.0f;
    });
    for (const CreepSpec& spec : c.creeps) {
        // RouteCreep rather than the plain creep, because it lets the test dictate the path
        // distance that NearestToDestination reads.
        MakeCreep<RouteCreep>(spec.name, spec.pos, [&](RouteCreep& creep) {
            creep.hp = spec.hp;
            creep.sh = spec.sh;
            creep.pathDist = spec.pathDist;
            creep.wpIdx = spec.wpIdx;
            creep.subWpIdx = spec.subWpIdx;
            creep.targetPos = spec.walkTo;
        });
    }
    if (!c.randomUnits.empty()) {
        // The scripted source goes in after the units exist and right before the scan, so the
        // queued values are there for the target draws.
        auto& random = ScriptRandom();
        for (float u : c.randomUnits) random.PushUnit(u);
    }
    tower->ScanForTarget();
    std::vector<std::string> names;
    for (const auto& target : tower->attackTargetList) names.push_back(target->Owner()->Name());
    // Comparing whole vectors catches a wrong count, a wrong pick and a wrong order in one check.
    EXPECT_EQ(names, std::vector<std::string>(c.picked.begin(), c.picked.end())) << c.what;
}

// Ties are built on purpose: for MostHP, B has 40 + 0 and C has 20 + 20, so the earlier B wins. In
// the last NearestToDestination case A is 3 from its next point while B and C are both 1 away,
// giving B, then C. In the random case 0.9 falls on C, the second 0.9 hits C again and is thrown
// away, and 0.1 gives A. With count 3 and two creeps the list stays A, B although LeastHP would
// put B first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetModeTest,
    ::testing::Values(
        ModeCase{"nearest to the end",
                 Mode::NearestToDestination,
                 1,
                 {{"A", {1, 0, 0}, 10, 0, 5.0f},
                  {"B", {2, 0, 0}, 10, 0, 3.0f},
                  {"C", {3, 0, 0}, 10, 0, 4.0f}},
                 {"B"}},
        ModeCase{"equal distance: the larger waypoint index",
                 Mode::NearestToDestination,
                 1,
                 {{"A", {1, 0, 0}, 10, 0, 3.0f, 1},
                  {"B", {2, 0, 0}, 10, 0, 3.0f, 2},
                  {"C", {3, 0, 0}, 10, 0, 3.0f, 0}},
                 {"B"}},
        ModeCase{"then the larger sub-waypoint index",
                 Mode::NearestToDestination,
                 1,
                 {{"A", {1, 0, 0}, 10, 0, 3.0f, 2, 1},
                  {"B", {2, 0, 0}, 10, 0, 3.0f, 2, 4},
                  {"C", {3, 0, 0}, 10, 0, 3.0f, 2, 2}},
                 {"B"}},
        ModeCase{"then the nearer to its next point, then the earlier",
                 Mode::NearestToDestination,
                 2,
                 {{"A", {1, 0, 0}, 10, 0, 3.0f, 2, 1, {1, 0, 3}},
                  {"B", {2, 0, 0}, 10, 0, 3.0f, 2, 1, {2, 0, 1}},
                  {"C", {3, 0, 0}, 10, 0, 3.0f, 2, 1, {3, 0, 1}}},
                 {"B", "C"}},
        ModeCase{"nearest to the tower, ties to the earlier",
                 Mode::NearestToSelf,
                 2,
                 {{"A", {0, 0, 4}}, {"B", {3, 0, 0}}, {"C", {0, 0, -3}}, {"D", {1, 0, 0}}},
                 {"D", "B"}},
        ModeCase{"most hit points and shield, 40 against 40 to the earlier",
                 Mode::MostHP,
                 1,
                 {{"A", {1, 0, 0}, 30, 5}, {"B", {2, 0, 0}, 40, 0}, {"C", {3, 0, 0}, 20, 20}},
                 {"B"}},
        ModeCase{"shield counts with hit points",
                 Mode::MostHP,
                 2,
                 {{"A", {1, 0, 0}, 45, 0}, {"B", {2, 0, 0}, 30, 20}, {"C", {3, 0, 0}, 10, 0}},
                 {"B", "A"}},
        ModeCase{"least hit points and shield, ties to the earlier",
                 Mode::LeastHP,
                 2,
                 {{"A", {1, 0, 0}, 20, 0},
                  {"B", {2, 0, 0}, 5, 5},
                  {"C", {3, 0, 0}, 10, 0},
                  {"D", {4, 0, 0}, 30, 0}},
                 {"B", "C"}},
        ModeCase{"random, drawn again when already picked",
                 Mode::Random,
                 2,
                 {{"A", {1, 0, 0}}, {"B", {2, 0, 0}}, {"C", {3, 0, 0}}},
                 {"C", "A"},
                 {0.9f, 0.9f, 0.1f}},
        ModeCase{"as many candidates as targets: all, in spawn order",
                 Mode::LeastHP,
                 3,
                 {{"A", {1, 0, 0}, 30}, {"B", {2, 0, 0}, 10}},
                 {"A", "B"}},
        ModeCase{"three of five by the mode",
                 Mode::LeastHP,
                 3,
                 {{"A", {1, 0, 0}, 30},
                  {"B", {2, 0, 0}, 10},
                  {"C", {3, 0, 0}, 50},
                  {"D", {4, 0, 0}, 20},
                  {"E", {5, 0, 0}, 40}},
                 {"B", "D", "A"}}));

// ---- scanning --------------------------------------------------------------------------------

class TargetingTest : public UnitTest {
  protected:
    // The tower stands at the origin, so a creep's distance is the length of its position vector.
    // The range given here excludes the creep's radius, which the scan adds on top.
    UnitTower* Tower(float range = 5.0f) {
        return MakeTower("Tower", {0, 0, 0}, [&](UnitTower& t) {
            t.statsList[0].attackRange = range;
            t.statsList[0].cooldown = 100.0f;  // one attack per test at most
        });
    }
};

// Acquiring needs a distance strictly below range plus radius, while keeping allows equality. With
// range 5 and radius 0.25 the border is 5.25, a value floats hold exactly, so the equal case
// really is equal.
TEST_F(TargetingTest, ATargetAtRangePlusRadiusIsKeptButNeverAcquired) {
    UnitTower* tower = Tower(5.0f);
    UnitCreep* creep =
        MakeCreep("Creep", {0, 0, 5.25f}, [](UnitCreep& c) { c.unitRadius = 0.25f; });
    tower->ScanForTarget();
    EXPECT_FALSE(tower->HasTarget());

    // A thousandth inside the border is enough to be acquired.
    creep->Owner()->SetPosition({0, 0, 5.249f});
    tower->ScanForTarget();
    ASSERT_EQ(tower->GetTarget(), creep);
    // The same spot that gave no target above now keeps the one already held.
    creep->Owner()->SetPosition({0, 0, 5.25f});
    tower->ScanForTarget();
    EXPECT_EQ(tower->GetTarget(), creep);
    // Just past the border the held target goes, and the same scan does not take it again.
    creep->Owner()->SetPosition({0, 0, 5.251f});
    tower->ScanForTarget();
    EXPECT_FALSE(tower->HasTarget());
}

// A scan first sorts out the held targets and then fills the free slots. Of the three held here,
// Dead has no hit points and Off is inactive, so both go; Hidden stays in front and Live is added
// behind it.
TEST_F(TargetingTest, GoneDestroyedAndUntargetableUnitsAreDroppedOrSkipped) {
    UnitTower* tower = Tower();
    // Enough slots that Live can join while Hidden still occupies one.
    tower->targetCountPerAttack = 3;
    UnitCreep* dead = MakeCreep("Dead", {1, 0, 0});
    UnitCreep* hidden =
        MakeCreep("Hidden", {2, 0, 0}, [](UnitCreep& c) { c.canBeTargeted = false; });
    UnitCreep* off = MakeCreep("Off", {3, 0, 0});
    UnitCreep* live = MakeCreep("Live", {4, 0, 0});
    // Written straight into the list, because a scan would not pick Hidden by itself.
    tower->attackTargetList = {dead, hidden, off};
    // Setting the field skips the normal destruction, so the object is still active and the scan
    // has to judge by the hit points.
    dead->hp = 0.0f;
    off->Owner()->SetActive(false);
    tower->ScanForTarget();
    // A target already held stays although it cannot be targeted anew.
    ASSERT_EQ(tower->attackTargetList.size(), 2u);
    EXPECT_EQ(tower->attackTargetList[0], hidden);
    EXPECT_EQ(tower->attackTargetList[1], live);
}

// Angles are in degrees from +z towards +x. A field of 90 reaches 45 to either side, so 44 and -44
// are in and 46 is out. Direction -90 with a field of 30 accepts -100, which is 10 off. Both 360
// and 0 put no limit on the bearing: a creep straight behind is acquired.
TEST_F(TargetingTest, AFieldOfViewIgnoresCreepsOutsideHalfItsAngleAroundTheAimedDirection) {
    const struct {
        float fov, dir, bearing;
        bool acquired;
    } cases[] = {{90, 0, 44, true},   {90, 0, 46, false}, {90, 0, -44, true},
                 {90, 0, 180, false}, {90, 90, 90, true}, {90, 90, 0, false},
                 {360, 0, 180, true}, {0, 0, 180, true},  {30, -90, -100, true}};
    for (const auto& c : cases) {
        UnitTower* tower = Tower();
        tower->targetingFov = c.fov;
        tower->targetingDir = c.dir;
        const float rad = glm::radians(c.bearing);
        // Three units out is well within the range of 5, so the angle alone decides.
        UnitCreep* creep = MakeCreep("Creep", glm::vec3(std::sin(rad), 0, std::cos(rad)) * 3.0f);
        tower->ScanForTarget();
        // Comparing two booleans covers both outcomes: a creep outside the field must not be the
        // target, whatever else GetTarget returns.
        EXPECT_EQ(tower->GetTarget() == creep, c.acquired)
            << "fov " << c.fov << " dir " << c.dir << " bearing " << c.bearing;
        // The loop stays in one world, so the pair is switched off; otherwise this creep would be
        // a candidate for the next case's tower.
        tower->Owner()->SetActive(false);
        creep->Owner()->SetActive(false);
    }
}

// Two lines of sight leave the tower: along +x a terrain wall stands before BehindWall, along +z
// the creep Front stands before BehindCreep. Only the first line is blocked, although there is a
// collider on both.
TEST_F(TargetingTest, LineOfSightIsBlockedBySceneryButNotByOtherUnits) {
    UnitTower* tower = Tower();
    tower->useLOSTargeting = true;
    tower->targetCountPerAttack = 3;
    engine::SceneObject* wall = World().CreateObject("Wall");
    // The layer is what sets the wall apart from Front, whose collider sits on the creep layer.
    wall->SetLayer(Vornex::GetLayerTerrain());
    wall->SetPosition({2, 0, 0});
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 2.0f, 2.0f});
    UnitCreep* behindWall = MakeCreep("BehindWall", {4, 0, 0});
    UnitCreep* front = MakeCreep("Front", {0, 0, 2});
    // Puts a collider right on the line to BehindCreep, which the scan has to ignore.
    front->Owner()->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    UnitCreep* behindCreep = MakeCreep("BehindCreep", {0, 0, 4});

    tower->ScanForTarget();
    ASSERT_EQ(tower->attackTargetList.size(), 2u);
    EXPECT_EQ(tower->attackTargetList[0], front);
    EXPECT_EQ(tower->attackTargetList[1], behindCreep);

    // Forces the blocked creep into the list, as no scan would put it there.
    tower->attackTargetList = {behindWall};
    tower->targetCountPerAttack = 1;
    tower->ScanForTarget();  // a held target behind scenery is dropped too
    // Does not ask for an empty list, because the same scan may fill the freed slot with one of
    // the visible creeps.
    EXPECT_NE(tower->GetTarget(), behindWall);
}

// The scan itself writes the new mode into the creep's field, so the change outlives the scan and
// later readers of targetMode see Random.
TEST_F(TargetingTest, ACreepTurretSetToNearestToDestinationTurnsRandomForGood) {
    UnitTower* tower = MakeTower("Tower", {0, 0, 2});
    UnitCreep* creep = MakeCreep("Gunner", {0, 0, 0}, [](UnitCreep& c) {
        c.isTurret = true;
        c.targetMode = Mode::NearestToDestination;
        c.statsList[0].attackRange = 3.0f;
    });
    creep->ScanForTarget();
    EXPECT_EQ(creep->GetTarget(), tower);
    EXPECT_EQ(creep->targetMode, Mode::Random);
}

// Random is the last mode and NearestToDestination the first, so two steps from LeastHP cross the
// wrap. The end of the test checks that a field of 120 counts as directional and a full circle
// does not.
TEST_F(TargetingTest, CyclingTheModeWrapsAroundTheFiveModes) {
    UnitTower* tower = Tower();
    tower->targetMode = Mode::LeastHP;
    tower->CycleTargetMode();
    EXPECT_EQ(tower->targetMode, Mode::Random);
    tower->CycleTargetMode();
    EXPECT_EQ(tower->targetMode, Mode::NearestToDestination);
    tower->targetingFov = 120.0f;
    EXPECT_TRUE(tower->UseDirectionalTargeting());
    tower->targetingFov = 360.0f;
    EXPECT_FALSE(tower->UseDirectionalTargeting());
}

// ---- attack and shooting ---------------------------------------------------------------------

class AttackTest : public UnitTest {
  protected:
    // The base set-up has to come first: it resets the static state, which would wipe an earlier
    // subscription of the text log, and it starts the battle.
    void SetUp() override {
        UnitTest::SetUp();
        texts.Attach();
        shot = FastShot();
        flash = std::make_unique<engine::SceneObject>("Flash");
        // A launch shows a pooled copy of this object. With a duration of 60 s, longer than the
        // tests run, no copy goes back to the pool in between, so the active copies add up to the
        // launches so far.
        shot->GetComponent<ShootObject>()->effectShoot.obj = flash.get();
        shot->GetComponent<ShootObject>()->effectShoot.duration = 60.0f;
    }

    // A tower facing +z with `muzzles` muzzles, damage 5 and a cooldown of 10 s.
    UnitTower* Gun(int muzzles, float cooldown = 10.0f) {
        return MakeTower("Gun", {0, 0, 0}, [&](UnitTower& t) {
            // Muzzles are children of the tower, placed in its local space: 0.3 ahead and 0.1
            // apart sideways, the first at x = 0.
            for (int i = 0; i < muzzles; ++i) {
                engine::SceneObject* muzzle =
                    World().CreateObject("Muzzle" + std::to_string(i), t.Owner());
                muzzle->SetLocalPosition({0.1f * static_cast<float>(i), 0, 0.3f});
                t.shootPoint.emplace_back(muzzle);
            }
            t.shootObject = shot;
            // Equal bounds take the chance out of the damage roll, which lets the tests compare
            // hit points exactly.
            t.statsList[0].damageMin = t.statsList[0].damageMax = 5.0f;
            t.statsList[0].cooldown = cooldown;
            t.statsList[0].attackRange = 4.0f;
        });
    }
    UnitCreep* Creep(glm::vec3 pos = {0, 0, 2}) {
        return MakeCreep("Creep", pos, [](UnitCreep& c) {
            // Both the full value of the level and the current hit points are set, so the creep
            // starts undamaged and outlasts the few hits of a test.
            c.statsList[0].hp = 100.0f;
            c.hp = 100.0f;
        });
    }
    // Gives 0 before the first launch too, since ActiveCopies answers 0 for an object the pool
    // does not know.
    size_t Launches() const { return ActiveCopies(flash.get()); }

    // Owned by the fixture's template list; this is just a view of it.
    engine::SceneObject* shot = nullptr;
    std::unique_ptr<engine::SceneObject> flash;  // shown at every launch
    TextLog texts;
};

// Shots leave about 0.2 s apart, near 0.02, 0.22 and 0.42 s, and the checks at 0.1, 0.3 and 0.5 s
// fall between them.
TEST_F(AttackTest, ThreeMuzzlesFireThreeShotsSpacedAndOnlyTheLastCarriesTheAttack) {
    UnitTower* gun = Gun(3);
    gun->shootPointSpacing = 0.2f;
    UnitCreep* creep = Creep();
    RunSeconds(0.1f);
    EXPECT_EQ(Launches(), 1u);
    // The shot flies at 1000 units per second and has landed by now, so untouched hit points mean
    // that it carried no attack.
    EXPECT_EQ(creep->hp, 100.0f);
    RunSeconds(0.2f);
    EXPECT_EQ(Launches(), 2u);
    EXPECT_EQ(creep->hp, 100.0f);
    RunSeconds(0.2f);
    EXPECT_EQ(Launches(), 3u);
    EXPECT_EQ(creep->hp, 95.0f);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"5"});
    RunSeconds(1.0f);
    EXPECT_EQ(creep->hp, 95.0f);  // one attack, however many muzzles
    // By now the spent shots are back in the pool, unlike the long-lived flashes.
    EXPECT_EQ(ActiveCopies(shot), 0u);
}

// One muzzle serves both targets in the same attack: two launches, and the full 5 damage for
// either creep instead of a share. The third slot stays empty.
TEST_F(AttackTest, ATurretWithSeveralTargetsShootsEachOncePerAttack) {
    UnitTower* gun = Gun(1);
    gun->targetCountPerAttack = 3;
    UnitCreep* a = Creep({0, 0, 1});
    UnitCreep* b = Creep({1, 0, 1});
    RunSeconds(0.2f);
    EXPECT_EQ(a->hp, 95.0f);
    EXPECT_EQ(b->hp, 95.0f);
    EXPECT_EQ(Launches(), 2u);
}

TEST_F(AttackTest, TheCooldownSetsTheRhythmOfAttacks) {
    Gun(1, 0.5f);
    UnitCreep* creep = Creep();
    RunSeconds(0.1f);
    EXPECT_EQ(creep->hp, 95.0f);
    RunSeconds(0.35f);
    EXPECT_EQ(creep->hp, 95.0f);
    RunSeconds(0.2f);
    EXPECT_EQ(creep->hp, 90.0f);
}

TEST_F(AttackTest, NothingButEffectTimersRunsBeforeTheBattleStarts) {
    // The fixture has already started the game, so the state is put back by hand.
    control->gameState = GameControl::_GameState::Init;
    UnitTower* gun = Gun(1);
    gun->cooldown = 0.3f;
    UnitCreep* creep = Creep();
    RunSeconds(1.0f);
    EXPECT_EQ(creep->hp, 100.0f);
    // An exact comparison is right here: a single countdown step would already change the value.
    EXPECT_EQ(gun->cooldown, 0.3f);
}

TEST_F(AttackTest, AStunnedTurretNeitherTurnsNorFiresAndItsCooldownWaits) {
    UnitTower* gun = MakeTower("Gun", {0, 0, 0}, [&](UnitTower& t) {
        engine::SceneObject* pivot = World().CreateObject("Turret", t.Owner());
        t.turretPivot = pivot;
        t.snapAiming = false;
        t.aimSpeed = 5.0f;
        t.shootObject = shot;
        t.statsList[0].damageMin = t.statsList[0].damageMax = 5.0f;
        t.statsList[0].cooldown = 10.0f;
    });
    // This is the time left until the next attack, separate from the 10 s that the stats give for
    // the one after.
    gun->cooldown = 0.5f;
    Effect stun;
    stun.stun = true;
    stun.duration = 1.0f;
    gun->ApplyEffect(stun);
    UnitCreep* creep = Creep({2, 0, 0});  // 90 degrees to the right
    RunSeconds(0.8f);
    // The identity rotation, written w first. The exact match shows that the pivot has not moved
    // at all in 0.8 s.
    EXPECT_EQ(gun->turretPivot->Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(gun->cooldown, 0.5f);
    EXPECT_EQ(Launches(), 0u);

    RunSeconds(0.4f);  // the stun is over: it turns and counts down again
    EXPECT_GT(engine::Angle(gun->turretPivot->Rotation(), glm::quat(1, 0, 0, 0)), 10.0f);
    EXPECT_LT(gun->cooldown, 0.5f);
    // The half second of cooldown resumes when the stun ends at about 1 s, so the shot falls near
    // 1.5 s, well before this check at 2.2 s.
    RunSeconds(1.0f);
    EXPECT_EQ(creep->hp, 95.0f);
}

TEST_F(AttackTest, ASmoothTurretFiresOnlyOnceWithinFiveDegreesOfItsTarget) {
    UnitTower* gun = MakeTower("Gun", {0, 0, 0}, [&](UnitTower& t) {
        t.turretPivot = World().CreateObject("Turret", t.Owner());
        t.snapAiming = false;
        t.aimSpeed = 2.0f;
        t.shootObject = shot;
        t.statsList[0].damageMin = t.statsList[0].damageMax = 5.0f;
        t.statsList[0].cooldown = 10.0f;
        t.statsList[0].attackRange = 4.0f;
    });
    UnitCreep* creep = Creep({0, 0, -2});  // straight behind
    EXPECT_FALSE(gun->aimed);
    float firstShot = -1.0f;
    // Steps one frame at a time so that the aim is measured in the very frame of the first launch.
    // After 200 frames, 4 s, the loop gives up and firstShot stays at -1, which fails the check
    // below.
    for (int frame = 0; frame < 200 && firstShot < 0.0f; ++frame) {
        RunSeconds(kFrame);
        if (Launches() > 0) {
            firstShot = static_cast<float>(frame) * kFrame;
            const glm::quat wanted = engine::LookRotation(glm::vec3(0, 0, -1));
            EXPECT_LT(engine::Angle(gun->turretPivot->Rotation(), wanted), 5.0f);
        }
    }
    EXPECT_GT(firstShot, 0.5f);  // turning half round takes a while
    RunSeconds(0.1f);
    EXPECT_EQ(creep->hp, 95.0f);
}

// Runs the same 0.6 s with and without the flag. The attacks fall near 0.02 and 0.52 s; second
// moves to distance 1 in between, and only the later attack may switch to it.
TEST_F(AttackTest, AResetTargetTurretRePicksBeforeEveryAttackButNotEveryStep) {
    for (bool reset : {true, false}) {
        UnitTower* gun = Gun(1, 0.5f);
        gun->targetMode = Mode::NearestToSelf;
        gun->resetTargetOnAttack = reset;
        UnitCreep* first = Creep({0, 0, 2});
        UnitCreep* second = Creep({0, 0, 3});
        RunSeconds(0.1f);
        ASSERT_EQ(gun->GetTarget(), first);
        second->Owner()->SetPosition({0, 0, 1});
        RunSeconds(0.2f);
        EXPECT_EQ(gun->GetTarget(), first) << reset;  // no attack yet: no re-pick
        RunSeconds(0.3f);
        EXPECT_EQ(gun->GetTarget(), reset ? second : first) << reset;
        // Clears the field for the other setting, whose units are placed at the same spots.
        for (Unit* unit : std::vector<Unit*>{gun, first, second}) unit->Owner()->SetActive(false);
    }
}

// Both guns shoot the same creep, and their damage tells them apart: the plain one takes 5 at once
// (95), the animated one 7 after its delay of 0.3 s (88).
TEST_F(AttackTest, TheAttackAnimationDelaysTheShotWhenTheUnitHasAStateMachine) {
    Gun(1);  // no state machine: it fires at once
    UnitTower* animated = MakeTower("Animated", {0, 0, 0}, [&](UnitTower& t) {
        // The animator must be there before the creation hooks run, as the tower's animator
        // reference is already expected to be set right after creation.
        t.Owner()->AddComponent<engine::Animator>();
        t.animatorT = t.Owner();
        t.clipAttack.name = "TurretKick";
        t.clipAttack.length = 0.4f;
        t.animationAttackDelay = 0.3f;
        t.shootObject = shot;
        t.statsList[0].damageMin = t.statsList[0].damageMax = 7.0f;
        t.statsList[0].cooldown = 10.0f;
        t.statsList[0].attackRange = 4.0f;
    });
    ASSERT_TRUE(animated->animator);
    UnitCreep* creep = Creep();
    RunSeconds(0.1f);
    EXPECT_EQ(creep->hp, 95.0f);
    // The attack state is entered at the start of the delay, while the shot is still to come.
    EXPECT_EQ(animated->animator->CurrentState(), engine::animation::kAttack);
    RunSeconds(0.3f);
    EXPECT_EQ(creep->hp, 88.0f);
}

TEST_F(AttackTest, TheRecoilPushesTheTurretPictureBackAndReturnsIt) {
    UnitTower* gun = MakeTower("Gun", {0, 0, 0}, [&](UnitTower& t) {
        engine::SceneObject* pivot = World().CreateObject("Turret", t.Owner());
        World().CreateObject("Muzzle", pivot)->SetLocalPosition({0, 0, 0.4f});
        World().CreateObject("Picture", pivot)->SetLocalPosition({0.2f, 0.5f, 0.1f});
        t.turretPivot = pivot;
        // Child 0 is the muzzle because it was created first; swapping the two lines above would
        // make the picture the shoot point.
        t.shootPoint = {pivot->Child(0)};
        t.IsShootAnim = true;
        t.shootObject = shot;
        t.statsList[0].cooldown = 10.0f;
    });
    // The test does not assign the picture: the creation hooks pick it from the pivot's children.
    ASSERT_TRUE(gun->TowerSpriteImageAnim);
    engine::SceneObject* picture = gun->TowerSpriteImageAnim.Get();
    EXPECT_EQ(picture->Name(), "Picture");
    Creep();
    RunSeconds(0.06f);
    EXPECT_LT(picture->LocalPosition().z, -0.1f);
    // The recoil does not add to the starting offset (0.2, 0.5, 0.1): it sets x to 0, keeps y and
    // swings z, which comes to rest at 0 and not at 0.1.
    EXPECT_EQ(picture->LocalPosition().x, 0.0f);
    EXPECT_EQ(picture->LocalPosition().y, 0.5f);
    RunSeconds(0.2f);
    EXPECT_NEAR(picture->LocalPosition().z, 0.0f, 1e-4f);
}

// ---- a creep turret --------------------------------------------------------------------------

TEST_F(AttackTest, ACreepTurretTurnsItsTurretBackToRestOnceItHasNoTarget) {
    // A tower that does not shoot back and has hit points to spare, so it leaves the fight only
    // when the test switches it off.
    UnitTower* tower = MakeTower("Tower", {2, 0, 0}, [](UnitTower& t) {
        t.isTurret = false;
        t.statsList[0].hp = 1000.0f;
    });
    UnitCreep* gunner = MakeCreep("Gunner", {0, 0, 0}, [&](UnitCreep& c) {
        c.isTurret = true;
        c.attackLimitPerStop = 0;  // never drops its target by counting
        c.turretPivot = World().CreateObject("Turret", c.Owner());
        c.snapAiming = false;
        c.aimSpeed = 10.0f;
        c.shootObject = shot;
        c.statsList[0].attackRange = 3.0f;
        c.statsList[0].cooldown = 0.2f;
    });
    RunSeconds(1.0f);
    EXPECT_LT(
        engine::Angle(gunner->turretPivot->Rotation(), engine::LookRotation(glm::vec3(1, 0, 0))),
        5.0f);
    tower->Owner()->SetActive(false);
    RunSeconds(0.1f);
    // The flag marks the way back: it is up soon after the target is lost and drops when the
    // turret has arrived.
    EXPECT_TRUE(gunner->resetingAim);
    RunSeconds(2.0f);
    EXPECT_FALSE(gunner->resetingAim);
    // Compared in local space, as the rest pose is relative to the creep's body.
    EXPECT_LT(engine::Angle(gunner->turretPivot->LocalRotation(), gunner->turretDefaultRot), 1.0f);
}

// The cycle is halt, attack up to the limit per stop, drop the target, walk on, rest, and then
// take a target again.
TEST_F(AttackTest, AStopToAttackCreepHaltsForItsAttacksThenWalksOnAndRestsFromTargets) {
    MakeTower("Tower", {2, 0, 0}, [](UnitTower& t) {
        t.isTurret = false;
        t.statsList[0].hp = 1000.0f;
    });
    UnitCreep* gunner = MakeCreep("Gunner", {0, 0, 0}, [&](UnitCreep& c) {
        c.isTurret = true;
        c.stopToAttack = true;
        c.shootObject = shot;
        c.statsList[0].attackRange = 3.0f;
        c.statsList[0].cooldown = 0.5f;
    });
    RunSeconds(0.1f);
    EXPECT_EQ(gunner->speedMultiplier, 0.0f);
    RunSeconds(1.0f);  // three attacks: at 0.02, 0.52 and 1.02 s
    EXPECT_FALSE(gunner->HasTarget());
    EXPECT_EQ(gunner->attackLimitPerStopCounter, 0);
    EXPECT_TRUE(gunner->CreepIsOnAttackCD());
    EXPECT_EQ(gunner->speedMultiplier, 0.0f);  // still within a quarter second of the last
    // About 1.4 s in, some 0.38 s after the last attack, so the quarter second is over and the
    // creep moves.
    RunSeconds(0.3f);
    EXPECT_EQ(gunner->speedMultiplier, 1.0f);
    EXPECT_FALSE(gunner->HasTarget());  // resting from targets
    RunSeconds(3.0f);
    EXPECT_TRUE(gunner->HasTarget());
    EXPECT_EQ(gunner->speedMultiplier, 0.0f);
}

// ---- shield and health over time -------------------------------------------------------------

TEST_F(AttackTest, DamageOverTimeEatsTheShieldFirstWithoutRestartingTheStagger) {
    // Far from any tower and without shield regeneration, so the effect alone changes the numbers.
    UnitCreep* creep = MakeCreep("Creep", {9, 0, 9}, [](UnitCreep& c) {
        c.statsList[0].hp = 20.0f;
        c.statsList[0].sh = 3.0f;
        c.statsList[0].shRegen = 0.0f;
        c.hp = 20.0f;
        c.sh = 3.0f;
    });
    Effect burn;
    burn.SetAsModifier(true);
    // Minus 5 per second: 0.6 s use up the 3 points of shield, the next second takes 5 hit points
    // (20 to 15), and 3 s more take the last 15.
    burn.stats.hpRate = -5.0f;
    burn.duration = 100.0f;
    creep->ApplyEffect(burn);
    RunSeconds(0.6f);
    EXPECT_NEAR(creep->sh, 0.0f, 1e-4f);
    EXPECT_NEAR(creep->hp, 20.0f, 1e-4f);
    // Had the loss counted as a hit, the stagger would be running now.
    EXPECT_LE(creep->shStagger, 0.0f);
    RunSeconds(1.0f);
    EXPECT_NEAR(creep->hp, 15.0f, 1e-3f);
    RunSeconds(3.0f);
    EXPECT_TRUE(creep->IsDestroyed());
    EXPECT_EQ(creep->hp, 0.0f);
}

// The hit leaves 10 - 4 = 6. The stagger lasts 3 s, so at 2.9 s the shield is still exactly 6; at
// 4 s one second of regrowth at 2 per second gives about 8, and by 7 s it has long stopped at
// full.
TEST_F(AttackTest, AHitStopsShieldRegenerationForTheStaggerThenItRegrowsToAboutFull) {
    UnitCreep* creep = MakeCreep("Creep", {9, 0, 9}, [](UnitCreep& c) {
        c.statsList[0].hp = 20.0f;
        c.statsList[0].sh = 10.0f;
        c.statsList[0].shRegen = 2.0f;
        c.statsList[0].shStagger = 3.0f;
        c.hp = 20.0f;
        c.sh = 10.0f;
    });
    AttackInfo hit(4.0f);
    creep->ApplyAttack(hit);
    RunSeconds(2.9f);
    EXPECT_EQ(creep->sh, 6.0f);
    RunSeconds(1.1f);
    EXPECT_NEAR(creep->sh, 8.0f, 0.1f);
    RunSeconds(3.0f);
    EXPECT_GE(creep->sh, 10.0f);
    EXPECT_LE(creep->sh, 10.0f + 2.0f * kFrame + 1e-4f);  // at most one step above full
}

}  // namespace
