/*
 * Makes the Wave for a zero-based wave number from weighted creep kinds and per-wave attributes.
 * Generate() sizes the resource lists through Init(), gives way to a fixed boss wave if the level
 * has one at that number, and otherwise collects the eligible kinds, fills the clearing rewards,
 * builds the groups one by one and last shares the creep total among them. Kinds and weighted
 * paths are drawn by ChooseOption(), which returns an index into the list it was given.
 */
#include "battle/field/spawn_generator.h"

#include <algorithm>

#include "battle/core/creep_db.h"
#include "battle/core/rounding.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/unit_creep.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/path.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

namespace {

// item is an index in genItemList. The weight is asked for once per wave, so the groups of a wave
// are drawn with the same odds.
struct Eligible {
    size_t item;
    float weight;
};

engine::RandomSource& Rand() {
    return engine::Services::Random();
}

}  // namespace

// Runs once, since init stays set. Reward attributes are appended or cut until there is one per
// resource kind; a negative count is taken as 0.
void SpawnGenerator::Init() {
    if (init) return;
    init = true;
    const size_t count = static_cast<size_t>(std::max(RscManager::GetResourceCount(), 0));
    while (attRscGainOnCleared.size() < count) attRscGainOnCleared.emplace_back(true);
    if (attRscGainOnCleared.size() > count) attRscGainOnCleared.resize(count);
    for (GenItem& item : genItemList) item.VerifyRsc(static_cast<int>(count));
}

int SpawnGenerator::ChooseOption(const std::vector<float>& odds) {
    // Weights of 0 or less count as 0, so a spread that drives a weight below 0 can neither
    // pull the sums down nor be picked.
    float total = 0.0f;
    for (float w : odds) total += std::max(w, 0.0f);
    if (odds.empty() || total <= 0.0f) return -1;
    // With odds 2, 0, 3 the total is 5: r = 1 gives index 0 and r = 2 gives index 2, because the
    // running sum must exceed r and the zero weight is skipped.
    const float r = Rand().Range(0.0f, total);
    float running = 0.0f;
    int lastPositive = -1;
    for (size_t i = 0; i < odds.size(); ++i) {
        if (odds[i] <= 0.0f) continue;
        running += odds[i];
        lastPositive = static_cast<int>(i);
        if (running > r) return lastPositive;
    }
    // r equal to the total: the first index with a weight.
    for (size_t i = 0; i < odds.size(); ++i) {
        if (odds[i] > 0.0f) return static_cast<int>(i);
    }
    return lastPositive;
}

int SpawnGenerator::ChooseOption(int count) {
    return count > 0 ? Rand().Range(0, count) : -1;
}

// wave is written only when the answer is true. IsBoss is tested first, so a level with both flags
// gets bosses at 14 and 19 and still a mid-boss at 9, while a level with only IsMidBoss gets two
// and three mid-bosses at 14 and 19.
bool SpawnGenerator::BossWaveFor(int waveIdx, Wave& wave) {
    MyGameControl* control = MyGameControl::instance.Get();
    if (control == nullptr || !control->_levelInfo) return false;
    const CampainLevelInfo& level = *control->_levelInfo;
    if (level.IsBoss && (waveIdx == 14 || waveIdx == 19)) {
        wave =
            waveIdx == 14 ? CreateBossWave(14, 1, 3.0f, true) : CreateBossWave(19, 2, 5.0f, true);
        return true;
    }
    if (level.IsMidBoss && waveIdx == 9) {
        wave = CreateBossWave(9, 1, 3.0f, false);
        return true;
    }
    if (!level.IsBoss && level.IsMidBoss && (waveIdx == 14 || waveIdx == 19)) {
        wave =
            waveIdx == 14 ? CreateBossWave(14, 2, 5.0f, false) : CreateBossWave(19, 3, 5.0f, false);
        return true;
    }
    return false;
}

