#pragma once

#include <SDL.h>

#include "engine/render/sdl_renderer.h"

namespace engine {

// Draws into an image in memory with SDL's software rasteriser: needs no display, and draws
// the same pixels on every machine, so tests compare its images and headless runs take
// screenshots with it. Starts cleared to opaque black; Draw adds to what is there.
class OffscreenRenderer : public SdlRenderer {
  public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;

    // False when the image or the rasteriser could not be made (out of memory).
    bool Valid() const { return Native() != nullptr; }

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
