#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "battle/battle_scene.h"
#include "battle/core/creep_db.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/tower_db.h"
#include "battle/core/unit_creep.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/road_collection.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/static_state.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/platform/app_host.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NG_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define NG_CALLGRIND_TOGGLE() ((void)0)
#endif

// Every allocation of the process is counted, so a bench can report how many a step makes.
// (The compiler cannot see that the replaced new and delete below pair malloc with free.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kStep = 1.0f / 60.0f;  // one physics step per frame, as a scripted battle runs
constexpr int kWaves = 20;
constexpr double kGiveUpAfter = 1800.0;  // game seconds

// Twenty waves made by the wave generator from every creep kind, a new kind joining each wave.
void GenerateWaves() {
    SpawnManager* spawner = SpawnManager::instance.Get();
    SpawnGenerator& gen = spawner->generator;
    gen.genItemList.clear();
    int kind = 0;
    for (const auto& creep : Creep_DB::GetList(true)) {
        GenItem item(creep.Get());
        item.minWave = kind;
        item.attHP = GenAttribute();
        item.attHP.startValue = 1.0f;
        item.attHP.incrementRate = 0.08f;
        item.attSH = item.attHP;
        item.enableSpeedOverride = false;
        item.enableRscOverride = false;
        item.attInterval.startValue = 0.8f;
        item.attInterval.incrementRate = 0.0f;
        gen.genItemList.push_back(item);
        ++kind;
    }
    gen.attSubWaveCount.startValue = 1.0f;
    gen.attSubWaveCount.incrementRate = 0.0f;
    gen.attTotalUnitCount.startValue = 8.0f;
    gen.attTotalUnitCount.incrementRate = 2.0f;
    gen.waveIntervalMin = 8.0f;
    gen.waveIntervalMax = 8.0f;
    spawner->waveList.clear();
    for (int i = 0; i < kWaves; ++i) spawner->waveList.push_back(gen.Generate(i));
}

// Two columns of blasters and missile batteries along the crossing, paid from a stock
// that cannot run out.
void ArmTheField(engine::World& world) {
    GameControl::instance->life = 1 << 30;
    GameControl::instance->lifeCap = 1 << 30;
    std::vector<float> plenty{1e7f};
    RscManager::GainRsc(plenty, RscManager::_GainType::Generic);
    RoadCollection* roads = world.FindFirst<RoadCollection>();
    BuildPlatform* crossing =
        roads->GetRoad(0)->FindChild("Platforms/Crossing")->GetComponent<BuildPlatform>();
    const UnitTower* blaster = Tower_DB::GetPrefab(1);
    const UnitTower* missile = Tower_DB::GetPrefab(5);
    for (int node : {0, 10, 15, 25, 30}) TowerManager::BuildTower(*blaster, crossing, node);
    for (int node : {9, 14, 19, 24, 29}) TowerManager::BuildTower(*missile, crossing, node);
}

// A whole battle in the shipped battle scene on the straight road: twenty waves made by the
// wave generator from every creep kind, a line of towers on the crossing, and lives enough
// that leaks never end it early. One frame of the world is one physics step.
struct Battle {
    Battle() {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        engine::Services::SeedRandom(11);
        sound = engine::SoundPlayer::CreateSilent();
        engine::SoundPlayer::Install(sound.get());
        world = std::make_unique<engine::World>();
        world->SetFixedStep(kStep);
        RegisterBattleScene(*world, 0);
        engine::TemplateStore::Global().Clear();
        engine::TemplateStore::Global().LoadFolder();
        world->LoadScene(kBattleSceneName);
        world->Step(kStep);
        GenerateWaves();
        ArmTheField(*world);
        SpawnManager::Spawn();
    }
    ~Battle() {
        world.reset();
        engine::SoundPlayer::Install(nullptr);
        engine::StaticState::ResetAll();
    }

    bool Running() const {
        return !GameControl::IsGameOver() && world->Clock().gameTime < kGiveUpAfter;
    }

    std::unique_ptr<engine::SoundPlayer> sound;
    std::unique_ptr<engine::World> world;
};

