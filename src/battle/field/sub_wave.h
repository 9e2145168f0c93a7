#pragma once

#include <vector>

#include "battle/core/unit_creep.h"
#include "battle/field/path.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"

// One creep group of a wave: copies of one creep template, started after a delay and spaced
// in time, with the strength the group gives them.
struct SubWave {
    // How the strength values apply: replacing the creep's values, or scaling its template's
    // level-0 values.
    enum class _OverrideType { Override = 0, Multiplier = 1 };

    engine::Ref<UnitCreep> prefab;  // none: the group is skipped
    float delay = 0.0f;             // seconds from the start of the wave to the first creep
    int spawnCount = 1;
    float spacing = 0.5f;    // seconds between two creeps
    engine::Ref<Path> path;  // none: a spawn path is drawn when the group starts
    float HP = -1.0f;        // 0 or less keeps the creep's own
    float SH = -1.0f;
    float speed = -1.0f;
    bool overrideRscGain = false;
    std::vector<int> rscGain;

    float GetSpawnDuration() const { return delay + spacing * static_cast<float>(spawnCount); }
    SubWave Clone() const { return *this; }

    void Visit(engine::FieldVisitor& v);
};
