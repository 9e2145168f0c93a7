/*
 * Runs the battle's waves from the call to the clearing. Spawn() or an expired countdown reaches
 * SpawnNextWave(), which starts the SpawnWave() routine; this starts a SpawnSubWave() routine per
 * group with a prefab, and those bring creeps in through SpawnUnit() and AddActiveUnit(). Creeps
 * leave through CreepDestroyed(), and when a fully spawned wave has none left, OnWaveEmptied()
 * clears it and prepares the next wave or ends the game. Each wave's activeUnitCount decides its
 * clearing, while activeUnitList and its grid serve the range queries across waves.
 */
#include "battle/field/spawn_manager.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "battle/core/audio_manager.h"
#include "battle/core/field_queries.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/path.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

engine::Ref<SpawnManager> SpawnManager::instance;

// A manager marked destroyed counts as absent even while instance still refers to it, so the
// static queries fall back to their empty answers.
SpawnManager* SpawnManager::Live() {
    SpawnManager* manager = instance.Get();
    if (manager == nullptr || manager->IsDestroyed()) return nullptr;
    return manager;
}

// ---- start-up --------------------------------------------------------------------------------

void SpawnManager::OnCreated() {
    // The first live manager stays the instance; a later one turns inert, and its start and
    // physics step then do nothing. A destroyed predecessor is no obstacle, because Live() ignores
    // it.
    if (Live() != nullptr && Live() != this) {
        engine::Log::Error("Error, there are multiple instance of SpawnManager in the scene");
        inert_ = true;
        return;
    }
    instance = this;
    activeUnitList.clear();
    grid_.Clear();
}

void SpawnManager::Init() {
    if (Live() == nullptr) {
        engine::World* world = engine::World::Current();
        if (world == nullptr) return;
        SpawnManager* found = world->FindFirst<SpawnManager>();
        if (found == nullptr || found->inert_) return;
        instance = found;
    }
    SpawnManager* manager = Live();
    manager->pathList.clear();
    for (Path* path : Path::GetAllStartingPath()) manager->pathList.emplace_back(path);
    // Creeps are spawned with this number and WaveOf() looks their wave up by it, so in a fixed
    // list it must equal the list index.
    for (size_t i = 0; i < manager->waveList.size(); ++i) {
        manager->waveList[i].waveIdx = static_cast<int>(i);
    }
}

bool SpawnManager::CanGenerate() const {
    const MyGameControl* control = MyGameControl::instance.Get();
    return control == nullptr || control->_levelInfo.has_value();
}

void SpawnManager::OnStarted() {
    if (inert_) return;
    if (endlessMode) {
        // Two waves are ready at the start and SpawnNextWave() adds one more per call, so the list
        // stays ahead of the current wave.
        if (CanGenerate()) waveList = {generator.Generate(0), generator.Generate(1)};
    } else if (genWaveOnStart && CanGenerate()) {
        std::vector<Wave> generated;
        generated.reserve(waveList.size());
        for (size_t i = 0; i < waveList.size(); ++i) {
            generated.push_back(generator.Generate(static_cast<int>(i)));
        }
        waveList = std::move(generated);
    }
    for (Wave& wave : waveList) wave.activeUnitCount = 0;
    if (autoStart) StartRoutine(StartSpawn(startTimer));
}

engine::Routine SpawnManager::StartSpawn(float duration) {
    co_await engine::WaitSeconds{duration};
    // The first wave may already have been called during the wait; this timer must not call
    // another.
    if (!GameControl::HasGameStarted()) Spawn();
}

void SpawnManager::GenerateWave() {
    engine::Log::Info("GenerateWave_________________");
    for (size_t i = 0; i < waveList.size(); ++i) {
        waveList[i] = generator.Generate(static_cast<int>(i));
    }
}

// ---- queries ---------------------------------------------------------------------------------

bool SpawnManager::IsEndlessMode() {
    SpawnManager* m = Live();
    return m != nullptr && m->endlessMode;
}

int SpawnManager::GetTotalWaveCount() {
    SpawnManager* m = Live();
    return m != nullptr ? static_cast<int>(m->waveList.size()) : 0;
}

int SpawnManager::GetCurrentWaveIndex() {
    SpawnManager* m = Live();
    return m != nullptr ? m->currentWaveIdx : 0;
}

// A countdown of 10 seconds with 2.5 left gives 0.25. After SetTimeToNextWave(-1) both values are
// -1 and the ratio is 1.
float SpawnManager::GetTimeToNextWaveRatio() {
    SpawnManager* m = Live();
    return m != nullptr ? m->timeToNextWave / m->timeToNextWaveFull : 0.0f;
}

