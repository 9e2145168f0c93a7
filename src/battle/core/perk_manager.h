#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/core/perk.h"
#include "battle/core/rsc_manager.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

// clang-format off
// The unit stats that perks bend, by the suffix of their queries (GetModUnitHP, GetMulUnitHP,
// ...).
#define NG_PERK_UNIT_STATS(X) \
    X(HP)                     \
    X(SH)                     \
    X(SHRegen)                \
    X(SHStagger)              \
    X(Dodge)                  \
    X(DmgReduc)               \
    X(CritReduc)              \
    X(DmgMin)                 \
    X(DmgMax)                 \
    X(AttackRange)            \
    X(AOE)                    \
    X(CD)                     \
    X(Hit)                    \
    X(Crit)                   \
    X(CritMul)                \
    X(EffOnHitChance)         \
    X(DmgMin_AOE)             \
    X(DmgMax_AOE)             \
    X(AttackRange_AOE)        \
    X(CD_AOE)                 \
    X(Hit_AOE)                \
    X(Crit_AOE)               \
    X(CritMul_AOE)            \
    X(EffOnHitChance_AOE)     \
    X(AttackRange_Support)    \
    X(DmgMin_Mine)            \
    X(DmgMax_Mine)            \
    X(AOE_Mine)               \
    X(CD_Mine)                \
    X(Hit_Mine)               \
    X(Crit_Mine)              \
    X(CritMul_Mine)           \
    X(EffOnHitChance_Mine)    \
    X(CD_Rsc)                 \
    X(BuildDur)               \
    X(SellDur)

// The ability stats that perks bend (GetModAbilityDmgMin, GetMulAbilityDmgMin, ...).
#define NG_PERK_ABILITY_STATS(X) \
    X(Cost)                      \
    X(DmgMin)                    \
    X(DmgMax)                    \
    X(AOE)                       \
    X(CD)                        \
    X(Hit)                       \
    X(Crit)                      \
    X(CritMul)                   \
    X(EffOnHitChance)
// clang-format on

// The in-battle perk tree of a battle: this battle's copies of the perk table, the player's
// perk points, the perks bought, the free hand-outs at the start and by wave, and a carry-over
// cache that a won battle writes for the next. The static part is what units, abilities,
// effects and gains ask without holding a reference: the IDs of the bought modify perks, whose
// terms every stat query sums or multiplies, and the terms that shape later gains. Those are
// renewed when a battle's manager is created, so nothing of an earlier battle leaks into the
// next one except what the cache carries (and is bought again at the start).
class PerkManager : public engine::Component {
    ENGINE_COMPONENT(PerkManager)
  public:
    static engine::Ref<PerkManager> instance;

    bool inGameScene = true;
    bool loadFromCache = false;
    bool cacheOnLevelWon = false;  // not read: a won battle always caches
    bool cacheOnRestart = false;
    bool useRscManagerForCost = false;
    int rsc = 0;
    std::vector<int> unavailablePrefabIDList;
    std::vector<int> purchasedPrefabIDList;  // preset entries are bought free at the start
    std::vector<Perk> perkList;
    // The wave number last called (1-based; 0 before the first wave), as the hub announces it.
    int currentWaveNumber = 0;

    // The carry-over cache; in memory for the run of the program, never saved.
    static bool cached;
    static std::vector<int> cachedPurchasedIDList;
    static int cachedRsc;

    // Seeds of the list queries and the gain shaping, one entry per resource kind.
    static std::vector<float> defaultRsclistMod;
    static std::vector<float> defaultRsclistMul;
    static int rscGainMod;
    static int rscGainModCreepKilled;
    static int rscGainModWaveCleared;
    static int rscGainModRscTower;
    static std::vector<int> rscGainModList;
    static std::vector<int> rscGainModCreepKilledList;
    static std::vector<int> rscGainModWaveClearedList;
    static std::vector<int> rscGainModRscTowerList;
    static float rscGainMul;
    static float rscGainMulCreepKilled;
    static float rscGainMulWaveCleared;
    static float rscGainMulRscTower;
    static std::vector<float> rscGainMulList;
    static std::vector<float> rscGainMulCreepKilledList;
    static std::vector<float> rscGainMulWaveClearedList;
    static std::vector<float> rscGainMulRscTowerList;
    static int lifeGainOnWaveClearedMod;
    static float lifeGainOnWaveClearedMul;
    static int abRscGainOnWaveClearedMod;
    static float abRscGainOnWaveClearedMul;
    // Bought perks by kind, as perk-table IDs in purchase order.
    static std::vector<int> pPIDList;
    static std::vector<int> uPIDList;
    static std::vector<int> aPIDList;
    static std::vector<int> ePIDList;
    static std::vector<int> tuPIDList;

