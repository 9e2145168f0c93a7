/*
 * Checks the shipped design tables for the agreement that lookups by index depend on: a unit's or
 * effect's prefabID is its place in its list, and lists kept per resource or damage type have one
 * entry for each.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/core/creep_db.h"
#include "battle/core/damage_table_db.h"
#include "battle/core/effect_db.h"
#include "battle/core/rsc_db.h"
#include "battle/core/tower_db.h"
#include "battle_test_util.h"

namespace {

// The design data the game ships, read from the content folder of the build.
class ShippedContentTest : public battle_testing::ShippedDataTest {};

TEST_F(ShippedContentTest, UnitIdentifiersEqualTheirListPositions) {
    auto& towers = Tower_DB::GetList(true);
    ASSERT_GE(towers.size(), 4u);
    for (size_t i = 0; i < towers.size(); ++i) {
        // Stops the test at a null entry, since the lines below dereference it.
        ASSERT_TRUE(towers[i]) << i;
        EXPECT_EQ(towers[i]->prefabID, static_cast<int>(i));
        EXPECT_FALSE(towers[i]->unitName.empty()) << i;
        EXPECT_EQ(towers[i]->Owner()->Layer(), Vornex::GetLayerTower()) << i;
    }
    auto& creeps = Creep_DB::GetList(true);
    ASSERT_FALSE(creeps.empty());
    for (size_t i = 0; i < creeps.size(); ++i) {
        ASSERT_TRUE(creeps[i]) << i;
        EXPECT_EQ(creeps[i]->prefabID, static_cast<int>(i));
        EXPECT_EQ(creeps[i]->Owner()->Layer(), Vornex::GetLayerCreep()) << i;
    }
    auto& effects = Effect_DB::GetList();
    for (size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i].prefabID, static_cast<int>(i));
        // One gain per resource kind, so an index into the resource list fits here too.
        EXPECT_EQ(effects[i].stats.rscGain.size(), static_cast<size_t>(Rsc_DB::GetCount()));
    }
}

TEST_F(ShippedContentTest, TheFirstResourceKindIsGoldAndTheDamageTableIsComplete) {
    ASSERT_GE(Rsc_DB::GetCount(), 1);
    EXPECT_EQ(Rsc_DB::GetName(0), "Gold");
    const auto& damageTypes = DamageTable_DB::GetDamageList();
    ASSERT_FALSE(damageTypes.empty());
    for (const ArmorType& armor : DamageTable_DB::GetArmorList()) {
        // A row of the table needs one modifier per damage type; a shorter row would leave some
        // type without a value.
        EXPECT_EQ(armor.modifiers.size(), damageTypes.size()) << armor.name;
    }
}

}  // namespace
