// Physics queries against a battlefield-sized scene: 5,000 boxes and spheres scattered over a
// 200 x 200 area, the way towers, creeps, obstacles and platforms fill a level.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {
namespace {

// Times ray, line and sphere queries, first against colliders that stand still and then with some
// of them moved before each query. Each benchmark builds its own Field, and the query inputs are
// drawn from fixed seeds before the timed loop, so random number work for them is not measured.
// The loops walk through the 1024 prepared inputs and wrap round, which spreads the timing over
// many places instead of one. The moving benchmarks share MoveTenth, whose own cost is timed
// separately for comparison.
constexpr int kColliders = 5000;
constexpr float kHalfArea = 100.0f;
constexpr int kQueries = 1024;
constexpr int kTowerLayer = 28;
constexpr int kCreepLayer = 27;
constexpr int kObstacleLayer = 26;

struct Field {
    explicit Field(bool withGround) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The layer goes by i % 4 and the shape by i % 2, so the two are tied: tower and obstacle
        // layers hold only boxes, the creep layer and layer 0 only spheres, 1250 colliders in
        // each.
        const int layers[] = {kTowerLayer, kCreepLayer, kObstacleLayer, 0};
        for (int i = 0; i < kColliders; ++i) {
            SceneObject* object = world.CreateObject("collider");
            object->SetLayer(layers[i % 4]);
            object->SetPose({across(random), 3.0f * unit(random), across(random)},
                            Euler(0.0f, 360.0f * unit(random), 0.0f));
            if (i % 2 == 0) {
                auto* box = object->AddComponent<BoxCollider>();
                // Edges run from 0.5 to 3 units; the spheres below get radii from 0.3 to 1.5.
                box->SetSize({0.5f + 2.5f * unit(random), 0.5f + 2.5f * unit(random),
                              0.5f + 2.5f * unit(random)});
            } else {
                object->AddComponent<SphereCollider>()->SetRadius(0.3f + 1.2f * unit(random));
            }
            // The ground is left out of this list, so MoveTenth shifts scattered colliders only.
            objects.push_back(object);
        }
        if (withGround) world.CreateObject("ground")->AddComponent<TerrainCollider>();
        world.Physics().OverlapSphere({0, 0, 0}, 1.0f);  // builds the grid before timing
    }

    World world;
    std::vector<SceneObject*> objects;
};

// A camera 40 units up looking down at a random point of the field, as a tap on the screen.
std::vector<Ray> CameraRays() {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
    std::vector<Ray> rays;
    for (int i = 0; i < kQueries; ++i) {
        // The eye stays within 50 units of the centre in x and between -80 and 20 in z, set back
        // by 30 so that views tend to slant forward.
        glm::vec3 eye(across(random) * 0.5f, 40.0f, across(random) * 0.5f - 30.0f);
        glm::vec3 target(across(random), 0.0f, across(random));
        // The direction is the whole eye-to-target vector, not a unit vector.
        rays.push_back({eye, target - eye});
    }
    return rays;
}

// Sight lines between units 10 to 40 units apart, 1.5 units above the ground.
std::vector<std::pair<glm::vec3, glm::vec3>> SightLines() {
    std::mt19937 random(2);
    // Starts keep 40 units clear of the edge: the furthest start is at 60, and the longest line of
    // 40 takes it to 100 at most, so both ends lie inside the field.
    std::uniform_real_distribution<float> across(-kHalfArea + 40.0f, kHalfArea - 40.0f);
    std::uniform_real_distribution<float> length(10.0f, 40.0f);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    std::vector<std::pair<glm::vec3, glm::vec3>> lines;
    for (int i = 0; i < kQueries; ++i) {
        glm::vec3 from(across(random), 1.5f, across(random));
        // Turning about the vertical axis keeps the far end at the same height of 1.5 as the
        // start.
        glm::vec3 to = from + Euler(0.0f, turn(random), 0.0f) * glm::vec3(0, 0, length(random));
        lines.push_back({from, to});
    }
    return lines;
}

std::vector<glm::vec3> Points() {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
    std::vector<glm::vec3> points;
    // Height 1 lies within the 0 to 3 range of the collider centres, so the spheres are placed
    // among the shapes rather than above them.
    for (int i = 0; i < kQueries; ++i) points.push_back({across(random), 1.0f, across(random)});
    return points;
}

