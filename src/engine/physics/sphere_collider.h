#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

// A sphere around a point of the owner's frame. Its radius grows with the largest axis of the
// owner's world scale, so a stretched object keeps its whole shape inside the sphere.
class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)

  public:
    const glm::vec3& Center() const { return center_; }
    float Radius() const { return radius_; }
    void SetCenter(const glm::vec3& center);
    void SetRadius(float radius);

    Sphere WorldSphere() const;
    WorldShape ComputeWorldShape() const override { return WorldSphere(); }
    void Visit(FieldVisitor& v) override;

  private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
