#pragma once

#include "engine/core/world.h"

namespace engine {

// Lets the program's sound player follow the frame: sound runs on real time, so it goes on
// while the game is paused (time scale 0), as interface clicks and music should.
class SoundFrameSystem final : public FrameSystem {
  public:
    void OnTweenPhase(World& world) override;
};

}  // namespace engine
