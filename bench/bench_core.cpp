// Cost of one frame of the engine core with many components and routines, the loads a battle
// puts on it (creeps, shots and effects each with their own per-frame work and timed sequences).

#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

// Measures how long a world step takes under three loads: components with a frame hook, routines
// parked on a long wait, and routines that resume every frame. Each benchmark fills a fresh world,
// takes one untimed step so that first-step work stays out of the figures, then times one step per
// iteration. Items are iterations times the load, so the rate speaks of single components or
// routines.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kObjects = 1000;

class Ticker : public engine::Component {
    ENGINE_COMPONENT(Ticker)
  public:
    int ticks = 0;

  protected:
    void OnFrame() override { ++ticks; }
};

// `count` components spread over kObjects objects, as units carry several each.
void AddTickers(engine::World& world, int count) {
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < kObjects; ++i) objects.push_back(world.CreateObject("unit"));
    // Dealt out round robin: a count of 10000 gives each of the 1000 units ten components.
    for (int i = 0; i < count; ++i) objects[i % kObjects]->AddComponent<Ticker>();
}

void BM_FrameWithComponents(benchmark::State& state) {
    engine::World world;
    AddTickers(world, static_cast<int>(state.range(0)));
    world.Step(kFrame);  // starts every component
    for (auto _ : state) world.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine WaitLong() {
    // At 1/60 s a step this wait needs about 6e10 steps, so the routine stays suspended for the
    // run and the steps show the cost of waiting alone.
    co_await engine::WaitSeconds{1.0e9f};
}

engine::Routine EveryFrame(int* resumes) {
    // Never finishes by itself; `resumes` must stay valid for as long as the world is stepped.
    while (true) {
        co_await engine::NextFrame{};
        ++*resumes;
    }
}

class RoutineOwner : public engine::Component {
    ENGINE_COMPONENT(RoutineOwner)
};

std::vector<RoutineOwner*> AddOwners(engine::World& world) {
    std::vector<RoutineOwner*> owners;
    for (int i = 0; i < kObjects; ++i) {
        owners.push_back(world.CreateObject("unit")->AddComponent<RoutineOwner>());
    }
    return owners;
}

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    engine::World world;
    auto owners = AddOwners(world);
    for (int i = 0; i < state.range(0); ++i) owners[i % kObjects]->StartRoutine(WaitLong());
    world.Step(kFrame);
    for (auto _ : state) world.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesResumingEveryFrame(benchmark::State& state) {
    engine::World world;
    auto owners = AddOwners(world);
    int resumes = 0;
    for (int i = 0; i < state.range(0); ++i) {
        owners[i % kObjects]->StartRoutine(EveryFrame(&resumes));
    }
    world.Step(kFrame);
    for (auto _ : state) world.Step(kFrame);
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutinesResumingEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
