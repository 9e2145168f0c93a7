/*
 * Sets up a world's input and rendering according to the options, then drives it frame by frame.
 * Open must succeed before frames are run: it builds the window and renderer, then hands the input
 * and render systems to the world and keeps plain pointers to them. RunFrame picks a time step,
 * steps the world and waits out the rest of the frame, and Run repeats that until a quit or a
 * frame limit. A quit comes either from RequestQuit or from the event pump, which exists only with
 * a window.
 */
#include "engine/platform/app_host.h"

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/platform/sdl_event_pump.h"
#include "engine/render/null_renderer.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/render_system.h"
#include "engine/services/log.h"

namespace engine {

namespace {
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
}

AppHost::AppHost(World& world, HostOptions options) : world_(world), options_(std::move(options)) {}

AppHost::~AppHost() {
    // The systems belong to the world and may outlive the window: hand them what stays valid.
    if (renderSystem_ != nullptr && window_) {
        // The new renderer takes its size from the old one, so the size is read before the swap.
        // The swap has to happen in this body, because window_ is destroyed right after it and a
        // window renderer must not outlive its window.
        renderSystem_->SetRenderer(std::make_unique<NullRenderer>(GetRenderer().OutputSize()));
    }
    // The pump holds a reference to the window, so it leaves the input system here too, and empty
    // hooks replace the ones it installed.
    if (inputSystem_ != nullptr && pump_ != nullptr) {
        inputSystem_->RemoveSource(pump_);
        world_.GetInput().SetPlatformHooks({});
    }
}

// Null means the chosen renderer could not start, which makes Open fail. The windowed branch
// dereferences window_, so the window has to be open already.
std::unique_ptr<Renderer> AppHost::MakeRenderer() {
    if (!options_.headless) {
        auto renderer = std::make_unique<WindowRenderer>(*window_, options_.renderer);
        if (!renderer->Valid()) return nullptr;
        return renderer;
    }
    if (!options_.screenshotPath.empty()) {
        auto renderer =
            std::make_unique<OffscreenRenderer>(options_.headlessSize.x, options_.headlessSize.y);
        if (!renderer->Valid()) return nullptr;
        return renderer;
    }
    return std::make_unique<NullRenderer>(options_.headlessSize);
}

bool AppHost::Open() {
    if (!options_.headless) {
        window_ = Window::Open(options_.window);
        if (!window_) return false;
    }
    std::unique_ptr<Renderer> renderer = MakeRenderer();
    if (!renderer) return false;

    Input& input = world_.GetInput();
    auto inputSystem = std::make_unique<InputSystem>();
    if (window_) {
        pump_ = inputSystem->AddSource(std::make_unique<SdlEventPump>(*window_));
        // Attaching now, not at the first Feed, gives the input its screen size before any frame
        // runs. The renderer already exists at this point, so the window can take its drawable
        // size from it.
        pump_->Attach(input);
    } else {
        // Without a pump nothing reports a size, so it is set once from the renderer.
        input.SetScreenSize(glm::vec2(renderer->OutputSize()));
    }
    if (options_.script) inputSystem->AddSource(std::move(options_.script));
    inputSystem_ = inputSystem.get();
    world_.AddSystem(std::move(inputSystem));

    auto renderSystem = std::make_unique<RenderSystem>(std::move(renderer));
    renderSystem->SetDrawOnlyForScreenshots(options_.headless);
    // Headless without a picture to keep, no frame is ever looked at.
    world_.SetFramesShown(!options_.headless || !options_.screenshotPath.empty());
    if (!options_.screenshotPath.empty()) {
        renderSystem->ScreenshotAtFrame(options_.screenshotFrame, options_.screenshotPath);
    }
    renderSystem_ = renderSystem.get();
    world_.AddSystem(std::move(renderSystem));
    // The first measured frame counts from here, which leaves the setup time out of it.
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

float AppHost::NextFrameTime() {
    // A fixed step wins over both the headless default and the clock.
    if (options_.frameTime > 0.0f) return options_.frameTime;
    if (options_.headless) return kHeadlessFrameTime;
    uint64_t now = SDL_GetPerformanceCounter();
    float seconds =
        static_cast<float>(now - lastCounter_) / static_cast<float>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return seconds;
}

void AppHost::PaceFrame() {
    if (options_.headless || options_.maxFps <= 0) return;
    if (const auto* windowRenderer = dynamic_cast<const WindowRenderer*>(&GetRenderer());
        windowRenderer != nullptr && windowRenderer->VsyncActive()) {
        return;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStartCounter_) / frequency;
    const double wanted = 1.0 / options_.maxFps;
    // The cast drops the fraction of a millisecond: at 60 frames per second, a frame that took 10
    // ms has 6.67 ms left and waits 6.
    if (spent < wanted) SDL_Delay(static_cast<Uint32>((wanted - spent) * 1000.0));
}

bool AppHost::RunFrame() {
    if (QuitRequested()) return false;
    frameStartCounter_ = SDL_GetPerformanceCounter();
    world_.Step(NextFrameTime());
    PaceFrame();
    return !QuitRequested();
}

uint64_t AppHost::Run(uint64_t maxFrames) {
    uint64_t frames = 0;
    while (!QuitRequested() && (maxFrames == 0 || frames < maxFrames)) {
        // The result can be ignored because the loop condition asks for the quit again. A frame
        // during which the quit arrives still counts.
        RunFrame();
        ++frames;
    }
    return frames;
}

void AppHost::RequestQuit() {
    quit_ = true;
}

bool AppHost::QuitRequested() const {
    return quit_ || (pump_ != nullptr && pump_->QuitRequested());
}

Renderer& AppHost::GetRenderer() const {
    return renderSystem_->GetRenderer();
}

bool AppHost::ScreenshotWritten() const {
    return renderSystem_ != nullptr && renderSystem_->LastScreenshotWritten();
}

}  // namespace engine