float SpawnManager::GetTimeToNextWave() {
    SpawnManager* m = Live();
    return m != nullptr ? m->timeToNextWave : 0.0f;
}

std::vector<engine::Ref<Unit>>& SpawnManager::GetActiveUnitList() {
    static std::vector<engine::Ref<Unit>> none;
    SpawnManager* m = Live();
    if (m == nullptr) {
        none.clear();
        return none;
    }
    return m->activeUnitList;
}

void SpawnManager::AddActiveUnit(Unit* unit) {
    if (SpawnManager* m = Live(); m != nullptr && unit != nullptr) {
        // Grid() goes first so that the grid has followed the list as it was; then the same single
        // change is made to both.
        m->Grid();
        m->activeUnitList.emplace_back(unit);
        m->grid_.Add(unit);
    }
}

void SpawnManager::RemoveActiveUnit(Unit* unit) {
    SpawnManager* m = Live();
    if (m == nullptr) return;
    auto& list = m->activeUnitList;
    auto it = std::find_if(list.begin(), list.end(),
                           [unit](const engine::Ref<Unit>& ref) { return ref.Get() == unit; });
    if (it == list.end()) return;
    m->Grid();
    list.erase(it);
    m->grid_.Remove(unit);
}

UnitGrid& SpawnManager::Grid() {
    grid_.Follow(activeUnitList);
    return grid_;
}

bool SpawnManager::IsBetweenWaves() {
    SpawnManager* m = Live();
    return m != nullptr && m->spawnCDType == _SpawnCDType::None && !m->spawning &&
           m->activeUnitList.empty();
}

std::vector<Unit*> SpawnManager::GetUnitsWithinRange(const Unit* unit, float range, int tgtGroup) {
    if (unit == nullptr) return {};
    return GetUnitsWithinRange(unit->GetPos(), range, tgtGroup);
}

namespace {

bool InGroup(const Unit& creep, UnitTargetGroup group) {
    if (group == UnitTargetGroup::Ground) return !creep.IsFlying();
    if (group == UnitTargetGroup::Air) return creep.IsFlying();
    return true;
}

bool InReach(const Unit& creep, const glm::vec3& pos, float range) {
    // The creep's radius extends the reach: range 5 and radius 0.5 include a creep at 5.4 but not
    // one at 5.5.
    return glm::distance(creep.GetPos(), pos) < range + creep.GetRadius();
}

// Visits the live creeps of the group strictly closer to `pos` than `range` plus their radius,
// in live-list order, until `take` answers false: the plain scan the grid stands in for.
template <class Take>
void ForEachUnitWithinRange(const std::vector<engine::Ref<Unit>>& live, const glm::vec3& pos,
                            float range, int tgtGroup, Take take) {
    const auto group = static_cast<UnitTargetGroup>(tgtGroup);
    for (const engine::Ref<Unit>& ref : live) {
        Unit* creep = ref.Get();
        if (creep == nullptr || !InGroup(*creep, group)) continue;
        if (InReach(*creep, pos, range) && !take(creep)) return;
    }
}

}  // namespace

std::vector<Unit*> SpawnManager::GetUnitsWithinRange(const glm::vec3& pos, float range,
                                                     int tgtGroup) {
    std::vector<Unit*> found;
    GetUnitsWithinRange(pos, range, tgtGroup, found);
    return found;
}

void SpawnManager::GetUnitsWithinRange(const glm::vec3& pos, float range, int tgtGroup,
                                       std::vector<Unit*>& found) {
    // Emptied before the manager is looked up, so a reused vector never keeps old results.
    found.clear();
    SpawnManager* m = Live();
    if (m == nullptr) return;
    const auto group = static_cast<UnitTargetGroup>(tgtGroup);
    const auto accept = [&](const Unit* creep) {
        return InGroup(*creep, group) && InReach(*creep, pos, range);
    };
    // On a false answer the grid did not serve the query, and the plain scan applies the same two
    // tests.
    if (m->Grid().Query(pos, range, true, accept, found)) return;
    ForEachUnitWithinRange(m->activeUnitList, pos, range, tgtGroup, [&found](Unit* creep) {
        found.push_back(creep);
        return true;
    });
}

