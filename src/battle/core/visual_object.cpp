/*
 * Asks the pool for a copy of the template, with a lifetime of -1 instead of duration when
 * autoDestroy is off.
 */
#include "battle/core/visual_object.h"

#include "battle/core/object_pool_manager.h"

engine::SceneObject* VisualObject::Spawn(const glm::vec3& pos, const glm::quat& rot) const {
    if (!obj) return nullptr;
    return ObjectPoolManager::Spawn(obj.Get(), pos, rot, autoDestroy ? duration : -1.0f);
}

engine::SceneObject* VisualObject::Spawn(const glm::vec3& pos) const {
    return Spawn(pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
