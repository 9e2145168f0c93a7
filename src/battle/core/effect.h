#pragma once

#include "battle/core/stats.h"
#include "battle/core/td_item.h"
#include "battle/core/visual_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class Unit;
struct Ability;

// A status effect or stat change of the effect table: its `stats` are added (modifier) or
// multiplied (multiplier) into a unit's aggregates while it lasts. Units keep two running
// aggregates of the same type: the sum of their modifier effects and the product of their
// multiplier effects.
struct Effect : TDItem {
    enum class _SrcType { Tower = 0, Ability = 1, Creep = 2, Perk = 3, None = 4 };
    enum class _EffType { Modifier = 0, Multiplier = 1 };

    int ID = 0;  // level of the source unit, or index in the source ability's list
    _SrcType srcType = _SrcType::None;
    int srcPrefabID = 0;
    bool fromSupport = false;
    int stack = 1;  // how many support sources hold it
    bool ignoreSource = false;
    bool stackable = false;
    float duration = 1.0f;  // infinity for support buffs
    float durationRemain = 1.0f;
    _EffType effType = _EffType::Multiplier;
    bool stun = false;
    Stats stats;
    VisualObject hitVisualEffect;
    // The template kept on the unit while the effect lasts; once applied, the pooled copy.
    engine::Ref<engine::SceneObject> activeVisualEffect;

    bool IsMultiplier() const { return effType == _EffType::Multiplier; }
    void SetAsModifier(bool reset);
    void SetAsMultiplier(bool reset);
    // A neutral element of its kind: adding a reset modifier or multiplying by a reset
    // multiplier changes nothing. A perk's effect also gets the neutral duration.
    void Reset(bool isPerkEffect);

    // Stamps the source: the unit's level or the ability's list index, and its type.
    void SetType(int id, const Unit& unit);
    void SetType(int id, const Ability& ability);
    // Whether two effects count as coming from one source: the same effect identity when both
    // ignore the source, otherwise the same level (or index), source kind and source type.
    static bool FromSimilarSource(const Effect& eff1, const Effect& eff2);
    bool FromTower() const { return srcType == _SrcType::Tower; }
    bool FromCreep() const { return srcType == _SrcType::Creep; }

    // A copy shaped by the perks that target this effect.
    Effect ModifyWithPerk() const;
    // Adds `effMod` in; its HP rate is scaled by `hpRateMultiplier` (the damage table's factor
    // for the unit's armour). The per-resource gain is left to the caller.
    void ApplyModifier(const Effect& effMod, float hpRateMultiplier);
    // Multiplies `effMul` in; the stun flag is left alone.
    void ApplyMultiplier(const Effect& effMul);
    // A fresh record of the same effect: source and settings copied, running state (support
    // flag, stacks, time left) as in a new effect; the active visual template is shared.
    Effect Clone() const;

    void Visit(engine::FieldVisitor& v);
};