bool SpawnManager::AnyUnitWithinRange(const glm::vec3& pos, float range, int tgtGroup) {
    SpawnManager* m = Live();
    if (m == nullptr) return false;
    const auto group = static_cast<UnitTargetGroup>(tgtGroup);
    const auto accept = [&](const Unit* creep) {
        return InGroup(*creep, group) && InReach(*creep, pos, range);
    };
    std::vector<Unit*>& found = m->anyScratch_;
    if (m->Grid().Query(pos, range, false, accept, found)) return !found.empty();
    bool any = false;
    ForEachUnitWithinRange(m->activeUnitList, pos, range, tgtGroup, [&any](Unit*) {
        any = true;
        return false;
    });
    return any;
}

bool SpawnManager::OnFinalWave() {
    SpawnManager* m = Live();
    return m != nullptr && m->currentWaveIdx >= static_cast<int>(m->waveList.size()) - 1;
}

// In endless mode the number is searched for rather than used as an index, and an unknown number
// falls back to entry 0.
int SpawnManager::GetListIndexFromWaveIndex(int waveIdx) const {
    if (!endlessMode) return waveIdx;
    for (size_t i = 0; i < waveList.size(); ++i) {
        if (waveList[i].waveIdx == waveIdx) return static_cast<int>(i);
    }
    return 0;
}

// The pointer goes into waveList, so it must not be kept across a call that appends a wave.
Wave* SpawnManager::WaveOf(int waveIdx) {
    const int idx = GetListIndexFromWaveIndex(waveIdx);
    if (idx < 0 || idx >= static_cast<int>(waveList.size())) return nullptr;
    return &waveList[static_cast<size_t>(idx)];
}

// ---- calling waves ---------------------------------------------------------------------------

void SpawnManager::Spawn() {
    SpawnManager* m = Live();
    if (m == nullptr || GameControl::IsGameOver() || !m->readyToSpawn) return;
    // Before the game has started, countdown type and skippable are not asked. Later, a manager
    // without a countdown waits for an empty field, and one with a countdown can be called early
    // only if it is skippable.
    if (!GameControl::HasGameStarted()) {
        m->SpawnNextWave();
    } else if (m->spawnCDType == _SpawnCDType::None) {
        if (m->activeUnitList.empty()) m->SpawnNextWave();
    } else if (m->skippable) {
        m->SpawnNextWave();
    }
}

void SpawnManager::SpawnNextWave() {
    if (!GameControl::HasGameStarted()) GameControl::StartGame();
    if (spawning) return;
    // A fixed list is never called past its end.
    if (!endlessMode && currentWaveIdx + 1 >= static_cast<int>(waveList.size())) return;
    // Closes the gate for Spawn() until ReadyToSpawn() opens it again. The -1 set next stops a
    // running countdown, since OnPhysicsStep() ignores values of 0 or less.
    readyToSpawn = false;
    SetTimeToNextWave(-1.0f);
    currentWaveIdx += 1;
    int listIdx = currentWaveIdx;
    if (endlessMode) {
        // When the index has just become 0, wave 2 is appended behind waves 0 and 1.
        waveList.push_back(generator.Generate(currentWaveIdx + 2));
        listIdx = GetListIndexFromWaveIndex(currentWaveIdx);
    }
    StartRoutine(SpawnWave(listIdx));
    Vornex::OnNewWave(currentWaveIdx + 1);
    AudioManager::OnNewWave();
}

void SpawnManager::ReadyToSpawn() {
    readyToSpawn = true;
    Vornex::OnEnableSpawn();
}

void SpawnManager::StartSpawnCountDown(float duration) {
    SetTimeToNextWave(duration);
    Vornex::OnSpawnCountDown();
}

void SpawnManager::SetTimeToNextWave(float value) {
    timeToNextWaveFull = value;
    timeToNextWave = value;
}

// Waves are reached by list index, never by reference: endless mode appends to the list while
// a wave is spawning.
engine::Routine SpawnManager::SpawnWave(int listIdx) {
    spawning = true;
    const size_t w = static_cast<size_t>(listIdx);
    if (waveList[w].IsBossWave) engine::Log::Info("Spawning Boss Wave");
    // Counts the groups still at work. It is set before the first one starts, as each lowers it
    // when done; a group without a prefab is taken off in the loop because no routine will do it.
    subSpawning = static_cast<int>(waveList[w].subWaveList.size());
    for (size_t i = 0; i < waveList[w].subWaveList.size(); ++i) {
        if (!waveList[w].subWaveList[i].prefab) {
            subSpawning -= 1;
            engine::Log::Warning("Prefab for sub-wave is unassigned");
            continue;
        }
        StartRoutine(SpawnSubWave(listIdx, static_cast<int>(i)));
    }
    // Marked spawned in a frame after its last creep appeared, never within the call.
    do {
        co_await engine::NextFrame{};
    } while (subSpawning > 0);
    waveList[w].spawned = true;
    // Its creeps may all have gone before this look; the wave is cleared now, or the battle
    // could never end.
    if (waveList[w].CheckClear()) OnWaveEmptied(waveList[w]);
    // With the Spawned type the next countdown begins once the wave is fully out, not when its
    // creeps are gone; OnWaveEmptied() therefore starts none for that type.
    if (spawnCDType == _SpawnCDType::Spawned && !OnFinalWave() && !GameControl::IsGameOver()) {
        StartSpawnCountDown(waveList[w].timeToNextWave);
        if (skippable) ReadyToSpawn();
    }
    // Cleared last: SpawnNextWave() refuses while this is set, so no second wave can overwrite
    // subSpawning while the loop above still waits on it.
    spawning = false;
}

