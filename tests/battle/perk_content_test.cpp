/*
 * Checks the shipped ability and perk tables for broken references and gaps, with no battle
 * running. Both tests walk a table in order and look up the IDs its entries name in the matching
 * database. Failures print the entry's index or name, so a bad line in the content can be found.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/core/ability_db.h"
#include "battle/core/effect_db.h"
#include "battle/core/perk_db.h"
#include "battle/core/tower_db.h"
#include "battle_test_util.h"

namespace {

// The ability table and the perk tree the game ships, read from the content folder.
class ShippedPerkContentTest : public battle_testing::ShippedDataTest {};

TEST_F(ShippedPerkContentTest, TheAbilityTableHoldsTheGamesAbilitiesInIDOrder) {
    const auto& abilities = Ability_DB::GetList();
    ASSERT_EQ(abilities.size(), 22u);
    for (size_t i = 0; i < abilities.size(); ++i) {
        const Ability& a = abilities[i];
        // An ability's ID has to equal its position, so a new one goes at the end of the table and
        // the count above goes up with it.
        EXPECT_EQ(a.prefabID, static_cast<int>(i));
        EXPECT_FALSE(a.hideInInspector) << i;
        for (int id : a.stats.effectOnHitIDList) {
            EXPECT_NE(Effect_DB::GetPrefab(id), nullptr) << i;
        }
        // The marker shows the area and the strike uses it, so an aimed area needs a size.
        if (a.requireTargetSelection) {
            EXPECT_GT(a.stats.aoeRange, 0.0f) << i;
        }
    }
    // These four IDs must keep the Custom effect type, so moving them in the table breaks this
    // check.
    for (int id = 18; id <= 21; ++id) {
        EXPECT_EQ(abilities[static_cast<size_t>(id)].effectType, Ability::_EffectType::Custom);
    }
}

TEST_F(ShippedPerkContentTest, ThePerkTreeUsesEveryTypeAndNamesOnlyWhatExists) {
    const auto& perks = Perk_DB::GetList();
    // Gathers the distinct types in use. The final size check fails when a type has no perk at
    // all.
    std::set<int> types;
    for (size_t i = 0; i < perks.size(); ++i) {
        const Perk& p = perks[i];
        EXPECT_EQ(p.prefabID, static_cast<int>(i));
        types.insert(static_cast<int>(p.type));
        for (int id : p.prereq) {
            EXPECT_NE(Perk_DB::GetPrefab(id), nullptr) << p.name;
        }
        for (int id : p.perkPIDList) {
            EXPECT_NE(Perk_DB::GetPrefab(id), nullptr) << p.name;
        }
        for (int id : p.abilityPIDList) {
            EXPECT_NE(Ability_DB::GetPrefab(id), nullptr) << p.name;
        }
        for (int id : p.effectPIDList) {
            EXPECT_NE(Effect_DB::GetPrefab(id), nullptr) << p.name;
        }
        // The ID of a new ability, like that of a new tower below, is looked up only for the type
        // that uses it; other perks may leave it unset.
        if (p.type == _PerkType::NewAbility) {
            EXPECT_NE(Ability_DB::GetPrefab(p.newAbilityPID), nullptr) << p.name;
        }
        if (p.type == _PerkType::NewTower) {
            EXPECT_NE(Tower_DB::GetPrefab(p.newTowerPID), nullptr) << p.name;
        }
    }
    EXPECT_EQ(types.size(), static_cast<size_t>(kPerkTypeCount));
}

}  // namespace
