/*
 * Answers creep lookups from the loaded table, by list position or by prefab ID. Each call gets
 * the table through Init, and the lookups skip the list synchronisation that GetList(true) runs
 * first.
 */
#include "battle/core/creep_db.h"

#include "engine/core/json_fields.h"

std::vector<engine::Ref<UnitCreep>>& Creep_DB::GetList(bool verify) {
    if (verify) VerifyList();
    if (Creep_DB* db = Init()) return db->creepList;
    static std::vector<engine::Ref<UnitCreep>> none;
    // Callers get a modifiable reference, so entries added to this shared list by an earlier
    // caller are dropped.
    none.clear();
    return none;
}

UnitCreep* Creep_DB::GetItem(int index) {
    engine::Ref<UnitCreep>* entry = ItemAt(GetList(false), index);
    return entry != nullptr ? entry->Get() : nullptr;
}

int Creep_DB::GetPrefabIndex(int pID) {
    return FirstPrefabIndex(GetList(false), pID);
}

int Creep_DB::GetPrefabIndex(const UnitCreep* creep) {
    // A null creep gives -1.
    return creep != nullptr ? GetPrefabIndex(creep->prefabID) : -1;
}

std::vector<int> Creep_DB::GetPrefabIDList() {
    return PrefabIDsOf(GetList(false));
}

void Creep_DB::VerifyList() {
    if (Creep_DB* db = Init()) VerifyUnitList(db->objList, db->creepList);
}

void Creep_DB::CheckPrefabID() {
    if (Creep_DB* db = Init()) WarnDuplicatePrefabIDs(db->creepList, "Creep", "creep");
}

void Creep_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this, &ResolveTemplateReference);
}
