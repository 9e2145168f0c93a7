#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/core/creep_db.h"
#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/tower_db.h"
#include "battle/field/build_platform.h"
#include "battle/field/road_collection.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;  // one physics step per frame, as a scripted battle runs
constexpr int kWaves = 20;
constexpr double kGiveUpAfter = 1800.0;  // game seconds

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
        ArmTheField();
        SpawnManager::Spawn();
    }
    ~Battle() {
        world.reset();
        engine::SoundPlayer::Install(nullptr);
        engine::StaticState::ResetAll();
    }

    void GenerateWaves() {
        SpawnManager* spawner = SpawnManager::instance.Get();
        SpawnGenerator& gen = spawner->generator;
        gen.genItemList.clear();
        int kind = 0;
        for (const auto& creep : Creep_DB::GetList(true)) {
            GenItem item(creep.Get());
            item.minWave = kind;  // a new kind joins every wave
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
    void ArmTheField() {
        GameControl::instance->life = 1 << 30;
        GameControl::instance->lifeCap = 1 << 30;
        std::vector<float> plenty{1e7f};
        RscManager::GainRsc(plenty, RscManager::_GainType::Generic);
        RoadCollection* roads = world->FindFirst<RoadCollection>();
        BuildPlatform* crossing =
            roads->GetRoad(0)->FindChild("Platforms/Crossing")->GetComponent<BuildPlatform>();
        const UnitTower* blaster = Tower_DB::GetPrefab(1);
        const UnitTower* missile = Tower_DB::GetPrefab(5);
        for (int node : {0, 10, 15, 25, 30}) TowerManager::BuildTower(*blaster, crossing, node);
        for (int node : {9, 14, 19, 24, 29}) TowerManager::BuildTower(*missile, crossing, node);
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

}  // namespace

BENCHMARK_MAIN();
