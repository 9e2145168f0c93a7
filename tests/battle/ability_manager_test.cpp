/*
 * Tests abilities from the table to their effect: readiness, payment, strikes, aiming and the pool
 * of points they cost. AbilityTest writes a small ability table, then adds the managers that the
 * tests drive through the static functions of AbilityManager. AbilityTargetTest adds a camera,
 * ground and two units so that pointer positions can be turned into targets. AbilityPointsTest
 * uses no custom table and moves time in steps of 0.25 s, which keeps the regeneration sums exact.
 * Static functions address an ability by its slot in the list, not by its prefabID, and events
 * outlive the tests, so listeners must be detached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/core/ability.h"
#include "battle/core/ability_db.h"
#include "battle/core/ability_manager.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "data/my_event_control.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "unit_test_util.h"

namespace {

using battle_testing::BattleTest;
using battle_testing::UnitTest;

// Ability 1 strikes an area of 2 for 10, ability 2 the same after a 1 s delay, ability 3 every
// creep; 18 to 21 are the game's own. All cost 10 points and cool down for 5 s.
constexpr const char* kAbilities = R"({"abilityList": [
    {"prefabID": 1, "name": "Strike", "stats": {"damageMin": 10, "damageMax": 10, "aoeRange": 2,
                                                "cooldown": 5}},
    {"prefabID": 2, "name": "Delayed", "effectDelay": 1.0,
     "stats": {"damageMin": 10, "damageMax": 10, "aoeRange": 2, "cooldown": 5}},
    {"prefabID": 3, "name": "Everywhere", "requireTargetSelection": false,
     "stats": {"damageMin": 10, "damageMax": 10, "cooldown": 5}},
    {"prefabID": 18, "name": "Gold", "effectType": 1, "requireTargetSelection": false},
    {"prefabID": 19, "name": "Life", "effectType": 1, "requireTargetSelection": false},
    {"prefabID": 20, "name": "Summon", "effectType": 1, "requireTargetSelection": false},
    {"prefabID": 21, "name": "Upgrade", "effectType": 1, "requireTargetSelection": false},
    {"prefabID": 30, "name": "Hidden", "hideInInspector": true}
]})";

// Turns a prefabID into the slot that AbilityManager expects: 18 is in slot 3, after 1, 2 and 3.
// Look it up again after the list changes. An ID that is not listed gives -1, which
// ActivateAbility takes as the ability being aimed and which must not be used as an index.
int IndexOf(int prefabID) {
    const std::vector<Ability>& list = AbilityManager::GetAbilityList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].prefabID == prefabID) return static_cast<int>(i);
    }
    return -1;
}

class AbilityTest : public UnitTest {
  protected:
    // The order matters: the table is written before the manager exists, so the list is built from
    // it, and the resource manager is there before abilities are used.
    void SetUp() override {
        UnitTest::SetUp();
        WriteContent("DB/AbilityDB", kAbilities);
        rscManager = Add<RscManager>("Rsc");
        manager = Add<AbilityManager>("Abilities");
        World().RunFrames(2, kFrame);  // the manager starts one frame late
    }

    // A creep with plenty of HP and no radius, so range tests read plainly.
    UnitCreep* Creep(const std::string& name, glm::vec3 pos) {
        return MakeCreep(name, pos, [](UnitCreep& c) {
            c.unitRadius = 0.0f;
            // Both the current HP and the HP in the stats are set, so the two agree and a strike
            // of 10 leaves exactly 90.
            c.hp = 100.0f;
            c.statsList[0].hp = 100.0f;
            // No dodge, so a hit does not depend on chance.
            c.statsList[0].dodge = 0.0f;
        });
    }

    // Set in SetUp and not deleted by the fixture.
    RscManager* rscManager = nullptr;
    AbilityManager* manager = nullptr;
};

TEST_F(AbilityTest, TheListFollowsTheTableWithoutHiddenOrUnavailableAbilities) {
    std::vector<int> ids;
    for (const Ability& a : manager->abilityList) ids.push_back(a.prefabID);
    // The table's ID 30 is missing because it is marked hidden. The rest keep the table's order,
    // and each instanceID equals its slot.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 18, 19, 20, 21}));
    EXPECT_EQ(manager->rsc, manager->rscCap);  // full at the start
    for (size_t i = 0; i < manager->abilityList.size(); ++i) {
        EXPECT_EQ(manager->abilityList[i].instanceID, static_cast<int>(i));
    }
}

// Several obstacles can hold at once, and the first in a fixed order is reported: cooldown, then
// use limit, then points.
TEST_F(AbilityTest, ReadinessAnswersInItsOrder) {
    struct Case {
        float currentCD;
        int useLimit;
        int useCount;
        int points;
        Ability::_Status expected;
    };
    // The first row fails all three tests and reports the cooldown; the second clears it and
    // reports the limit. The third has one of two uses left but 9 points against a cost of 10.
    // Limits of -1 and 0 both mean unlimited, so 7 uses do not matter.
    const Case cases[] = {
        {1.0f, 1, 1, 0, Ability::_Status::OnCooldown},  // cooldown before all else
        {0.0f, 1, 1, 0, Ability::_Status::UseLimitReached},
        {0.0f, 2, 1, 9, Ability::_Status::InsufficientRsc},
        {0.0f, -1, 7, 10, Ability::_Status::Ready},  // no limit
        {0.0f, 0, 7, 10, Ability::_Status::Ready},
        {-0.01f, 2, 1, 10, Ability::_Status::Ready},  // a cooldown just past 0 is over
    };
    const int idx = IndexOf(1);
    for (const Case& c : cases) {
        Ability& ability = manager->abilityList[static_cast<size_t>(idx)];
        // All four inputs are overwritten for each row, so no row depends on the one before.
        ability.currentCD = c.currentCD;
        ability.useLimit = c.useLimit;
        ability.useCount = c.useCount;
        manager->rsc = c.points;
        EXPECT_EQ(AbilityManager::IsReady(idx), c.expected) << c.currentCD << " " << c.useLimit;
    }
}

// The stock starts at 100: a cost of 150 is refused, a cost of 100 is just enough, and paying it
// leaves 0. The points stay at 0 throughout to show that they are not consulted.
TEST_F(AbilityTest, PayingWithResourcesTestsTheResourceCost) {
    manager->useRscManagerForCost = true;
    Ability& ability = manager->abilityList[static_cast<size_t>(IndexOf(1))];
    ability.stats.cost = {150.0f};
    manager->rsc = 0;  // points play no part
    EXPECT_EQ(ability.IsReady(), Ability::_Status::InsufficientRsc);
    ability.stats.cost = {100.0f};
    EXPECT_EQ(ability.IsReady(), Ability::_Status::Ready);
    AbilityManager::ActivateAbility(IndexOf(1), glm::vec3(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{0}));
}

// One point short of the cost of 10. The refusal must leave no trace: points, use count, cooldown,
// creep and event are each checked.
TEST_F(AbilityTest, ARefusedPaymentFiresNothing) {
    manager->rsc = 9;
    UnitCreep* creep = Creep("Creep", {0, 0, 0});
    std::vector<Ability*> fired;
    struct Listener {
        std::vector<Ability*>* out;
        void On(Ability* a) { out->push_back(a); }
    } listener{&fired};
    Vornex::onActivateAbilityE.Subscribe(&listener, &Listener::On);
    AbilityManager::ActivateAbility(IndexOf(1), glm::vec3(0.0f));
    // Gives a strike time to land, so unchanged HP means that none was fired.
    RunSeconds(0.2f);
    // The listener lives on this stack frame and the event is static, so it must be detached
    // before the test returns.
    Vornex::onActivateAbilityE.Unsubscribe(&listener, &Listener::On);

    const Ability& ability = manager->abilityList[static_cast<size_t>(IndexOf(1))];
    EXPECT_EQ(manager->rsc, 9);
    EXPECT_EQ(ability.useCount, 0);
    EXPECT_FALSE(ability.OnCooldown());
    EXPECT_EQ(creep->hp, 100.0f);
    EXPECT_TRUE(fired.empty());
}

// With unit radii of 0, the distance alone decides against the range of 2: 1.9 is hit and 2.1 is
// not. The creep at z = -5 checks the other axis.
TEST_F(AbilityTest, AStrikeHitsExactlyTheCreepsInsideItsRange) {
    UnitCreep* inside = Creep("Inside", {1.9f, 0, 0});
    UnitCreep* centre = Creep("Centre", {0, 0, 0});
    UnitCreep* outside = Creep("Outside", {2.1f, 0, 0});
    UnitCreep* far = Creep("Far", {0, 0, -5.0f});
    AbilityManager::ActivateAbility(IndexOf(1), glm::vec3(0.0f));
    RunSeconds(0.1f);
    EXPECT_EQ(inside->hp, 90.0f);
    EXPECT_EQ(centre->hp, 90.0f);
    EXPECT_EQ(outside->hp, 100.0f);
    EXPECT_EQ(far->hp, 100.0f);
    // The 0.1 s that passed are too short to win back a whole point, so the full cost of 10 still
    // shows.
    EXPECT_EQ(manager->rsc, manager->rscCap - 10);
    EXPECT_TRUE(manager->abilityList[static_cast<size_t>(IndexOf(1))].OnCooldown());
}

TEST_F(AbilityTest, AnAbilityWithoutTargetSelectionHitsEveryCreepOnce) {
    std::vector<UnitCreep*> creeps;
    for (int i = 0; i < 3; ++i) {
        // The creeps stand at x = 0, 40 and 80, far beyond any area used in the table. Exactly 90
        // HP on each shows one hit, not several.
        creeps.push_back(Creep("Creep" + std::to_string(i), {40.0f * i, 0, 0}));
    }
    AbilityManager::ActivateAbility(IndexOf(3), glm::vec3(0.0f));
    RunSeconds(0.1f);
    for (UnitCreep* creep : creeps) EXPECT_EQ(creep->hp, 90.0f) << creep->Owner()->Name();
}

TEST_F(AbilityTest, ADelayedStrikeLandsAfterItsDelayOnGameTimeOnly) {
    UnitCreep* creep = Creep("Creep", {0, 0, 0});
    AbilityManager::ActivateAbility(IndexOf(2), glm::vec3(0.0f));
    RunSeconds(0.9f);
    EXPECT_EQ(creep->hp, 100.0f);
    World().SetTimeScale(0.0f);  // paused: no game time passes
    // Were the delay counted on real time, the strike would have landed here, 3.9 s after firing.
    // It lands only once the game time reaches 0.9 + 0.2 = 1.1 s.
    RunSeconds(3.0f);
    EXPECT_EQ(creep->hp, 100.0f);
    World().SetTimeScale(1.0f);
    RunSeconds(0.2f);
    EXPECT_EQ(creep->hp, 90.0f);
}

// Index -1 means the ability picked by SelectAbility. The call at 0.1 s is ignored but keeps the
// selection, so the call at 0.2 s can still fire and end the selection mode.
TEST_F(AbilityTest, TheFiringGuardWaitsTwoTenthsOfASecondAfterTheSelection) {
    const int idx = IndexOf(1);
    AbilityManager::SelectAbility(idx);
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    RunSeconds(0.1f);
    AbilityManager::ActivateAbility(-1, glm::vec3(0.0f));
    EXPECT_EQ(manager->abilityList[static_cast<size_t>(idx)].useCount, 0);
    EXPECT_TRUE(AbilityManager::InTargetSelectionMode());
    RunSeconds(0.1f);
    AbilityManager::ActivateAbility(-1, glm::vec3(0.0f));
    EXPECT_EQ(manager->abilityList[static_cast<size_t>(idx)].useCount, 1);
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
}

// Counts the calls the two hub events make; it must stay alive until the hub is cleared.
struct HubCounter {
    int spawns = 0;
    int upgrades = 0;
    void OnSpawn() { ++spawns; }
    void OnUpgrade() { ++upgrades; }
};

// The effects are told apart by ID: 18 gives 50 of the first resource, 19 one life, 20 raises the
// spawn event and 21 the upgrade event. After each call the other effects are checked too, so an
// ability that does more than its own is caught.
TEST_F(AbilityTest, TheGamesOwnAbilitiesActByTheirID) {
    HubCounter hub;
    MyEventControl::OnSpawnRandomTower += HubCallback<>::Of(&hub, &HubCounter::OnSpawn);
    MyEventControl::OnUpgradeRandomTower += HubCallback<>::Of(&hub, &HubCounter::OnUpgrade);
    // Lets the life gained from ability 19 count even if the player is already at the cap.
    control->capLife = false;
    const int lives = GameControl::GetLife();
    const int gold = RscManager::GetResourceList()[0];

    AbilityManager::ActivateAbility(IndexOf(18), glm::vec3(0.0f));
    EXPECT_EQ(RscManager::GetResourceList()[0], gold + 50);
    EXPECT_EQ(GameControl::GetLife(), lives);
    AbilityManager::ActivateAbility(IndexOf(19), glm::vec3(0.0f));
    EXPECT_EQ(GameControl::GetLife(), lives + 1);
    // Both counters only go up, so a sum of 0 proves that neither event was raised.
    EXPECT_EQ(hub.spawns + hub.upgrades, 0);
    AbilityManager::ActivateAbility(IndexOf(20), glm::vec3(0.0f));
    EXPECT_EQ(hub.spawns, 1);
    EXPECT_EQ(hub.upgrades, 0);
    AbilityManager::ActivateAbility(IndexOf(21), glm::vec3(0.0f));
    EXPECT_EQ(hub.upgrades, 1);
    EXPECT_EQ(RscManager::GetResourceList()[0], gold + 50);
    // The hub is static and holds callbacks into the local counter, so they must go before it
    // does.
    MyEventControl::ClearAll();
}

// The second argument is the prefabID to replace, not a slot. Hidden ability 30 can be added by ID
// although the list leaves it out, and ability 2 ends up listed twice because an unmatched ID
// appends.
TEST_F(AbilityTest, AddAbilityReplacesTheNamedSlotOrAppends) {
    std::vector<int> added;
    struct Listener {
        std::vector<int>* out;
        void On(Ability* a) { out->push_back(a->prefabID); }
    } listener{&added};
    Vornex::onNewAbilityE.Subscribe(&listener, &Listener::On);
    // A non-zero count makes it visible that the replacement starts afresh at 0 and does not
    // inherit the old use count.
    manager->abilityList[0].useCount = 4;
    AbilityManager::AddAbility(30, 1);   // replaces slot 0
    AbilityManager::AddAbility(2, 99);   // no such ability: appended
    AbilityManager::AddAbility(77, -1);  // not in the table: nothing
    Vornex::onNewAbilityE.Unsubscribe(&listener, &Listener::On);

    EXPECT_EQ(manager->abilityList[0].prefabID, 30);
    EXPECT_EQ(manager->abilityList[0].useCount, 0);
    EXPECT_EQ(manager->abilityList.back().prefabID, 2);
    EXPECT_EQ(manager->abilityList.back().instanceID,
              static_cast<int>(manager->abilityList.size()) - 1);
    // The event came for the replacement and for the append, but not for the unknown ID 77.
    EXPECT_EQ(added, (std::vector<int>{30, 2}));
}

TEST_F(AbilityTest, UseLimitTextCountsDown) {
    Ability& ability = manager->abilityList[static_cast<size_t>(IndexOf(18))];
    ability.useLimit = 2;
    // More than the pool's cap, so points cannot be what stops the two uses.
    manager->rsc = 1000;
    EXPECT_EQ(ability.GetUseLimitText(), "2/2");
    for (int i = 0; i < 2; ++i) {
        // Without this the second use would be refused for the cooldown and the text would stay at
        // 1/2.
        ability.currentCD = 0.0f;
        AbilityManager::ActivateAbility(IndexOf(18), glm::vec3(0.0f));
    }
    EXPECT_EQ(ability.GetUseLimitText(), "0/2");
    ability.currentCD = 0.0f;
    EXPECT_TRUE(ability.UseLimitReached());
    ability.useLimit = -1;
    EXPECT_EQ(ability.GetUseLimitText(), "");
}

// A camera looking straight down on a terrain slab that spans -10..10 on x and z, with a creep
// and a tower standing on it; the screen is 200 pixels square, 1 pixel = 0.05 world units.
class AbilityTargetTest : public AbilityTest {
  protected:
    // The base SetUp must run first, since the creep, the tower and the aimed ability rely on what
    // it creates.
    void SetUp() override {
        AbilityTest::SetUp();
        World().GetInput().SetScreenSize({200, 200});
        engine::SceneObject* eye = World().CreateObject("Camera");
        eye->SetPosition({0, 20, 0});
        eye->SetRotation(engine::Euler(90, 0, 0));
        engine::Camera* camera = eye->AddComponent<engine::Camera>();
        camera->lens.projection = engine::Projection::Orthographic;
        // Half the height of the view: 10 units over 200 pixels give the 0.05 units per pixel that
        // the pointer constants rely on.
        camera->lens.orthographicSize = 5;
        engine::SceneObject* ground = World().CreateObject("Terrain");
        ground->SetLayer(Vornex::GetLayerTerrain());
        // The slab is 1 high, so its centre at -0.5 puts the top at y = 0, where the units stand
        // and where the aimed position is expected.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
        creep = Creep("Creep", {0, 0, 0});
        // The pointer's ray finds units by their colliders. A radius of 0.5 covers 10 pixels
        // around the centre, so the two units do not overlap on screen.
        creep->Owner()->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        tower = MakeTower("Tower", {2, 0, 0});
        tower->Owner()->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    }

    // Ability 1 reshaped for the case.
    int Aimed(Ability::_TargetType type, bool needsUnit) {
        // The change stays in the manager's list. Both fields are set on each call, so earlier
        // cases leave nothing behind.
        Ability& ability = manager->abilityList[static_cast<size_t>(IndexOf(1))];
        ability.targetType = type;
        ability.requireUnitAsTarget = needsUnit;
        return IndexOf(1);
    }

    static constexpr glm::vec2 kOnCreep{100, 100};
    // 40 pixels right of the centre is 40 x 0.05 = 2 units, the tower's x.
    static constexpr glm::vec2 kOnTower{140, 100};
    static constexpr glm::vec2 kOnTerrain{100, 160};
    UnitCreep* creep = nullptr;
    UnitTower* tower = nullptr;
};

// An ability that needs a unit is valid only when the ray meets one of its type; ground alone is
// not enough. One that needs none aims at the ground, so it is valid over a creep but returns no
// unit. The last row points at a screen corner, 5 units out on both axes and still on the slab.
TEST_F(AbilityTargetTest, TheQueryAnswersByTheLayersTheAbilityMayHit) {
    using T = Ability::_TargetType;
    struct Case {
        T type;
        bool needsUnit;
        glm::vec2 pointer;
        bool valid;
        Unit* unit;
    };
    const Case cases[] = {
        {T::Hostile, false, kOnCreep, true, nullptr},  // creeps are not on the ray's layers
        {T::Hostile, true, kOnCreep, true, creep},
        {T::Hostile, true, kOnTower, false, nullptr},  // terrain behind the tower
        {T::Friendly, true, kOnCreep, false, nullptr},
        {T::Friendly, true, kOnTower, true, tower},
        {T::All, true, kOnTower, true, tower},
        {T::All, true, kOnTerrain, false, nullptr},
        {T::Hostile, false, kOnTerrain, true, nullptr},
        {T::Hostile, false, {0, 0}, true, nullptr},
    };
    for (const Case& c : cases) {
        const TargetingInfo info =
            AbilityManager::OnCursorDown(c.pointer, Aimed(c.type, c.needsUnit));
        EXPECT_EQ(info.valid, c.valid) << static_cast<int>(c.type) << c.needsUnit << c.pointer.x;
        EXPECT_EQ(info.tgtUnit.Get(), c.unit);
    }
    const TargetingInfo ground = AbilityManager::OnCursorDown(kOnTerrain, Aimed(T::Hostile, false));
    // 60 x 0.05 = 3 units. The sign is left open because it depends on which way the camera's up
    // points.
    EXPECT_NEAR(std::abs(ground.pos.z), 3.0f, 1e-3f);  // 60 pixels off the centre
    EXPECT_NEAR(ground.pos.y, 0.0f, 1e-3f);
    EXPECT_FALSE(AbilityManager::OnCursorDown(kOnCreep, -1).valid);  // nothing pending
}

TEST_F(AbilityTargetTest, OffTheTerrainTheQueryHasNoAnswer) {
    // The height still spans 10 units, so 2000 pixels span 100. Pixel 5 lies at (5 - 1000) x 0.05
    // = -49.75, well past the slab's edge at -10, and the ray hits nothing.
    World().GetInput().SetScreenSize({2000, 200});  // wider than the slab
    EXPECT_FALSE(
        AbilityManager::OnCursorDown({5, 100}, Aimed(Ability::_TargetType::Hostile, false)).valid);
}

// --- The point pool, on steps of 0.25 s.

class AbilityPointsTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The flag is set while the manager is being configured, before its start could fill the
        // pool.
        manager = AddConfigured<AbilityManager>(
            "Abilities", [](AbilityManager& m) { m.startWithFullRsc = false; });
        StepFrames(2);  // started
        // The two starting frames may already have gathered a fraction of a point; the tests count
        // from exactly 0.
        manager->rscRegenCache = 0.0f;
    }
    std::vector<int> events;
    AbilityManager* manager = nullptr;
};

// Each step adds 0.5 to the cache. The third step makes 1.5, which pays one point and leaves 0.5;
// two more steps reach 1.5 again and pay the next. These fractions are exact in binary, so the
// comparison with 1 is not blurred by rounding.
TEST_F(AbilityPointsTest, PointsRegenerateInWholePointsOnlyPastOne) {
    struct Listener {
        std::vector<int>* out;
        void On(int rsc) { out->push_back(rsc); }
    } listener{&events};
    Vornex::onAbilityRscChangedE.Subscribe(&listener, &Listener::On);
    manager->rsc = 90;
    StepFrames(2);  // 2 x 0.5: the cache stands at exactly 1, which is not past 1
    EXPECT_EQ(manager->rsc, 90);
    StepFrames(1);
    EXPECT_EQ(manager->rsc, 91);
    StepFrames(2);
    EXPECT_EQ(manager->rsc, 92);
    Vornex::onAbilityRscChangedE.Unsubscribe(&listener, &Listener::On);
    // One event for each point paid, carrying the new total; the steps without a gain raise none.
    EXPECT_EQ(events, (std::vector<int>{91, 92}));
}

TEST_F(AbilityPointsTest, RegenerationStopsAtTheCapButGainsPassIt) {
    manager->rsc = 99;
    // Ten times the rate adds 5 a step, so a pool at 99 would overshoot if the cap did not cut the
    // gain.
    manager->rscRegenMultiplier = 10.0f;
    StepFrames(4);
    EXPECT_EQ(manager->rsc, 100);
    // 100 + 15 stands above the cap. The steps that follow neither add to the surplus nor trim it;
    // once spending brings the pool to 95, it refills to 100.
    AbilityManager::GainRsc(15);
    StepFrames(4);
    EXPECT_EQ(manager->rsc, 115);
    AbilityManager::SpendRsc(20);
    StepFrames(4);
    EXPECT_EQ(manager->rsc, 100);
}

// Raising the cap adds the same amount to the pool: 100 x 1.5 adds 50, so 40 becomes 90. Lowering
// it takes nothing unless the pool would stand above the new cap: 90 fits under 130, but 140 is
// cut to 80.
TEST_F(AbilityPointsTest, CapChangesMoveThePoolWithTheCap) {
    // Regeneration is switched off so that only the cap changes move the pool.
    manager->rscRegenRate = 0.0f;
    manager->rsc = 40;
    AbilityManager::MultiplyRscCap(1.5f);
    EXPECT_EQ(manager->rscCap, 150);
    EXPECT_EQ(manager->rsc, 90);
    AbilityManager::ModifyRscCap(-20);
    EXPECT_EQ(manager->rscCap, 130);
    EXPECT_EQ(manager->rsc, 90);
    AbilityManager::ModifyRscCap(50);
    EXPECT_EQ(manager->rscCap, 180);
    EXPECT_EQ(manager->rsc, 140);
    AbilityManager::ModifyRscCap(-100);
    EXPECT_EQ(manager->rsc, 80);  // clamped to the lower cap
}

TEST_F(AbilityPointsTest, WithoutAManagerTheStaticOperationsAnswerNeutrally) {
    World().Destroy(manager->Owner());
    // The destroyed object is gone only after a frame has run, so the checks must wait for it.
    StepFrames(1);
    EXPECT_FALSE(AbilityManager::IsEnabled());
    // Neither call has anything to act on; returning without a crash is what is tested here.
    AbilityManager::GainRsc(5);
    AbilityManager::ActivateAbility(0, glm::vec3(0.0f));
    EXPECT_EQ(AbilityManager::GetRsc(), 0);
    EXPECT_TRUE(AbilityManager::GetAbilityList().empty());
    EXPECT_EQ(AbilityManager::GetAbility(0), nullptr);
}

}  // namespace
