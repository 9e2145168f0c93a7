#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

// Axis-aligned rectangle: lower-left corner and size, y up.
struct UIRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    // Lower and left edges belong to the rectangle, upper and right ones do not, so two
    // rectangles that share an edge never both contain a point on it.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x &&
               point.y < min.y + size.y;
    }
};

}  // namespace engine::ui