Wave SpawnGenerator::CreateBossWave(int waveIdx, int SpawnNum, float SpacingTime, bool IsBoss) {
    Wave wave(waveIdx);
    wave.subWaveList.clear();
    SubWave sub;
    MyGameControl* control = MyGameControl::instance.Get();
    if (control != nullptr) {
        const MyEnemyManager* enemies = control->_EnemyManager.Get();
        // Without level info the id is -1, fails the range check below and leaves the prefab
        // unset; SpawnManager skips such a group with a warning.
        const int id = control->_levelInfo
                           ? (IsBoss ? control->_levelInfo->BossID : control->_levelInfo->MidBossID)
                           : -1;
        if (enemies != nullptr) {
            const auto& list = IsBoss ? enemies->AllBoss : enemies->AllMidBoss;
            if (id >= 0 && id < static_cast<int>(list.size()))
                sub.prefab = list[static_cast<size_t>(id)];
        }
        const float w = static_cast<float>(waveIdx);
        // Half the level value is added per wave number: LevelHP 100 at wave 14 gives 100 + 100 *
        // 0.5 * 14 = 800.
        sub.HP = control->LevelHP + control->LevelHP * 0.5f * w;
        sub.SH = control->LevelSH + control->LevelSH * 0.5f * w;
    }
    wave.IsBossWave = IsBoss;
    sub.delay = 0.0f;
    sub.spawnCount = SpawnNum;
    sub.spacing = SpacingTime;
    sub.speed = -1.0f;
    wave.subWaveList.push_back(sub);
    wave.timeToNextWave = 10.0f;
    return wave;
}

// Relies on Init() having given attRscGainOnCleared one entry per resource kind. Boss waves return
// before this runs, so their rewards stay as the Wave constructor left them.
void SpawnGenerator::FillGains(Wave& wave, int waveIdx) const {
    wave.timeToNextWave = Rand().Range(waveIntervalMin, waveIntervalMax);
    wave.lifeGainOnCleared = attLifeGainOnCleared.GetValueInt(waveIdx);
    wave.rscGainOnCleared.clear();
    for (const GenAttribute& att : attRscGainOnCleared) {
        wave.rscGainOnCleared.push_back(static_cast<float>(att.GetValueInt(waveIdx)));
    }
    wave.perkRscGainOnCleared = attPerkRscGainOnCleared.GetValueInt(waveIdx);
    wave.abilityRscGainOnCleared = attAbilityRscGainOnCleared.GetValueInt(waveIdx);
}

