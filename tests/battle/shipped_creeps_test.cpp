/*
 * Checks that the shipped creeps are set up so that their special functions can work. Each test
 * filters the creep list through CreepsWith by a flag or reference and then examines the stats,
 * effects or sub-creeps which that function uses. The first test demands that every function
 * occurs at least once; the later ones loop over what they find and would pass on an empty result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/core/creep_db.h"
#include "battle/core/effect_db.h"
#include "battle/core/unit_creep.h"
#include "battle_test_util.h"

namespace {

// The creep line-up the game ships, read from the content folder of the build.
class ShippedCreepsTest : public battle_testing::ShippedDataTest {
  protected:
    // Collects the listed creeps that satisfy the predicate, in list order. Null entries are
    // skipped before the predicate sees them, so it may take a valid reference for granted.
    static std::vector<UnitCreep*> CreepsWith(const std::function<bool(const UnitCreep&)>& has) {
        std::vector<UnitCreep*> found;
        for (const auto& creep : Creep_DB::GetList(true)) {
            if (creep && has(*creep)) found.push_back(creep.Get());
        }
        return found;
    }

    // A sub-creep template must be one the creep table knows (so waves and rewards treat it
    // like any creep) and must not release sub-creeps itself, or one death could cascade.
    static void ExpectUsableSubCreep(const UnitCreep* sub, const std::string& owner) {
        ASSERT_NE(sub, nullptr) << owner;
        EXPECT_GE(Creep_DB::GetPrefabIndex(sub), 0) << owner;
        EXPECT_FALSE(sub->IsSpawner()) << owner;
        EXPECT_FALSE(sub->spawnOnDestroyed.Get()) << owner;
    }
};

struct FunctionCase {
    const char* name;
    UnitCreep::_CreepType type;
    std::function<bool(const UnitCreep&)> has;
};

TEST_F(ShippedCreepsTest, EveryCreepFunctionShipsWithItsDesignerClassification) {
    const std::vector<FunctionCase> cases = {
        {"turret", UnitCreep::_CreepType::Turret, [](const UnitCreep& c) { return c.isTurret; }},
        {"area pulse", UnitCreep::_CreepType::AOE, [](const UnitCreep& c) { return c.isAOE; }},
        {"support", UnitCreep::_CreepType::Support, [](const UnitCreep& c) { return c.isSupport; }},
        {"spawner", UnitCreep::_CreepType::Spawner, [](const UnitCreep& c) { return c.isSpawner; }},
    };
    // Each flag is tied to one creepType, so a creep carrying two of these four flags would fail
    // for one of them.
    for (const FunctionCase& c : cases) {
        const auto creeps = CreepsWith(c.has);
        ASSERT_FALSE(creeps.empty()) << c.name;
        for (const UnitCreep* creep : creeps) EXPECT_EQ(creep->creepType, c.type) << c.name;
    }
}

TEST_F(ShippedCreepsTest, AreaPulseCreepsReachAndHurtTowers) {
    for (UnitCreep* creep : CreepsWith([](const UnitCreep& c) { return c.isAOE; })) {
        EXPECT_GT(creep->GetAttackRange_AOE(), 0.0f) << creep->unitName;
        EXPECT_GT(creep->GetCooldown_AOE(), 0.0f) << creep->unitName;
        // The at() call throws when a creep has no stats entry, which fails the test instead of
        // reading past the end.
        const Stats& level = creep->statsList.at(0);
        EXPECT_GT(level.damageMax_AOE, 0.0f) << creep->unitName;
        EXPECT_LE(level.damageMin_AOE, level.damageMax_AOE) << creep->unitName;
    }
}

TEST_F(ShippedCreepsTest, SupportCreepsHaveARangeAndEffectsFromTheEffectTable) {
    for (UnitCreep* creep : CreepsWith([](const UnitCreep& c) { return c.isSupport; })) {
        EXPECT_GT(creep->GetAttackRange_Support(), 0.0f) << creep->unitName;
        const auto& ids = creep->statsList.at(0).effectOnHitIDList_Support;
        ASSERT_FALSE(ids.empty()) << creep->unitName;
        for (int id : ids) EXPECT_NE(Effect_DB::GetPrefab(id), nullptr) << creep->unitName;
        // Equal sizes show that no listed ID was lost when the effects were gathered.
        EXPECT_EQ(creep->GetEffectOnHit_Support().size(), ids.size()) << creep->unitName;
    }
}

TEST_F(ShippedCreepsTest, SpawnerCreepsReleaseKnownCreepsOfAnotherTemplate) {
    const auto spawners = CreepsWith([](const UnitCreep& c) { return c.isSpawner; });
    for (const UnitCreep* creep : spawners) {
        const UnitCreep* sub = creep->spawnerPrefab.Get();
        ExpectUsableSubCreep(sub, creep->unitName);
        EXPECT_NE(sub, creep) << creep->unitName;
        EXPECT_GE(creep->spawnerCount, 1) << creep->unitName;
        EXPECT_GT(creep->cooldown_Spawner, 0.0f) << creep->unitName;
    }
    // No comparison with the creep itself is needed in this loop: the sub-creep must have no
    // spawnOnDestroyed, while each creep here has one.
    for (const UnitCreep* creep :
         CreepsWith([](const UnitCreep& c) { return c.spawnOnDestroyed.Get() != nullptr; })) {
        ExpectUsableSubCreep(creep->spawnOnDestroyed.Get(), creep->unitName);
        EXPECT_GE(creep->sodCount, 1) << creep->unitName;
    }
}

}  // namespace
