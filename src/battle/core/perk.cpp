/*
 * Decides whether a perk can be bought, carries out the purchase and answers what the perk
 * changes. UpdateStatus works out the reason for a lock; Purchase pays, marks the perk as bought
 * and, in a battle scene, lets ApplyByType act on its type. Some types change the managers at
 * once, while others register their prefabID and are asked later through the getters for stats,
 * lists, effects and costs. Those getters filter by target, and most also by modifier or
 * multiplier mode, and give a neutral value, an empty list or null when the perk has no say.
 */
#include "battle/core/perk.h"

#include <algorithm>
#include <cmath>

#include "battle/core/ability_manager.h"
#include "battle/core/field_queries.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rounding.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/unit.h"
#include "battle/core/unit_creep.h"
#include "engine/services/log.h"

namespace {

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Drops the fraction on both sides of zero: 2.7 gives 2 and -2.7 gives -2, where rounding down
// would give -3.
int TruncateTowardZero(float value) {
    return static_cast<int>(std::trunc(value));
}

// Gives a pointer to the Stats member behind a stat, so one table serves both the modifier and the
// multiplier getters. StatValue dereferences the result unchecked, so a new PerkStat needs either
// a case here or an early answer there.
float Stats::*StatsFieldOf(PerkStat stat) {
    switch (stat) {
        case PerkStat::BuildDur:
            return &Stats::buildDuration;
        case PerkStat::SellDur:
            return &Stats::sellDuration;
        case PerkStat::HP:
            return &Stats::hp;
        case PerkStat::SH:
            return &Stats::sh;
        case PerkStat::SHRegen:
            return &Stats::shRegen;
        case PerkStat::SHStagger:
            return &Stats::shStagger;
        case PerkStat::Dodge:
            return &Stats::dodge;
        case PerkStat::DmgReduc:
            return &Stats::dmgReduc;
        case PerkStat::CritReduc:
            return &Stats::critReduc;
        case PerkStat::DmgMin:
            return &Stats::damageMin;
        case PerkStat::DmgMax:
            return &Stats::damageMax;
        case PerkStat::Range:
            return &Stats::attackRange;
        case PerkStat::AOE:
            return &Stats::aoeRange;
        case PerkStat::CD:
            return &Stats::cooldown;
        case PerkStat::Hit:
            return &Stats::hit;
        case PerkStat::Crit:
            return &Stats::critChance;
        case PerkStat::CritMul:
            return &Stats::critMultiplier;
        case PerkStat::DmgMin_AOE:
            return &Stats::damageMin_AOE;
        case PerkStat::DmgMax_AOE:
            return &Stats::damageMax_AOE;
        case PerkStat::Range_AOE:
            return &Stats::attackRange_AOE;
        case PerkStat::CD_AOE:
            return &Stats::cooldown_AOE;
        case PerkStat::Hit_AOE:
            return &Stats::hit_AOE;
        case PerkStat::Crit_AOE:
            return &Stats::critChance_AOE;
        case PerkStat::CritMul_AOE:
            return &Stats::critMultiplier_AOE;
        case PerkStat::Range_Support:
            return &Stats::attackRange_Support;
        case PerkStat::DmgMin_Mine:
            return &Stats::damageMin_Mine;
        case PerkStat::DmgMax_Mine:
            return &Stats::damageMax_Mine;
        case PerkStat::AOE_Mine:
            return &Stats::aoeRange_Mine;
        case PerkStat::CD_Mine:
            return &Stats::cooldown_Mine;
        case PerkStat::Hit_Mine:
            return &Stats::hit_Mine;
        case PerkStat::Crit_Mine:
            return &Stats::critChance_Mine;
        case PerkStat::CritMul_Mine:
            return &Stats::critMultiplier_Mine;
        case PerkStat::EffOnHitChance:
            return &Stats::effectOnHitChance;
        case PerkStat::EffOnHitChance_AOE:
            return &Stats::effectOnHitChance_AOE;
        case PerkStat::EffOnHitChance_Mine:
            return &Stats::effectOnHitChance_Mine;
        case PerkStat::CD_Rsc:
            return &Stats::cooldown_Rsc;
        // These two have no field in Stats: StatValue takes them from the perk's own gain and
        // costMul.
        case PerkStat::UseLimit:
        case PerkStat::Cost:
            break;
    }
    return nullptr;
}

}  // namespace

// This test and the next three compare the number behind the type, so inserting a value in the
// middle of _PerkType shifts what they cover.
bool Perk::UseStats() const {
    const int t = static_cast<int>(type);
    return t >= 2 && t <= 4;
}

