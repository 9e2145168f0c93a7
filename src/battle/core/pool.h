#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// The copies of one template: handed out (active) and idle. Idle copies are switched off and
// parked under the pool manager's object, oldest return first. The pool owns every copy it
// made; copies destroyed behind its back are dropped from its lists.
struct Pool {
    engine::Ref<engine::SceneObject> prefab;  // the template; a pool is found by its identity
    std::vector<engine::Ref<engine::SceneObject>> inactiveList;
    std::vector<engine::Ref<engine::SceneObject>> activeList;
    int cap = 1000;  // largest count MatchObjectCount fills up to

    // The oldest idle copy, detached and switched on at the pose, or a new copy there.
    engine::SceneObject* Spawn(const glm::vec3& pos, const glm::quat& rot);
    // A handed-out copy is switched off, parked and made idle (true). Otherwise the answer is
    // whether the object is already idle here.
    bool Unspawn(engine::SceneObject* obj);
    // Adds idle copies until active plus idle reach `count`; nothing when `count` is above the
    // cap (1001 makes none, not 1000).
    void MatchObjectCount(int count);
    int GetTotalObjectCount();
    // Destroys every copy that still exists.
    void Clear();

  private:
    void DropDestroyed();
};
