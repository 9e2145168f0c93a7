#pragma once

#include <vector>

#include "battle/core/design_table.h"
#include "battle/core/effect.h"

// The status effects ("DB/EffectDB"). In the file an effect's `stats` start neutral for its
// `effType` (all 1 for a multiplier, all 0 for a modifier), so an entry lists only what it
// changes.
class Effect_DB : public RecordTable<Effect_DB, Effect> {
  public:
    static constexpr const char* kAssetName = "DB/EffectDB";

    std::vector<Effect> effectList;
    bool copiedFromOldDB = false;

    std::vector<Effect>& Records() { return effectList; }

    void Load(const engine::FieldReader& root);
};
