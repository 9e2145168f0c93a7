#include "app/game_app.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/battle_script_runner.h"
#include "app/demo_scene.h"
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
#include "engine/platform/app_host.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/services/log.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/skin.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"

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
    RegisterMenuSceneShell(world);
}

// The game starts at the boot scene, which loads the profile and moves on to the menu. Until
// the menu screens exist, a window opens on a battle instead, so there is something to play.
std::string FirstScene(const Options& options) {
    if (!options.scene.empty()) return options.scene;
    return options.headless ? kBootScene : kBattleSceneName;
}

std::unique_ptr<engine::InputScript> ReadInputScript(const std::string& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read the input script '" + file + "'";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return std::make_unique<engine::InputScript>(engine::InputScript::FromJsonText(text.str()));
    } catch (const std::exception& error) {
        why = file + ": " + error.what();
        return nullptr;
    }
}

}  // namespace

int RunGame(const Options& options) {
    // The console is for warnings, errors and what a command exists to print; the rest of the
    // log goes to the data folder's log file, from the first line on.
    engine::Log::SetConsoleLevel(options.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);
    engine::Log::KeepLinesUntilFile(true);
    try {
        RegisterEngineComponents();
        // The world goes before the sound player: its sources stop their sounds as they go.
        std::unique_ptr<engine::SoundPlayer> sound = options.headless
                                                         ? engine::SoundPlayer::CreateSilent()
                                                         : engine::SoundPlayer::CreateWithDevice();
        engine::SoundPlayer::Install(sound.get());
        // Components must be known before the scenes register theirs and templates load.
        engine::World world;
        RegisterScenes(world);
        LoadDesignData();
        StartServices(options);

        const bool scripted = !options.script.empty();
        std::string first = scripted ? std::string(kBattleSceneName) : FirstScene(options);
        if (!world.HasScene(first)) {
            std::cerr << "nebula-guard: no scene named '" << first << "'\n";
            return 2;
        }

        engine::HostOptions host;
        host.headless = options.headless;
        if (!options.input.empty()) {
            std::string why;
            host.script = ReadInputScript(options.input, why);
            if (!host.script) {
                std::cerr << "nebula-guard: " << why << "\n";
                return 2;
            }
        }
        // A scripted battle ends by itself; a frame count only cuts it short.
        const int frames =
            options.frames.value_or(options.headless && !scripted ? kDefaultHeadlessFrames : 0);
        if (!options.screenshot.empty()) {
            host.screenshotPath = options.screenshot;
            host.screenshotFrame = frames > 0 ? static_cast<uint64_t>(frames) : 1;
        }
        engine::AppHost appHost(world, std::move(host));
        if (!appHost.Open()) return 1;
        // After the host's input system, so widgets see this frame's input.
        engine::ui::UISystem::Install(world);
        engine::TweenSystem::Install(world);
        world.AddSystem(std::make_unique<engine::SoundFrameSystem>());

        if (scripted) {
            int code = RunScriptedBattle(world, appHost, options, std::cout, std::cerr);
            if (code != 2 && !options.screenshot.empty() && !appHost.ScreenshotWritten()) {
                // No frame count: the picture is of the frame after the battle stopped.
                appHost.Rendering().RequestScreenshot(options.screenshot);
                appHost.RunFrame();
                if (!appHost.ScreenshotWritten()) {
                    std::cerr << "nebula-guard: the screenshot '" << options.screenshot
                              << "' could not be written\n";
                    code = 1;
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
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "nebula-guard: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace app
