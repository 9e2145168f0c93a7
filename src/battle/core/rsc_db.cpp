/*
 * Answers lookups by index from the resource table; without a table the list reads as empty and
 * the count as 0.
 */
#include "battle/core/rsc_db.h"

#include "engine/core/json_fields.h"

std::vector<RscItem>& Rsc_DB::GetList() {
    if (Rsc_DB* db = Init()) return db->rscList;
    static std::vector<RscItem> none;
    // Emptied on each call, since an earlier caller could have added entries through the returned
    // reference.
    none.clear();
    return none;
}

RscItem* Rsc_DB::GetItem(int index) {
    return ItemAt(GetList(), index);
}

int Rsc_DB::GetCount() {
    return static_cast<int>(GetList().size());
}

std::string Rsc_DB::GetName(int idx) {
    const RscItem* item = GetItem(idx);
    return item != nullptr ? item->name : std::string();
}

std::string Rsc_DB::GetIcon(int idx) {
    const RscItem* item = GetItem(idx);
    return item != nullptr ? item->icon : std::string();
}

void Rsc_DB::Load(const engine::FieldReader& root) {
    engine::LoadRecord(root, *this);
}
