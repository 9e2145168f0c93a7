/*
 * Times the drawing path of the engine on a synthetic scene. A fixture fills a World with a
 * camera, an optional ground and a square grid of shapes before the timed loop starts, so the
 * setup is not in the figures. One benchmark then steps the whole world, drawing included, while
 * the other calls the render system's BuildFrame alone. Both read their counters from the
 * statistics of the last frame.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/math/math.h"
#include "engine/core/json_fields.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/shape_renderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

// A battlefield of `count` unit shapes over a 40 x 40 ground, seen by a tilted perspective
// camera, drawn by the offscreen software renderer: the worst case of a crowded late wave.
struct Battlefield {
    explicit Battlefield(int count, bool withGround) {
        world.GetInput().SetScreenSize({kWidth, kHeight});
        auto renderer = std::make_unique<OffscreenRenderer>(kWidth, kHeight);
        // Taken before the renderer is moved away. After the two moves the world holds the system
        // and the system holds the renderer, so these raw pointers must not be used once the world
        // is gone.
        offscreen = renderer.get();
        auto system = std::make_unique<RenderSystem>(std::move(renderer));
        render = system.get();
        world.AddSystem(std::move(system));
        SceneObject* eye = world.CreateObject("camera");
        eye->SetPosition({0, 30, -30});
        eye->SetRotation(Euler(45, 0, 0));
        eye->AddComponent<Camera>()->lens.fieldOfView = 50;
        if (withGround) {
            auto* ground = world.CreateObject("ground")->AddComponent<GroundRenderer>();
            ground->size = {40, 40};
            ground->layers = {{{0.2f, 0.4f, 0.4f, 1}, 0.4f, 0.15f, 0.2f, 3}};
        }
        // The smallest square grid that holds every unit: 2000 gives a side of 45, so units stand
        // 36 / 45 = 0.8 apart and the last column is at x = 17.2, still on the ground.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        for (int i = 0; i < count; ++i) {
            SceneObject* unit = world.CreateObject("unit");
            float x = -18.0f + 36.0f * static_cast<float>(i % side) / side;
            float z = -18.0f + 36.0f * static_cast<float>(i / side) / side;
            unit->SetPosition({x, 0, z});
            unit->SetRotation(Euler(0, static_cast<float>(i * 37 % 360), 0));
            auto* shape = unit->AddComponent<ShapeRenderer>();
            shape->shape = static_cast<ShapeKind>(i % 6);
            shape->size = 0.6f;
            // Seven reds against six shapes: the same pair of shape and colour comes back only
            // every 42 units.
            shape->color = {0.3f + 0.1f * (i % 7), 0.8f, 0.4f, 1};
        }
    }
    World world;
    OffscreenRenderer* offscreen = nullptr;
    RenderSystem* render = nullptr;
};

void BM_RenderFrame(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) field.world.Step(1.0f / 60.0f);
    state.counters["drawables"] = static_cast<double>(field.render->LastStats().drawablesSeen);
    state.counters["triangles"] = static_cast<double>(field.offscreen->Stats().triangles);
    // One iteration is one step, so the rate of iterations is frames per second.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The first argument is the number of units and the second turns the ground on; the two runs of
// 2000 differ only in the ground.
BENCHMARK(BM_RenderFrame)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

// Only building the draw list, without rasterising: what the frame costs before the back end.
void BM_BuildFrameOnly(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)), true);
    DrawList list;
    for (auto _ : state) {
        field.render->BuildFrame(field.world, {kWidth, kHeight}, list);
        benchmark::DoNotOptimize(list.Size());
    }
    state.counters["vertices"] = static_cast<double>(field.render->LastStats().vertices);
}
BENCHMARK(BM_BuildFrameOnly)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
