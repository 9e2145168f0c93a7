#include "battle/core/attack_info.h"

#include "battle/core/ability.h"
#include "battle/core/damage_table.h"
#include "battle/core/rounding.h"
#include "battle/core/unit.h"
#include "engine/services/services.h"

namespace {

float Roll() {
    return engine::Services::Random().Value();
}

// A random amount between the two bounds (both included), to the nearest whole number with
// halves to the even neighbour.
float RollDamage(float damageMin, float damageMax) {
    return static_cast<float>(
        RoundHalfToEven(engine::Services::Random().Range(damageMin, damageMax)));
}

// The stats of one attack family, read through the unit's getters.
struct FamilyStats {
    float hit;
    float damageMin;
    float damageMax;
    float critChance;
    float critMultiplier;
    float effectChance;
};

FamilyStats ReadFamily(const Unit& unit, int type) {
    switch (type) {
        case AttackInfo::kAOE:
            return {unit.GetHit_AOE(),
                    unit.GetDamageMin_AOE(),
                    unit.GetDamageMax_AOE(),
                    unit.GetCritChance_AOE(),
                    unit.GetCritMultiplier_AOE(),
                    unit.GetEffectOnHitChance_AOE()};
        case AttackInfo::kMine:
            return {unit.GetHit_Mine(),
                    unit.GetDamageMin_Mine(),
                    unit.GetDamageMax_Mine(),
                    unit.GetCritChance_Mine(),
                    unit.GetCritMultiplier_Mine(),
                    unit.GetEffectOnHitChance_Mine()};
        default:
            return {unit.GetHit(),        unit.GetDamageMin(),      unit.GetDamageMax(),
                    unit.GetCritChance(), unit.GetCritMultiplier(), unit.GetEffectOnHitChance()};
    }
}

std::vector<Effect> FamilyEffects(Unit& unit, int type) {
    switch (type) {
        case AttackInfo::kAOE:
            return unit.GetEffectOnHit_AOE();
        case AttackInfo::kMine:
            return unit.GetEffectOnHit_Mine();
        default:
            return unit.GetEffectOnHit();
    }
}

}  // namespace

AttackInfo::AttackInfo(Unit* sUnit, Unit* tUnit, int type, bool useAOE)
    : srcUnit(sUnit), tgtUnit(tUnit) {
    if (tUnit == nullptr || sUnit == nullptr || !tUnit->canBeAttacked) return;
    if (type != kAOE && type != kMine) type = kTurret;
    const FamilyStats family = ReadFamily(*sUnit, type);

    // A roll exactly at hit chance minus dodge still hits.
    if (Roll() > family.hit - tUnit->GetDodge()) {
        // Not damage: the 1 only makes the target show that it was missed.
        damage = 1.0f;
        return;
    }

    damageMin = family.damageMin;
    damageMax = family.damageMax;
    critChance = family.critChance;
    const bool immuneToCrit = tUnit->GetImmunedToCrit();
    critMultiplier = immuneToCrit ? 1.0f : family.critMultiplier;
    if (type == kTurret && useAOE) aoeRange = sUnit->GetAOERange();

    if (Roll() < family.effectChance) effectList = FamilyEffects(*sUnit, type);

    hit = true;
    // The roll is drawn even against an immune target, so the order of draws never depends on
    // the target; immunity only takes the bonus away.
    critical = Roll() < critChance && !immuneToCrit;

    float d = RollDamage(damageMin, damageMax);
    if (critical) d *= critMultiplier;
    damage = d * DamageTable::GetModifier(tUnit->GetArmorType(), sUnit->GetDamageType()) *
             (1.0f - tUnit->GetDmgReduction());
}

AttackInfo::AttackInfo(const Ability& ability, Unit* tUnit, bool useAOE) : tgtUnit(tUnit) {
    if (tUnit == nullptr || !tUnit->canBeAttacked) return;

    damageMin = ability.GetDamageMin();
    damageMax = ability.GetDamageMax();
    aoeRange = useAOE ? ability.GetAOERange() : 0.0f;
    critChance = ability.GetCrit();
    const bool immuneToCrit = tUnit->GetImmunedToCrit();
    critMultiplier = immuneToCrit ? 1.0f : ability.GetCritMultiplier();

    if (Roll() < ability.GetEffectOnHitChance()) effectList = ability.GetEffectOnHit();
    critical = Roll() < critChance && !immuneToCrit;

    float d = RollDamage(damageMin, damageMax);
    if (critical) d *= critMultiplier;
    // A negative roll is a heal and is not scaled by armour or reduction.
    if (d > 0.0f) {
        damage = d * DamageTable::GetModifier(tUnit->GetArmorType(), ability.GetDamageType()) *
                 (1.0f - tUnit->GetDmgReduction());
    } else {
        damage = d;
    }

    hit = Roll() < ability.GetHit() - tUnit->GetDodge();
}

AttackInfo::AttackInfo(float dmg) : damage(dmg), hit(true) {}
