#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

// An oriented box in the owner's frame: it turns with the owner and stretches with its world
// scale. A parent with both rotation and uneven scale would shear the box; the box then takes
// the owner's world rotation and the product of the scales, like the transform's WorldScale.
class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)

  public:
    const glm::vec3& Center() const { return center_; }
    const glm::vec3& Size() const { return size_; }
    void SetCenter(const glm::vec3& center);
    void SetSize(const glm::vec3& size);

    Obb WorldBox() const;
    WorldShape ComputeWorldShape() const override { return WorldBox(); }
    void Visit(FieldVisitor& v) override;

  private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
