#pragma once

namespace engine {

// Shapes of a tween's progress. Each maps 0 to 0 and 1 to 1, except Punch, which swings to
// the end value and back, decaying, and finishes where it started.
enum class Ease : int { Linear = 0, InQuad, OutQuad, InOutQuad, OutBack, Punch };

float Evaluate(Ease ease, float t);

}  // namespace engine