// Types 12 to 15 pass here and in UseGainList, because they carry both a single gain and a list
// per resource.
bool Perk::UseGainValue() const {
    const int t = static_cast<int>(type);
    return (t >= 6 && t <= 9) || (t >= 12 && t <= 18);
}

bool Perk::UseGainList() const {
    const int t = static_cast<int>(type);
    return t >= 10 && t <= 15;
}

bool Perk::IsRscGain() const {
    const int t = static_cast<int>(type);
    return t >= 12 && t <= 15;
}

// These four bring a new item or a plain amount, and ApplyByType does not look at the mode for
// them.
bool Perk::SupportModNMul() const {
    return type != _PerkType::NewTower && type != _PerkType::NewAbility &&
           type != _PerkType::GainLife && type != _PerkType::GainRsc;
}

void Perk::ResetEffectToType() {
    if (IsMultiplier()) {
        effect.SetAsMultiplier(true);
    } else {
        effect.SetAsModifier(true);
    }
}

// A clone starts as an unbought perk even when its source was bought. With callbacksBound false,
// EffectIDs also gives nothing for it until the callbacks are bound.
Perk Perk::Clone() const {
    Perk copy = *this;
    copy.effect = effect.Clone();
    copy.status = _Status::Ready;
    copy.purchasedCount = 0;
    copy.callbacksBound = false;
    return copy;
}

Perk::_Status Perk::UpdateStatus() {
    // A bought perk keeps its status here, even if a condition that once allowed it no longer
    // holds.
    if (status == _Status::Purchased) return status;
    // Each failed check below overwrites the result of the one before, so the last failure is the
    // one shown: open prerequisites outrank the perk count, which outranks the wave, which
    // outranks the level.
    status = _Status::Ready;
    if (minLevel > 0 && GameControl::GetHighestLevelID() < minLevel) {
        status = _Status::InsufficientLvl;
    }
    // The wave index counts from 0 and minWave from 1, so a minWave of 3 opens at index 2.
    if (minWave > 0 && PerkManager::GetCurrentWaveIndex() + 1 < minWave) {
        status = _Status::InsufficientWave;
    }
    // A negative minPerkCount switches this check off.
    if (minPerkCount >= 0 && PerkManager::GetPurchasedPerkCount() < minPerkCount) {
        status = _Status::InsufficientPP;
    }
    VerifyPrereq();
    if (!prereq.empty()) status = _Status::PrereqNoMet;
    return status;
}

void Perk::VerifyPrereq() {
    // The list itself is handed over, and what is left in it counts as still unmet. UpdateStatus
    // locks the perk while anything remains, and GetDespUnavailable names the remaining entries.
    PerkManager::VerifyPerkPrereq(prereq);
}

// Reads the status as last set, so UpdateStatus has to run first for the text to be current. Ready
// and bought perks give an empty text.
std::string Perk::GetDespUnavailable() const {
    switch (status) {
        case _Status::PrereqNoMet: {
            std::string text = "require ";
            for (size_t i = 0; i < prereq.size(); ++i) {
                if (i > 0) text += ", ";
                // A prerequisite the table lacks is still named, so the lock stays explained.
                const Perk* required = Perk_DB::GetItem(Perk_DB::GetPrefabIndex(prereq[i]));
                text += required != nullptr ? required->name : "perk " + std::to_string(prereq[i]);
            }
            return text;
        }
        case _Status::InsufficientPP:
            return "available after " + std::to_string(minPerkCount) + " perks has been purchased";
        case _Status::InsufficientWave:
            return "available after wave " + std::to_string(minWave);
        case _Status::InsufficientLvl:
            return "available in later game";
        case _Status::Ready:
        case _Status::Purchased:
            break;
    }
    return std::string();
}

bool Perk::HasSufficientRsc() const {
    if (PerkManager::UseRscManagerForCost()) return RscManager::HasSufficientRsc(costRsc);
    return PerkManager::HasSufficientRsc(static_cast<float>(cost));
}

int Perk::GetPurchaseCost() const {
    // A tie goes to the even number: a cost of 5 at a multiplier of 0.5 is 2.5 and becomes 2,
    // while 7 gives 3.5 and becomes 4.
    return RoundHalfToEven(static_cast<float>(cost) * PerkManager::GetPerkCostMul(prefabID, 1.0f));
}

std::vector<float> Perk::GetPurchaseCostRsc() const {
    // ApplyMultiplier changes the list it is given, so it works on a copy and costRsc keeps the
    // undiscounted price.
    std::vector<float> list = costRsc;
    RscManager::ApplyMultiplier(list, PerkManager::GetPerkCost(prefabID));
    return list;
}

