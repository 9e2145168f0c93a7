/*
 * Turns game time into a frame of the flip-book and hands the painter either a billboard or a quad
 * built through the object's transform. Draw and CurrentTexture both subtract the stored start
 * time and pass the rest to FrameAt, so for the same game time they agree on the texture.
 * Activation or Restart moves that start time.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/visual_source.h"

namespace engine {

namespace {
// CurrentTexture returns a reference, so its fallback has to outlive the call.
const std::string kNoTexture;
}

void SpriteRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "frames", frames);
    Field(v, "frameRate", frameRate);
    Field(v, "loop", loop);
    Field(v, "frameIndex", frameIndex);
    Field(v, "size", size);
    Field(v, "color", color);
    Field(v, "billboard", billboard);
    Field(v, "flipX", flipX);
    Field(v, "additive", additive);
}

void SpriteRenderer::OnActivated() {
    if (GetWorld() != nullptr) startedAt_ = GetWorld()->Clock().gameTime;
}

int SpriteRenderer::FrameAt(double seconds) const {
    const int count = static_cast<int>(frames.size());
    if (count == 0) return -1;
    // A chosen frame wins over the clock and is capped at the last one: index 7 of 4 frames shows
    // frame 3.
    if (frameIndex >= 0) return std::min(frameIndex, count - 1);
    if (frameRate <= 0.0f || seconds <= 0.0) return 0;
    // A small allowance so that exactly N frame lengths shows frame N despite rounding.
    long long step = static_cast<long long>(std::floor(seconds * frameRate + 1e-6));
    // With 4 frames at 12 per second, 0.5 seconds is step 6: frame 2 when looping, frame 3 when
    // not.
    if (loop) return static_cast<int>(step % count);
    return static_cast<int>(std::min<long long>(step, count - 1));
}

const std::string& SpriteRenderer::CurrentTexture(double gameTime) const {
    int frame = FrameAt(gameTime - startedAt_);
    return frame < 0 ? kNoTexture : frames[static_cast<size_t>(frame)];
}

void SpriteRenderer::Draw(DrawContext& context) {
    const int frame = FrameAt(context.gameTime - startedAt_);
    if (frame < 0) return;
    const std::string& texture = frames[static_cast<size_t>(frame)];
    const AnimationVisual look = Look();
    const Color tinted = ApplyVisual(color, look);
    if (tinted.a <= 0.0f) return;
    const BlendMode blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    const glm::vec4 uv = flipX ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
    const SceneObject& object = *Owner();
    if (billboard) {
        glm::vec3 scale = object.WorldScale();
        // A mirrored object has a negative scale, which must not turn into a negative size.
        glm::vec2 drawn = size * glm::vec2(std::abs(scale.x), std::abs(scale.y)) * look.scale;
        context.painter.Billboard(object.Position(), drawn, 0.0f, tinted, texture, blend, uv);
        return;
    }
    const glm::vec2 half = size * 0.5f * look.scale;
    // The corners run round the rectangle from the top left, each paired with its own uv corner.
    WorldVertex quad[4] = {
        {object.TransformPoint({-half.x, half.y, 0.0f}), tinted, {uv.x, uv.y}},
        {object.TransformPoint({half.x, half.y, 0.0f}), tinted, {uv.z, uv.y}},
        {object.TransformPoint({half.x, -half.y, 0.0f}), tinted, {uv.z, uv.w}},
        {object.TransformPoint({-half.x, -half.y, 0.0f}), tinted, {uv.x, uv.w}},
    };
    context.painter.Polygon(quad, texture, blend);
}

}  // namespace engine
