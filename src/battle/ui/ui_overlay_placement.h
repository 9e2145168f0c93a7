#pragma once

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
}

// Puts an overlay element over the screen point of `worldPoint`, moved `screenOffsetY` pixels
// up (negative: down). The element's parent is a full-screen interface rectangle with its
// origin at the screen's lower-left corner, so the local position is the pixel point in
// interface units. Nothing moves while the scene has no main camera.
void PlaceOverWorldPoint(engine::SceneObject& element, const glm::vec3& worldPoint,
                         float screenOffsetY = 0.0f);
