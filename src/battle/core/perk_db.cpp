#include "battle/core/perk_db.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/services/json_util.h"

namespace {

// A perk's values start neutral for its own kind, so that a modifier perk adds nothing and a
// multiplier perk multiplies by 1 wherever the design leaves a stat out.
Perk LoadPerk(const engine::FieldReader& node) {
    node.ExpectObject();
    Perk perk;
    const int effType = node.Int("effType", static_cast<int>(Perk::_EffType::Multiplier));
    if (effType != 0 && effType != 1) {
        node.Field("effType").Fail("expected 0 (Modifier) or 1 (Multiplier), got " +
                                   std::to_string(effType));
    }
    perk.effType = static_cast<Perk::_EffType>(effType);
    perk.ResetEffectToType();
    engine::LoadRecord(node, perk, &ResolveTemplateReference);
    const int type = static_cast<int>(perk.type);
    if (type < 0 || type >= kPerkTypeCount) {
        node.Field("type").Fail("expected a perk type 0 to " + std::to_string(kPerkTypeCount - 1));
    }
    return perk;
}

}  // namespace

void Perk_DB::Load(const engine::FieldReader& root) {
    root.ExpectKeys({"perkList", "copiedFromOldDB", "rscIcon"});
    rscIcon = root.String("rscIcon", "");
    copiedFromOldDB = root.Bool("copiedFromOldDB", false);
    if (!root.Has("perkList")) return;
    for (const engine::FieldReader& node : root.Array("perkList")) {
        perkList.push_back(LoadPerk(node));
    }
}
