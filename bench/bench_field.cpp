// Route finding on build platforms: A* searches across open platforms with scattered
// obstacles, the whole re-route that one tower on the forked shipped road sets off, and the
// re-route of every creep crossing a large open platform when a tower lands on its route.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/core/tower_db.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/astar.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"
#include "battle/field/road.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace {

// The field benches build roads without the battle's design data: the tower types stay empty,
// as a road needs none to be laid out and routed.
void WithoutTowerTypes() {
    engine::StaticState::ResetAll();
    engine::Log::SetStderrEnabled(false);
    Tower_DB::instance = std::make_unique<Tower_DB>();
    engine::StaticState::Register(Tower_DB::kAssetName, &Tower_DB::ResetStatic);
}

// About one cell in eight of an n x n grid at the origin under an obstacle, kept clear along
// the border so that corner-to-corner routes always exist.
std::vector<glm::vec3> ScatteredObstacles(int cells) {
    std::vector<glm::vec3> centres;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 7);
    const float half = static_cast<float>(cells) * 0.5f;
    for (int r = 1; r + 1 < cells; ++r) {
        for (int c = 1; c + 1 < cells; ++c) {
            if (pick(random) != 0) continue;
            centres.emplace_back(static_cast<float>(c) + 0.5f - half, 0.2f,
                                 static_cast<float>(r) + 0.5f - half);
        }
    }
    return centres;
}

struct Platform {
    Platform(int cells, bool diagonal) {
        WithoutTowerTypes();
        world.CreateObject("AStar")->AddComponent<AStar>()->diagonalNeighbour = diagonal;
        for (const glm::vec3& centre : ScatteredObstacles(cells)) {
            engine::SceneObject* box = world.CreateObject("Obstacle");
            box->SetLayer(Vornex::GetLayerObstacle());
            box->SetPosition(centre);
            box->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
        }
        engine::SceneObject* object = world.CreateObject("Platform");
        object->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
        object->SetLocalScale({static_cast<float>(cells), static_cast<float>(cells), 1.0f});
        platform = object->AddComponent<BuildPlatform>();
        platform->Format(1.0f);
        end = cells * cells - 1;
    }
    ~Platform() { engine::StaticState::ResetAll(); }

    engine::World world;
    BuildPlatform* platform = nullptr;
    int end = 0;
};

