#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/drawable.h"

namespace engine {

enum class ShapeKind : int {
    Circle = 0,
    Square = 1,
    Triangle = 2,
    Diamond = 3,
    Hexagon = 4,
    Ring = 5
};

// A unit drawn as a flat vector shape lying on the ground (the object's horizontal plane),
// turned with the object's yaw, with an outline and a nose mark that shows where it faces.
class ShapeRenderer : public Drawable {
    ENGINE_COMPONENT(ShapeRenderer)

  public:
    ShapeKind shape = ShapeKind::Circle;
    Color color{1.0f};
    float size = 1.0f;   // across, in world units, before the object's scale
    float lift = 0.02f;  // above the object's position, so it never sinks into the ground
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
    float outlineWidth = 0.06f;
    bool showFacing = true;
    Color facingColor{1.0f, 1.0f, 1.0f, 0.9f};

    void Visit(FieldVisitor& v) override;
    void Draw(DrawContext& context) override;

    // The shape's outline on a unit radius, counter-clockwise seen from above, with +y the
    // facing direction (x right, y forward). A ring gives its outer edge.
    static const std::vector<glm::vec2>& Outline(ShapeKind kind);
    // The world radius drawn: half the size, scaled by the object and the animator.
    float DrawnRadius() const;

  private:
    float RadiusFor(const AnimationVisual& look) const;
};

}  // namespace engine
