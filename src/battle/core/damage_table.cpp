/*
 * Answers armour-versus-damage lookups from two static lists, copied out of the loaded table by
 * the first query. GetModifier calls Init itself, while the list getters in the header do not, so
 * those lists stay empty until something has called Init. Once the flag is set, Init reads nothing
 * more until ResetStatic clears it.
 */
#include "battle/core/damage_table.h"

#include <algorithm>

#include "engine/core/static_state.h"
#include "engine/services/log.h"

std::vector<ArmorType> DamageTable::armorTypeList;
std::vector<DamageType> DamageTable::damageTypeList;
bool DamageTable::init = false;

void DamageTable::Init() {
    if (init) return;
    init = true;
    engine::StaticState::Register("DamageTable", &DamageTable::ResetStatic);
    LoadPrefab();
}

void DamageTable::LoadPrefab() {
    DamageTable_DB* db = DamageTable_DB::Init();
    if (db == nullptr) {
        // Read once per run: a missing table stays missing, and every modifier is 1.
        engine::Log::Warning("Loading Damage Table failed");
        return;
    }
    armorTypeList = db->armorTypeList;
    damageTypeList = db->damageTypeList;
}

float DamageTable::GetModifier(int armorID, int dmgID) {
    Init();
    // An ID of -1 reads entry 0, but with an empty list index 0 is already past the end and the
    // answer is 1.
    armorID = std::max(armorID, 0);
    if (armorID >= static_cast<int>(armorTypeList.size())) return 1.0f;
    dmgID = std::max(dmgID, 0);
    if (dmgID >= static_cast<int>(damageTypeList.size())) return 1.0f;
    const std::vector<float>& modifiers = armorTypeList[armorID].modifiers;
    if (dmgID >= static_cast<int>(modifiers.size())) return 1.0f;
    return modifiers[dmgID];
}

void DamageTable::ResetStatic() {
    armorTypeList.clear();
    damageTypeList.clear();
    init = false;
}
