#include "app/game_app.h"

#include <exception>
#include <iostream>

#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

namespace app {

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr int kDefaultHeadlessFrames = 600;
constexpr const char* kBootScene = "Boot";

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
    world.RegisterScene(kBootScene, [](engine::World& w) { w.CreateObject("Boot"); });
}

}  // namespace

int RunGame(const Options& options) {
    try {
        StartServices(options);
        engine::World world;
        RegisterScenes(world);
        world.LoadScene(kBootScene);
        int frames = options.frames.value_or(kDefaultHeadlessFrames);
        world.RunFrames(frames, kHeadlessFrameTime);
        world.Quit();
        engine::Log::Info("ran " + std::to_string(frames) + " frames");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "nebula-guard: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace app