// Game seconds simulated per real second over the whole battle, and the cost of a step at the
// battle's peak creep count (the mean over the steps with at least 90% of the peak).
void BM_GeneratedBattle(benchmark::State& state) {
    double gameSeconds = 0.0;
    double peakStepSeconds = 0.0;
    size_t peakCreeps = 0;
    int battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<Battle>();
        state.ResumeTiming();
        std::vector<std::pair<size_t, double>> steps;
        const double start = battle->world->Clock().gameTime;
        while (battle->Running()) {
            const auto before = std::chrono::steady_clock::now();
            battle->world->Step(kStep);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - before;
            steps.emplace_back(SpawnManager::GetActiveUnitList().size(), took.count());
        }
        state.PauseTiming();
        gameSeconds += battle->world->Clock().gameTime - start;
        battle.reset();
        size_t peak = 0;
        for (const auto& step : steps) peak = std::max(peak, step.first);
        double sum = 0.0;
        int count = 0;
        for (const auto& step : steps) {
            if (step.first * 10 < peak * 9) continue;
            sum += step.second;
            ++count;
        }
        peakCreeps = std::max(peakCreeps, peak);
        peakStepSeconds += count > 0 ? sum / count : 0.0;
        ++battles;
        state.ResumeTiming();
    }
    state.counters["game_s_per_real_s"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_battle"] = gameSeconds / std::max(battles, 1);
    state.counters["peak_creeps"] = static_cast<double>(peakCreeps);
    state.counters["step_us_at_peak"] = peakStepSeconds / std::max(battles, 1) * 1e6;
}
BENCHMARK(BM_GeneratedBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- in the game's own host --------------------------------------------------------------

// The game set up exactly as the executable sets it up for a headless run (components, scenes,
// design data, services, the host with its interface, tween and sound systems), on the battle
// scene of the straight road. Frames go through the host as the game's own loop runs them.
struct HostedBattle {
    HostedBattle() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        options.headless = true;
        options.seed = 11;
        options.dataDir = (std::filesystem::temp_directory_path() /
                           ("ng_bench_battle_" + std::to_string(getpid())))
                              .string();
        session = std::make_unique<app::GameSession>(options);
        session->Open();
        World().SetFixedStep(kStep);
        RegisterBattleScene(World(), 0);
        World().LoadScene(kBattleSceneName);
        session->Host().RunFrame();
    }
    ~HostedBattle() {
        World().Quit();
        session.reset();
        std::error_code error;
        std::filesystem::remove_all(options.dataDir, error);
        engine::StaticState::ResetAll();
    }
    engine::World& World() { return session->World(); }
    bool Frame() { return session->Host().RunFrame(); }

    app::Options options;
    std::unique_ptr<app::GameSession> session;
};

