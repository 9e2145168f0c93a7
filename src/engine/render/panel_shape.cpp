#include "engine/render/panel_shape.h"

#include <algorithm>

namespace engine {

void PanelShape::Outline(float offset, std::vector<glm::vec2>& out) const {
    out.clear();
    // Corner centres stay put; the arcs grow or shrink with the offset. Every outline has the
    // same number of points, so two of them pair up into a band.
    const float reach = radius_ + offset;
    const glm::vec2 centres[4] = {{max_.x - radius_, min_.y + radius_},
                                  {max_.x - radius_, max_.y - radius_},
                                  {min_.x + radius_, max_.y - radius_},
                                  {min_.x + radius_, min_.y + radius_}};
    const glm::vec2 signs[4] = {{1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};
    constexpr float kQuarter = 1.57079632679f;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kQuarter + kQuarter * static_cast<float>(corner);
        for (int step = 0; step <= cornerSteps_; ++step) {
            if (reach < 0.0f) {
                // Shrunk past the rounding: a square corner moved inwards.
                out.push_back(centres[corner] + signs[corner] * reach);
                continue;
            }
            const float angle = start + kQuarter * static_cast<float>(step) / cornerSteps_;
            out.push_back(centres[corner] + glm::vec2(std::cos(angle), std::sin(angle)) * reach);
        }
    }
}

Color PanelShape::FillAt(float y) const {
    const float height = max_.y - min_.y;
    const float t = height > 0.0f ? std::clamp((max_.y - y) / height, 0.0f, 1.0f) : 0.0f;
    return look_.fillTop + (look_.fillBottom - look_.fillTop) * t;
}

}  // namespace engine