// Neither funds nor status are checked here, so both must be settled before the call. With useRsc
// false the perk is granted without payment.
Perk::_Status Perk::Purchase(bool useRsc) {
    if (useRsc) {
        // The price is taken from one purse only: the battle's resources or the perk currency,
        // whichever PerkManager is set to use.
        if (PerkManager::UseRscManagerForCost()) {
            RscManager::SpendRsc(GetPurchaseCostRsc());
        } else {
            PerkManager::SpendRsc(GetPurchaseCost());
        }
    }
    // Marked as bought before the effects run, so getters that test IsPurchased already answer if
    // a manager asks during ApplyByType.
    status = _Status::Purchased;
    // Outside a battle scene the purchase ends with payment and status, since the effects below
    // act on a running battle.
    if (!PerkManager::InGameScene()) return status;
    ApplyByType();
    return status;
}

void Perk::ApplyByType() {
    const bool mul = IsMultiplier();
    switch (type) {
        case _PerkType::NewTower:
            PerkManager::AddBuildable(newTowerPID, replaceTowerPID);
            break;
        case _PerkType::NewAbility:
            AbilityManager::AddAbility(newAbilityPID, replaceAbilityPID);
            break;
        case _PerkType::ModifyTower:
            PerkManager::AddUnitPerkID(prefabID);
            SetupCallback();
            // Towers already standing store their current hp and sh as plain values, so
            // registering the perk alone would not raise them.
            OnModifyTowerPurchased();
            break;
        case _PerkType::ModifyAbility:
            PerkManager::AddAbilityPerkID(prefabID);
            SetupCallback();
            break;
        case _PerkType::ModifyEffect:
            PerkManager::AddEffectPerkID(prefabID);
            SetupCallback();
            break;
        case _PerkType::ModifyPerkCost:
            // No callbacks are bound for this type: GetCost and GetCostMul test the type, the
            // purchase and the target instead.
            PerkManager::AddPerkPerkID(prefabID);
            break;
        case _PerkType::GainLife:
            // Lives are whole numbers, so a gain of 2.9 gives 2.
            GameControl::GainLife(TruncateTowardZero(gain));
            break;
        case _PerkType::LifeCap:
            GameControl::ModifyLifeCap(TruncateTowardZero(gain));
            break;
        case _PerkType::LifeRegen:
            if (mul) {
                // GameControl adds this value to its multiplier, so gain is a share here: 0.2
                // takes a multiplier of 1 to 1.2. The multipliers for cleared waves below are full
                // factors instead.
                GameControl::ModifyLifeRegenMultiplier(gain);
            } else {
                GameControl::ModifyLifeRegen(gain);
            }
            break;
        case _PerkType::LifeGainWaveCleared:
            if (mul) {
                // Factors compound, so two perks of 1.5 together multiply by 2.25. Flat gains are
                // rounded to whole lives one perk at a time and then summed.
                PerkManager::lifeGainOnWaveClearedMul *= gain;
            } else {
                PerkManager::lifeGainOnWaveClearedMod += RoundHalfToEven(gain);
            }
            break;
        case _PerkType::GainRsc: {
            // GainRsc reshapes the list it receives in place; the copy keeps gainList unchanged
            // for a later purchase.
            std::vector<float> list = gainList;
            RscManager::GainRsc(list, RscManager::_GainType::Generic);
            break;
        }
        case _PerkType::RscRegen:
            if (mul) {
                RscManager::ModifyRegenMulRate(gainList);
            } else {
                RscManager::ModifyRegenModRate(gainList);
            }
            break;
        case _PerkType::RscGain:
        case _PerkType::RscGainCreepDestroyed:
        case _PerkType::RscGainWaveCleared:
        case _PerkType::RscGainResourceTower:
            ApplyRscGainShaping();
            break;
        case _PerkType::AbilityRscCap:
            // The factor is applied as designed: a cap perk of 1.2 gives 20% more, where
            // rounding it first would make it 1 and the perk would do nothing.
            if (mul) {
                AbilityManager::MultiplyRscCap(gain);
            } else {
                AbilityManager::ModifyRscCap(RoundHalfToEven(gain));
            }
            break;
        case _PerkType::AbilityRscRegen:
            if (mul) {
                AbilityManager::ModifyRscRegenMultiplier(gain);
            } else {
                AbilityManager::ModifyRscRegen(gain);
            }
            break;
        case _PerkType::AbilityRscGainWaveCleared:
            if (mul) {
                // Compounds in the same way as the life gain for cleared waves, with the flat form
                // rounded before it is added.
                PerkManager::abRscGainOnWaveClearedMul *= gain;
            } else {
                PerkManager::abRscGainOnWaveClearedMod += RoundHalfToEven(gain);
            }
            break;
        case _PerkType::UnlockTowerUpgrade:
            // Only the perk's ID is handed over; which towers it covers is settled by CheckID,
            // through towerPIDList or applyToAll.
            PerkManager::AddTowerUpgradePerkID(prefabID);
            break;
    }
}

