/*
 * Keeps a sphere in the owner's frame and derives the world sphere on request; each change to it
 * ends in ShapeChanged.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

Sphere SphereCollider::WorldSphere() const {
    const SceneObject& owner = *Owner();
    glm::vec3 scale = glm::abs(owner.WorldScale());
    // Absolute values make mirrored axes count by size: scale (1, -3, 2) turns radius 0.5 into
    // 1.5.
    float largest = std::max({scale.x, scale.y, scale.z});
    return {owner.TransformPoint(center_), std::abs(radius_) * largest};
}

void SphereCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    Field(v, "center", center_);
    Field(v, "radius", radius_);
    ShapeChanged();  // a loader may have written new values
}

}  // namespace engine
