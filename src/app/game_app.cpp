#include "app/game_app.h"

#include <exception>
#include <iostream>
#include <memory>

#include "app/battle_script_runner.h"
#include "app/demo_scene.h"
#include "app/exit_code.h"
#include "app/input_run.h"
#include "app/level_runner.h"
#include "battle/battle_scene.h"
#include "battle/core/battle_design_data.h"
#include "data/data_scenes.h"
#include "data/game_config_tables.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_frame_system.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/platform/app_host.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/skin.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "hangar/hangar_scenes.h"
#include "menu/menu_scene.h"

namespace app {

namespace {

constexpr int kDefaultHeadlessFrames = 600;
constexpr const char* kDemoScene = "Demo";

void RegisterEngineComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    engine::RegisterAudioComponents(registry);
    engine::RegisterAnimationComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::ui::RegisterUIComponents(registry);
    RegisterMenuComponents(registry);
    RegisterHangarComponents(registry);
}

// Design data is read and checked before anything touches the save folder, so a malformed
// file stops the game with one line and writes nothing.
void LoadDesignData() {
    engine::TemplateStore::Global().Clear();
    engine::TemplateStore::Global().LoadFolder();
    LoadBattleDesignData();
    GameConfigTables::Shipped();
    engine::ui::Skin::Shipped();
}

void StartServices(const Options& options) {
    if (options.seed) engine::Services::SeedRandom(*options.seed);
    if (!options.dataDir.empty()) {
        engine::Services::SetDataDir(options.dataDir);
    } else {
        engine::Services::UseDefaultDataDir();
    }
    engine::Services::OpenStore();
}

void RegisterScenes(engine::World& world) {
    world.RegisterScene(kDemoScene, [](engine::World& w) { BuildDemoScene(w); });
    RegisterDataScenes(world);
    RegisterBattleScene(world);
    RegisterMenuScene(world);
}

// The game starts at the boot scene, which loads the profile and moves on to the menu.
std::string FirstScene(const Options& options) {
    return options.scene.empty() ? std::string(kBootScene) : options.scene;
}

}  // namespace

GameSession::GameSession(const Options& options)
    : options_(options),
      // A scripted battle ends by itself; a frame count only cuts it short.
      frames_(options.frames.value_or(options.headless && options.script.empty() &&
                                              !options.levelChapter
                                          ? kDefaultHeadlessFrames
                                          : 0)) {
    RegisterEngineComponents();
    sound_ = options.headless ? engine::SoundPlayer::CreateSilent()
                              : engine::SoundPlayer::CreateWithDevice();
    engine::SoundPlayer::Install(sound_.get());
    // Components must be known before the scenes register theirs and templates load.
    world_ = std::make_unique<engine::World>();
    RegisterScenes(*world_);
    LoadDesignData();
    StartServices(options);
}

GameSession::~GameSession() {
    host_.reset();
    world_.reset();
}

bool GameSession::Open() {
    engine::HostOptions host;
    host.headless = options_.headless;
    if (!options_.screenshot.empty()) {
        host.screenshotPath = options_.screenshot;
        host.screenshotFrame = frames_ > 0 ? static_cast<uint64_t>(frames_) : 1;
    }
    host_ = std::make_unique<engine::AppHost>(*world_, std::move(host));
    if (!host_->Open()) return false;
    // After the host's input system, so widgets see this frame's input.
    engine::ui::UISystem::Install(*world_);
    engine::TweenSystem::Install(*world_);
    world_->AddSystem(std::make_unique<engine::SoundFrameSystem>());
    return true;
}

int RunGame(const Options& options) {
    // The console is for warnings, errors and what a command exists to print; the rest of the
    // log goes to the data folder's log file, from the first line on.
    engine::Log::SetConsoleLevel(options.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);
    engine::Log::KeepLinesUntilFile(true);
    try {
        GameSession session(options);
        engine::World& world = session.World();

        const bool scripted = !options.script.empty();
        const bool played = !options.input.empty();
        std::string first = scripted ? std::string(kBattleSceneName) : FirstScene(options);
        if (!played && !world.HasScene(first)) {
            std::cerr << "nebula-guard: no scene named '" << first << "'\n";
            return kExitBadCommandLine;
        }

        if (!session.Open()) return kExitCannotRun;
        engine::AppHost& appHost = session.Host();
        const int frames = session.Frames();

        const bool level = options.levelChapter.has_value();
        if (scripted || played || level) {
            int code = kExitDone;
            if (scripted || level) {
                // An input script beside a battle script or a level feeds its events into it.
                if (played) {
                    std::unique_ptr<engine::InputScript> events =
                        ReadInputScript(options.input, std::cerr);
                    if (!events) return kExitBadCommandLine;
                    appHost.Inputs().AddSource(std::move(events));
                }
                code = level ? RunCampaignLevel(world, appHost, options, std::cout, std::cerr)
                             : RunScriptedBattle(world, appHost, options, std::cout, std::cerr);
            } else {
                code = RunInputScript(world, appHost, options, std::cout, std::cerr);
            }
            if (code != kExitBadCommandLine && !options.screenshot.empty() &&
                !appHost.ScreenshotWritten()) {
                // The run ended before the frame asked for: the picture is of the frame after.
                appHost.Rendering().RequestScreenshot(options.screenshot);
                appHost.RunFrame();
                if (!appHost.ScreenshotWritten()) {
                    std::cerr << "nebula-guard: the screenshot '" << options.screenshot
                              << "' could not be written\n";
                    code = kExitCannotRun;
                }
            }
            world.Quit();
            return code;
        }
        world.LoadScene(first);
        uint64_t ran = appHost.Run(frames > 0 ? static_cast<uint64_t>(frames) : 0);
        std::string last = world.ActiveSceneName();
        world.Quit();
        engine::Log::Info("ran " + std::to_string(ran) + " frames, ending in scene " + last);
        if (!options.screenshot.empty() && !appHost.ScreenshotWritten()) {
            std::cerr << "nebula-guard: the screenshot '" << options.screenshot
                      << "' could not be written\n";
            return kExitCannotRun;
        }
        return kExitDone;
    } catch (const engine::AssetError& error) {
        // Design data is read before the battle and its scripts; every complaint about it
        // names the file and the field.
        std::cerr << "nebula-guard: " << error.what() << "\n";
        return kExitBadDesignData;
    } catch (const std::exception& error) {
        std::cerr << "nebula-guard: " << error.what() << "\n";
        return kExitCannotRun;
    }
}

}  // namespace app
