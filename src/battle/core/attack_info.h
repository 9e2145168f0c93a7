#pragma once

#include <vector>

#include "battle/core/effect.h"
#include "engine/core/ref.h"

class Unit;
struct Ability;

// One resolved attack: made and rolled by the attacker when the shot leaves (or the pulse,
// blast or ability goes off), consumed by the target's Unit::ApplyAttack. The rolls use the
// attacker's stats and the target's dodge, armour and reduction at that moment.
struct AttackInfo {
    // The stat family of a unit's attack; any other value counts as the turret.
    enum Family { kTurret = 0, kAOE = 1, kMine = 2 };

    engine::Ref<Unit> srcUnit;  // none for an ability
    engine::Ref<Unit> tgtUnit;
    int srcAbilityID = 0;  // set by the ability after construction
    float damageMin = 0.0f;
    float damageMax = 0.0f;
    float aoeRange = 0.0f;  // splash radius; only a turret hit with splash has one
    float critChance = 0.0f;
    // The factor of a critical; 1 against a target immune to criticals, whose criticals turn
    // into plain hits.
    float critMultiplier = 0.0f;
    std::vector<Effect> effectList;
    // Negative heals; after ApplyAttack, the part the shield did not take.
    float damage = 0.0f;
    bool hit = false;
    bool critical = false;

    AttackInfo() = default;
    // A unit's attack. Draws, in this order: hit, effects (only on a hit), critical, damage.
    AttackInfo(Unit* sUnit, Unit* tUnit, int type, bool useAOE = true);
    // An ability's attack. Draws, in this order: effects, critical, damage, hit; a miss keeps
    // its damage and effects, so the effects still land.
    AttackInfo(const Ability& ability, Unit* tUnit, bool useAOE);
    // A flat hit.
    explicit AttackInfo(float dmg);

    bool UseEffect() const { return !effectList.empty(); }
};
