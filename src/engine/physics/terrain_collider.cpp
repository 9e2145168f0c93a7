/*
 * Holds both a plane height and a height field, with shape_ choosing which one ComputeWorldShape
 * exposes. Setting either also selects it and reports the change.
 */
#include "engine/physics/terrain_collider.h"

namespace engine {

void TerrainCollider::SetPlane(float height) {
    shape_ = TerrainShape::Plane;
    planeHeight_ = height;
    ShapeChanged();
}

void TerrainCollider::SetHeightField(HeightField field) {
    shape_ = TerrainShape::HeightField;
    field_ = std::move(field);
    ShapeChanged();
}

std::optional<float> TerrainCollider::HeightAt(float x, float z) const {
    // The get cannot fail, because ComputeWorldShape returns a TerrainSurface for both shapes.
    return std::get<TerrainSurface>(ComputeWorldShape()).HeightAt(x, z);
}

WorldShape TerrainCollider::ComputeWorldShape() const {
    glm::vec3 position = Owner()->Position();
    TerrainSurface surface;
    surface.offset = position;
    if (shape_ == TerrainShape::HeightField) {
        // The surface borrows this collider's field, so it must not outlive the collider.
        surface.field = &field_;
    } else {
        surface.planeHeight = position.y + planeHeight_;
    }
    return surface;
}

void TerrainCollider::Visit(FieldVisitor& v) {
    Collider::Visit(v);
    Field(v, "shape", shape_);
    Field(v, "planeHeight", planeHeight_);
    Field(v, "heightField", field_);
    ShapeChanged();  // a loader may have written new values
}

}  // namespace engine
