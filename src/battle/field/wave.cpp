/*
 * Pays the player when a wave is cleared, adds up how long its creep groups take to spawn, and
 * hands the set-up values of waves and groups to a field visitor. Lives, perk points and ability
 * points come from the wave's own figures, the lives and ability points after the perk manager has
 * adjusted them.
 */
#include "battle/field/wave.h"

#include "battle/core/ability_manager.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/unit_creep.h"
#include "battle/field/path.h"

void SubWave::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Field(v, "prefab", prefab);
    Field(v, "delay", delay);
    Field(v, "spawnCount", spawnCount);
    Field(v, "spacing", spacing);
    Field(v, "path", path);
    Field(v, "HP", HP);
    Field(v, "SH", SH);
    Field(v, "speed", speed);
    Field(v, "overrideRscGain", overrideRscGain);
    Field(v, "rscGain", rscGain);
}

// Each call pays in full, so it must run once per wave.
void Wave::Cleared() {
    cleared = true;
    GameControl::GainLife(PerkManager::GetLifeGainOnWaveCleared(lifeGainOnCleared));
    std::vector<float> gains = rscGainOnCleared;
    RscManager::GainRsc(gains, RscManager::_GainType::WaveCleared);
    PerkManager::GainRsc(perkRscGainOnCleared);
    AbilityManager::GainRsc(PerkManager::GetAbRscGainOnWaveCleared(abilityRscGainOnCleared));
    // Perks count waves from one: index 0 is reported as wave 1.
    PerkManager::WaveCleared(waveIdx + 1);
}

// A sum, not the longest group: groups of 4 and 6 seconds give 10, and no groups give 0.
float Wave::GetSpawnDuration() const {
    float total = 0.0f;
    for (const SubWave& sub : subWaveList) total += sub.GetSpawnDuration();
    return total;
}

void Wave::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Field(v, "waveIdx", waveIdx);
    Field(v, "subWaveList", subWaveList);
    Field(v, "timeToNextWave", timeToNextWave);
    Field(v, "IsBossWave", IsBossWave);
    Field(v, "rscGainOnCleared", rscGainOnCleared);
    Field(v, "perkRscGainOnCleared", perkRscGainOnCleared);
    Field(v, "abilityRscGainOnCleared", abilityRscGainOnCleared);
    Field(v, "lifeGainOnCleared", lifeGainOnCleared);
}
