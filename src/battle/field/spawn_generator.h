#pragma once

#include <string>
#include <vector>

#include "battle/field/gen_attribute.h"
#include "battle/field/gen_item.h"
#include "battle/field/wave.h"
#include "engine/core/fields.h"

// The wave generator's settings and the making of a wave for a wave number: how many creeps
// and groups, which kinds by weight, their strength, what clearing pays and which spawn paths
// the groups take. Boss and mid-boss levels get boss waves at fixed numbers.
struct SpawnGenerator {
    GenAttribute attSubWaveCount;
    GenAttribute attTotalUnitCount;
    GenAttribute attLifeGainOnCleared;
    std::vector<GenAttribute> attRscGainOnCleared;
    GenAttribute attPerkRscGainOnCleared;
    GenAttribute attAbilityRscGainOnCleared;
    float waveIntervalMin = 5.0f;
    float waveIntervalMax = 10.0f;
    bool useAllPath = false;
    bool limitSubWaveCountToPath = true;
    bool similarSubWave = false;
    std::vector<GenItem> genItemList;
    bool init = false;

    // Sizes the reward lists to the resource kinds, once.
    void Init();
    Wave Generate(int waveIdx);
    Wave CreateBossWave(int waveIdx, int SpawnNum, float SpacingTime, bool IsBoss);
    // Index drawn by weight; -1 only when no weight is above 0. Weights of 0 or less are
    // never chosen.
    static int ChooseOption(const std::vector<float>& odds);
    // A uniform index below `count`.
    static int ChooseOption(int count);
    void UpdateUnitList();
    static void DebugDisplayList(const std::vector<float>& list, const std::string& text);

    void Visit(engine::FieldVisitor& v);

  private:
    bool BossWaveFor(int waveIdx, Wave& wave);
    void FillGains(Wave& wave, int waveIdx) const;
};