// Corner to corner; arguments: cells along each side, diagonal neighbours. Items are searches.
void BM_AStar(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    Platform field(cells, state.range(1) != 0);
    size_t points = 0;
    for (auto _ : state) {
        std::vector<glm::vec3> route = field.platform->searchPath(0, field.end, -1, false);
        points = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    if (points == 0) state.SkipWithError("no route");
    state.SetItemsProcessed(state.iterations());
    state.counters["route_points"] = static_cast<double>(points);
    // Growth against the grid: n log n puts about log 4 more on each row's figure.
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * cells * cells,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AStar)->ArgsProduct({{16, 32, 64, 128}, {0, 1}});

// The forked road: a tower on the fork's route, then everything the frame after does for it
// (every section of the fork searched again, lengths, shortest next paths, distances). The
// tower's removal, which re-routes as well, is not timed.
void BM_RerouteAfterOneTower(benchmark::State& state) {
    WithoutTowerTypes();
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
    engine::StaticState::ResetAll();
}
BENCHMARK(BM_RerouteAfterOneTower);

// A 64 x 64 platform with scattered obstacles that one path crosses, straight from the middle of
// one side to the middle of the other or from corner to corner, and `creeps` creeps walking its
// route, spread evenly along it. A tower lands on the route a quarter of the way in; what is
// timed is the re-route of the frame after: the section searched again and every creep on it
// given its new route from where it stands.
struct OpenField {
    static constexpr int kCells = 64;

    OpenField(int creeps, bool cornerToCorner) {
        WithoutTowerTypes();
        world.CreateObject("AStar")->AddComponent<AStar>();
        RoadData road;
        road.name = "OpenField";
        road.file = "bench/OpenField";
        road.terrain.size = glm::vec2(100.0f);
        RoadPlatform field;
        field.name = "Field";
        field.columns = kCells;
        field.rows = kCells;
        field.walkable = true;
        road.platforms.push_back(field);
        RoadPath run;
        run.name = "Run";
        const float side = cornerToCorner ? 40.0f : 0.0f;
        run.waypoints = {{"", glm::vec3(-side, 0.0f, -40.0f)},
                         {"Field", glm::vec3(0.0f)},
                         {"", glm::vec3(side, 0.0f, 40.0f)}};
        road.paths.push_back(run);
        for (const glm::vec3& centre : ScatteredObstacles(kCells)) {
            RoadShape box;
            box.position = centre;
            box.size = glm::vec3(0.5f);
            road.obstacles.push_back(box);
        }
        BuildRoad(world, road)->SetActive(true);
        TowerManager::InitPlatform();
        Path::Init();
        platform = world.FindFirst<BuildPlatform>();
        path = world.FindFirst<Path>();

        const std::vector<glm::vec3> route = *path->GetWpSec(1).wpList;
        for (int i = 0; i < creeps; ++i) {
            const size_t at = 1 + static_cast<size_t>(i) * (route.size() - 2) /
                                      static_cast<size_t>(std::max(creeps - 1, 1));
            engine::SceneObject* object = world.CreateObject("Creep");
            object->SetLayer(Vornex::GetLayerCreep());
            object->SetPosition(glm::mix(route[at - 1], route[at], 0.4f));
            UnitCreep* creep = object->AddComponent<UnitCreep>();
            creep->Init(0, path, 1, static_cast<int>(at), false, false, -1.0f, nullptr, nullptr);
            creep->lastTargetPos = route[at - 1];
            creep->targetPos = route[at];
        }
        node = platform->GetNearestNode(route[route.size() / 4], 0)->ID;
        engine::SceneObject* object = world.CreateObject("Tower");
        object->SetLayer(Vornex::GetLayerTower());
        object->SetPosition(platform->GetNode(node)->pos);
        tower = object->AddComponent<UnitTower>();
        tower->isTurret = false;
    }
    ~OpenField() { engine::StaticState::ResetAll(); }

    // What the platform's one-frame-later sequence runs.
    void Reroute(UnitTower* changed) {
        for (const engine::Ref<Path>& p : platform->pathList) {
            p->UpdatePlatformPath(platform, changed);
        }
        Path::UpdateDistToEndOnAllPath();
    }

    engine::World world;
    BuildPlatform* platform = nullptr;
    Path* path = nullptr;
    UnitTower* tower = nullptr;
    int node = 0;
};

// Re-routes after the tower lands, each after the tower's removal was re-routed: answers kept
// from that re-route serve every search that did not read the tower's cell. With
// `forgetting`, the platform drops its kept answers before each timed re-route, as on the first
// tower of a battle or after the creeps have moved on.
void RerouteCreeps(benchmark::State& state, bool forgetting) {
    OpenField field(static_cast<int>(state.range(0)), state.range(1) != 0);
    const Route before = field.path->GetWpSec(1).wpList;
    for (auto _ : state) {
        state.PauseTiming();
        field.platform->BuildTower(field.node, field.tower, false);
        if (forgetting) field.platform->ForgetSearches();
        state.ResumeTiming();
        field.Reroute(field.tower);
        state.PauseTiming();
        if (field.path->GetWpSec(1).wpList == before) {
            state.SkipWithError("the tower did not re-route the field");
            break;
        }
        field.platform->RemoveTower(field.node, false);
        field.Reroute(nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["route_points"] = static_cast<double>(field.path->GetWpSec(1).wpList->size());
}

// Arguments: creeps, whether the path runs corner to corner. Items are creeps re-routed.
void BM_RerouteCreeps(benchmark::State& state) {
    RerouteCreeps(state, false);
}
BENCHMARK(BM_RerouteCreeps)->ArgsProduct({{10, 100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The same with nothing kept from the re-route before.
void BM_RerouteCreepsFirst(benchmark::State& state) {
    RerouteCreeps(state, true);
}
BENCHMARK(BM_RerouteCreepsFirst)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