    // --- Manager and perks. All but IsEnabled need a manager.
    static bool IsEnabled();
    static bool InGameScene();
    static std::vector<Perk>& GetPerkList();
    static Perk* GetPerkFromList(int idx);
    // This battle's copy of perk `prefabID`; none when there is no such perk or no manager.
    static Perk* GetPerk(int prefabID);
    static std::vector<int>& GetPurchasedPrefabIDList();
    static int GetPurchasedPerkCount();
    static const std::vector<int>& GetCachedPurchasedIDList() { return cachedPurchasedIDList; }
    static int GetCachedRsc() { return cachedRsc; }
    // Index of the wave last called (-1 before the first wave); 0 without a manager.
    static int GetCurrentWaveIndex();
    // Stores perk points and bought perks for the next battle; nothing without a manager.
    static void CachedProgress();

    // --- Perk points.
    static bool UseRscManagerForCost();
    static bool HasSufficientRsc(float value);
    static void GainRsc(int value);
    static void SpendRsc(int value);
    static int GetRsc();

    // --- Purchase.
    static bool PurchasePerk(int idx);
    bool _PurchasePerk(int idx, bool useRsc);
    // Hands out free every perk not yet bought whose autoUnlockOnWave is at most waveIdx + 1.
    static void WaveCleared(int waveIdx);
    // Removes, in place, every ID already bought, and returns the list.
    static std::vector<int>& VerifyPerkPrereq(std::vector<int>& prereq);

    // --- Registration of bought perks (duplicates are kept).
    static void AddUnitPerkID(int id) { uPIDList.push_back(id); }
    static void AddAbilityPerkID(int id) { aPIDList.push_back(id); }
    static void AddEffectPerkID(int id) { ePIDList.push_back(id); }
    static void AddTowerUpgradePerkID(int id) { tuPIDList.push_back(id); }
    static void AddPerkPerkID(int id) { pPIDList.push_back(id); }
    // A new buildable tower type. The build list belongs to the tower manager, which does not
    // take additions yet, so the perk is only logged.
    static void AddBuildable(int towerPID, int replaceTowerPID);

    // --- Perk prices.
    static float GetPerkCostMul(int prefabID, float value);
    static std::vector<float> GetPerkCost(int prefabID);
    static void ModifyPerkCostMultiplier(float, const std::vector<float>&) {}

    // --- Gain shaping: perk modifiers added, then multipliers applied, in place. Without a
    // perk manager the list is left as it is; a kind the shaping lists do not cover yet (a gain
    // before the manager's start) takes only the scalar terms.
    static void AddRscGainMul(float val) { rscGainMul *= val; }
    static void AddRscGainMulCreepKilled(float val) { rscGainMulCreepKilled *= val; }
    static void AddRscGainMulWaveCleared(float val) { rscGainMulWaveCleared *= val; }
    static void AddRscGainMulRscTower(float val) { rscGainMulRscTower *= val; }
    static void AddRscGainMulList(const std::vector<float>& list);
    static void AddRscGainMulCreepKilledList(const std::vector<float>& list);
    static void AddRscGainMulWaveClearedList(const std::vector<float>& list);
    static void AddRscGainMulRscTowerList(const std::vector<float>& list);
    static void AddRscGainMod(int val);
    static void AddRscGainModCreepKilled(int val) { rscGainModCreepKilled += val; }
    static void AddRscGainModWaveCleared(int val) { rscGainModWaveCleared += val; }
    static void AddRscGainModRscTower(int val) { rscGainModRscTower += val; }
    static void AddRscGainModList(const std::vector<float>& list);
    static void AddRscGainModCreepKilledList(const std::vector<float>& list);
    static void AddRscGainModWaveClearedList(const std::vector<float>& list);
    static void AddRscGainModRscTowerList(const std::vector<float>& list);
    // The same by gain type, for the four gain-shaping perk types.
    static void AddRscGainMulOf(RscManager::_GainType type, float val);
    static void AddRscGainMulListOf(RscManager::_GainType type, const std::vector<float>& list);
    static void AddRscGainModOf(RscManager::_GainType type, int val);
    static void AddRscGainModListOf(RscManager::_GainType type, const std::vector<float>& list);
    static float GetGlobalRscGainMod(int idx);
    static float GetGlobalRscGainMul(int idx);
    static void ApplyRscGain(std::vector<float>& list);
    static void ApplyRscGainCreepKilled(std::vector<float>& list);
    static void ApplyRscGainWaveCleared(std::vector<float>& list);
    static void ApplyRscGainRscTower(std::vector<float>& list);
    static int GetLifeGainOnWaveCleared(int gain);
    static int GetAbRscGainOnWaveCleared(int gain);

