/*
 * Turns outlines, placements and colours into polygons, billboards and lines for the engine's
 * world painter. An Outline gives the corners, a Place maps a part's local frame into the world,
 * and the solids and flat shapes combine the two with sizes and heights. Solid faces are shaded
 * through Lit, while flat shapes, rings, hoops, sprites and beams keep the colour they are given.
 * Shapes holds a reference to the painter and no other state, so the painter has to outlive it and
 * calls do not affect each other through it.
 */
#include "battle/look/look_shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace look {

namespace {

constexpr float kPi = 3.14159265358979f;

// Toward the light: above the field, a little to the left and behind the usual view.
const glm::vec3 kLight = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.35f));

}  // namespace

// Corners run from +x toward +z, the order Frustum needs for outward normals. Four sides with a
// start of 45 degrees put corners at 45, 135, 225 and 315, a square with its sides along the axes.
// The count is clamped so it fits the fixed array.
Outline Outline::Regular(int sides, float startDegrees) {
    Outline out;
    out.count = std::clamp(sides, 3, 16);
    for (int i = 0; i < out.count; ++i) {
        const float a = (startDegrees + 360.0f * static_cast<float>(i) / out.count) * kPi / 180.0f;
        out.points[i] = {std::cos(a), std::sin(a)};
    }
    return out;
}

// Follows the same turn as Regular. Rect(1, 1) serves as a unit shape whose real half sizes come
// from the drawing call.
Outline Outline::Rect(float halfX, float halfZ) {
    return Of({{halfX, -halfZ}, {halfX, halfZ}, {-halfX, halfZ}, {-halfX, -halfZ}});
}

// Points past the sixteenth are dropped silently. Fewer than three make an outline that Frustum
// and Flat skip.
Outline Outline::Of(std::initializer_list<glm::vec2> points) {
    Outline out;
    for (const glm::vec2& p : points) {
        if (out.count == 16) break;
        out.points[out.count++] = p;
    }
    return out;
}

// The offset is scaled, then turned, then added to the unscaled origin. At a yaw of 90 degrees and
// scale 1, local (0, 0, 2) lands 2 units along +x from the origin.
glm::vec3 Place::World(const glm::vec3& local) const {
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Yaw 0 faces +z; a positive yaw turns toward +x.
    const glm::vec3 p = local * scale;
    return origin + glm::vec3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
}

// The offset goes through World, so the parent's turn and scale apply to it; the scale is handed
// on unchanged.
Place Place::Child(const glm::vec3& local, float extraYaw) const {
    return {World(local), yaw + extraYaw, scale};
}

Color Lit(const Color& color, const glm::vec3& normal) {
    // A face turned away from the light keeps half its colour. One facing it squarely gets 1.05,
    // which is why the channels are capped at 1.
    const float light = 0.5f + 0.55f * std::max(0.0f, glm::dot(normal, kLight));
    return {std::min(1.0f, color.r * light), std::min(1.0f, color.g * light),
            std::min(1.0f, color.b * light), color.a};
}

Color Mix(const Color& a, const Color& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

void Shapes::Frustum(const Place& at, const Outline& outline, float y0, float y1,
                     glm::vec2 bottom, glm::vec2 top, const Color& side, const Color& cap) {
    const int n = outline.count;
    if (n < 3) return;
    std::array<glm::vec3, 16> low{};
    std::array<glm::vec3, 16> high{};
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = outline.points[i];
        low[i] = at.World({p.x * bottom.x, y0, p.y * bottom.y});
        high[i] = at.World({p.x * top.x, y1, p.y * top.y});
    }
    const glm::vec3 eye = painter_.View().Position();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // The edge going up crossed with the edge along the base points outward for corners that
        // run from +x toward +z with y1 above y0. A reversed outline would drop the near faces and
        // draw the far ones. The facing test needs just the sign, so normalising waits until a
        // face has passed.
        const glm::vec3 normal = glm::cross(high[i] - low[i], low[j] - low[i]);
        const glm::vec3 middle = (low[i] + low[j] + high[i] + high[j]) * 0.25f;
        // Only the faces turned toward the camera (the normal points outward): the solid
        // hides its own back.
        if (glm::dot(normal, eye - middle) <= 0.0f) continue;
        const float length = glm::length(normal);
        if (length < 1e-6f) continue;
        const Color shade = Lit(side, normal / length);
        const engine::WorldVertex face[4] = {
            {low[i], shade, {}}, {low[j], shade, {}}, {high[j], shade, {}}, {high[i], shade, {}}};
        painter_.Polygon(face);
    }
    // A cap with zero alpha leaves the top open. A Place turns about the vertical alone, so the
    // lid is level and straight up is its normal.
    if (cap.a <= 0.0f) return;
    std::array<engine::WorldVertex, 16> lid{};
    const Color shade = Lit(cap, glm::vec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < n; ++i) lid[i] = {high[i], shade, {}};
    painter_.Polygon(std::span<const engine::WorldVertex>(lid.data(), static_cast<size_t>(n)));
}

