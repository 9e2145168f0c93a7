#pragma once

#include <vector>

#include "battle/core/effect.h"
#include "battle/core/stats.h"
#include "battle/core/td_item.h"

// A player ability of the ability table. What attacks need of it is here: its stats with the
// perk terms, its on-hit effects, its cooldown and the active skill's strength. Costs,
// targeting and use limits join with the ability manager.
struct Ability : TDItem {
    float currentCD = 0.0f;    // seconds of cooldown left; ready at 0 or less
    float EffectValue = 0.0f;  // the active skill's strength, set by the battle controller
    Stats stats;

    // (base + perk modifiers) x perk factors.
    float GetDamageMin() const;
    float GetDamageMax() const;
    float GetAOERange() const;
    float GetCooldown() const;
    float GetHit() const;
    float GetCrit() const;
    float GetCritMultiplier() const;
    float GetEffectOnHitChance() const;
    int GetDamageType() const { return stats.damageType; }
    // Fresh perk-shaped effect records, each stamped with its index and this ability.
    std::vector<Effect> GetEffectOnHit() const;
    // How far the cooldown has run, 0 to 1; 1 for an ability without cooldown, where the ratio
    // has nothing to divide by.
    float GetCDRatio() const;

    void Visit(engine::FieldVisitor& v) {
        TDItem::Visit(v);
        engine::Field(v, "currentCD", currentCD);
        engine::Field(v, "EffectValue", EffectValue);
        engine::Field(v, "stats", stats);
    }
};
