#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/drawable.h"

namespace engine {

// A strip through a list of points: range circles, path lines, beams. Width and colour run
// from the start values to the end values along the line's length. The texture may scroll:
// `textureOffset.x` is added to the coordinate along the line (in texture widths), so a
// negative offset that grows moves the pattern from the start toward the end.
class LineRenderer : public Drawable {
    ENGINE_COMPONENT(LineRenderer)

  public:
    std::vector<glm::vec3> points;
    bool useWorldSpace = true;  // otherwise the points are in the object's local space
    bool loop = false;          // joins the last point back to the first
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    Color startColor{1.0f};
    Color endColor{1.0f};
    std::string texture;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    float tileLength = 1.0f;  // world units per texture repeat, in Tile mode
    glm::vec2 textureOffset{0.0f};
    // When not 0, textureOffset.x follows -game time x this, in texture widths per second.
    float scrollSpeed = 0.0f;
    LineAlignment alignment = LineAlignment::View;
    bool additive = false;

    void Visit(FieldVisitor& v) override;
    void Draw(DrawContext& context) override;
    glm::vec3 SortPoint() const override;

    size_t PositionCount() const { return points.size(); }
    void SetPositionCount(size_t count) { points.resize(count); }
    void SetPosition(size_t index, const glm::vec3& position);
    void SetPositions(std::vector<glm::vec3> positions) { points = std::move(positions); }
    // The points in world space, the first repeated at the end when looping.
    std::vector<glm::vec3> WorldPoints() const;

  protected:
    void OnFrame() override;
};

}  // namespace engine
