#pragma once

#include <string>
#include <vector>

#include "battle/core/design_table.h"
#include "battle/core/perk.h"

// The perks of the in-battle upgrade tree ("DB/PerkDB") and the icon of perk points.
class Perk_DB : public PointRecordTable<Perk_DB, Perk> {
  public:
    static constexpr const char* kAssetName = "DB/PerkDB";

    std::vector<Perk> perkList;
    bool copiedFromOldDB = false;

    std::vector<Perk>& Records() { return perkList; }

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "rscIcon", rscIcon);
        engine::Field(v, "perkList", perkList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
