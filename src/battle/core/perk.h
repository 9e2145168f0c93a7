#pragma once

#include <string>
#include <vector>

#include "battle/core/effect.h"
#include "battle/core/td_item.h"

// The kind of a perk of the in-battle upgrade tree.
enum class _PerkType {
    NewTower = 0,
    NewAbility = 1,
    ModifyTower = 2,
    ModifyAbility = 3,
    ModifyEffect = 4,
    ModifyPerkCost = 5,
    GainLife = 6,
    LifeCap = 7,
    LifeRegen = 8,
    LifeGainWaveCleared = 9,
    GainRsc = 10,
    RscRegen = 11,
    RscGain = 12,
    RscGainCreepDestroyed = 13,
    RscGainWaveCleared = 14,
    RscGainResourceTower = 15,
    AbilityRscCap = 16,
    AbilityRscRegen = 17,
    AbilityRscGainWaveCleared = 18,
    UnlockTowerUpgrade = 19,
};
inline constexpr int kPerkTypeCount = 20;

// The single-value stats a perk bends, named by the suffix of its per-target terms
// (GetModHP / GetMulHP, ...). UseLimit has a modifier term only.
enum class PerkStat {
    UseLimit,
    Cost,
    BuildDur,
    SellDur,
    HP,
    SH,
    SHRegen,
    SHStagger,
    Dodge,
    DmgReduc,
    CritReduc,
    DmgMin,
    DmgMax,
    Range,
    AOE,
    CD,
    Hit,
    Crit,
    CritMul,
    DmgMin_AOE,
    DmgMax_AOE,
    Range_AOE,
    CD_AOE,
    Hit_AOE,
    Crit_AOE,
    CritMul_AOE,
    Range_Support,
    DmgMin_Mine,
    DmgMax_Mine,
    AOE_Mine,
    CD_Mine,
    Hit_Mine,
    Crit_Mine,
    CritMul_Mine,
    EffOnHitChance,
    EffOnHitChance_AOE,
    EffOnHitChance_Mine,
    CD_Rsc,
};
// The per-resource stats a perk bends.
enum class PerkListStat { CostRsc, RscGain };
// The attack family of an on-hit effect list.
enum class PerkEffFamily { Turret, AOE, Support, Mine };

// One perk of the perk table; every battle's perk manager buys its own copies. The per-target
// terms are answered by the Get* functions below: until a modify perk is bought they give the
// neutral answers (0 to modifier terms, 1 to multiplier terms, no list), afterwards the perk's
// value for the IDs it targets, for its own kind of term only.
struct Perk : TDItem {
    enum class _EffType { Modifier = 0, Multiplier = 1 };
    enum class _Status {
        Ready = 0,
        Purchased = 1,
        PrereqNoMet = 2,
        InsufficientPP = 3,
        InsufficientWave = 4,
        InsufficientLvl = 5,
    };

    _PerkType type = _PerkType::NewTower;
    int groupID = 0;
    bool hideInInspector = false;
    int autoUnlockOnLevel = -1;
    int autoUnlockOnWave = -1;  // > 0: handed out free once that wave is reached
    int cost = 0;
    std::vector<float> costRsc;
    int minLevel = 0;
    int minWave = 0;
    int minPerkCount = 0;
    std::vector<int> prereq;  // shrinks as the prerequisites are bought
    bool repeatable = false;
    _EffType effType = _EffType::Multiplier;
    int newTowerPID = -1;
    int newAbilityPID = -1;
    int replaceTowerPID = -1;
    int replaceAbilityPID = -1;
    bool applyToAll = false;
    std::vector<int> towerPIDList;
    std::vector<int> abilityPIDList;
    std::vector<int> perkPIDList;
    std::vector<int> effectPIDList;
    Effect effect;
    // Ability point cost: the factor of a multiplier perk; for a modifier perk its difference
    // from 1 is added, so the default of 1 changes nothing for either kind. Also the price
    // factor that a ModifyPerkCost perk puts on the perks it targets.
    float costMul = 1.0f;
    float gain = 0.0f;
    std::vector<float> gainList;
    bool unlockAllUpgrade = false;
    std::vector<int> towerUpgradeList;
    _Status status = _Status::Ready;
    int purchasedCount = 0;
    bool callbacksBound = false;  // set by SetupCallback; the terms answer from then on

    bool UseStats() const;
    bool UseGainValue() const;
    bool UseGainList() const;
    bool IsRscGain() const;
    bool IsForPerk() const { return type == _PerkType::ModifyPerkCost; }
    bool SupportModNMul() const;
    bool IsMultiplier() const { return effType == _EffType::Multiplier; }

    // The stat values of a new perk: neutral for its own kind (0 added, 1 multiplied).
    void ResetEffectToType();

    // A fresh copy: every setting and list of its own, Ready, nothing bought, terms neutral.
    Perk Clone() const;
    bool IsPurchased() const { return status == _Status::Purchased; }
    bool IsAvailable() { return UpdateStatus() == _Status::Ready; }
    // Re-evaluates the lock; the strongest reason wins: prerequisites, perk count, wave,
    // level.
    _Status UpdateStatus();
    void VerifyPrereq();
    // Why the perk cannot be bought, from the stored status.
    std::string GetDespUnavailable() const;
    bool HasSufficientRsc() const;
    int GetPurchaseCost() const;
    std::vector<float> GetPurchaseCostRsc() const;
    // Pays when `useRsc`, marks the perk bought and applies it by type. The caller tests the
    // price.
    _Status Purchase(bool useRsc);
    void SetupCallback() { callbacksBound = true; }
    bool CheckID(int prefabID) const;
    void OnModifyTowerPurchased() const;

    // Per-target terms.
    float GetModStat(PerkStat stat, int prefabID) const;
    float GetMulStat(PerkStat stat, int prefabID) const;
    const std::vector<float>* GetModList(PerkListStat stat, int prefabID) const;
    const std::vector<float>* GetMulList(PerkListStat stat, int prefabID) const;
    const std::vector<int>* GetOverrideOnHitEff(PerkEffFamily family, int prefabID) const;
    const std::vector<int>* GetAppendOnHitEff(PerkEffFamily family, int prefabID) const;
    // Price terms that this perk puts on perk `prefabID` (ModifyPerkCost perks).
    std::vector<float> GetCost(int prefabID) const;
    float GetCostMul(int prefabID) const;

    void Visit(engine::FieldVisitor& v);

  private:
    float StatValue(PerkStat stat) const;
    bool Answers(int prefabID) const { return callbacksBound && CheckID(prefabID); }
    const std::vector<int>* EffectIDs(PerkEffFamily family, bool overriding, int prefabID) const;
    void ApplyByType();
    void ApplyRscGainShaping();
};
