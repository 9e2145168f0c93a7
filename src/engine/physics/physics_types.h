#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class SceneObject;

// Layer masks: bit n selects layer n.
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = ~0u;
constexpr LayerMask LayerBit(int layer) {
    return 1u << (static_cast<unsigned>(layer) & 31u);
}
constexpr bool MaskHasLayer(LayerMask mask, int layer) {
    return (mask & LayerBit(layer)) != 0;
}

// A half line. Queries normalise the direction themselves; a zero direction hits nothing.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // outward surface normal, unit length
    float distance = 0.0f;               // along the normalised ray direction
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
};

}  // namespace engine