    // --- Stat terms of a unit type (tower or creep, keyed only by prefabID) and of an ability.
    // A modifier query adds every perk's modifier to `value` (callers pass 0), a multiplier
    // query multiplies every perk's factor into it (callers pass 1).
#define NG_DECLARE_PERK_UNIT_QUERY(S)                             \
    static float GetModUnit##S(int prefabID, float value = 0.0f); \
    static float GetMulUnit##S(int prefabID, float value = 1.0f);
    NG_PERK_UNIT_STATS(NG_DECLARE_PERK_UNIT_QUERY)
#undef NG_DECLARE_PERK_UNIT_QUERY
#define NG_DECLARE_PERK_ABILITY_QUERY(S)                             \
    static float GetModAbility##S(int prefabID, float value = 0.0f); \
    static float GetMulAbility##S(int prefabID, float value = 1.0f);
    NG_PERK_ABILITY_STATS(NG_DECLARE_PERK_ABILITY_QUERY)
#undef NG_DECLARE_PERK_ABILITY_QUERY
    static float GetModAbilityUseLimit(int prefabID, float value = 0.0f);

    // Per-resource terms: one entry per resource kind, 0 for the modifier and 1 for the factor
    // when no perk bends them.
    static std::vector<float> GetModUnitCost(int prefabID);
    static std::vector<float> GetMulUnitCost(int prefabID);
    static std::vector<float> GetModUnitRscGain(int prefabID);
    static std::vector<float> GetMulUnitRscGain(int prefabID);
    static std::vector<float> GetModAbilityCostRsc(int prefabID);
    static std::vector<float> GetMulAbilityCostRsc(int prefabID);

    // On-hit effect identifiers from perks. An override list replaces the unit's (or
    // ability's) own list, the last registered perk's winning; append lists follow it in
    // registration order. None when no perk gives one.
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff(int prefabID);
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff_AOE(int prefabID);
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff_Support(int prefabID);
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff_Mine(int prefabID);
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff(int prefabID);
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff_AOE(int prefabID);
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff_Support(int prefabID);
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff_Mine(int prefabID);
    static std::optional<std::vector<int>> GetAbilityOverrideOnHitEff(int prefabID);
    static std::optional<std::vector<int>> GetAbilityAppendOnHitEff(int prefabID);

    // Shapes `eff` in place by the effect perks that target it and returns it.
    static Effect& ModifyEffect(Effect& eff);
    // The upgrade branches (0 to count - 1) that perks unlock for tower type `pID`.
    static std::vector<int> GetTowerUpgradeUnlockedList(int pID, int count);

    // Back to how a fresh program starts, cache included. For tests and tools.
    static void ResetStatic();
    // The per-battle terms and registrations back to neutral; the cache stays.
    static void ResetBattleTerms();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnTornDown() override;

  private:
    static PerkManager* Live();
    static void RebuildShapingLists();
    static void ApplyTypedGain(std::vector<float>& list, int typeMod,
                               const std::vector<int>& typeModList, float typeMul,
                               const std::vector<float>& typeMulList);
    engine::Routine StartSequence();
    void OnNewWave(int wave) {
        currentWaveNumber = wave;
    }
    bool IsUnavailable(int prefabID) const;
    void WriteCache();

    // Where each perk ID first sits in `perkList`: the stat queries look their perks up by ID
    // several times for every unit, every frame. Built for one state of the list (its storage
    // and length) and built again once the list is another.
    struct PerkIndex {
        const Perk* data = nullptr;
        const Perk* end = nullptr;
        std::vector<int> slotOfID;  // -1 where no perk has the ID
    };
    Perk* FindPerk(int prefabID);
    // Builds the index for the list as it is now; apart, so that a lookup in a current index
    // does no more than it needs.
    void IndexPerks();

    bool tornDown_ = false;  // a torn-down manager counts as none
    PerkIndex perkIndex_;
};
