/*
 * Turns a list of points into one painted strip. WorldPoints converts the points and closes loops,
 * and both sorting and drawing start from its result. Draw then measures the distance along the
 * strip to blend width and colour, and passes the line with its style to the painter. OnFrame only
 * moves the texture offset that Draw reads.
 */
#include "engine/render/line_renderer.h"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/visual_source.h"

namespace engine {

void LineRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "points", points);
    Field(v, "useWorldSpace", useWorldSpace);
    Field(v, "loop", loop);
    Field(v, "startWidth", startWidth);
    Field(v, "endWidth", endWidth);
    Field(v, "startColor", startColor);
    Field(v, "endColor", endColor);
    Field(v, "texture", texture);
    Field(v, "textureMode", textureMode);
    Field(v, "tileLength", tileLength);
    Field(v, "textureOffset", textureOffset);
    Field(v, "scrollSpeed", scrollSpeed);
    Field(v, "alignment", alignment);
    Field(v, "additive", additive);
}

// An index past the end is ignored; the list does not grow to fit it.
void LineRenderer::SetPosition(size_t index, const glm::vec3& position) {
    if (index < points.size()) points[index] = position;
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    std::vector<glm::vec3> world;
    world.reserve(points.size() + 1);
    for (const glm::vec3& point : points) {
        world.push_back(useWorldSpace || Owner() == nullptr ? point
                                                            : Owner()->TransformPoint(point));
    }
    // Two points are not closed, since that would only draw the same segment back again.
    if (loop && world.size() > 2) world.push_back(world.front());
    return world;
}

glm::vec3 LineRenderer::SortPoint() const {
    std::vector<glm::vec3> world = WorldPoints();
    // With no points there is nothing to average, and the division below would be by zero.
    if (world.empty()) return Drawable::SortPoint();
    glm::vec3 sum(0.0f);
    for (const glm::vec3& point : world) sum += point;
    return sum / static_cast<float>(world.size());
}

void LineRenderer::OnFrame() {
    if (scrollSpeed != 0.0f && GetWorld() != nullptr) {
        // Computed from the clock instead of summed per frame, so it overwrites any x offset set
        // by hand. With speed 2 at 3 seconds it is -6.
        textureOffset.x = static_cast<float>(-GetWorld()->Clock().gameTime * scrollSpeed);
    }
}

void LineRenderer::Draw(DrawContext& context) {
    std::vector<glm::vec3> world = WorldPoints();
    if (world.size() < 2) return;
    // Distance from the start to each point. For points at 0, 3 and 4 on one axis, the blend
    // factors below are 0, 0.75 and 1, so uneven spacing does not distort the blend.
    std::vector<float> along(world.size(), 0.0f);
    for (size_t i = 1; i < world.size(); ++i) {
        along[i] = along[i - 1] + glm::distance(world[i - 1], world[i]);
    }
    const float total = along.back();
    const AnimationVisual look = Look();
    std::vector<LinePoint> line(world.size());
    for (size_t i = 0; i < world.size(); ++i) {
        // When all points coincide the total is 0, and the start values are used.
        float t = total > 0.0f ? along[i] / total : 0.0f;
        line[i].position = world[i];
        line[i].width = (startWidth + (endWidth - startWidth) * t) * look.scale;
        line[i].color = ApplyVisual(startColor + (endColor - startColor) * t, look);
    }
    LineStyle style;
    style.alignment = alignment;
    if (Owner() != nullptr) style.planeNormal = Owner()->Forward();
    style.texture = texture;
    style.textureMode = textureMode;
    style.tileLength = tileLength;
    style.textureOffset = textureOffset.x;
    style.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    context.painter.Line(line, style);
}

}  // namespace engine
