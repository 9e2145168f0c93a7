/*
 * Draws an object as flat polygons at one height: an optional larger shape as outline, then the
 * body or ring, then an optional mark pointing forward. Corner tables of unit size are made once
 * for each kind; Draw scales them by the radius, turns them by the object's yaw and moves them to
 * its position. The animation look is read once per draw and affects both size and colours.
 */
#include "engine/render/shape_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/visual_source.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSegments = 24;
// Size of the corner buffer in Draw, so no outline may have more corners than this.
constexpr size_t kMaxOutline = kCircleSegments;
constexpr float kRingInner = 0.68f;

std::vector<glm::vec2> RegularPolygon(int corners, float firstAngle) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < corners; ++i) {
        float angle = firstAngle + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({std::cos(angle), std::sin(angle)});
    }
    return points;
}

// Yaw of the object's forward axis: shapes turn about the vertical axis only, so a tilted unit
// (a tower turned to aim) still lies flat.
float Yaw(const SceneObject& object) {
    glm::vec3 forward = object.Forward();
    // An axis pointing straight up or down has no heading, so it counts as yaw 0. Otherwise +z
    // gives 0 and +x a quarter turn.
    if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) return 0.0f;
    return std::atan2(forward.x, forward.z);
}

}  // namespace

void ShapeRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "shape", shape);
    Field(v, "color", color);
    Field(v, "size", size);
    Field(v, "lift", lift);
    Field(v, "outlineColor", outlineColor);
    Field(v, "outlineWidth", outlineWidth);
    Field(v, "showFacing", showFacing);
    Field(v, "facingColor", facingColor);
}

namespace {
std::vector<glm::vec2> MakeOutline(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Circle:
        case ShapeKind::Ring:
            return RegularPolygon(kCircleSegments, 0.0f);
        case ShapeKind::Square: {
            // Puts the corners at distance 1 from the centre, like the other shapes: radius 10
            // gives sides of about 14.1.
            const float half = std::sqrt(0.5f);
            return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        }
        case ShapeKind::Triangle:
            return RegularPolygon(3, kPi * 0.5f);  // a corner points forward
        case ShapeKind::Diamond:
            return {{0.0f, -1.0f}, {0.7f, 0.0f}, {0.0f, 1.0f}, {-0.7f, 0.0f}};
        case ShapeKind::Hexagon:
            return RegularPolygon(6, kPi * 0.5f);
    }
    return {};
}
}  // namespace

const std::vector<glm::vec2>& ShapeRenderer::Outline(ShapeKind kind) {
    // Fixed tables, made once: every unit of a kind shares them.
    static const std::vector<glm::vec2> outlines[] = {
        MakeOutline(ShapeKind::Circle),   MakeOutline(ShapeKind::Square),
        MakeOutline(ShapeKind::Triangle), MakeOutline(ShapeKind::Diamond),
        MakeOutline(ShapeKind::Hexagon),  MakeOutline(ShapeKind::Ring),
    };
    static const std::vector<glm::vec2> none;
    // The kind's number picks the entry, so the table must keep the order of ShapeKind's values,
    // and a new kind needs both an entry and a higher bound.
    const int index = static_cast<int>(kind);
    return index >= 0 && index < 6 ? outlines[index] : none;
}

float ShapeRenderer::DrawnRadius() const {
    return RadiusFor(Look());
}

// size is a diameter. The larger ground scale counts and height is ignored: size 2, scale (1, 5,
// 3) and look scale 0.5 give 1.5.
float ShapeRenderer::RadiusFor(const AnimationVisual& look) const {
    float scale = 1.0f;
    if (Owner() != nullptr) {
        glm::vec3 world = Owner()->WorldScale();
        scale = std::max(std::abs(world.x), std::abs(world.z));
    }
    return size * 0.5f * scale * look.scale;
}

void ShapeRenderer::Draw(DrawContext& context) {
    const SceneObject& object = *Owner();
    const AnimationVisual look = Look();
    const float radius = RadiusFor(look);
    if (radius <= 0.0f) return;
    const glm::vec3 center = object.Position() + glm::vec3(0.0f, lift, 0.0f);
    WorldPainter& painter = context.painter;
    // No corner lies farther out than 1 in shape space, so this radius encloses everything drawn
    // below.
    if (!painter.MayBeVisible(center, radius + outlineWidth)) return;

    const float yaw = Yaw(object);
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Shape space: x right, y forward; world: forward is (sin yaw, cos yaw) on x and z.
    auto toWorld = [&](glm::vec2 p, float r, float up = 0.0f) {
        // With a yaw of a quarter turn, c is 0 and s is 1, so forward (0, 1) lands on +x. Only x
        // and z are scaled by r; up stays in world units.
        return center + glm::vec3(p.x * c + p.y * s, up, -p.x * s + p.y * c) * glm::vec3(r, 1, r);
    };
    const std::vector<glm::vec2>& outline = Outline(shape);
    if (outline.empty()) return;
    glm::vec3 points[kMaxOutline];
    auto fill = [&](float r, const Color& fillColor, float up) {
        for (size_t i = 0; i < outline.size(); ++i) points[i] = toWorld(outline[i], r, up);
        painter.Polygon(std::span<const glm::vec3>(points, outline.size()), fillColor);
    };
    const Color body = ApplyVisual(color, look);
    const Color edge = ApplyVisual(outlineColor, look);

    // Drawn first so that the body covers all but the rim. The width is measured at the corners;
    // along a triangle's sides, half as far from the centre, the rim is half as wide.
    if (outlineWidth > 0.0f && edge.a > 0.0f) fill(radius + outlineWidth, edge, 0.0f);
    if (shape == ShapeKind::Ring) {
        // An annulus: quads between the outer edge and the inner one.
        const float inner = radius * kRingInner;
        for (size_t i = 0; i < outline.size(); ++i) {
            glm::vec2 a = outline[i];
            // The remainder joins the last corner to the first and closes the ring.
            glm::vec2 b = outline[(i + 1) % outline.size()];
            glm::vec3 quad[4] = {toWorld(a, radius), toWorld(b, radius), toWorld(b, inner),
                                 toWorld(a, inner)};
            painter.Polygon(quad, body);
        }
    } else {
        fill(radius, body, 0.0f);
    }
    if (showFacing) {
        const Color nose = ApplyVisual(facingColor, look);
        // Drawn last, on top of the body. At radius 10 the tip is 9.5 ahead and the rear corners
        // 4.5 ahead and 2.8 to each side.
        glm::vec3 tip = toWorld({0.0f, 1.0f}, radius * 0.95f);
        glm::vec3 left = toWorld({-0.28f, 0.45f}, radius);
        glm::vec3 right = toWorld({0.28f, 0.45f}, radius);
        glm::vec3 mark[3] = {tip, left, right};
        painter.Polygon(mark, nose);
    }
}

}  // namespace engine