engine::Routine SpawnManager::SpawnSubWave(int listIdx, int subWaveIdx) {
    const size_t w = static_cast<size_t>(listIdx);
    const size_t s = static_cast<size_t>(subWaveIdx);
    const float delay = waveList[w].subWaveList[s].delay;
    if (delay > 0.0f) co_await engine::WaitSeconds{delay};
    if (!waveList[w].subWaveList[s].path && !pathList.empty()) {
        const int drawn = engine::Services::Random().Range(0, static_cast<int>(pathList.size()));
        // Drawn once and stored, so the whole group takes one path.
        waveList[w].subWaveList[s].path = pathList[static_cast<size_t>(drawn)];
    }
    const int count = waveList[w].subWaveList[s].spawnCount;
    for (int k = 0; k < count; ++k) {
        const SubWave& sub = waveList[w].subWaveList[s];
        UnitCreep* creep = SpawnUnit(sub.prefab.Get(), waveList[w].waveIdx, sub.path.Get(), sub);
        // A failed spawn still uses up its turn but is not counted, or the wave would wait for a
        // creep that never leaves.
        if (creep != nullptr) {
            AddActiveUnit(creep);
            waveList[w].activeUnitCount += 1;
        }
        const float spacing = waveList[w].subWaveList[s].spacing;
        // No wait follows the last creep: 3 creeps with spacing 2 appear at 0, 2 and 4 seconds
        // after the delay, and the group is done at 4. Spacing 0 brings them out without a pause.
        if (k < count - 1 && spacing > 0.0f) co_await engine::WaitSeconds{spacing};
    }
    subSpawning -= 1;
}

void SpawnManager::ApplyStrength(UnitCreep& creep, const SubWave& sub) const {
    const bool mul = overrideType == SubWave::_OverrideType::Multiplier;
    // The first stats entry is the base for the multipliers, so statsList must not be empty.
    const Stats& base = creep.statsList.front();
    auto value = [mul](float v, float levelZero) {
        // For an HP of 2 and a base of 100, Multiplier gives 200 and otherwise 2 is used as it
        // stands. Values of 0 or below are passed on as -1 in either case.
        if (v <= 0.0f) return -1.0f;
        return mul ? v * levelZero : v;
    };
    creep.SetHP(value(sub.HP, base.hp));
    creep.SetSH(value(sub.SH, base.sh));
    creep.SetSpeed(value(sub.speed, base.speed));
    if (!sub.overrideRscGain) {
        // Multiplier mode needs nothing here, as SpawnUnit() has just reset the gain.
        if (!mul) creep.SetRscGainOnDestroy(std::nullopt);
        return;
    }
    if (!mul) {
        creep.SetRscGainOnDestroy(sub.rscGain);
        return;
    }
    // Only kinds present in both lists get an entry: gains 5 and 2 with the single factor 3 become
    // just 15.
    std::vector<int> gains(std::min(creep.rscGainOnDestroyed.size(), sub.rscGain.size()));
    for (size_t i = 0; i < gains.size(); ++i)
        gains[i] = creep.rscGainOnDestroyed[i] * sub.rscGain[i];
    creep.SetRscGainOnDestroy(gains);
}

UnitCreep* SpawnManager::SpawnUnit(UnitCreep* prefab, int waveIdx, Path* path,
                                   const SubWave& subWave) {
    if (prefab == nullptr || prefab->Owner() == nullptr) return nullptr;
    if (path == nullptr) {
        engine::Log::Warning("No spawn path for sub-wave");
        return nullptr;
    }
    engine::SceneObject* obj = ObjectPoolManager::Spawn(prefab->Owner(), path->GetSpawnPoint(),
                                                        glm::quat(1.0f, 0.0f, 0.0f, 0.0f), -1.0f);
    if (obj == nullptr) return nullptr;
    UnitCreep* creep = obj->GetComponent<UnitCreep>();
    if (creep == nullptr) return nullptr;
    // A pooled copy may carry a previous group's values.
    creep->ResetHP();
    creep->ResetSH();
    creep->ResetSpeed();
    creep->ResetRscGainOnDestroy();
    // Must follow the resets, which would otherwise undo the group's values.
    ApplyStrength(*creep, subWave);
    creep->Init(waveIdx, path, -1, -1, true, false, -1.0f, nullptr, nullptr);
    totalCreepCount += 1;
    creep->instanceID = totalCreepCount;
    return creep;
}