void Perk::ApplyRscGainShaping() {
    // The lambda is called on the spot so that kind can be const. RscGain has no case of its own
    // and falls to Generic.
    const RscManager::_GainType kind = [this] {
        switch (type) {
            case _PerkType::RscGainCreepDestroyed:
                return RscManager::_GainType::CreepKilled;
            case _PerkType::RscGainWaveCleared:
                return RscManager::_GainType::WaveCleared;
            case _PerkType::RscGainResourceTower:
                return RscManager::_GainType::RscTower;
            default:
                return RscManager::_GainType::Generic;
        }
    }();
    if (IsMultiplier()) {
        PerkManager::AddRscGainMulOf(kind, gain);
        PerkManager::AddRscGainMulListOf(kind, gainList);
    } else {
        // Only the single amount is cut to a whole number, so 3.8 adds 3; the entries of the list
        // are passed on with their fractions.
        PerkManager::AddRscGainModOf(kind, TruncateTowardZero(gain));
        PerkManager::AddRscGainModListOf(kind, gainList);
    }
}

// What the ID means depends on the type: a tower, an ability, an effect or a perk. The same number
// can occur in several of these tables, so only the list that belongs to the type is searched.
// applyToAll answers before the type is looked at.
bool Perk::CheckID(int id) const {
    if (applyToAll) return true;
    switch (type) {
        case _PerkType::ModifyTower:
        case _PerkType::UnlockTowerUpgrade:
            return Contains(towerPIDList, id);
        case _PerkType::ModifyAbility:
            return Contains(abilityPIDList, id);
        case _PerkType::ModifyEffect:
            return Contains(effectPIDList, id);
        case _PerkType::ModifyPerkCost:
            return Contains(perkPIDList, id);
        default:
            return false;
    }
}

void Perk::OnModifyTowerPurchased() const {
    const std::vector<Unit*> towers = FieldQueries::AllTowers();
    const Stats& s = effect.stats;
    if (IsMultiplier()) {
        if (s.hp > 1.0f) {
            for (Unit* tower : towers) tower->hp += tower->CurrentStats().hp * s.hp;
        }
        if (s.sh > 1.0f) {
            for (Unit* tower : towers) tower->sh += tower->CurrentStats().sh * s.sh;
        }
    } else {
        // A flat bonus goes straight onto the current value, so a tower at 40 hp with a bonus of
        // 20 stands at 60. Zero or negative bonuses leave the current value alone.
        if (s.hp > 0.0f) {
            for (Unit* tower : towers) tower->hp += s.hp;
        }
        if (s.sh > 0.0f) {
            for (Unit* tower : towers) tower->sh += s.sh;
        }
    }
}

float Perk::StatValue(PerkStat stat) const {
    if (stat == PerkStat::UseLimit) return gain;
    // costMul is stored as a factor in both modes. A modifier answers with its distance from 1, so
    // 0.8 reads as -0.2 there and as 0.8 for a multiplier, and a costMul of 1 is neutral either
    // way.
    if (stat == PerkStat::Cost) return IsMultiplier() ? costMul : costMul - 1.0f;
    return effect.stats.*StatsFieldOf(stat);
}

float Perk::GetModStat(PerkStat stat, int prefabID) const {
    // 0 is neutral in a sum, so a caller can add up the answers of several perks without asking
    // which of them apply.
    if (IsMultiplier() || !Answers(prefabID)) return 0.0f;
    return StatValue(stat);
}

float Perk::GetMulStat(PerkStat stat, int prefabID) const {
    // UseLimit exists only as a flat amount. Without this test a multiplier perk's gain would be
    // read as a factor on the number of uses.
    if (stat == PerkStat::UseLimit || !IsMultiplier() || !Answers(prefabID)) return 1.0f;
    return StatValue(stat);
}

// Null means that the perk has no say. Otherwise the pointer leads into this perk's own effect, so
// it must not be kept longer than the perk itself. Any stat other than CostRsc reads the rscGain
// list.
const std::vector<float>* Perk::GetModList(PerkListStat stat, int prefabID) const {
    if (IsMultiplier() || !Answers(prefabID)) return nullptr;
    return stat == PerkListStat::CostRsc ? &effect.stats.cost : &effect.stats.rscGain;
}

