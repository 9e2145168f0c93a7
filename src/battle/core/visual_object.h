#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// A visual effect of the battle (muzzle flash, hit, spawn, death, status effect, ability): a
// template shown as a pooled copy, which goes back to the pool by itself after `duration`
// unless `autoDestroy` is off.
struct VisualObject {
    engine::Ref<engine::SceneObject> obj;  // the template; none shows nothing
    bool autoDestroy = true;
    float duration = 1.5f;

    // The pooled copy at `pos`, or none without a template.
    engine::SceneObject* Spawn(const glm::vec3& pos, const glm::quat& rot) const;
    engine::SceneObject* Spawn(const glm::vec3& pos) const;
    VisualObject Clone() const { return *this; }

    void Visit(engine::FieldVisitor& v) {
        engine::Field(v, "obj", obj);
        engine::Field(v, "autoDestroy", autoDestroy);
        engine::Field(v, "duration", duration);
    }
};