// The generated twenty-wave battle of BM_GeneratedBattle, played through the game's host.
void BM_GeneratedBattleInHost(benchmark::State& state) {
    double gameSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<HostedBattle>();
        GenerateWaves();
        ArmTheField(battle->World());
        SpawnManager::Spawn();
        const double start = battle->World().Clock().gameTime;
        state.ResumeTiming();
        while (!GameControl::IsGameOver() && battle->World().Clock().gameTime < kGiveUpAfter) {
            battle->Frame();
        }
        state.PauseTiming();
        gameSeconds += battle->World().Clock().gameTime - start;
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_real_s"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeneratedBattleInHost)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times each frame up to the end of its input phase: the physics steps and every system's input
// handling (the interface's hit tests among them), as this bench has always reported it.
class StepTimer : public engine::FrameSystem {
  public:
    void FrameStarts() { frameStart_ = std::chrono::steady_clock::now(); }
    void OnInputPhase(engine::World&) override {
        lastStep_ = std::chrono::steady_clock::now() - frameStart_;
    }
    double LastStepSeconds() const { return lastStep_.count(); }
    std::chrono::steady_clock::time_point FrameStart() const { return frameStart_; }

  private:
    std::chrono::steady_clock::time_point frameStart_;
    std::chrono::duration<double> lastStep_{0.0};
};

// Notes the end of each physics step, from a routine resumed after the step's hooks: the
// physics steps alone, without the input phase that follows them.
class PhysicsClock : public engine::Component {
    ENGINE_COMPONENT(PhysicsClock)
  public:
    std::chrono::steady_clock::time_point lastStepEnd;
    uint64_t allocationsAtStepEnd = 0;
    // While set, callgrind collects from each frame's start to the end of its physics steps.
    bool instrumented = false;

  protected:
    void OnStarted() override { StartRoutine(Watch()); }

  private:
    engine::Routine Watch() {
        for (;;) {
            co_await engine::NextPhysicsStep{};
            if (instrumented) NG_CALLGRIND_TOGGLE();
            lastStepEnd = std::chrono::steady_clock::now();
            allocationsAtStepEnd = allocations.load(std::memory_order_relaxed);
        }
    }
};

// The straight road crowded: `creeps` creeps of every kind that spawns no others, spread along
// its path and never killed (they are put back on the road as they reach its end), and 200
// towers of every kind on the road's platforms and on strips beside the path.
struct CrowdedBattle : HostedBattle {
    static constexpr int kTowers = 200;

    explicit CrowdedBattle(int creepCount) : creeps(creepCount) {
        GameControl::instance->life = 1 << 30;
        GameControl::instance->lifeCap = 1 << 30;
        std::vector<float> plenty{1e7f};
        RscManager::GainRsc(plenty, RscManager::_GainType::Generic);
        auto timing = std::make_unique<StepTimer>();
        timer = timing.get();
        World().AddSystem(std::move(timing));
        physicsClock = World().CreateObject("PhysicsClock")->AddComponent<PhysicsClock>();
        path = World().FindFirst<Path>();
        BuildTowers();
        for (const auto& creep : Creep_DB::GetList(true)) {
            if (creep && !creep->IsSpawner()) kinds.push_back(creep.Get());
        }
        SpawnManager::Spawn();  // the battle has started; its own waves are not called again
        TopUp();
        for (int i = 0; i < 600; ++i) Step();  // towers built, pools filled
    }

    // Strips of cells on both sides of the path, then the road's own platforms beside it.
    void BuildTowers() {
        std::vector<BuildPlatform*> platforms;
        for (float x : {-3.0f, 3.0f, -9.5f, 9.5f}) {
            for (float z : {-10.0f, 10.0f}) {
                engine::SceneObject* strip = World().CreateObject("Strip");
                strip->SetPosition({x, 0.0f, z});
                strip->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
                strip->SetLocalScale({std::abs(x) > 5.0f ? 2.0f : 1.0f, 12.0f, 1.0f});
                BuildPlatform* platform = strip->AddComponent<BuildPlatform>();
                TowerManager::FormatPlatform(*platform);
                platforms.push_back(platform);
            }
        }
        for (BuildPlatform* platform : World().FindAll<BuildPlatform>()) {
            if (!platform->walkable && platform->Owner()->Name() != "Strip") {
                platforms.push_back(platform);
            }
        }
        std::vector<const UnitTower*> types;
        for (const auto& tower : Tower_DB::GetList(true)) {
            if (tower && !tower->hideInInspector) types.push_back(tower.Get());
        }
        int built = 0;
        for (BuildPlatform* platform : platforms) {
            for (int node = 0; node < platform->NodeCount() && built < kTowers; ++node) {
                const UnitTower* type = types[static_cast<size_t>(built) % types.size()];
                if (TowerManager::BuildTower(*type, platform, node, false) != nullptr) ++built;
            }
        }
        towers = built;
    }

    // Brings the road back to `creeps` live creeps, each somewhere along the crossing's route
    // or past it.
    void TopUp() {
        const std::vector<glm::vec3> crossing = *path->GetWP(1);
        const glm::vec3 end = path->GetWP(2)->front();
        while (static_cast<int>(SpawnManager::GetActiveUnitList().size()) < creeps) {
            const UnitCreep& kind = *kinds[placed % kinds.size()];
            engine::SceneObject* object = ObjectPoolManager::Spawn(
                kind.Owner(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            UnitCreep* creep = object->GetComponent<UnitCreep>();
            creep->statsList[0].hp = 1e12f;
            std::uniform_real_distribution<float> along(0.0f, 1.0f);
            const size_t at = 1 + random() % crossing.size();
            if (at < crossing.size()) {
                object->SetPosition(glm::mix(crossing[at - 1], crossing[at], along(random)));
                creep->Init(0, path, 1, static_cast<int>(at), false, false, -1.0f, nullptr,
                            nullptr);
            } else {
                object->SetPosition(glm::mix(crossing.back(), end, along(random)));
                creep->Init(0, path, 2, 0, false, false, -1.0f, nullptr, nullptr);
            }
            SpawnManager::SubUnitSpawned(creep);
            ++placed;
        }
    }

    void Step() {
        allocationsAtStart = allocations.load(std::memory_order_relaxed);
        if (physicsClock->instrumented) NG_CALLGRIND_TOGGLE();
        timer->FrameStarts();
        Frame();
    }
    uint64_t PhysicsAllocations() const {
        return physicsClock->allocationsAtStepEnd - allocationsAtStart;
    }

    int creeps;
    int towers = 0;
    size_t placed = 0;
    uint64_t allocationsAtStart = 0;
    Path* path = nullptr;
    StepTimer* timer = nullptr;
    PhysicsClock* physicsClock = nullptr;
    std::vector<const UnitCreep*> kinds;
    std::mt19937 random{5};
};

// One frame of the crowded battle (one physics step and everything after it); arguments:
// creeps. The step's own share is reported apart.
void BM_BattleAtScale(benchmark::State& state) {
    CrowdedBattle battle(static_cast<int>(state.range(0)));
    double stepSeconds = 0.0;
    double physicsSeconds = 0.0;
    double creeps = 0.0;
    double physicsAllocations = 0.0;
    for (auto _ : state) {
        battle.Step();
        state.PauseTiming();
        physicsAllocations += static_cast<double>(battle.PhysicsAllocations());
        stepSeconds += battle.timer->LastStepSeconds();
        const std::chrono::duration<double> physics =
            battle.physicsClock->lastStepEnd - battle.timer->FrameStart();
        physicsSeconds += std::max(physics.count(), 0.0);
        creeps += static_cast<double>(SpawnManager::GetActiveUnitList().size());
        battle.TopUp();
        state.ResumeTiming();
    }
    const double frames =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["step_ms"] = stepSeconds / frames * 1e3;
    state.counters["physics_ms"] = physicsSeconds / frames * 1e3;
    state.counters["physics_allocs"] = physicsAllocations / frames;
    state.counters["creeps"] = creeps / frames;
    state.counters["towers"] = battle.towers;
}
BENCHMARK(BM_BattleAtScale)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// `--callgrind-steps=N CREEPS`: the crowded battle with CREEPS creeps, then N frames of it with
// callgrind collecting (run under `valgrind --tool=callgrind --collect-atstart=no`) from each
// frame's start to the end of its physics steps; divide the collected instructions by N.
int CountPhysicsSteps(int steps, int creepCount) {
    CrowdedBattle battle(creepCount);
    battle.physicsClock->instrumented = true;
    uint64_t physicsAllocations = 0;
    for (int i = 0; i < steps; ++i) {
        battle.Step();
        physicsAllocations += battle.PhysicsAllocations();
        battle.TopUp();
    }
    battle.physicsClock->instrumented = false;
    std::printf("instrumented %d physics steps with %d creeps, %.1f allocations a step\n", steps,
                creepCount, static_cast<double>(physicsAllocations) / std::max(steps, 1));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kCount = "--callgrind-steps=";
    if (argc >= 2 && std::strncmp(argv[1], kCount, std::strlen(kCount)) == 0) {
        const int steps = std::atoi(argv[1] + std::strlen(kCount));
        return CountPhysicsSteps(steps, argc >= 3 ? std::atoi(argv[2]) : 1000);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
