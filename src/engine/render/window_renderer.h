#pragma once

#include "engine/render/sdl_renderer.h"

namespace engine {

class Window;

struct WindowRendererOptions {
    // The software rasteriser draws the same pixels on every machine (screenshots to compare);
    // otherwise the accelerated one is tried first.
    bool software = false;
    bool vsync = true;
};

// Draws into a window; EndFrame shows the frame. Screenshots read the frame being drawn, so
// they are taken before EndFrame.
class WindowRenderer : public SdlRenderer {
  public:
    WindowRenderer(Window& window, WindowRendererOptions options = {});

    bool Valid() const { return Native() != nullptr; }
    bool VsyncActive() const { return vsync_; }

  private:
    void Present() override;
    bool vsync_ = false;
};

}  // namespace engine
