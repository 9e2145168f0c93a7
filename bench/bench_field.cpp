// Route finding on build platforms: A* searches across open platforms with scattered
// obstacles, and the whole re-route that one tower on the largest shipped road sets off.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/battle_components.h"
#include "battle/core/vornex.h"
#include "battle/field/astar.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/road.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace {

// An n x n platform at the origin with about one cell in eight under an obstacle, kept clear
// along the border so that corner-to-corner routes always exist.
struct Platform {
    explicit Platform(int cells, bool diagonal) {
        engine::Log::SetStderrEnabled(false);
        world.CreateObject("AStar")->AddComponent<AStar>()->diagonalNeighbour = diagonal;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(0, 7);
        const float half = static_cast<float>(cells) * 0.5f;
        for (int r = 1; r + 1 < cells; ++r) {
            for (int c = 1; c + 1 < cells; ++c) {
                if (pick(random) != 0) continue;
                engine::SceneObject* box = world.CreateObject("Obstacle");
                box->SetLayer(Vornex::GetLayerObstacle());
                box->SetPosition({static_cast<float>(c) + 0.5f - half, 0.2f,
                                  static_cast<float>(r) + 0.5f - half});
                box->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
            }
        }
        engine::SceneObject* object = world.CreateObject("Platform");
        object->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
        object->SetLocalScale({static_cast<float>(cells), static_cast<float>(cells), 1.0f});
        platform = object->AddComponent<BuildPlatform>();
        platform->Format(1.0f);
        end = cells * cells - 1;
    }

    engine::World world;
    BuildPlatform* platform = nullptr;
    int end = 0;
};

void Search(benchmark::State& state, int cells, bool diagonal) {
    Platform field(cells, diagonal);
    size_t points = 0;
    for (auto _ : state) {
        std::vector<glm::vec3> route = field.platform->searchPath(0, field.end, -1, false);
        points = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    if (points == 0) state.SkipWithError("no route");
    state.SetItemsProcessed(state.iterations());
    state.counters["route_points"] = static_cast<double>(points);
}

void BM_AStar32(benchmark::State& state) {
    Search(state, 32, false);
}
void BM_AStar32Diagonal(benchmark::State& state) {
    Search(state, 32, true);
}
void BM_AStar64(benchmark::State& state) {
    Search(state, 64, false);
}
void BM_AStar64Diagonal(benchmark::State& state) {
    Search(state, 64, true);
}
BENCHMARK(BM_AStar32);
BENCHMARK(BM_AStar32Diagonal);
BENCHMARK(BM_AStar64);
BENCHMARK(BM_AStar64Diagonal);

// The forked road: a tower on the fork's route, then everything the frame after does for it
// (every section of the fork searched again, lengths, shortest next paths, distances). The
// tower's removal, which re-routes as well, is not timed.
void BM_RerouteAfterOneTower(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    // The tower manager reads the tower table as it is created, and the table names templates.
    RegisterBattleComponents(engine::ComponentRegistry::Global());
    engine::TemplateStore::Global().Clear();
    engine::TemplateStore::Global().LoadFolder();
    engine::World world;
    world.CreateObject("AStar")->AddComponent<AStar>();
    world.CreateObject("TowerManager")->AddComponent<TowerManager>();
    const auto road = engine::Assets::Load<RoadData>("roads/road_02");
    BuildRoad(world, *road)->SetActive(true);
    TowerManager::Init();
    Path::Init();
    BuildPlatform* fork = nullptr;
    for (BuildPlatform* platform : world.FindAll<BuildPlatform>()) {
        if (platform->Owner()->Name() == "Fork") fork = platform;
    }
    Path* approach = nullptr;
    for (Path* path : world.FindAll<Path>()) {
        if (path->Owner()->Name() == "Approach") approach = path;
    }
    if (fork == nullptr || approach == nullptr) {
        state.SkipWithError("road_02 has no Fork or Approach");
        return;
    }
    // A node on the route toward the shorter branch, next to the entry.
    const std::vector<glm::vec3>& route = *approach->GetWpSec(2).wpListList[1];
    const int node = fork->GetNearestNode(route[2], 0)->ID;
    engine::SceneObject* object = world.CreateObject("Tower");
    object->SetLayer(Vornex::GetLayerTower());
    object->SetPosition(fork->GetNode(node)->pos);
    UnitTower* tower = object->AddComponent<UnitTower>();
    tower->isTurret = false;
    world.Step(1.0f / 60.0f);
    const Route before = approach->GetWpSec(2).wpListList[1];

    for (auto _ : state) {
        state.PauseTiming();
        fork->BuildTower(node, tower, false);
        state.ResumeTiming();
        // What the platform's one-frame-later sequence runs.
        for (const engine::Ref<Path>& path : fork->pathList) path->UpdatePlatformPath(fork, tower);
        Path::UpdateDistToEndOnAllPath();
        state.PauseTiming();
        if (approach->GetWpSec(2).wpListList[1] == before) {
            state.SkipWithError("the tower did not re-route the fork");
            break;
        }
        fork->RemoveTower(node, false);
        for (const engine::Ref<Path>& path : fork->pathList) {
            path->UpdatePlatformPath(fork, nullptr);
        }
        Path::UpdateDistToEndOnAllPath();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RerouteAfterOneTower);

}  // namespace

BENCHMARK_MAIN();
