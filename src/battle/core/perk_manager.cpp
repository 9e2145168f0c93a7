#include "battle/core/perk_manager.h"

#include "battle/core/effect.h"
#include "battle/core/rsc_manager.h"

engine::Ref<PerkManager> PerkManager::instance;

// No perk manager takes part in a battle yet, so each of these is the case without bought
// perks; the perk issue adds what bought perks do.
void PerkManager::ApplyRscGain(std::vector<float>&) {}
void PerkManager::ApplyRscGainCreepKilled(std::vector<float>&) {}
void PerkManager::ApplyRscGainWaveCleared(std::vector<float>&) {}
void PerkManager::ApplyRscGainRscTower(std::vector<float>&) {}
void PerkManager::GainRsc(int) {}
void PerkManager::CachedProgress() {}

#define NG_DEFINE_NEUTRAL_UNIT_QUERY(S)                  \
    float PerkManager::GetModUnit##S(int, float value) { \
        return value;                                    \
    }                                                    \
    float PerkManager::GetMulUnit##S(int, float value) { \
        return value;                                    \
    }
NG_PERK_UNIT_STATS(NG_DEFINE_NEUTRAL_UNIT_QUERY)
#undef NG_DEFINE_NEUTRAL_UNIT_QUERY

#define NG_DEFINE_NEUTRAL_ABILITY_QUERY(S)                  \
    float PerkManager::GetModAbility##S(int, float value) { \
        return value;                                       \
    }                                                       \
    float PerkManager::GetMulAbility##S(int, float value) { \
        return value;                                       \
    }
NG_PERK_ABILITY_STATS(NG_DEFINE_NEUTRAL_ABILITY_QUERY)
#undef NG_DEFINE_NEUTRAL_ABILITY_QUERY

float PerkManager::GetModAbilityUseLimit(int, float value) {
    return value;
}

std::vector<float> PerkManager::GetModUnitRscGain(int) {
    std::vector<float> list;
    return RscManager::MatchRscList(list, 0.0f);
}

std::vector<float> PerkManager::GetMulUnitRscGain(int) {
    std::vector<float> list;
    return RscManager::MatchRscList(list, 1.0f);
}

std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff_AOE(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff_Support(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff_Mine(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff_AOE(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff_Support(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff_Mine(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetAbilityOverrideOnHitEff(int) {
    return std::nullopt;
}
std::optional<std::vector<int>> PerkManager::GetAbilityAppendOnHitEff(int) {
    return std::nullopt;
}

Effect& PerkManager::ModifyEffect(Effect& eff) {
    return eff;
}
