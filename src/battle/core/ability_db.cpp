#include "battle/core/ability_db.h"

#include "engine/core/json_fields.h"

std::vector<Ability>& Ability_DB::GetList() {
    if (Ability_DB* db = Init()) return db->abilityList;
    static std::vector<Ability> none;
    none.clear();
    return none;
}

Ability* Ability_DB::GetItem(int index) {
    return ItemAt(GetList(), index);
}

Ability* Ability_DB::GetPrefab(int pID) {
    return GetItem(GetPrefabIndex(pID));
}

int Ability_DB::GetPrefabIndex(int pID) {
    return FirstPrefabIndex(GetList(), pID);
}

int Ability_DB::GetPrefabIndex(const Ability* ability) {
    return ability != nullptr ? GetPrefabIndex(ability->prefabID) : -1;
}

std::vector<int> Ability_DB::GetPrefabIDList() {
    return PrefabIDsOf(GetList());
}

std::string Ability_DB::GetRscIcon() {
    Ability_DB* db = Init();
    return db != nullptr ? db->rscIcon : std::string();
}

void Ability_DB::SetRscIcon(const std::string& icon) {
    if (Ability_DB* db = Init()) db->rscIcon = icon;
}

void Ability_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this, &ResolveTemplateReference);
}
