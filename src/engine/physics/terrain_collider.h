#pragma once

#include <optional>

#include "engine/physics/collider.h"
#include "engine/physics/height_field.h"

namespace engine {

enum class TerrainShape {
    Plane = 0,        // an endless level plane
    HeightField = 1,  // a grid of heights
};

// The ground. It follows the owner's position only: terrain stays level and unscaled whatever
// the owner's rotation and scale, so its heights read as world units. The plane lies at the
// owner's height plus `planeHeight`; the height field's frame sits at the owner's position.
class TerrainCollider final : public Collider {
    ENGINE_COMPONENT(TerrainCollider)

  public:
    TerrainShape Shape() const { return shape_; }
    float PlaneHeight() const { return planeHeight_; }
    const HeightField& GetHeightField() const { return field_; }
    void SetPlane(float height);
    void SetHeightField(HeightField field);

    // World height of the ground at (x, z); none off a height field's grid.
    std::optional<float> HeightAt(float x, float z) const;

    WorldShape ComputeWorldShape() const override;
    void Visit(FieldVisitor& v) override;

  private:
    TerrainShape shape_ = TerrainShape::Plane;
    float planeHeight_ = 0.0f;
    HeightField field_;
};

}  // namespace engine
