/*
 * Takes an ability from table record to fired effect: it is cloned, initialised with its list
 * index, cooled down step by step, asked whether it is ready, and finally activated. Activate pays
 * from one of two purses, counts the use, starts the cooldown, and then acts by prefabID and, for
 * the default effect type, through a strike that AbilityManager runs. The stat getters ask
 * PerkManager on every call and store nothing back, so a perk change counts from the next read.
 */
#include "battle/core/ability.h"

#include "battle/core/ability_manager.h"
#include "battle/core/audio_manager.h"
#include "battle/core/effect_db.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rounding.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/unit_creep.h"
#include "data/my_event_control.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

// The assignment copies every field, and the nested records are then replaced by what their own
// Clone returns. useCount comes along unchanged; Init is what sets it to 0.
Ability Ability::Clone() const {
    Ability copy = *this;
    copy.stats = stats.Clone();
    copy.effectOnActivate = effectOnActivate.Clone();
    copy.effectOnTarget = effectOnTarget.Clone();
    copy.currentCD = 0.0f;
    return copy;
}

void Ability::Init(int id, engine::SceneObject* abManagerT) {
    instanceID = id;
    useCount = 0;
    currentCD = 0.0f;
    stats.VerifyBaseStats(false, false, true);
    engine::SceneObject* ownMarker = tgtSelectIndicator.Get();
    // An ability that needs no target, or has no marker of its own, stays as it is; SelectAbility
    // falls back to the manager's shared marker when this one is null.
    if (!requireTargetSelection || ownMarker == nullptr || abManagerT == nullptr) return;
    engine::World* world = abManagerT->GetWorld();
    if (world == nullptr) return;
    engine::SceneObject* copy = world->Instantiate(*ownMarker, abManagerT);
    copy->SetActive(false);
    tgtSelectIndicator = copy;
}

Ability::_Status Ability::IsReady() const {
    if (currentCD > 0.0f) return _Status::OnCooldown;
    if (UseLimitReached()) return _Status::UseLimitReached;
    // The manager's flag picks the purse, and Pay follows the same flag. The two must agree, or an
    // ability reported as ready could be refused when it is fired.
    if (AbilityManager::UseRscManagerForCost()) {
        if (!RscManager::HasSufficientRsc(GetCostRsc())) return _Status::InsufficientRsc;
    } else if (!AbilityManager::HasSufficientRsc(static_cast<float>(GetCost()))) {
        return _Status::InsufficientRsc;
    }
    return _Status::Ready;
}

// The raw useLimit decides whether there is a limit at all, and the perk-shaped one decides when
// it is reached. With useLimit 2 and a perk of +1 the limit is reached at 3 uses; with useLimit -1
// a perk adds no limit.
bool Ability::UseLimitReached() const {
    return useLimit >= 1 && useCount >= GetUseLimit();
}

std::string Ability::GetUseLimitText() const {
    if (useLimit <= 0) return std::string();
    const int limit = GetUseLimit();
    return std::to_string(limit - useCount) + "/" + std::to_string(limit);
}

void Ability::IterateCooldown(float deltaTime) {
    // The last step may carry the value just below zero, as 0.01 less 0.02 leaves -0.01. There it
    // rests, and readiness only tests for more than zero.
    if (currentCD >= 0.0f) currentCD -= deltaTime;
}

// With a cooldown of 8 seconds and 2 left the ratio is 0.75. The full length is read with the
// current perks, so it may differ from the length the cooldown started with.
float Ability::GetCDRatio() const {
    const float full = GetCooldown();
    if (!(full > 0.0f)) return 1.0f;
    return 1.0f - currentCD / full;
}

bool Ability::Pay() const {
    if (AbilityManager::UseRscManagerForCost()) return RscManager::SpendRsc(GetCostRsc());
    // The point pool itself takes any spend, so the balance is tested here: a refused
    // payment must not fire the ability for free or drive the pool below zero.
    const int price = GetCost();
    if (!AbilityManager::HasSufficientRsc(static_cast<float>(price))) return false;
    AbilityManager::SpendRsc(price);
    return true;
}

// Only the price is tested here; cooldown and use limit are answered by IsReady. Payment comes
// first because it is the one step that can refuse, and nothing may have changed by then.
bool Ability::Activate(const glm::vec3& pos) {
    if (!Pay()) return false;
    useCount += 1;
    // The perks held at this moment set the length; a later perk does not alter a cooldown already
    // running.
    currentCD = GetCooldown();
    effectOnActivate.Spawn(pos);
    if (!soundOnActivate.empty()) AudioManager::PlaySound(soundOnActivate, glm::vec3(0.0f));
    ActByPrefabID();
    if (effectType == _EffectType::Default) AbilityManager::RunAbilityEffect(*this, pos);
    return true;
}

