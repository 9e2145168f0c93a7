#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/battle_scene.h"
#include "battle/core/battle_design_data.h"
#include "battle/core/creep_db.h"
#include "battle/core/tower_db.h"
#include "battle/core/unit_creep.h"
#include "battle/field/build_platform.h"
#include "battle/field/camera_framing.h"
#include "battle/field/node_td.h"
#include "battle/field/unit_tower.h"
#include "battle/look/battle_look.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/platform/window.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/window_renderer.h"
#include "engine/services/log.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kTowers = 77;
constexpr int kCreeps = 300;

// NG_BENCH_TOWERS sets another number of towers, to compare with figures taken at that size.
int TowerCount() {
    const char* count = std::getenv("NG_BENCH_TOWERS");
    if (count == nullptr) return kTowers;
    return std::clamp(std::atoi(count), 0, 1000);
}

// The battle scene on the straight run at its start view with 77 towers of every kind on the
// platforms and 300 creeps of every kind on and beside the lane, standing still (time scale 0)
// so every frame draws the same: the crowded late wave the look must draw in time. The
// interface is drawn over it as in the game.
struct CrowdedBattle {
    CrowdedBattle() {
        engine::Log::SetStderrEnabled(false);
        sound = engine::SoundPlayer::CreateSilent();
        engine::SoundPlayer::Install(sound.get());
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        engine::ui::RegisterUIComponents(registry);
        RegisterBattleComponents(registry);
        engine::TemplateStore::Global().Clear();
        engine::TemplateStore::Global().LoadFolder();
        LoadBattleDesignData();
        world.SetFixedStep(kFrame);
        world.GetInput().SetScreenSize({kWidth, kHeight});
        ui = &engine::ui::UISystem::Install(world);
        RegisterBattleScene(world, 0);
        world.LoadScene(kBattleSceneName);
        world.RunFrames(2, kFrame);
        if (auto* framing = world.FindFirst<CameraFraming>()) framing->FinishSweep();
        world.SetTimeScale(0.0f);
        PlaceTowers();
        PlaceCreeps();
        world.RunFrames(2, kFrame);
    }

    void PlaceTowers() {
        const auto& kinds = Tower_DB::GetList(true);
        std::vector<glm::vec3> spots;
        for (const BuildPlatform* platform : world.FindAll<BuildPlatform>()) {
            for (const NodeTD& node : platform->nodeGraph) {
                if (!node.IsBlockedForTower()) spots.push_back(node.pos);
            }
        }
        const int wanted = TowerCount();
        for (int i = 0; i < wanted && i < static_cast<int>(spots.size()); ++i) {
            const UnitTower& kind = *kinds[static_cast<size_t>(i) % kinds.size()];
            engine::SceneObject* object = world.Instantiate(
                *kind.Owner(), spots[static_cast<size_t>(i)], engine::Euler(0, i * 47.0f, 0));
            if (auto* tower = object->GetComponent<UnitTower>()) {
                ++towers;
                tower->constructRemained = -1.0f;
                tower->level = i % static_cast<int>(tower->statsList.size());
                BattleLook::GiveLook(*tower);
            }
        }
    }

    void PlaceCreeps() {
        const auto& kinds = Creep_DB::GetList(true);
        for (int i = 0; i < kCreeps; ++i) {
            const UnitCreep& kind = *kinds[static_cast<size_t>(i) % kinds.size()];
            // Along the lane from the gate to the base, in three ranks.
            const float along = -16.0f + 32.0f * static_cast<float>(i / 3) / (kCreeps / 3);
            const float side = static_cast<float>(i % 3 - 1) * 0.6f;
            engine::SceneObject* object = world.Instantiate(
                *kind.Owner(), glm::vec3(side, 0.0f, along), engine::Euler(0, 0, 0));
            if (auto* creep = object->GetComponent<UnitCreep>()) {
                if (i % 4 == 0) creep->hp *= 0.5f;  // hurt: their HP bars show
                BattleLook::GiveLook(*creep);
            }
        }
    }

    engine::World world;
    int towers = 0;
    std::unique_ptr<engine::SoundPlayer> sound;
    engine::ui::UISystem* ui = nullptr;
};

CrowdedBattle& Battle() {
    static CrowdedBattle battle;
    return battle;
}

