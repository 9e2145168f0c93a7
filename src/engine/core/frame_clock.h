#pragma once

#include <cstdint>

namespace engine {

// The clocks of a world. Game time is scaled by `timeScale`, real time is not.
struct FrameClock {
    double gameTime = 0.0;       // scaled seconds since the world started
    float deltaTime = 0.0f;      // scaled length of the current frame
    double realTime = 0.0;       // unscaled seconds since the world started
    float realDeltaTime = 0.0f;  // unscaled length of the current frame
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0.0;  // game time of the last fixed step
    float timeScale = 1.0f;
    // Frames longer than this (a debugger stop, a slow load) count as this long, so the fixed
    // step does not try to catch up seconds at once.
    float maxFrameTime = 0.25f;
    uint64_t frameCount = 0;
    double physicsAccumulator = 0.0;
};

// Clocks are sums of float frame times and waits are float lengths, so "0.3 s at frames of
// 0.1 s" comes out a few 1e-9 short of the wait; without this slack such waits, steps and
// delayed destroys would end one frame late. It is far below any frame time.
inline double TimeTolerance(double span) {
    return 1e-6 * (span > 1.0 ? span : 1.0);
}

}  // namespace engine
