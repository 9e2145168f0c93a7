#pragma once

#include "engine/input/input_source.h"
#include "engine/platform/sdl_event_translation.h"

namespace engine {

class Window;

// Feeds a window's SDL events into Input at the start of each frame's input phase, keeps the
// screen size equal to the drawable size, and notes quit requests (the window closed, the
// system asked to quit). Attaching it routes the clipboard and text entry through SDL.
class SdlEventPump : public InputSource {
  public:
    explicit SdlEventPump(Window& window) : window_(window) {}

    void Attach(Input& input);
    void Feed(uint64_t frame, Input& input) override;

    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

  private:
    bool HandleWindowEvent(const SDL_Event& event, Input& input);

    Window& window_;
    PointerMapping mapping_;
    FingerIds fingers_;
    bool attached_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
