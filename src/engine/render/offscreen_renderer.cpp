/*
 * Creates a surface in memory and a software renderer over it, then hands both to the base class,
 * which does the drawing.
 */
#include "engine/render/offscreen_renderer.h"

#include <algorithm>

#include "engine/services/log.h"

namespace engine {

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    // Sizes below 1 are raised to 1, so a zero or negative request still gives a one-pixel image.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) {
        Log::Error(std::string("Offscreen image could not be made: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
    if (renderer == nullptr) {
        Log::Error(std::string("Software renderer could not start: ") + SDL_GetError());
        // Nothing was attached, so Valid() is false; the destructor still frees the surface.
        return;
    }
    Attach(renderer);
    SetSoftwareTarget(surface_);
    Clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
}

OffscreenRenderer::~OffscreenRenderer() {
    // The SDL renderer (and its textures) go before the surface they draw into.
    DetachAndDestroy();
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

}  // namespace engine
