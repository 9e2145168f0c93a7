/*
 * Holds the resource kinds and serves them through static accessors, so callers need an index but
 * no instance.
 */
#pragma once

#include <string>
#include <vector>

#include "battle/core/design_table.h"
#include "battle/core/rsc_item.h"

// The battle's resource kinds ("DB/RscDB"), in the order every amount list follows.
class Rsc_DB : public DesignTable<Rsc_DB> {
  public:
    static constexpr const char* kAssetName = "DB/RscDB";

    std::vector<RscItem> rscList;
    bool copiedFromOldDB = false;

    // Refers to the table's own list, so a change made through it is seen by later readers.
    static std::vector<RscItem>& GetList();
    static RscItem* GetItem(int index);
    static int GetCount();
    static std::string GetName(int idx);
    static std::string GetIcon(int idx);

    void Load(const engine::FieldReader& root);
    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "rscList", rscList);
        engine::Field(v, "copiedFromOldDB", copiedFromOldDB);
    }
};
