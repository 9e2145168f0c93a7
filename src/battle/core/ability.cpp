#include "battle/core/ability.h"

#include "battle/core/effect_db.h"
#include "battle/core/perk_manager.h"

float Ability::GetDamageMin() const {
    return (stats.damageMin + PerkManager::GetModAbilityDmgMin(prefabID)) *
           PerkManager::GetMulAbilityDmgMin(prefabID);
}

float Ability::GetDamageMax() const {
    return (stats.damageMax + PerkManager::GetModAbilityDmgMax(prefabID)) *
           PerkManager::GetMulAbilityDmgMax(prefabID);
}

float Ability::GetAOERange() const {
    return (stats.aoeRange + PerkManager::GetModAbilityAOE(prefabID)) *
           PerkManager::GetMulAbilityAOE(prefabID);
}

float Ability::GetCooldown() const {
    return (stats.cooldown + PerkManager::GetModAbilityCD(prefabID)) *
           PerkManager::GetMulAbilityCD(prefabID);
}

float Ability::GetHit() const {
    return (stats.hit + PerkManager::GetModAbilityHit(prefabID)) *
           PerkManager::GetMulAbilityHit(prefabID);
}

float Ability::GetCrit() const {
    return (stats.critChance + PerkManager::GetModAbilityCrit(prefabID)) *
           PerkManager::GetMulAbilityCrit(prefabID);
}

float Ability::GetCritMultiplier() const {
    return (stats.critMultiplier + PerkManager::GetModAbilityCritMul(prefabID)) *
           PerkManager::GetMulAbilityCritMul(prefabID);
}

float Ability::GetEffectOnHitChance() const {
    return (stats.effectOnHitChance + PerkManager::GetModAbilityEffOnHitChance(prefabID)) *
           PerkManager::GetMulAbilityEffOnHitChance(prefabID);
}

std::vector<Effect> Ability::GetEffectOnHit() const {
    std::vector<int> ids;
    if (auto overridden = PerkManager::GetAbilityOverrideOnHitEff(prefabID)) {
        ids = *overridden;
    } else {
        ids = stats.effectOnHitIDList;
        if (auto appended = PerkManager::GetAbilityAppendOnHitEff(prefabID)) {
            ids.insert(ids.end(), appended->begin(), appended->end());
        }
    }
    std::vector<Effect> effects;
    effects.reserve(ids.size());
    for (int id : ids) {
        // An identifier the effect table lacks brings no effect rather than a broken one.
        const Effect* prefab = Effect_DB::GetPrefab(id);
        if (prefab == nullptr) continue;
        effects.push_back(prefab->ModifyWithPerk());
        effects.back().SetType(static_cast<int>(effects.size()) - 1, *this);
    }
    return effects;
}

float Ability::GetCDRatio() const {
    const float full = GetCooldown();
    if (!(full > 0.0f)) return 1.0f;
    return 1.0f - currentCD / full;
}
