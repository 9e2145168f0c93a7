#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

constexpr float kPi = 3.14159265358979f;

// Angle of each radial origin, counter-clockwise from +x.
constexpr float kRadialOriginAngle[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};

// Point on the border of the square [-1, 1]² in the direction of `angle`.
glm::vec2 SquareBorderPoint(float angle) {
    glm::vec2 direction{std::cos(angle), std::sin(angle)};
    float extent = std::max(std::abs(direction.x), std::abs(direction.y));
    return direction / extent;
}

}  // namespace

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    Field(v, "sprite", sprite_);
    Field(v, "spriteSize", spriteSize_);
    Field(v, "type", type_);
    Field(v, "fillMethod", fillMethod_);
    Field(v, "fillOrigin", fillOrigin_);
    Field(v, "fillAmount", fillAmount_);
    Field(v, "fillClockwise", fillClockwise_);
    Field(v, "preserveAspect", preserveAspect_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

UIRect Image::DrawnRect() const {
    RectTransform* rect = Rect();
    if (rect == nullptr) return {};
    UIRect drawn = rect->LocalRect();
    if (!preserveAspect_ || spriteSize_.x <= 0.0f || spriteSize_.y <= 0.0f ||
        drawn.size.y <= 0.0f) {
        return drawn;
    }
    // The sprite shrinks along one axis and keeps its place relative to the pivot.
    float spriteAspect = spriteSize_.x / spriteSize_.y;
    float rectAspect = drawn.size.x / drawn.size.y;
    glm::vec2 pivot = rect->Pivot();
    if (rectAspect > spriteAspect) {
        float width = drawn.size.y * spriteAspect;
        drawn.min.x += (drawn.size.x - width) * pivot.x;
        drawn.size.x = width;
    } else {
        float height = drawn.size.x / spriteAspect;
        drawn.min.y += (drawn.size.y - height) * pivot.y;
        drawn.size.y = height;
    }
    return drawn;
}

void Image::DrawQuad(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                     glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) const {
    glm::vec2 max = rect.Max();
    // Clockwise from the top-left; texture v runs downwards from the top.
    const glm::vec2 corners[4] = {context.ToDraw(toWorld, {rect.min.x, max.y}),
                                  context.ToDraw(toWorld, {max.x, max.y}),
                                  context.ToDraw(toWorld, {max.x, rect.min.y}),
                                  context.ToDraw(toWorld, {rect.min.x, rect.min.y})};
    context.list.AddQuad(corners, color, sprite_, glm::vec4(uvMin, uvMax));
}

void Image::DrawRadial(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                       const Color& color) const {
    const float sweep = fillAmount_ * 2.0f * kPi;
    const float direction = fillClockwise_ ? -1.0f : 1.0f;
    const float start = kRadialOriginAngle[fillOrigin_ & 3];
    const float end = start + direction * sweep;

    // The border of the unit square between the two angles, corners included, taken in the
    // square's own space so that a wide rectangle fills like a stretched square one.
    std::vector<glm::vec2> border;
    border.push_back(SquareBorderPoint(start));
    for (int i = 0; i < 8; ++i) {
        // Corners sit at odd multiples of 45 degrees; walk them in the sweep's direction.
        float corner = std::floor((start * direction) / (0.5f * kPi) - 0.5f) + 0.5f + i;
        float angle = direction * corner * 0.5f * kPi;
        float travelled = (angle - start) * direction;
        if (travelled <= 1e-5f) continue;
        if (travelled >= sweep - 1e-5f) break;
        border.push_back(SquareBorderPoint(angle));
    }
    border.push_back(SquareBorderPoint(end));

    const glm::vec2 center = rect.Center();
    const glm::vec2 half = rect.size * 0.5f;
    auto vertex = [&](glm::vec2 square) {
        glm::vec2 local = center + square * half;
        glm::vec2 uv{(square.x + 1.0f) * 0.5f, 1.0f - (square.y + 1.0f) * 0.5f};
        return DrawVertex{context.ToDraw(toWorld, local), color, uv};
    };
    std::vector<DrawVertex> vertices;
    vertices.reserve((border.size() - 1) * 3);
    const DrawVertex middle = vertex(glm::vec2(0.0f));
    for (size_t i = 0; i + 1 < border.size(); ++i) {
        vertices.push_back(middle);
        vertices.push_back(vertex(border[i]));
        vertices.push_back(vertex(border[i + 1]));
    }
    context.list.AddTriangles(std::move(vertices), sprite_);
}

void Image::Draw(DrawContext& context) const {
    if (Owner() == nullptr || Rect() == nullptr) return;
    Color color = DrawColor(context.alpha);
    if (color.a <= 0.0f) return;
    UIRect rect = DrawnRect();
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    const glm::mat4& toWorld = Owner()->LocalToWorld();

    if (type_ == ImageType::Simple || fillAmount_ >= 1.0f) {
        DrawQuad(context, toWorld, rect, {0.0f, 0.0f}, {1.0f, 1.0f}, color);
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    const float f = fillAmount_;
    const bool fromSecond = (fillOrigin_ & 3) == 1;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            UIRect part = rect;
            part.size.x *= f;
            if (fromSecond) part.min.x = rect.Max().x - part.size.x;
            float u0 = fromSecond ? 1.0f - f : 0.0f;
            DrawQuad(context, toWorld, part, {u0, 0.0f}, {u0 + f, 1.0f}, color);
            break;
        }
        case FillMethod::Vertical: {
            UIRect part = rect;
            part.size.y *= f;
            if (fromSecond) part.min.y = rect.Max().y - part.size.y;
            // v grows downwards: a fill from the bottom covers v 1 - f .. 1.
            float v0 = fromSecond ? 0.0f : 1.0f - f;
            DrawQuad(context, toWorld, part, {0.0f, v0}, {1.0f, v0 + f}, color);
            break;
        }
        case FillMethod::Radial360:
            DrawRadial(context, toWorld, rect, color);
            break;
    }
}

}  // namespace engine::ui
