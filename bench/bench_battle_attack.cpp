#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/core/game_control.h"
#include "battle/core/shoot_object.h"
#include "battle/core/unit_creep.h"
#include "battle/field/unit_tower.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/log.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kTowers = 200;
constexpr int kCreeps = 1000;

// 200 towers in a 20 x 10 grid over a 60 x 30 field and 1000 creeps spread across it, all
// fighting: every tower scans, aims and fires pooled shots at creeps that never die. One frame
// of the world is one physics step with the frame step of the shots after it.
struct Battle {
    explicit Battle(bool rescanEveryAttack) {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        world = std::make_unique<engine::World>();
        world->SetFixedStep(kStep);
        world->CreateObject("GameControl")->AddComponent<GameControl>();
        GameControl::StartGame();

        shot = std::make_unique<engine::SceneObject>("Bolt");
        ShootObject* bolt = shot->AddComponent<ShootObject>();
        bolt->straightProjectile = true;
        bolt->speed = 30.0f;

        for (int i = 0; i < kCreeps; ++i) {
            engine::SceneObject* object = world->CreateObject("Creep");
            object->SetActive(false);
            object->SetPosition(
                {static_cast<float>(i % 50) * 1.2f, 0, static_cast<float>(i / 50) * 1.5f});
            UnitCreep* creep = object->AddComponent<UnitCreep>();
            creep->statsList[0].hp = 1e9f;
            creep->hp = 1e9f;
            object->SetActive(true);
        }
        for (int i = 0; i < kTowers; ++i) {
            engine::SceneObject* object = world->CreateObject("Tower");
            object->SetActive(false);
            object->SetPosition({static_cast<float>(i % 20) * 3.0f + 0.6f, 0,
                                 static_cast<float>(i / 20) * 3.0f + 0.75f});
            UnitTower* tower = object->AddComponent<UnitTower>();
            tower->constructRemained = 0.0f;
            tower->shootObject = shot.get();
            tower->targetMode = static_cast<Unit::_TargetMode>(i % 4);
            tower->targetCountPerAttack = 1 + i % 3;
            tower->resetTargetOnAttack = rescanEveryAttack;
            Stats& stats = tower->statsList[0];
            stats.attackRange = 4.0f;
            stats.cooldown = rescanEveryAttack ? kStep : 0.5f;
            stats.damageMin = 1.0f;
            stats.damageMax = 3.0f;
            object->SetActive(true);
        }
        // Past the start-up frames, with the pools filled.
        world->RunFrames(100, kStep);
    }
    ~Battle() {
        world.reset();
        engine::StaticState::ResetAll();
    }

    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::SceneObject> shot;
};

void RunSteps(benchmark::State& state, bool rescanEveryAttack) {
    Battle battle(rescanEveryAttack);
    for (auto _ : state) battle.world->Step(kStep);
    // Items are physics steps: the time per iteration is the time per step.
    state.SetItemsProcessed(state.iterations());
}

// Towers keep their targets and fire on their cooldowns.
void BM_BattleAttackStep(benchmark::State& state) {
    RunSteps(state, false);
}
BENCHMARK(BM_BattleAttackStep)->Unit(benchmark::kMillisecond);

// Worst case: every tower drops and re-picks its targets and fires in every step.
void BM_BattleAttackStepRescanning(benchmark::State& state) {
    RunSteps(state, true);
}
BENCHMARK(BM_BattleAttackStepRescanning)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
