/*
 * Records where an object has been and draws those places as a fading ribbon. OnFrame stores the
 * clock, drops expired points and may append a new one; Draw then walks the points backwards and
 * derives width and colour from their age. Draw uses the time stored by OnFrame, so ages stand
 * still when no frame update has run.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/visual_source.h"

namespace engine {

void TrailRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "time", time);
    Field(v, "minVertexDistance", minVertexDistance);
    Field(v, "startWidth", startWidth);
    Field(v, "endWidth", endWidth);
    Field(v, "startColor", startColor);
    Field(v, "endColor", endColor);
    Field(v, "texture", texture);
    Field(v, "emitting", emitting);
    Field(v, "additive", additive);
    Field(v, "alignment", alignment);
}

void TrailRenderer::OnActivated() {
    // A pooled object that comes back elsewhere must not draw a streak from its old place.
    trail_.clear();
}

// Points are appended in time order, so the oldest is in front and the loop can stop at the first
// one still alive.
void TrailRenderer::Prune(double now) {
    while (!trail_.empty() && now - trail_.front().bornAt >= time) trail_.pop_front();
}

void TrailRenderer::OnFrame() {
    // A trail only ever shows; where no frame is shown it records nothing.
    if (!GetWorld()->FramesShown()) return;
    now_ = GetWorld()->Clock().gameTime;
    Prune(now_);
    // Checked after pruning, so a trail that stops emitting still fades away.
    if (!emitting) return;
    const glm::vec3 here = Owner()->Position();
    if (trail_.empty() || glm::distance(trail_.back().position, here) >= minVertexDistance) {
        trail_.push_back({here, now_});
    }
}

void TrailRenderer::Draw(DrawContext& context) {
    if (trail_.empty() || time <= 0.0f) return;
    const AnimationVisual look = Look();
    std::vector<LinePoint> line;
    line.reserve(trail_.size() + 1);
    // Newest first: the ribbon starts at the object.
    auto add = [&](const glm::vec3& position, double bornAt) {
        // The early return guarantees a divisor above zero. With time 0.5, a point 0.25 seconds
        // old has age 0.5, and a width running from 0.3 to 0 is 0.15 there.
        float age = std::clamp(static_cast<float>((now_ - bornAt) / time), 0.0f, 1.0f);
        LinePoint point;
        point.position = position;
        point.width = (startWidth + (endWidth - startWidth) * age) * look.scale;
        point.color = ApplyVisual(startColor + (endColor - startColor) * age, look);
        line.push_back(point);
    };
    const glm::vec3 here = Owner()->Position();
    // Skipped when the object still stands on its newest point, which would give a segment of no
    // length.
    if (glm::distance(here, trail_.back().position) > 1e-4f) add(here, now_);
    for (auto it = trail_.rbegin(); it != trail_.rend(); ++it) add(it->position, it->bornAt);
    LineStyle style;
    style.alignment = alignment;
    style.planeNormal = Owner()->Forward();
    style.texture = texture;
    style.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    context.painter.Line(line, style);
}

}  // namespace engine
