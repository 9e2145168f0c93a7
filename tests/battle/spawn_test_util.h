/*
 * Gives the spawn tests a battle small enough to control in full. SpawnTest sets up the world, the
 * resource table and a scripted random source, and its helpers make paths, creep templates and the
 * spawner. A test makes its paths first, then the spawner, calls InitField and only then runs
 * frames. EventLog subscribes to the static events of Vornex and keeps what they report until it
 * is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/path.h"
#include "battle/field/spawn_manager.h"
#include "battle_test_util.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

namespace spawn_testing {

// Counts the battle's hub events once attached.
struct EventLog {
    std::vector<int> newWaves;
    std::vector<bool> gameOvers;
    std::vector<double> spawnTimes;
    int countDowns = 0;
    int enables = 0;
    engine::World* world = nullptr;

    // The events outlive the log, so each subscription must go or it would keep a dangling
    // pointer. A log that was never attached runs through here too.
    ~EventLog() {
        Vornex::onNewWaveE.Unsubscribe(this, &EventLog::OnNewWave);
        Vornex::onGameOverE.Unsubscribe(this, &EventLog::OnGameOver);
        Vornex::onNewUnitE.Unsubscribe(this, &EventLog::OnNewUnit);
        Vornex::onSpawnCountDownE.Unsubscribe(this, &EventLog::OnCountDown);
        Vornex::onEnableSpawnE.Unsubscribe(this, &EventLog::OnEnable);
    }
    void Attach(engine::World& w) {
        // Set before the subscriptions, since OnNewUnit reads the clock through it.
        world = &w;
        Vornex::onNewWaveE.Subscribe(this, &EventLog::OnNewWave);
        Vornex::onGameOverE.Subscribe(this, &EventLog::OnGameOver);
        Vornex::onNewUnitE.Subscribe(this, &EventLog::OnNewUnit);
        Vornex::onSpawnCountDownE.Subscribe(this, &EventLog::OnCountDown);
        Vornex::onEnableSpawnE.Subscribe(this, &EventLog::OnEnable);
    }
    void OnNewWave(int wave) { newWaves.push_back(wave); }
    void OnGameOver(bool won) { gameOvers.push_back(won); }
    void OnNewUnit(Unit*) { spawnTimes.push_back(world->Clock().gameTime); }
    void OnCountDown() { ++countDowns; }
    void OnEnable() { ++enables; }
};

// A battle with a state holder, resources of two kinds, a pool, a physics step of 0.02 s and a
// scripted random source answering 0.5 of every range unless told otherwise. Paths, creep
// templates and the spawner are made by the tests.
class SpawnTest : public battle_testing::BattleTest {
  protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        BattleTest::SetUp();
        // Written before RscManager is added, so the table exists when the manager needs it.
        WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Gem"}));
        World().SetFixedStep(kFrame);
        // Services owns the source; the member only points at it, so tests can script answers.
        random = &engine::Services::Set(std::make_unique<engine::ScriptedRandom>());
        random->SetFallbackUnit(0.5f);
        Add<RscManager>("RscManager");
        control = Add<GameControl>("GameControl");
    }

    // The paths in next must exist already, so a branching field is built from its end backwards.
    Path* MakePath(const std::string& name, const std::vector<glm::vec3>& points,
                   const std::vector<Path*>& next = {}) {
        std::vector<engine::Ref<engine::SceneObject>> waypoints;
        for (const glm::vec3& p : points) {
            engine::SceneObject* wp = World().CreateObject(name + "_wp");
            wp->SetPosition(p);
            waypoints.emplace_back(wp);
        }
        return AddConfigured<Path>(name, [&](Path& path) {
            path.waypointTList = waypoints;
            for (Path* n : next) path.nextPath.emplace_back(n);
        });
    }
    // The start-up steps of the battle state holder, once the paths exist.
    void InitField() {
        Path::Init();
        SpawnManager::Init();
    }

    // The template stays outside the world and templates_ owns it, so the returned pointer holds
    // for the whole test. The setup runs last and may overrule the defaults of 40 hp and speed 5.
    UnitCreep* CreepTemplate(const std::string& name,
                             const std::function<void(UnitCreep&)>& setup = {}) {
        auto object = std::make_unique<engine::SceneObject>(name);
        object->SetLayer(Vornex::GetLayerCreep());
        UnitCreep* creep = object->AddComponent<UnitCreep>();
        creep->statsList[0].hp = 40.0f;
        creep->statsList[0].speed = 5.0f;
        creep->pathOffsetMode = UnitCreep::_PathOffsetMode::None;
        if (setup) setup(*creep);
        templates_.push_back(std::move(object));
        return creep;
    }

    // A pooled copy started on `path` the way the spawner starts it.
    UnitCreep* Start(UnitCreep* prefab, Path* path, int wave = 0) {
        // The spawner's live list is not filled here; a test that needs the creep in it calls
        // AddActiveUnit.
        engine::SceneObject* object = ObjectPoolManager::Spawn(
            prefab->Owner(), path->GetSpawnPoint(), glm::quat(1, 0, 0, 0), -1.0f);
        UnitCreep* creep = object->GetComponent<UnitCreep>();
        creep->Init(wave, path, -1, -1, true, false, -1.0f, nullptr, nullptr);
        return creep;
    }

    SpawnManager* Spawner(const std::function<void(SpawnManager&)>& setup) {
        return AddConfigured<SpawnManager>("SpawnManager", setup);
    }

    void RunSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 / 0.02 that comes out just under 5 would
        // otherwise be cut to 4.
        World().RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
    }

    // Kills every creep the spawner holds, as a tower's hits would.
    void KillAll() {
        // A copy, because a destroyed creep leaves the live list during the loop.
        const auto list = SpawnManager::GetActiveUnitList();
        for (const auto& ref : list) {
            if (Unit* unit = ref.Get()) unit->Destroyed(true, true);
        }
    }

    engine::ScriptedRandom* random = nullptr;
    GameControl* control = nullptr;
    std::vector<std::unique_ptr<engine::SceneObject>> templates_;
};

}  // namespace spawn_testing
