/*
 * Hands out the lists of the damage table and, while the table loads, rejects it unless each
 * armour row is as wide as the damage type list.
 */
#include "battle/core/damage_table_db.h"

#include "engine/core/json_fields.h"
#include "engine/services/json_util.h"

std::vector<ArmorType>& DamageTable_DB::GetArmorList() {
    if (DamageTable_DB* db = Init()) return db->armorTypeList;
    static std::vector<ArmorType> none;
    // Callers get a mutable reference, so entries added through an earlier call are dropped first.
    none.clear();
    return none;
}

std::vector<DamageType>& DamageTable_DB::GetDamageList() {
    if (DamageTable_DB* db = Init()) return db->damageTypeList;
    static std::vector<DamageType> none;
    none.clear();
    return none;
}

void DamageTable_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this);
    // Runs after both lists are filled; with 3 damage types, a row of 2 modifiers fails.
    for (size_t i = 0; i < armorTypeList.size(); ++i) {
        if (armorTypeList[i].modifiers.size() != damageTypeList.size()) {
            root.At("armorTypeList[" + std::to_string(i) + "].modifiers")
                .Fail("expected one modifier per damage type (" +
                      std::to_string(damageTypeList.size()) + "), got " +
                      std::to_string(armorTypeList[i].modifiers.size()));
        }
    }
}