// NG_BENCH_SHOT=FILE writes the last frame a software bench drew to FILE (a PNG), to look at
// the crowded battle, or to compare the two software benches' pictures.
void SaveShot(engine::Renderer& renderer, const char* suffix) {
    const char* path = std::getenv("NG_BENCH_SHOT");
    if (path == nullptr || *path == '\0') return;
    std::string file(path);
    file += suffix;
    file += ".png";
    renderer.SavePng(file);
}

void DrawFrames(benchmark::State& state, engine::Renderer& renderer, const char* shot = nullptr) {
    CrowdedBattle& battle = Battle();
    engine::RenderSystem render(nullptr);
    engine::DrawList list;
    const glm::vec2 size(renderer.OutputSize());
    battle.ui->SetTextMeasurer(&renderer.Measurer());
    engine::RenderStats stats;
    for (auto _ : state) {
        const engine::Color clear = render.BuildFrame(battle.world, size, list);
        battle.ui->DrawCanvases(list, size);
        renderer.BeginFrame(clear);
        renderer.Draw(list);
        renderer.EndFrame();
        stats = renderer.Stats();
    }
    // An offscreen image keeps its last frame after EndFrame.
    if (shot != nullptr) SaveShot(renderer, shot);
    battle.ui->SetTextMeasurer(nullptr);
    // What one frame asks of SDL: its calls, how often they change texture, the vertices they
    // carry, and the triangles our own rasteriser drew instead (software renderer only).
    state.counters["towers"] = battle.towers;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["commands"] = static_cast<double>(list.Size());
    state.counters["calls"] = static_cast<double>(stats.drawCalls);
    state.counters["switches"] = static_cast<double>(stats.textureSwitches);
    state.counters["vertices"] = static_cast<double>(stats.verticesSubmitted);
    state.counters["own"] = static_cast<double>(stats.ownTriangles);
}

// The window's renderer: the accelerated one where the machine has it (the label names the
// SDL driver that drew), vsync off so the figure is the drawing's own.
void BM_CrowdedBattleWindow(benchmark::State& state) {
    engine::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.highDpi = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options);
    if (!window) {
        state.SkipWithError("no window could be opened");
        return;
    }
    engine::WindowRendererOptions lens;
    lens.vsync = false;
    engine::WindowRenderer renderer(*window, lens);
    if (!renderer.Valid()) {
        state.SkipWithError("the window has no renderer");
        return;
    }
    SDL_RendererInfo info;
    std::string label = "sdl-renderer=";
    label += SDL_GetRendererInfo(renderer.Native(), &info) == 0 ? info.name : "unknown";
    label += (info.flags & SDL_RENDERER_ACCELERATED) != 0 ? " (accelerated)" : " (software)";
    if (const char* driver = SDL_GetCurrentVideoDriver()) {
        label += " video=";
        label += driver;
    }
    state.SetLabel(label);
    DrawFrames(state, renderer);
}
BENCHMARK(BM_CrowdedBattleWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The software rasteriser that draws every screenshot and golden image, for comparison.
void BM_CrowdedBattleSoftware(benchmark::State& state) {
    engine::OffscreenRenderer renderer(kWidth, kHeight);
    state.SetLabel("offscreen software renderer");
    DrawFrames(state, renderer, "-own");
}
BENCHMARK(BM_CrowdedBattleSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same renderer leaving every triangle to SDL: the reference our rasteriser's pixels are
// compared with, and what the software frame cost before it.
void BM_CrowdedBattleSoftwareSdlOnly(benchmark::State& state) {
    engine::OffscreenRenderer renderer(kWidth, kHeight);
    renderer.UseOwnRasterizer(false);
    state.SetLabel("offscreen software renderer, SDL's triangles");
    DrawFrames(state, renderer, "-sdl");
}
BENCHMARK(BM_CrowdedBattleSoftwareSdlOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the looks and the interface put into a draw list: what the game's own code costs.
void BM_CrowdedBattleDrawList(benchmark::State& state) {
    CrowdedBattle& battle = Battle();
    engine::RenderSystem render(nullptr);
    engine::DrawList list;
    for (auto _ : state) {
        render.BuildFrame(battle.world, {kWidth, kHeight}, list);
        battle.ui->DrawCanvases(list, {kWidth, kHeight});
        benchmark::DoNotOptimize(list.Size());
    }
    size_t vertices = 0;
    for (const engine::DrawCommand& command : list.Commands()) vertices += command.vertices.size();
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_CrowdedBattleDrawList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
