/*
 * Builds the effect list from JSON, one checked record per array entry. Load reads the root keys
 * and passes each node to LoadEffect, which settles the effect type, lays down neutral stats and
 * then reads the entry over them. The resource table sets how many gain entries an effect may
 * have.
 */
#include "battle/core/effect_db.h"

#include <string>

#include <nlohmann/json.hpp>

#include "battle/core/rsc_db.h"
#include "engine/core/json_fields.h"
#include "engine/services/json_util.h"

namespace {

Effect LoadEffect(const engine::FieldReader& node) {
    node.ExpectObject();
    Effect effect;
    const int type = node.Int("effType", static_cast<int>(Effect::_EffType::Multiplier));
    if (type != 0 && type != 1) {
        node.Field("effType").Fail("expected 0 (Modifier) or 1 (Multiplier), got " +
                                   std::to_string(type));
    }
    effect.effType = static_cast<Effect::_EffType>(type);
    // Must come before LoadRecord: afterwards it would wipe the stats and stun flag just read.
    // Passing false keeps the default duration of 1.
    effect.Reset(false);
    engine::LoadRecord(node, effect, &ResolveTemplateReference);
    const int srcType = static_cast<int>(effect.srcType);
    if (srcType < 0 || srcType > 4) {
        node.Field("srcType").Fail("expected 0 to 4 (Tower, Ability, Creep, Perk, None)");
    }
    const size_t kinds = static_cast<size_t>(Rsc_DB::GetCount());
    if (effect.stats.rscGain.size() > kinds) {
        node.At("stats.rscGain")
            .Fail("more entries than the " + std::to_string(kinds) + " resource kinds of DB/RscDB");
    }
    // The fill value is neutral for the kind: 1 when multiplied, 0 when added.
    effect.stats.VerifyRscList(effect.IsMultiplier() ? 1.0f : 0.0f);
    return effect;
}

}  // namespace

void Effect_DB::Load(const engine::FieldReader& root) {
    root.ExpectKeys({"effectList", "copiedFromOldDB"});
    copiedFromOldDB = root.Bool("copiedFromOldDB", false);
    for (const engine::FieldReader& node : root.Array("effectList")) {
        effectList.push_back(LoadEffect(node));
    }
}
