#pragma once

#include <vector>

#include "battle/core/damage_table_db.h"

// The damage modifier of a damage type against an armour type, read from the damage table once
// per run. Without a damage table every modifier is 1.
class DamageTable {
  public:
    DamageTable() = delete;

    static std::vector<ArmorType> armorTypeList;
    static std::vector<DamageType> damageTypeList;
    static bool init;

    // `armorID` is the armour of the unit hit, `dmgID` the damage type of the attacker. Negative
    // identifiers count as 0; identifiers past their list, and armour types without a modifier
    // for that damage type, give 1.
    static float GetModifier(int armorID, int dmgID);
    static std::vector<ArmorType>& GetAllArmorType() { return armorTypeList; }
    static std::vector<DamageType>& GetAllDamageType() { return damageTypeList; }
    static void Init();
    static void LoadPrefab();

    // Back to "not read yet". For tests and tools.
    static void ResetStatic();
};
