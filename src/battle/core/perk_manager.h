#pragma once

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

struct Effect;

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

// The in-battle perk tree. The perk records, purchases and stat terms come with their own
// issue; the battle scene holds no perk manager yet. What the other managers call is here, with
// the behaviour a battle without bought perks has: every term is neutral and perk points go
// nowhere.
class PerkManager : public engine::Component {
    ENGINE_COMPONENT(PerkManager)
  public:
    static engine::Ref<PerkManager> instance;

    // Gain shaping by where a gain comes from: perk modifiers added, then multipliers applied,
    // in place. Without a perk manager the list is left as it is.
    static void ApplyRscGain(std::vector<float>& list);
    static void ApplyRscGainCreepKilled(std::vector<float>& list);
    static void ApplyRscGainWaveCleared(std::vector<float>& list);
    static void ApplyRscGainRscTower(std::vector<float>& list);

    // Perk points won in a battle; nothing without a perk manager.
    static void GainRsc(int value);
    // Stores the perk progress that carries over to the next battle; nothing to store without
    // a perk manager.
    static void CachedProgress();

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
    static std::vector<float> GetModUnitRscGain(int prefabID);
    static std::vector<float> GetMulUnitRscGain(int prefabID);

    // On-hit effect identifiers from perks. An override list replaces the unit's (or
    // ability's) own list; an append list follows it. None when no perk gives one.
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
};
