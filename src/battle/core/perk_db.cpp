#include "battle/core/perk_db.h"

#include "engine/core/json_fields.h"

std::vector<Perk>& Perk_DB::GetList() {
    if (Perk_DB* db = Init()) return db->perkList;
    static std::vector<Perk> none;
    none.clear();
    return none;
}

Perk* Perk_DB::GetItem(int index) {
    return ItemAt(GetList(), index);
}

Perk* Perk_DB::GetPrefab(int pID) {
    return GetItem(GetPrefabIndex(pID));
}

int Perk_DB::GetPrefabIndex(int pID) {
    return FirstPrefabIndex(GetList(), pID);
}

int Perk_DB::GetPrefabIndex(const Perk* perk) {
    return perk != nullptr ? GetPrefabIndex(perk->prefabID) : -1;
}

std::vector<int> Perk_DB::GetPrefabIDList() {
    return PrefabIDsOf(GetList());
}

std::string Perk_DB::GetRscIcon() {
    Perk_DB* db = Init();
    return db != nullptr ? db->rscIcon : std::string();
}

void Perk_DB::SetRscIcon(const std::string& icon) {
    if (Perk_DB* db = Init()) db->rscIcon = icon;
}

void Perk_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this);
}
