#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/core/game_control.h"
#include "battle/core/unit_creep.h"
#include "battle/field/path.h"
#include "battle/field/spawn_manager.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWalkers = 1000;
constexpr int kFunctionCreeps = 50;

// 1000 creeps walking a zig-zag loop of 40 corners on lanes, and 50 more that each either
// support the creeps around them or pulse for towers (there are none, so they look again every
// 0.1 s). One frame of the world is one physics step.
struct Field {
    Field() {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        world = std::make_unique<engine::World>();
        world->SetFixedStep(kStep);
        GameControl* control = world->CreateObject("GameControl")->AddComponent<GameControl>();
        control->life = 1 << 30;
        engine::SceneObject* pathObject = world->CreateObject("Loop");
        pathObject->SetActive(false);
        Path* path = pathObject->AddComponent<Path>();
        for (int i = 0; i < 40; ++i) {
            engine::SceneObject* wp = world->CreateObject("wp");
            wp->SetPosition({static_cast<float>(i) * 4.0f, 0.0f, (i % 2) * 6.0f});
            path->waypointTList.emplace_back(wp);
        }
        path->loop = true;
        path->warpToStart = true;
        path->dynamicOffset = 0.4f;
        path->IsSetOffset = true;
        pathObject->SetActive(true);
        world->CreateObject("SpawnManager")->AddComponent<SpawnManager>();
        Path::Init();
        SpawnManager::Init();
        GameControl::StartGame();

        for (int i = 0; i < kWalkers + kFunctionCreeps; ++i) {
            engine::SceneObject* object = world->CreateObject("Creep");
            object->SetActive(false);
            UnitCreep* creep = object->AddComponent<UnitCreep>();
            creep->statsList[0].hp = 1e9f;
            creep->statsList[0].speed = 2.0f + static_cast<float>(i % 7) * 0.3f;
            if (i >= kWalkers) {
                creep->isSupport = i % 2 == 0;
                creep->isAOE = i % 2 == 1;
            }
            object->SetActive(true);
            creep->Init(0, path, -1, -1, true, false, -1.0f, nullptr, nullptr);
            SpawnManager::SubUnitSpawned(creep);
        }
        world->RunFrames(100, kStep);
    }
    ~Field() {
        world.reset();
        engine::StaticState::ResetAll();
    }

    std::unique_ptr<engine::World> world;
};

void BM_CreepWalkStep(benchmark::State& state) {
    Field field;
    for (auto _ : state) field.world->Step(kStep);
    // Items are physics steps: the time per iteration is the time per step.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreepWalkStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