const std::vector<float>* Perk::GetMulList(PerkListStat stat, int prefabID) const {
    if (!IsMultiplier() || !Answers(prefabID)) return nullptr;
    return stat == PerkListStat::CostRsc ? &effect.stats.cost : &effect.stats.rscGain;
}

const std::vector<int>* Perk::EffectIDs(PerkEffFamily family, bool overriding, int prefabID) const {
    // Until the callbacks are bound the perk contributes no effects, whatever its lists hold.
    if (!callbacksBound) return nullptr;
    const Stats& s = effect.stats;
    const std::vector<int>* list = nullptr;
    bool overrideFlag = false;
    switch (family) {
        case PerkEffFamily::Turret:
            list = &s.effectOnHitIDList;
            overrideFlag = s.overrideExistingEffect;
            break;
        case PerkEffFamily::AOE:
            list = &s.effectOnHitIDList_AOE;
            overrideFlag = s.overrideExistingEffect_AOE;
            break;
        case PerkEffFamily::Support:
            list = &s.effectOnHitIDList_Support;
            overrideFlag = s.overrideExistingEffect_Support;
            break;
        case PerkEffFamily::Mine:
            list = &s.effectOnHitIDList_Mine;
            overrideFlag = s.overrideExistingEffect_Mine;
            break;
    }
    // A list answers only the question that fits its flag, so overriding IDs are not appended a
    // second time. An empty list gives null, so an overriding perk without IDs does not count as
    // an override.
    if (overrideFlag != overriding || list->empty() || !CheckID(prefabID)) return nullptr;
    return list;
}

const std::vector<int>* Perk::GetOverrideOnHitEff(PerkEffFamily family, int prefabID) const {
    return EffectIDs(family, true, prefabID);
}

const std::vector<int>* Perk::GetAppendOnHitEff(PerkEffFamily family, int prefabID) const {
    return EffectIDs(family, false, prefabID);
}

// A bought ModifyPerkCost perk puts its costMul on the prices of the perks it targets, in
// points and in every resource kind alike.
std::vector<float> Perk::GetCost(int prefabID) const {
    // An empty list means no say in the price, in contrast to a list of factors.
    if (!IsForPerk() || !IsPurchased() || !CheckID(prefabID)) return {};
    std::vector<float> list;
    // Starting from an empty list, every entry becomes costMul: with three resource kinds and 0.8
    // the result is 0.8, 0.8, 0.8.
    return RscManager::MatchRscList(list, costMul);
}

float Perk::GetCostMul(int prefabID) const {
    // 1 leaves the price as it is, so the result can be multiplied in without a check.
    if (!IsForPerk() || !IsPurchased() || !CheckID(prefabID)) return 1.0f;
    return costMul;
}

void Perk::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    // The base class visits its fields first. The perk's status, purchasedCount and callbacksBound
    // are not among the fields listed here, since they describe the current run and not the perk's
    // design.
    TDItem::Visit(v);
    Field(v, "type", type);
    Field(v, "groupID", groupID);
    Field(v, "hideInInspector", hideInInspector);
    Field(v, "autoUnlockOnLevel", autoUnlockOnLevel);
    Field(v, "autoUnlockOnWave", autoUnlockOnWave);
    Field(v, "cost", cost);
    Field(v, "costRsc", costRsc);
    Field(v, "minLevel", minLevel);
    Field(v, "minWave", minWave);
    Field(v, "minPerkCount", minPerkCount);
    Field(v, "prereq", prereq);
    Field(v, "repeatable", repeatable);
    Field(v, "effType", effType);
    Field(v, "newTowerPID", newTowerPID);
    Field(v, "newAbilityPID", newAbilityPID);
    Field(v, "replaceTowerPID", replaceTowerPID);
    Field(v, "replaceAbilityPID", replaceAbilityPID);
    Field(v, "applyToAll", applyToAll);
    Field(v, "towerPIDList", towerPIDList);
    Field(v, "abilityPIDList", abilityPIDList);
    Field(v, "perkPIDList", perkPIDList);
    Field(v, "effectPIDList", effectPIDList);
    Field(v, "effect", effect);
    Field(v, "costMul", costMul);
    Field(v, "gain", gain);
    Field(v, "gainList", gainList);
    Field(v, "unlockAllUpgrade", unlockAllUpgrade);
    Field(v, "towerUpgradeList", towerUpgradeList);
}
