/*
 * Fills, stamps, copies and combines effect records. Reset gives the neutral start for a kind, and
 * ApplyModifier or ApplyMultiplier then folds other effects in, field by field, through
 * Stats::CombinedFields. ModifyWithPerk hands a clone to the perk manager, so the record it is
 * called on keeps its own numbers.
 */
#include "battle/core/effect.h"

#include "battle/core/ability.h"
#include "battle/core/perk_manager.h"
#include "battle/core/unit.h"

void Effect::SetAsModifier(bool reset) {
    // The type has to be set before Reset, which picks neutral 0 or neutral 1 from it. Without a
    // reset the old numbers stay and are simply read as the new kind.
    effType = _EffType::Modifier;
    if (reset) Reset(true);
}

void Effect::SetAsMultiplier(bool reset) {
    effType = _EffType::Multiplier;
    if (reset) Reset(true);
}

void Effect::Reset(bool isPerkEffect) {
    stun = false;
    if (IsMultiplier()) {
        stats.Reset(true);
        // A perk's duration is combined like a stat, so it needs the neutral 1 here and 0 in the
        // additive case. Other effects keep the duration they have.
        if (isPerkEffect) duration = 1.0f;
    } else {
        stats.Reset(false);
        if (isPerkEffect) duration = 0.0f;
    }
}

void Effect::SetType(int id, const Unit& unit) {
    ID = id;
    srcPrefabID = unit.prefabID;
    stack = 1;
    if (unit.IsTower()) {
        srcType = _SrcType::Tower;
    } else if (unit.IsCreep()) {
        srcType = _SrcType::Creep;
    }
}

void Effect::SetType(int id, const Ability& ability) {
    ID = id;
    srcType = _SrcType::Ability;
    srcPrefabID = ability.prefabID;
}

bool Effect::FromSimilarSource(const Effect& eff1, const Effect& eff2) {
    // Both effects must ignore their source. If only one does, the full comparison below decides,
    // so equal prefabIDs stamped with IDs 1 and 2 do not match.
    if (eff1.ignoreSource && eff2.ignoreSource && eff1.prefabID == eff2.prefabID) return true;
    return eff1.ID == eff2.ID && eff1.srcType == eff2.srcType &&
           eff1.srcPrefabID == eff2.srcPrefabID;
}

Effect Effect::ModifyWithPerk() const {
    Effect copy = Clone();
    PerkManager::ModifyEffect(copy);
    return copy;
}

void Effect::ApplyModifier(const Effect& effMod, float hpRateMultiplier) {
    // Stun is or-ed in, so a later effect without it cannot clear it.
    stun |= effMod.stun;
    duration += effMod.duration;
    for (float Stats::*field : Stats::CombinedFields()) {
        if (field == &Stats::hpRate) {
            // An hpRate of -4 with a multiplier of 0.5 adds -2; the other fields are added
            // unscaled.
            stats.hpRate += effMod.stats.hpRate * hpRateMultiplier;
        } else {
            stats.*field += effMod.stats.*field;
        }
    }
}

void Effect::ApplyMultiplier(const Effect& effMul) {
    duration *= effMul.duration;
    for (float Stats::*field : Stats::CombinedFields()) stats.*field *= effMul.stats.*field;
}

// Fields are copied by hand, so a new one must be added here as well as in Visit. The time left
// does not follow the duration: a clone with duration 5 still starts with durationRemain 1.
Effect Effect::Clone() const {
    Effect copy;
    TDItem::Clone(*this, copy);
    copy.ID = ID;
    copy.srcType = srcType;
    copy.srcPrefabID = srcPrefabID;
    copy.ignoreSource = ignoreSource;
    copy.stackable = stackable;
    copy.duration = duration;
    copy.effType = effType;
    copy.stun = stun;
    copy.stats = stats.Clone();
    copy.hitVisualEffect = hitVisualEffect.Clone();
    copy.activeVisualEffect = activeVisualEffect;
    return copy;
}

void Effect::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    TDItem::Visit(v);
    Field(v, "ID", ID);
    Field(v, "srcType", srcType);
    Field(v, "srcPrefabID", srcPrefabID);
    Field(v, "fromSupport", fromSupport);
    Field(v, "stack", stack);
    Field(v, "ignoreSource", ignoreSource);
    Field(v, "stackable", stackable);
    Field(v, "duration", duration);
    Field(v, "durationRemain", durationRemain);
    Field(v, "effType", effType);
    Field(v, "stun", stun);
    Field(v, "stats", stats);
    Field(v, "hitVisualEffect", hitVisualEffect);
    Field(v, "activeVisualEffect", activeVisualEffect);
}
