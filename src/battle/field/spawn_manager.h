#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/unit_creep.h"
#include "battle/core/unit_grid.h"
#include "battle/field/gen_attribute.h"
#include "battle/field/path.h"
#include "battle/field/spawn_generator.h"
#include "battle/field/sub_wave.h"
#include "battle/field/wave.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

// The spawner of a battle: its waves and their count-downs, the making of each creep from the
// pool, the list of live creeps that range queries walk, the clearing of waves and the end of
// the battle when every wave is cleared. One per battle scene, reached through `instance`; a
// later one stays inert. The static operations need it, except where told.
class SpawnManager : public engine::Component {
    ENGINE_COMPONENT(SpawnManager)
  public:
    // When the count-down to the next wave starts: when a wave has finished spawning, when it
    // is cleared, or never (the player calls every wave).
    enum class _SpawnCDType { Spawned = 0, Cleared = 1, None = 2 };

    static engine::Ref<SpawnManager> instance;

    bool endlessMode = false;
    _SpawnCDType spawnCDType = _SpawnCDType::Spawned;
    bool skippable = true;
    bool genWaveOnStart = false;
    bool autoStart = false;
    float startTimer = 5.0f;
    std::vector<engine::Ref<Path>> pathList;
    std::vector<Wave> waveList;
    int currentWaveIdx = -1;
    float timeToNextWaveFull = 0.0f;
    float timeToNextWave = 0.0f;
    SpawnGenerator generator;
    std::vector<engine::Ref<Unit>> activeUnitList;
    int totalCreepCount = 0;
    GenAttribute overrideHP;
    GenAttribute overrideSH;
    GenAttribute overrideSpd;
    float overrideWaveSpacing = -1.0f;
    bool readyToSpawn = true;
    bool spawning = false;
    int subSpawning = 0;
    SubWave::_OverrideType overrideType = SubWave::_OverrideType::Multiplier;

    // Finds the spawner when none is registered, takes the spawn paths and numbers the waves.
    // Runs from the battle state holder's creation step, after the paths. Without a spawner it
    // does nothing.
    static void Init();
    static bool IsEndlessMode();
    static int GetTotalWaveCount();
    // 0 without a spawner.
    static int GetCurrentWaveIndex();
    static float GetTimeToNextWaveRatio();
    static float GetTimeToNextWave();
    static std::vector<engine::Ref<Unit>>& GetActiveUnitList();
    static void AddActiveUnit(Unit* unit);
    static void RemoveActiveUnit(Unit* unit);
    // Only with count-down mode None, no wave spawning and no creep alive; false without a
    // spawner.
    static bool IsBetweenWaves();
    // Live creeps of the target group (UnitTargetGroup) strictly closer than range plus their
    // radius, in live-list order; a new list.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* unit, float range, int tgtGroup = 0);
    static std::vector<Unit*> GetUnitsWithinRange(const glm::vec3& pos, float range,
                                                  int tgtGroup = 0);
    // The same into `found` (emptied first), whose room serves the next scan too; and whether
    // there is any such creep at all, without the list.
    static void GetUnitsWithinRange(const glm::vec3& pos, float range, int tgtGroup,
                                    std::vector<Unit*>& found);
    static bool AnyUnitWithinRange(const glm::vec3& pos, float range, int tgtGroup = 0);
    // The player's next-wave call.
    static void Spawn();
    // A creep made outside a group (sub-creeps, the game's special creeps).
    static void SubUnitSpawned(UnitCreep* creep);
    static void ClearCleanWaveFlag(int waveIdx);
    // A creep has left the battle: killed, or arrived at the end (`reachDest`).
    static void CreepDestroyed(UnitCreep* creep, bool reachDest);
    static bool OnFinalWave();

    engine::Routine StartSpawn(float duration);
    void SpawnNextWave();
    engine::Routine SpawnWave(int listIdx);
    engine::Routine SpawnSubWave(int listIdx, int subWaveIdx);
    UnitCreep* SpawnUnit(UnitCreep* creep, int waveIdx, Path* path, const SubWave& subWave);
    int GetListIndexFromWaveIndex(int waveIdx) const;
    void ReadyToSpawn();
    void StartSpawnCountDown(float duration);
    void SetTimeToNextWave(float value);
    void GenerateWave();
    void UpdateGeneratorUnitList() { generator.UpdateUnitList(); }
    bool IsOverrideMultiplier() const { return overrideType == SubWave::_OverrideType::Multiplier; }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnPhysicsStep() override;

  private:
    static SpawnManager* Live();
    // Whether this battle may generate waves: the galaxy runs give no level record and spawn
    // their own creeps.
    bool CanGenerate() const;
    Wave* WaveOf(int waveIdx);
    void OnWaveEmptied(Wave& wave);
    bool AllWavesCleared() const;
    void ApplyStrength(UnitCreep& creep, const SubWave& subWave) const;
    // The live list's spatial index, filed again whenever the two disagree in length.
    UnitGrid& Grid();

    bool inert_ = false;  // a duplicate spawner
    UnitGrid grid_;
    std::vector<Unit*> anyScratch_;
};
