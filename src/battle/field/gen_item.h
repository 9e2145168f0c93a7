#pragma once

#include <vector>

#include "battle/core/unit_creep.h"
#include "battle/field/gen_attribute.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"

// One creep kind the wave generator may use: from which wave to which, how likely, how far
// apart its creeps come and how strong they are at each wave.
struct GenItem {
    int unitPrefabID = -1;
    engine::Ref<UnitCreep> prefab;
    bool enabled = true;
    int minWave = 0;
    int maxWave = -1;  // 0 or less: no upper limit
    GenAttribute attOdds;
    GenAttribute attInterval;
    bool enableHPOverride = true;
    bool enableSHOverride = true;
    bool enableSpeedOverride = true;
    bool enableRscOverride = true;
    GenAttribute attHP;
    GenAttribute attSH;
    GenAttribute attSpeed;
    std::vector<GenAttribute> attRscGain;

    GenItem() = default;
    // The kind of `unit`, with one reward attribute per resource kind.
    explicit GenItem(UnitCreep* unit);

    bool IsAvailable(int waveIdx) const;
    float GetOdds(int waveIdx) const { return attOdds.GetValue(waveIdx); }
    float GetInterval(int waveIdx) const { return attInterval.GetValue(waveIdx); }
    // -1 (the creep's own value) when the switch is off.
    float GetHP(int waveIdx) const;
    float GetSH(int waveIdx) const;
    float GetSpeed(int waveIdx) const;
    std::vector<int> GetRscGain(int waveIdx) const;
    void VerifyRsc(int count);
    void SetAllOverride(bool flag);

    void Visit(engine::FieldVisitor& v);
};
