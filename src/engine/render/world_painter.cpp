#include "engine/render/world_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;

template <class V>
V Mix(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void WorldPainter::Polygon(std::span<const WorldVertex> vertices, const std::string& texture,
                           BlendMode blend) {
    if (vertices.size() < 3) return;
    input_.clear();
    for (const WorldVertex& vertex : vertices) {
        input_.push_back({view_.WorldToView(vertex.position), vertex.color, vertex.uv});
    }
    EmitClipped(texture, blend);
}

void WorldPainter::Polygon(std::span<const glm::vec3> points, const Color& color) {
    if (points.size() < 3) return;
    input_.clear();
    for (const glm::vec3& point : points) {
        input_.push_back({view_.WorldToView(point), color, glm::vec2(0.0f)});
    }
    EmitClipped({}, BlendMode::Alpha);
}

void WorldPainter::EmitClipped(const std::string& texture, BlendMode blend) {
    // Cut away what lies nearer than the near plane (Sutherland-Hodgman against one plane).
    const float nearZ = view_.Lens().nearClip;
    clipped_.clear();
    for (size_t i = 0; i < input_.size(); ++i) {
        const ViewVertex& a = input_[i];
        const ViewVertex& b = input_[(i + 1) % input_.size()];
        const bool aIn = a.position.z >= nearZ;
        const bool bIn = b.position.z >= nearZ;
        if (aIn) clipped_.push_back(a);
        if (aIn != bIn) {
            float t = (nearZ - a.position.z) / (b.position.z - a.position.z);
            clipped_.push_back(
                {Mix(a.position, b.position, t), Mix(a.color, b.color, t), Mix(a.uv, b.uv, t)});
        }
    }
    if (clipped_.size() < 3) return;

    // Nothing to draw when the whole polygon lies off one side of the screen.
    const glm::vec2 size = view_.ScreenSize();
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    triangles_.clear();
    std::vector<DrawVertex>& projected = projected_;
    projected.clear();
    for (const ViewVertex& vertex : clipped_) {
        glm::vec2 p = view_.ViewToDrawList(vertex.position);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        projected.push_back({p, vertex.color, vertex.uv});
    }
    if (hi.x < 0.0f || hi.y < 0.0f || lo.x > size.x || lo.y > size.y) return;
    for (size_t i = 1; i + 1 < projected.size(); ++i) {
        triangles_.push_back(projected[0]);
        triangles_.push_back(projected[i]);
        triangles_.push_back(projected[i + 1]);
    }
    list_.AppendTriangles(triangles_.data(), triangles_.size(), texture, blend);
}

void WorldPainter::Billboard(const glm::vec3& center, glm::vec2 size, float angle,
                             const Color& color, const std::string& texture, BlendMode blend,
                             const glm::vec4& uv) {
    glm::vec3 view = view_.WorldToView(center);
    if (view.z < view_.Lens().nearClip) return;
    glm::vec2 middle = view_.ViewToDrawList(view);
    glm::vec2 half = size * 0.5f * view_.PixelsPerUnit(view.z);
    // DrawList y points down, so a counter-clockwise turn on screen is a negative angle there.
    const float c = std::cos(-angle);
    const float s = std::sin(-angle);
    auto corner = [&](float x, float y) {
        glm::vec2 local{x * half.x, y * half.y};
        return middle + glm::vec2(local.x * c - local.y * s, local.x * s + local.y * c);
    };
    glm::vec2 corners[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    const glm::vec2 screen = view_.ScreenSize();
    const float reach = std::max(half.x, half.y) * 1.5f;
    if (middle.x + reach < 0.0f || middle.y + reach < 0.0f || middle.x - reach > screen.x ||
        middle.y - reach > screen.y) {
        return;
    }
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    triangles_.clear();
    for (int index : {0, 1, 2, 0, 2, 3}) triangles_.push_back({corners[index], color, uvs[index]});
    list_.AppendTriangles(triangles_.data(), triangles_.size(), texture, blend);
}

bool WorldPainter::MayBeVisible(const glm::vec3& center, float radius) const {
    glm::vec3 view = view_.WorldToView(center);
    if (view.z + radius < view_.Lens().nearClip || view.z - radius > view_.Lens().farClip) {
        return false;
    }
    if (view.z <= view_.Lens().nearClip) return true;  // straddles the camera: let clipping decide
    glm::vec2 p = view_.ViewToScreen(view);
    float reach = radius * view_.PixelsPerUnit(view.z);
    glm::vec2 size = view_.ScreenSize();
    return p.x + reach >= 0.0f && p.y + reach >= 0.0f && p.x - reach <= size.x &&
           p.y - reach <= size.y;
}

void WorldPainter::Line(std::span<const LinePoint> points, const LineStyle& style) {
    const size_t count = points.size();
    if (count < 2) return;

    // Lengths along the line give the texture coordinate.
    std::vector<float> along(count, 0.0f);
    for (size_t i = 1; i < count; ++i) {
        along[i] = along[i - 1] + glm::distance(points[i - 1].position, points[i].position);
    }
    const float total = along.back();
    if (total <= kTiny) return;

    std::vector<glm::vec3> sides(count);
    for (size_t i = 0; i < count; ++i) {
        glm::vec3 before = i > 0 ? points[i].position - points[i - 1].position : glm::vec3(0.0f);
        glm::vec3 after =
            i + 1 < count ? points[i + 1].position - points[i].position : glm::vec3(0.0f);
        if (glm::length2(before) > kTiny) before = glm::normalize(before);
        if (glm::length2(after) > kTiny) after = glm::normalize(after);
        glm::vec3 tangent = before + after;
        if (glm::length2(tangent) <= kTiny) tangent = glm::length2(after) > kTiny ? after : before;
        if (glm::length2(tangent) <= kTiny) continue;
        tangent = glm::normalize(tangent);
        glm::vec3 across;
        if (style.alignment == LineAlignment::TransformZ) {
            across = style.planeNormal;
        } else if (view_.Orthographic()) {
            across = -view_.Forward();
        } else {
            across = view_.Position() - points[i].position;
        }
        glm::vec3 side = glm::cross(across, tangent);
        if (glm::length2(side) <= kTiny) continue;
        side = glm::normalize(side);
        // Widen at bends so both segments keep their width (a miter, limited at sharp turns).
        float miter = 1.0f;
        if (glm::length2(before) > kTiny && glm::length2(after) > kTiny) {
            glm::vec3 segmentSide = glm::cross(across, after);
            if (glm::length2(segmentSide) > kTiny) {
                float cosine = glm::dot(glm::normalize(segmentSide), side);
                miter = 1.0f / std::max(0.5f, cosine);
            }
        }
        sides[i] = side * (points[i].width * 0.5f * miter);
    }

    for (size_t i = 0; i + 1 < count; ++i) {
        const LinePoint& a = points[i];
        const LinePoint& b = points[i + 1];
        if (along[i + 1] - along[i] <= kTiny) continue;
        WorldVertex a0{a.position + sides[i], a.color, {}};
        WorldVertex a1{a.position - sides[i], a.color, {}};
        WorldVertex b0{b.position + sides[i + 1], b.color, {}};
        WorldVertex b1{b.position - sides[i + 1], b.color, {}};
        float s0 = along[i];
        float s1 = along[i + 1];
        if (style.textureMode == LineTextureMode::Stretch) {
            s0 /= total;
            s1 /= total;
        } else {
            float tile = std::max(style.tileLength, kTiny);
            s0 /= tile;
            s1 /= tile;
        }
        LineSegment(a0, a1, b0, b1, s0 + style.textureOffset, s1 + style.textureOffset, style);
    }
}

namespace {

// The parameter range [lo, hi] of 0..1 that is kept; empty when lo > hi.
struct Span {
    double lo = 0.0;
    double hi = 1.0;
};

// Narrows `span` to where a(t) = a0 + (a1 - a0) t or b(t) = b0 + (b1 - b0) t is at least 0, a
// range that holds every t at which the piece between a(t) and b(t) crosses into the half
// space f >= 0 (the hull of the two, so a little too much is kept, never too little).
void KeepWhereEitherAtLeastZero(Span& span, double a0, double a1, double b0, double b1) {
    auto range = [](double v0, double v1) {
        if (v0 >= 0.0 && v1 >= 0.0) return Span{0.0, 1.0};
        if (v0 < 0.0 && v1 < 0.0) return Span{1.0, 0.0};
        const double t = v0 / (v0 - v1);
        return v0 >= 0.0 ? Span{0.0, t} : Span{t, 1.0};
    };
    const Span a = range(a0, a1);
    const Span b = range(b0, b1);
    const bool aEmpty = a.lo > a.hi;
    const bool bEmpty = b.lo > b.hi;
    Span either = aEmpty ? b : (bEmpty ? a : Span{std::min(a.lo, b.lo), std::max(a.hi, b.hi)});
    span.lo = std::max(span.lo, either.lo);
    span.hi = std::min(span.hi, either.hi);
}

}  // namespace

WorldPainter::Span01 WorldPainter::VisiblePart(const WorldVertex& a0, const WorldVertex& a1,
                                               const WorldVertex& b0, const WorldVertex& b1) const {
    // The quad's long edges in view space: a0 -> b0 and a1 -> b1.
    const glm::vec3 p0 = view_.WorldToView(a0.position);
    const glm::vec3 q0 = view_.WorldToView(b0.position);
    const glm::vec3 p1 = view_.WorldToView(a1.position);
    const glm::vec3 q1 = view_.WorldToView(b1.position);
    const CameraSettings& lens = view_.Lens();
    // A little wider than the screen, so rounding never trims a piece at its edge.
    const glm::vec2 half = view_.HalfViewSize() * 1.05f;
    // Each plane as a function f(point) that is at least 0 inside the view.
    auto keep = [&](Span& span, auto&& f) {
        KeepWhereEitherAtLeastZero(span, f(p0), f(q0), f(p1), f(q1));
    };
    Span span;
    keep(span, [&](const glm::vec3& v) { return double(v.z) - lens.nearClip; });
    keep(span, [&](const glm::vec3& v) { return double(lens.farClip) - v.z; });
    const bool ortho = view_.Orthographic();
    auto reach = [&](const glm::vec3& v, float halfSize) {
        return ortho ? double(halfSize) : double(v.z) * halfSize;
    };
    keep(span, [&](const glm::vec3& v) { return reach(v, half.x) - v.x; });
    keep(span, [&](const glm::vec3& v) { return reach(v, half.x) + v.x; });
    keep(span, [&](const glm::vec3& v) { return reach(v, half.y) - v.y; });
    keep(span, [&](const glm::vec3& v) { return reach(v, half.y) + v.y; });
    return {span.lo, span.hi};
}

void WorldPainter::LineSegment(const WorldVertex& a0, const WorldVertex& a1, const WorldVertex& b0,
                               const WorldVertex& b1, float s0, float s1, const LineStyle& style) {
    auto emit = [&](double t0, double t1, double u0, double u1) {
        const float f0 = static_cast<float>(t0);
        const float f1 = static_cast<float>(t1);
        const float g0 = static_cast<float>(u0);
        const float g1 = static_cast<float>(u1);
        WorldVertex quad[4] = {
            {Mix(a0.position, b0.position, f0), Mix(a0.color, b0.color, f0), {g0, 0.0f}},
            {Mix(a0.position, b0.position, f1), Mix(a0.color, b0.color, f1), {g1, 0.0f}},
            {Mix(a1.position, b1.position, f1), Mix(a1.color, b1.color, f1), {g1, 1.0f}},
            {Mix(a1.position, b1.position, f0), Mix(a1.color, b1.color, f0), {g0, 1.0f}},
        };
        Polygon(quad, style.texture, style.blend);
    };
    if (style.texture.empty()) {
        emit(0.0, 1.0, 0.0, 0.0);
        return;
    }
    // One piece per texture repeat, each with coordinates inside 0..1; only over the part of
    // the segment that can show, so a line running far out of the view costs what its visible
    // part costs. Doubles keep the repeat count exact far along a long line.
    const Span01 visible = VisiblePart(a0, a1, b0, b1);
    if (!(visible.lo < visible.hi)) return;
    const double span = double(s1) - double(s0);
    const double from = s0 + span * visible.lo;
    const double to = s0 + span * visible.hi;
    // Past this many repeats a piece spans several (they are a few pixels each by then), so
    // no view and no line can make the loop long.
    constexpr double kMaxPieces = 4096.0;
    const double stride = std::max(1.0, std::ceil((to - from) / kMaxPieces));
    double start = from;
    while (start < to - kTiny) {
        const double tile = std::floor((start + kTiny) / stride) * stride;
        const double end = std::min(to, tile + stride);
        if (!(end > start)) break;
        emit((start - s0) / span, (end - s0) / span, (start - tile) / stride,
             (end - tile) / stride);
        start = end;
    }
}

}  // namespace engine
