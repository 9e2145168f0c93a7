/*
 * Declares the table of ability records, how it is loaded and which fields it holds;
 * AbilityManager clones its entries for a battle.
 */
#pragma once

#include <string>
#include <vector>

#include "battle/core/ability.h"
#include "battle/core/design_table.h"

// The player's abilities ("DB/AbilityDB") and the icon of ability points.
class Ability_DB : public PointRecordTable<Ability_DB, Ability> {
  public:
    static constexpr const char* kAssetName = "DB/AbilityDB";

    std::vector<Ability> abilityList;
    bool copiedFromOldDB = false;

    std::vector<Ability>& Records() { return abilityList; }

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        // rscIcon is not declared in this class; it is inherited from the table base.
        engine::Field(v, "rscIcon", rscIcon);
        engine::Field(v, "abilityList", abilityList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
