#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
// Overshoot of OutBack: about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;
// Half-waves of a punch: it swings out, back past the start, and so on, five times.
constexpr float kPunchHalfWaves = 5.0f;
}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::Punch:
            if (t <= 0.0f || t >= 1.0f) return 0.0f;
            return std::sin(t * kPi * kPunchHalfWaves) * (1.0f - t);
    }
    return t;
}

}  // namespace engine
