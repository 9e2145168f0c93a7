#pragma once

#include <vector>

#include "battle/field/sub_wave.h"
#include "engine/core/fields.h"

// One wave of a battle: its creep groups, the count-down it starts, its live creep count and
// what clearing it pays.
struct Wave {
    int waveIdx = -1;
    std::vector<SubWave> subWaveList{SubWave{}};
    float timeToNextWave = 5.0f;
    int activeUnitCount = 0;
    bool spawned = false;  // every group has finished spawning
    bool cleared = false;  // cleared and paid
    bool clean = true;     // no creep of the wave reached the end
    bool IsBossWave = false;
    std::vector<float> rscGainOnCleared;
    int perkRscGainOnCleared = 0;
    int abilityRscGainOnCleared = 0;
    int lifeGainOnCleared = 0;

    Wave() = default;
    explicit Wave(int idx) : waveIdx(idx) {}

    // Marks the wave cleared and pays lives, resources, perk and ability points.
    void Cleared();
    bool IsCleared() const { return cleared; }
    bool CheckClear() const { return spawned && activeUnitCount < 1; }
    float GetSpawnDuration() const;
    Wave Clone() const { return *this; }

    void Visit(engine::FieldVisitor& v);
};
