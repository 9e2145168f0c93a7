#pragma once

#include <cstdint>

namespace engine {

class Input;

// Something that feeds input events at the start of a frame's input phase: the window's event
// pump, or a script of timed events.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // `frame` is the world's frame count (1 for the first frame).
    virtual void Feed(uint64_t frame, Input& input) = 0;
};

}  // namespace engine
