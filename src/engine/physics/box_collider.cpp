/*
 * Places a box, set by centre and size in its owner's frame, into the world, and calls
 * ShapeChanged after edits.
 */
#include "engine/physics/box_collider.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

Obb BoxCollider::WorldBox() const {
    const SceneObject& owner = *Owner();
    // Halving turns full size into half extents; abs undoes mirroring: size 2 at scale -3 gives 3.
    return {owner.TransformPoint(center_), glm::mat3_cast(glm::normalize(owner.Rotation())),
            glm::abs(size_ * owner.WorldScale()) * 0.5f};
}

void BoxCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    Field(v, "center", center_);
    Field(v, "size", size_);
    ShapeChanged();  // a loader may have written new values
}

}  // namespace engine