// ---- creeps leaving --------------------------------------------------------------------------

void SpawnManager::SubUnitSpawned(UnitCreep* creep) {
    SpawnManager* m = Live();
    if (m == nullptr || creep == nullptr) return;
    AddActiveUnit(creep);
    m->totalCreepCount += 1;
    creep->instanceID = m->totalCreepCount;
    Wave* wave = m->WaveOf(creep->waveIdx);
    if (wave == nullptr) return;
    if (wave->cleared) engine::Log::Warning("Spawning subwave for cleared wave?");
    // Keeps the wave open for this creep too. If the last counted creep of a spawned wave is
    // reported gone first, the wave is already cleared when this is reached.
    wave->activeUnitCount += 1;
}

void SpawnManager::ClearCleanWaveFlag(int waveIdx) {
    SpawnManager* m = Live();
    if (m == nullptr) return;
    if (Wave* wave = m->WaveOf(waveIdx)) wave->clean = false;
}

void SpawnManager::CreepDestroyed(UnitCreep* creep, bool reachDest) {
    SpawnManager* m = Live();
    if (m == nullptr || creep == nullptr) return;
    // Taken off the list first, so that code reached from OnWaveEmptied() already sees the field
    // without it.
    RemoveActiveUnit(creep);
    Wave* wave = m->WaveOf(creep->waveIdx);
    if (wave == nullptr) return;
    if (reachDest) wave->clean = false;
    wave->activeUnitCount -= 1;
    // spawned is needed as well: if the first creep dies before the second appears, the count is 0
    // though the wave is not over.
    if (wave->spawned && wave->activeUnitCount < 1) m->OnWaveEmptied(*wave);
}

bool SpawnManager::AllWavesCleared() const {
    return std::all_of(waveList.begin(), waveList.end(), [](const Wave& w) { return w.cleared; });
}

void SpawnManager::OnWaveEmptied(Wave& wave) {
    // Both SpawnWave() and CreepDestroyed() can arrive here, and this check keeps a wave from
    // being cleared twice.
    if (wave.cleared) {
        engine::Log::Warning("Error? Wave already cleared?");
        return;
    }
    AudioManager::OnWaveCleared();
    wave.Cleared();
    if (endlessMode || !OnFinalWave()) {
        if (spawnCDType == _SpawnCDType::None) {
            ReadyToSpawn();
        } else if (spawnCDType == _SpawnCDType::Cleared) {
            if (skippable) ReadyToSpawn();
            StartSpawnCountDown(wave.timeToNextWave);
        }
    } else if (AllWavesCleared()) {
        // Waves can overlap: if the last of 3 empties while the second still has creeps, the game
        // goes on until that one is cleared too. Endless mode takes the branch above and never
        // ends the game here.
        GameControl::EndGame();
    }
}

void SpawnManager::OnPhysicsStep() {
    if (inert_ || spawnCDType == _SpawnCDType::None || GameControl::IsGameOver()) return;
    // A value of 0 or less means no countdown is running; SpawnNextWave() leaves -1 when it calls
    // a wave.
    if (timeToNextWave <= 0.0f) return;
    timeToNextWave -= GetWorld()->Clock().fixedDeltaTime;
    if (timeToNextWave <= 0.0f) SpawnNextWave();
}

// Running state such as currentWaveIdx, spawning and the active list is not visited.
void SpawnManager::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "endlessMode", endlessMode);
    Field(v, "spawnCDType", spawnCDType);
    Field(v, "skippable", skippable);
    Field(v, "genWaveOnStart", genWaveOnStart);
    Field(v, "autoStart", autoStart);
    Field(v, "startTimer", startTimer);
    Field(v, "waveList", waveList);
    Field(v, "generator", generator);
    Field(v, "overrideHP", overrideHP);
    Field(v, "overrideSH", overrideSH);
    Field(v, "overrideSpd", overrideSpd);
    Field(v, "overrideWaveSpacing", overrideWaveSpacing);
    Field(v, "overrideType", overrideType);
}
