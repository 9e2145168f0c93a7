#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/draw_list.h"

namespace engine::ui {

// What a widget needs to put itself into a draw list.
struct DrawContext {
    DrawList& list;
    glm::vec2 screenSize{0.0f};
    // Product of the canvas groups' alpha above the widget being drawn.
    float alpha = 1.0f;
    // Text measurement; never null while drawing.
    const TextMeasurer* measurer = nullptr;
    // Unscaled seconds, for the blinking caret.
    double realTime = 0.0;

    // World space under a canvas is pixels with y up; the draw list has y down.
    glm::vec2 ToDraw(const glm::vec3& world) const { return {world.x, screenSize.y - world.y}; }
    glm::vec2 ToDraw(const glm::mat4& localToWorld, glm::vec2 local) const {
        return ToDraw(glm::vec3(localToWorld * glm::vec4(local, 0.0f, 1.0f)));
    }
};

}  // namespace engine::ui
