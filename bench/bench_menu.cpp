#include <benchmark/benchmark.h>

#include <memory>

#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/services/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "hangar/hangar_scenes.h"
#include "hangar/space_ship_scene_manager.h"
#include "menu/bot_nav_control.h"
#include "menu/home_control.h"
#include "menu/level_select_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::vec2 kScreen{1366.0f, 768.0f};

// The menu scene as the game runs it, on a first-run profile in an in-memory store.
struct MenuScene {
    std::unique_ptr<engine::SoundPlayer> sound = engine::SoundPlayer::CreateSilent();
    std::unique_ptr<engine::World> world;
    engine::ui::UISystem* ui = nullptr;

    MenuScene() {
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        engine::SoundPlayer::Install(sound.get());
        world = std::make_unique<engine::World>();
        ui = &engine::ui::UISystem::Install(*world);
        engine::TweenSystem::Install(*world);
        world->GetInput().SetScreenSize(kScreen);
        world->CreateObject("GameDataManager")->AddComponent<GameDataManager>();
        world->CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
        RegisterMenuScene(*world);
        world->LoadScene(kMenuSceneName);
        world->RunFrames(120, kFrame);
    }
    ~MenuScene() {
        world.reset();
        engine::SoundPlayer::Install(nullptr);
        engine::StaticState::ResetAll();
    }
};

// One frame of the home panel: every component's frame step, routines, tweens, the
// interface's layout and input (no drawing).
void BM_MenuHomeFrame(benchmark::State& state) {
    MenuScene scene;
    for (auto _ : state) scene.world->Step(kFrame);
}
BENCHMARK(BM_MenuHomeFrame);

// The interface of the home panel drawn into a draw list, as the renderer's overlay does.
void BM_MenuHomeDraw(benchmark::State& state) {
    MenuScene scene;
    engine::DrawList list;
    for (auto _ : state) {
        list.Clear();
        scene.ui->DrawCanvases(list, kScreen);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_MenuHomeDraw);

// A page turn of the level select: the chapter's page drawn afresh with its stars and locks.
void BM_LevelSelectPageTurn(benchmark::State& state) {
    MenuScene scene;
    HomeControl::Instant->ShowLevelSelect();
    scene.world->RunFrames(90, kFrame);
    LevelSelectManager* select = scene.world->FindFirst<LevelSelectManager>();
    for (auto _ : state) {
        select->NextBtnClick();
        select->BackBtnClick();
    }
}
BENCHMARK(BM_LevelSelectPageTurn);

// One frame of the hangar's ship tab: its rows, the detail panel and the fleet on show.
void BM_HangarFrame(benchmark::State& state) {
    MenuScene scene;
    BotNavControl::instant->GoToNav(static_cast<int>(MenuTab::Hangar));
    scene.world->RunFrames(90, kFrame);
    for (auto _ : state) scene.world->Step(kFrame);
}
BENCHMARK(BM_HangarFrame);

// A row pressed in the hangar: the detail panel drawn afresh (its ability buttons rebuilt), the
// action frame moved over the row and the list's scroll started, then the next frame.
void BM_HangarRowSelect(benchmark::State& state) {
    MenuScene scene;
    BotNavControl::instant->GoToNav(static_cast<int>(MenuTab::Hangar));
    scene.world->RunFrames(90, kFrame);
    SpaceShipSceneManager* hangar = SpaceShipSceneManager::Instance.Get();
    int row = 0;
    for (auto _ : state) {
        hangar->ClickShowInfoSpaceship(row);
        row = (row + 1) % 4;
        scene.world->Step(kFrame);
    }
}
BENCHMARK(BM_HangarRowSelect);

}  // namespace

BENCHMARK_MAIN();
