/*
 * Looks up tower templates by index or identifier in the design table. The lookups run through
 * GetList, so without a table they search an empty list.
 */
#include "battle/core/tower_db.h"

#include "engine/core/json_fields.h"

std::vector<engine::Ref<UnitTower>>& Tower_DB::GetList(bool verify) {
    if (verify) VerifyList();
    if (Tower_DB* db = Init()) return db->towerList;
    static std::vector<engine::Ref<UnitTower>> none;
    // The list is shared and handed out for changing, so entries a caller added are dropped first.
    none.clear();
    return none;
}

UnitTower* Tower_DB::GetItem(int index) {
    engine::Ref<UnitTower>* entry = ItemAt(GetList(false), index);
    // Null for a missing entry, and for an entry whose template is gone.
    return entry != nullptr ? entry->Get() : nullptr;
}

UnitTower* Tower_DB::GetPrefab(int pID) {
    return GetItem(GetPrefabIndex(pID));
}

int Tower_DB::GetPrefabIndex(int pID) {
    return FirstPrefabIndex(GetList(false), pID);
}

int Tower_DB::GetPrefabIndex(const UnitTower* tower) {
    return tower != nullptr ? GetPrefabIndex(tower->prefabID) : -1;
}

std::vector<int> Tower_DB::GetPrefabIDList() {
    return PrefabIDsOf(GetList(false));
}

void Tower_DB::VerifyList() {
    if (Tower_DB* db = Init()) VerifyUnitList(db->objList, db->towerList);
}

void Tower_DB::CheckPrefabID() {
    if (Tower_DB* db = Init()) WarnDuplicatePrefabIDs(db->towerList, "Tower", "tower");
}

void Tower_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this, &ResolveTemplateReference);
}
