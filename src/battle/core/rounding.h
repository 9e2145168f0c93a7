#pragma once

#include <cmath>

// Float-to-integer steps of battle amounts go to the nearest integer and, between two equally
// near ones, to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Written out instead of relying
// on the floating-point rounding mode, which other code could change.
inline int RoundHalfToEven(float value) {
    const double v = value;
    const double below = std::floor(v);
    const double rest = v - below;
    if (rest > 0.5) return static_cast<int>(below + 1.0);
    if (rest < 0.5) return static_cast<int>(below);
    return static_cast<int>(std::fmod(below, 2.0) == 0.0 ? below : below + 1.0);
}