Wave SpawnGenerator::Generate(int waveIdx) {
    Init();
    Wave boss;
    if (BossWaveFor(waveIdx, boss)) return boss;

    Wave wave(waveIdx);
    const std::string prefix = "Error generating wave-" + std::to_string(waveIdx);
    if (genItemList.empty()) {
        engine::Log::Warning(prefix + ", there's no unit information");
        return wave;
    }
    const int total = std::max(1, attTotalUnitCount.GetValueInt(waveIdx));
    // At most one group per creep: 8 groups for 5 creeps become 5.
    int count = std::min(attSubWaveCount.GetValueInt(waveIdx), total);

    std::vector<Eligible> eligible;
    for (size_t i = 0; i < genItemList.size(); ++i) {
        if (genItemList[i].IsAvailable(waveIdx)) {
            eligible.push_back({i, genItemList[i].GetOdds(waveIdx)});
        }
    }
    std::vector<float> odds;
    // Same order as eligible, so a drawn index maps back through it: with items 0 and 2 eligible,
    // choice 1 means item 2.
    for (const Eligible& e : eligible) odds.push_back(e.weight);
    // A kind whose second draw came out at 0 or below is not eligible after all.
    if (eligible.empty() ||
        std::none_of(odds.begin(), odds.end(), [](float w) { return w > 0.0f; })) {
        engine::Log::Warning(prefix + ", no unit is eligible");
        return wave;
    }

    FillGains(wave, waveIdx);
    wave.subWaveList.clear();

    const std::vector<Path*> paths = Path::GetAllStartingPath();
    const int pathCount = static_cast<int>(paths.size());
    // The turn is advanced before it is used, so with 3 paths a start of 2 gives paths 0, 1, 2.
    int turn = pathCount > 0 ? Rand().Range(0, pathCount) : 0;
    std::vector<float> pathWeights(paths.size(), 1.0f);
    if (limitSubWaveCountToPath) count = std::min(count, pathCount);

    std::vector<float> notedWeights;
    float weightSum = 0.0f;
    for (int i = 0; i < count; ++i) {
        SubWave sub;
        float noted = 0.0f;
        if (i > 0 && similarSubWave) {
            const SubWave& first = wave.subWaveList.front();
            sub = first;
            // The first group already has its path; clearing it lets this copy take its own below.
            sub.path.Clear();
        } else {
            const int choice = ChooseOption(odds);
            const GenItem& item = genItemList[eligible[static_cast<size_t>(choice)].item];
            sub.prefab = item.prefab;
            sub.delay = i == 0 ? 0.0f : Rand().Range(0.0f, 5.0f);
            sub.spacing = item.GetInterval(waveIdx);
            if (count == 1) {
                sub.spawnCount = total;
            } else if (similarSubWave) {
                // Whole division drops the rest: 10 creeps in 3 groups gives 3 each, 9 in all.
                sub.spawnCount = total / count;
            } else {
                // Only noted here, because the shares need the sum over all groups; the counts are
                // set after the loop.
                noted = odds[static_cast<size_t>(choice)];
                weightSum += noted;
            }
            sub.HP = item.GetHP(waveIdx);
            sub.SH = item.GetSH(waveIdx);
            sub.speed = item.GetSpeed(waveIdx);
            sub.overrideRscGain = item.enableRscOverride;
            if (sub.overrideRscGain) sub.rscGain = item.GetRscGain(waveIdx);
        }
        if (pathCount > 0) {
            if (useAllPath && count >= pathCount) {
                turn = (turn + 1) % pathCount;
                sub.path = paths[static_cast<size_t>(turn)];
            } else {
                const int drawn = ChooseOption(pathWeights);
                sub.path = paths[static_cast<size_t>(drawn)];
                // A used path stays possible but less likely: of two paths, the one just taken has
                // 0.25 / 1.25, a 20 percent chance, at the next draw.
                pathWeights[static_cast<size_t>(drawn)] *= 0.25f;
            }
        }
        notedWeights.push_back(noted);
        wave.subWaveList.push_back(sub);
    }

    if (!similarSubWave && count > 1 && weightSum > 0.0f) {
        for (size_t i = 0; i < wave.subWaveList.size(); ++i) {
            // For 10 creeps and weights 1, 1, 2 the shares are 2.5, 2.5 and 5, rounded to 2, 2 and
            // 5. The sum can differ from the total, and a tiny share still gives one creep.
            const float share = notedWeights[i] / weightSum * static_cast<float>(total);
            wave.subWaveList[i].spawnCount = std::max(1, RoundHalfToEven(share));
        }
    }
    return wave;
}

// Follows the creep database: kinds already listed keep their settings by prefab ID, new ones get
// a fresh item, and items whose kind is gone from the database drop out.
void SpawnGenerator::UpdateUnitList() {
    std::vector<GenItem> rebuilt;
    for (const engine::Ref<UnitCreep>& creep : Creep_DB::GetList(true)) {
        if (!creep) continue;
        auto same = std::find_if(genItemList.begin(), genItemList.end(), [&](const GenItem& it) {
            return it.unitPrefabID == creep->prefabID;
        });
        rebuilt.push_back(same != genItemList.end() ? *same : GenItem(creep.Get()));
    }
    genItemList = std::move(rebuilt);
}

void SpawnGenerator::DebugDisplayList(const std::vector<float>& list, const std::string& text) {
    std::string line = text;
    for (float value : list) line += std::to_string(value) + "  ";
    engine::Log::Info(line);
}

// init is not visited, so the visitor does not see whether the lists have been sized.
void SpawnGenerator::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Field(v, "attSubWaveCount", attSubWaveCount);
    Field(v, "attTotalUnitCount", attTotalUnitCount);
    Field(v, "attLifeGainOnCleared", attLifeGainOnCleared);
    Field(v, "attRscGainOnCleared", attRscGainOnCleared);
    Field(v, "attPerkRscGainOnCleared", attPerkRscGainOnCleared);
    Field(v, "attAbilityRscGainOnCleared", attAbilityRscGainOnCleared);
    Field(v, "waveIntervalMin", waveIntervalMin);
    Field(v, "waveIntervalMax", waveIntervalMax);
    Field(v, "useAllPath", useAllPath);
    Field(v, "limitSubWaveCountToPath", limitSubWaveCountToPath);
    Field(v, "similarSubWave", similarSubWave);
    Field(v, "genItemList", genItemList);
}
