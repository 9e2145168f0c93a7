/*
 * Creates the SDL renderer for a window, falling back from accelerated to software, and presents
 * its finished frames.
 */
#include "engine/render/window_renderer.h"

#include "engine/platform/window.h"
#include "engine/services/log.h"

namespace engine {

WindowRenderer::WindowRenderer(Window& window, WindowRendererOptions options) {
    SDL_Renderer* renderer = nullptr;
    if (!options.software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        renderer = SDL_CreateRenderer(window.Native(), -1, flags);
    }
    // Reached both when software was asked for and when the accelerated attempt failed.
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window.Native(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Log::Error(std::string("Renderer could not start: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // Asks what was actually granted, since SDL may create a renderer without the requested
        // vsync.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info(std::string("Renderer: ") + info.name);
    }
    Attach(renderer);
}

void WindowRenderer::Present() {
    if (Native() != nullptr) SDL_RenderPresent(Native());
}

}  // namespace engine