// centre.y is the middle of the box: 0.6 with a half.y of 0.1 spans 0.5 to 0.7. The child place
// takes x and z alone, or the height would count twice.
void Shapes::Box(const Place& at, const glm::vec3& centre, const glm::vec3& half,
                 const Color& color) {
    const Place inner = at.Child(glm::vec3(centre.x, 0.0f, centre.z));
    Prism(inner, Outline::Rect(1.0f, 1.0f), centre.y - half.y, centre.y + half.y,
          glm::vec2(half.x, half.z), color, color);
}

void Shapes::Flat(const Place& at, const Outline& outline, float y, glm::vec2 size,
                  const Color& color, engine::BlendMode blend) {
    const int n = outline.count;
    if (n < 3 || color.a <= 0.0f) return;
    std::array<engine::WorldVertex, 16> lid{};
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = outline.points[i];
        lid[i] = {at.World({p.x * size.x, y, p.y * size.y}), color, {}};
    }
    painter_.Polygon(std::span<const engine::WorldVertex>(lid.data(), static_cast<size_t>(n)), {},
                     blend);
}

// fromTurn and turns are fractions of a full circle, measured from the place's local +x toward +z.
// The segments are shared out over the arc drawn, so 24 over a full turn cover 15 degrees each.
void Shapes::Ring(const Place& at, float y, float inner, float outer, const Color& color,
                  int segments, float fromTurn, float turns, engine::BlendMode blend) {
    if (color.a <= 0.0f || outer <= 0.0f) return;
    segments = std::clamp(segments, 3, 64);
    const float step = 2.0f * kPi * turns / static_cast<float>(segments);
    const float start = 2.0f * kPi * fromTurn;
    for (int i = 0; i < segments; ++i) {
        const float a0 = start + step * static_cast<float>(i);
        const float a1 = a0 + step;
        const glm::vec2 d0{std::cos(a0), std::sin(a0)};
        const glm::vec2 d1{std::cos(a1), std::sin(a1)};
        const engine::WorldVertex quad[4] = {
            {at.World({d0.x * outer, y, d0.y * outer}), color, {}},
            {at.World({d1.x * outer, y, d1.y * outer}), color, {}},
            {at.World({d1.x * inner, y, d1.y * inner}), color, {}},
            {at.World({d0.x * inner, y, d0.y * inner}), color, {}}};
        painter_.Polygon(quad, {}, blend);
    }
}

void Shapes::Hoop(const glm::vec3& centre, const glm::vec3& across, const glm::vec3& up,
                  float inner, float outer, const Color& color, int segments, float fromTurn,
                  float turns, engine::BlendMode blend) {
    if (color.a <= 0.0f || outer <= 0.0f) return;
    segments = std::clamp(segments, 3, 64);
    const float step = 2.0f * kPi * turns / static_cast<float>(segments);
    const float start = 2.0f * kPi * fromTurn;
    for (int i = 0; i < segments; ++i) {
        const float a0 = start + step * static_cast<float>(i);
        const float a1 = a0 + step;
        const glm::vec3 d0 = across * std::cos(a0) + up * std::sin(a0);
        const glm::vec3 d1 = across * std::cos(a1) + up * std::sin(a1);
        const engine::WorldVertex quad[4] = {{centre + d0 * outer, color, {}},
                                             {centre + d1 * outer, color, {}},
                                             {centre + d1 * inner, color, {}},
                                             {centre + d0 * inner, color, {}}};
        painter_.Polygon(quad, {}, blend);
    }
}

void Shapes::Glow(const glm::vec3& centre, float size, const Color& color) {
    // Lets callers run a fade or a size down to zero without a check of their own.
    if (color.a <= 0.0f || size <= 0.0f) return;
    painter_.Billboard(centre, glm::vec2(size), 0.0f, color, "glow", engine::BlendMode::Additive);
}

void Shapes::Sprite(const glm::vec3& centre, glm::vec2 size, float angle, const Color& color,
                    const char* texture, engine::BlendMode blend) {
    if (color.a <= 0.0f) return;
    painter_.Billboard(centre, size, angle, color, texture, blend);
}

void Shapes::Beam(const glm::vec3& from, const glm::vec3& to, float width, const Color& color,
                  const char* texture, engine::BlendMode blend) {
    if (color.a <= 0.0f) return;
    const engine::LinePoint points[2] = {{from, width, color}, {to, width, color}};
    engine::LineStyle style;
    style.texture = texture;
    style.blend = blend;
    painter_.Line(points, style);
}

}  // namespace look