// Gold and life are granted directly, while the two tower abilities only raise an event and leave
// the work to its listeners. Other identifiers do nothing here.
void Ability::ActByPrefabID() const {
    switch (prefabID) {
        case kGoldAbilityID: {
            std::vector<float> gold{kGoldAbilityGain};
            RscManager::GainRsc(gold, RscManager::_GainType::Generic);
            break;
        }
        case kLifeAbilityID:
            GameControl::GainLife(1);
            break;
        case kSummonTowerAbilityID:
            engine::Log::Info("SummonTower");
            MyEventControl::TriggerOnSpawnRandomTower();
            break;
        case kUpgradeTowerAbilityID:
            engine::Log::Info("Upgrade Random Tower");
            MyEventControl::TriggerOnUpgradeRandomTower();
            break;
        default:
            break;
    }
}

// A cost of 10 with a modifier of -1 and a factor of 0.5 gives 4.5, which rounds to 4; 5.5 would
// round to 6.
int Ability::GetCost() const {
    return RoundHalfToEven((cost + GetModCost()) * GetMulCost());
}

std::vector<float> Ability::GetCostRsc() const {
    // Works on a copy, so the base price in stats stays intact. Modifiers go before multipliers,
    // the same order as in the other getters.
    std::vector<float> list = stats.cost;
    RscManager::ApplyModifier(list, PerkManager::GetModAbilityCostRsc(prefabID));
    RscManager::ApplyMultiplier(list, PerkManager::GetMulAbilityCostRsc(prefabID));
    return list;
}

int Ability::GetUseLimit() const {
    // Only the perk modifier is rounded: a limit of 2 with a modifier of 0.5 stays 2, and with 1.5
    // becomes 4.
    return useLimit + RoundHalfToEven(PerkManager::GetModAbilityUseLimit(prefabID));
}

// The factor also scales the modifier: base 10, modifier 2 and factor 1.5 give 18, not 17.
float Ability::GetDamageMin() const {
    return (stats.damageMin + GetModDmgMin()) * GetMulDmgMin();
}
float Ability::GetDamageMax() const {
    return (stats.damageMax + GetModDmgMax()) * GetMulDmgMax();
}
float Ability::GetAOERange() const {
    return (stats.aoeRange + GetModAOE()) * GetMulAOE();
}
float Ability::GetCooldown() const {
    return (stats.cooldown + GetModCD()) * GetMulCD();
}
float Ability::GetHit() const {
    return (stats.hit + GetModHit()) * GetMulHit();
}
float Ability::GetCrit() const {
    return (stats.critChance + GetModCrit()) * GetMulCrit();
}
float Ability::GetCritMultiplier() const {
    return (stats.critMultiplier + GetModCritMul()) * GetMulCritMul();
}
float Ability::GetEffectOnHitChance() const {
    return (stats.effectOnHitChance + GetModEffOnHitChance()) * GetMulEffOnHitChance();
}

// Each use defines one GetMod and GetMul pair forwarding to the PerkManager functions with the
// same suffix. A new stat needs those two functions and both declarations in the header as well.
#define NG_ABILITY_PERK_TERMS(S)                        \
    float Ability::GetMod##S() const {                  \
        return PerkManager::GetModAbility##S(prefabID); \
    }                                                   \
    float Ability::GetMul##S() const {                  \
        return PerkManager::GetMulAbility##S(prefabID); \
    }
NG_ABILITY_PERK_TERMS(Cost)
NG_ABILITY_PERK_TERMS(DmgMin)
NG_ABILITY_PERK_TERMS(DmgMax)
NG_ABILITY_PERK_TERMS(AOE)
NG_ABILITY_PERK_TERMS(CD)
NG_ABILITY_PERK_TERMS(Hit)
NG_ABILITY_PERK_TERMS(Crit)
NG_ABILITY_PERK_TERMS(CritMul)
NG_ABILITY_PERK_TERMS(EffOnHitChance)
#undef NG_ABILITY_PERK_TERMS

std::vector<Effect> Ability::GetEffectOnHit() const {
    std::vector<int> ids;
    // An override replaces the ability's own list and also shuts out appended effects. Own effect
    // 3 with 5 appended gives 3, 5; an override of 7 gives 7 alone.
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
        // The index is the place in the result, not in ids: if the first of two identifiers is
        // unknown, the second effect gets index 0.
        effects.back().SetType(static_cast<int>(effects.size()) - 1, *this);
    }
    return effects;
}
