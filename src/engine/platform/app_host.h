#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/input_script.h"
#include "engine/platform/window.h"
#include "engine/render/window_renderer.h"

namespace engine {

class InputSystem;
class RenderSystem;
class Renderer;
class SdlEventPump;
class World;

struct HostOptions {
    // No window, no video: the input comes from `script` (if any) and frames are drawn by the
    // offscreen software renderer when a screenshot is asked for, else by nothing at all.
    bool headless = false;
    WindowOptions window;
    WindowRendererOptions renderer;
    glm::ivec2 headlessSize{1366, 768};
    // Frame length fed to the world; 0 in a window means measured real time. Headless runs always
    // step by a fixed length (1/60 s when this is 0) so a seeded run is reproducible.
    float frameTime = 0.0f;
    // Frames per second a window waits for when the display does not pace it; 0 for no limit.
    int maxFps = 60;
    // Saved after the frame `screenshotFrame` is drawn (1 is the first frame).
    std::string screenshotPath;
    uint64_t screenshotFrame = 1;
    std::unique_ptr<InputScript> script;
};

// Runs a world on this machine: opens the window (or not), adds the input system (fed by the
// window's events and the script) and the render system to the world, and steps frames until a
// quit is asked for or a frame limit is reached. The world must outlive the host; when the host
// goes, it takes the window away from the world's systems (they carry on headless).
//   AppHost host(world, std::move(options));
//   if (!host.Open()) return 1;
//   host.Run(frames);      // or: while (host.RunFrame()) {}
//   world.Quit();
class AppHost {
  public:
    AppHost(World& world, HostOptions options);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // False (with a logged reason) when the window or its renderer could not start.
    bool Open();
    // Steps one frame; false once a quit was requested (window closed, RequestQuit).
    bool RunFrame();
    // Steps until a quit, or until `maxFrames` frames ran when it is above 0. Returns the
    // number of frames run.
    uint64_t Run(uint64_t maxFrames = 0);

    void RequestQuit();
    bool QuitRequested() const;
    bool Headless() const { return options_.headless; }

    Window* GetWindow() const { return window_.get(); }
    Renderer& GetRenderer() const;
    RenderSystem& Rendering() const { return *renderSystem_; }
    InputSystem& Inputs() const { return *inputSystem_; }
    // Whether the requested screenshot was written.
    bool ScreenshotWritten() const;

  private:
    std::unique_ptr<Renderer> MakeRenderer();
    float NextFrameTime();
    void PaceFrame();

    World& world_;
    HostOptions options_;
    std::unique_ptr<Window> window_;
    SdlEventPump* pump_ = nullptr;
    InputSystem* inputSystem_ = nullptr;
    RenderSystem* renderSystem_ = nullptr;
    bool quit_ = false;
    uint64_t lastCounter_ = 0;
    uint64_t frameStartCounter_ = 0;
};

}  // namespace engine
