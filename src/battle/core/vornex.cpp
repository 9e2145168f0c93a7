/*
 * Multiplies local scales up the parent chain without regard to rotation: 2 under a parent of 3
 * gives 6.
 */
#include "battle/core/vornex.h"

#include "engine/core/scene_object.h"

glm::vec3 Vornex::GetWorldScale(const engine::SceneObject& transform) {
    glm::vec3 scale = transform.LocalScale();
    for (const engine::SceneObject* parent = transform.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        scale *= parent->LocalScale();
    }
    return scale;
}