void BM_RaycastCameraOverGround(benchmark::State& state) {
    Field field(true);
    auto rays = CameraRays();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        auto hit = field.world.Physics().Raycast(rays[i++ % rays.size()]);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    // Share of rays that hit something, between 0 and 1; a change here means the queries do
    // different work and the times no longer compare.
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastCameraOverGround);

void BM_RaycastAcrossTheFieldNoGround(benchmark::State& state) {
    Field field(false);
    std::mt19937 random(4);
    std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < kQueries; ++i) {
        // Level rays with a unit direction at height 1. With no ground in the field, a ray can
        // stop only at a scattered shape or at the 60 unit limit.
        rays.push_back({{across(random), 1.0f, across(random)},
                        Euler(0.0f, turn(random), 0.0f) * glm::vec3(0, 0, 1)});
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.world.Physics().Raycast(rays[i++ % rays.size()], 60.0f));
    }
}
BENCHMARK(BM_RaycastAcrossTheFieldNoGround);

void BM_LinecastSight(benchmark::State& state) {
    Field field(true);
    auto lines = SightLines();
    // Leaves out towers and creeps, which is half of the scattered colliders; obstacle boxes and
    // layer 0 spheres can still block the line.
    LayerMask sight = ~(LayerBit(kTowerLayer) | LayerBit(kCreepLayer));
    size_t i = 0;
    for (auto _ : state) {
        const auto& line = lines[i++ % lines.size()];
        benchmark::DoNotOptimize(field.world.Physics().Linecast(line.first, line.second, sight));
    }
}
BENCHMARK(BM_LinecastSight);

void BM_OverlapSphere(benchmark::State& state) {
    Field field(true);
    auto points = Points();
    // Benchmark arguments are whole numbers, so the radius comes in hundredths: 45 means 0.45
    // units and 500 means 5.
    float radius = static_cast<float>(state.range(0)) / 100.0f;
    // Kept outside the loop so that its memory can be reused from one query to the next.
    std::vector<Collider*> found;
    size_t i = 0;
    size_t total = 0;
    for (auto _ : state) {
        field.world.Physics().OverlapSphere(points[i++ % points.size()], radius, kAllLayers, found);
        total += found.size();
    }
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(45)->Arg(500);

// A tenth of the colliders move between queries, as creeps walking. The move itself costs
// the same without physics; BM_MoveTenthOnly measures it alone.
void MoveTenth(Field& field, std::mt19937& random, size_t& next) {
    std::uniform_real_distribution<float> step(-0.2f, 0.2f);
    for (int k = 0; k < kColliders / 10; ++k) {
        // `next` carries on from the previous call, so successive calls move different colliders:
        // 500 a call, and all 5000 have moved once after ten calls.
        SceneObject* object = field.objects[next++ % field.objects.size()];
        object->SetPosition(object->Position() + glm::vec3(step(random), 0.0f, step(random)));
    }
}

void BM_MoveTenthOnly(benchmark::State& state) {
    Field field(true);
    // The same seed as in the two benchmarks below, so the colliders take the same steps in all
    // three and the difference in time comes from the query and what the moves cause in it.
    std::mt19937 random(5);
    size_t next = 0;
    for (auto _ : state) MoveTenth(field, random, next);
}
BENCHMARK(BM_MoveTenthOnly);

void BM_MoveTenthThenRaycast(benchmark::State& state) {
    Field field(true);
    auto rays = CameraRays();
    std::mt19937 random(5);
    size_t next = 0;
    size_t i = 0;
    for (auto _ : state) {
        MoveTenth(field, random, next);
        benchmark::DoNotOptimize(field.world.Physics().Raycast(rays[i++ % rays.size()]));
    }
}
BENCHMARK(BM_MoveTenthThenRaycast);

void BM_MoveTenthThenOverlap(benchmark::State& state) {
    Field field(true);
    auto points = Points();
    std::mt19937 random(5);
    std::vector<Collider*> found;
    size_t next = 0;
    size_t i = 0;
    for (auto _ : state) {
        MoveTenth(field, random, next);
        // Radius 5 matches the 500 argument of BM_OverlapSphere, which gives the figure for the
        // same query with nothing moving.
        field.world.Physics().OverlapSphere(points[i++ % points.size()], 5.0f, kAllLayers, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_MoveTenthThenOverlap);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
