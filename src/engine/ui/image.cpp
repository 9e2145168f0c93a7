#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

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
    Field(v, "cornerRadius", cornerRadius_);
    Field(v, "borderWidth", borderWidth_);
    Field(v, "borderColor", borderColor_);
    Field(v, "bottomTint", bottomTint_);
    Field(v, "shadowSize", shadowSize_);
    Field(v, "shadowColor", shadowColor_);
    Field(v, "sliceBorder", sliceBorder_);
    Field(v, "sliceScale", sliceScale_);
}

bool Image::IsPanel() const {
    return sprite_.empty() &&
           (cornerRadius_ > 0.0f || (borderWidth_ > 0.0f && borderColor_.a > 0.0f) ||
            (shadowSize_ > 0.0f && shadowColor_.a > 0.0f) || bottomTint_ != Color(1.0f));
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

void Image::DrawPanel(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                      const Color& color) const {
    // One screen pixel in the element's own units, from how the canvas scales it.
    const float scale = glm::length(glm::vec2(toWorld[0]));
    const float pixel = scale > 1e-6f ? 1.0f / scale : 1.0f;
    PanelLook look;
    look.fillTop = color;
    look.fillBottom = color * bottomTint_;
    look.fillBottom.a = color.a * bottomTint_.a;
    look.cornerRadius = cornerRadius_;
    look.borderWidth = borderWidth_;
    // The border and shadow keep their own colours; the state tint and the fades reach them.
    const Color& tint = StateTint();
    const float fade = context.alpha * ShowAlpha() * tint.a;
    look.borderColor = borderColor_ * Color(tint.r, tint.g, tint.b, fade);
    look.shadowSize = shadowSize_;
    look.shadowColor = shadowColor_;
    look.shadowColor.a *= fade;
    panel_.Build(rect.min, rect.Max(), look, pixel,
                 [&](glm::vec2 local) { return context.ToDraw(toWorld, local); });
    const auto& vertices = panel_.Vertices();
    context.list.AppendTriangles(vertices.data(), vertices.size(), {});
}

void Image::DrawSliced(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                       const Color& color) const {
    // Border widths in canvas units, shrunk together when the rectangle is smaller than both.
    glm::vec4 border = sliceBorder_ * sliceScale_;
    const float fitX = border.x + border.z > rect.size.x && border.x + border.z > 0.0f
                           ? rect.size.x / (border.x + border.z)
                           : 1.0f;
    const float fitY = border.y + border.w > rect.size.y && border.y + border.w > 0.0f
                           ? rect.size.y / (border.y + border.w)
                           : 1.0f;
    border *= glm::vec4(fitX, fitY, fitX, fitY);
    const glm::vec2 texture = spriteSize_;
    // Texture coordinates of the cuts; without a known sprite size the borders cover a
    // quarter of the picture each way.
    const glm::vec4 uvBorder =
        texture.x > 0.0f && texture.y > 0.0f
            ? glm::vec4(sliceBorder_.x / texture.x, sliceBorder_.y / texture.y,
                        sliceBorder_.z / texture.x, sliceBorder_.w / texture.y)
            : glm::vec4(0.25f);
    const float xs[4] = {rect.min.x, rect.min.x + border.x, rect.Max().x - border.z, rect.Max().x};
    const float ys[4] = {rect.min.y, rect.min.y + border.y, rect.Max().y - border.w, rect.Max().y};
    const float us[4] = {0.0f, uvBorder.x, 1.0f - uvBorder.z, 1.0f};
    // v runs downwards from the top of the picture.
    const float vs[4] = {1.0f, 1.0f - uvBorder.y, uvBorder.w, 0.0f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] - xs[column] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            UIRect part{{xs[column], ys[row]},
                        {xs[column + 1] - xs[column], ys[row + 1] - ys[row]}};
            DrawQuad(context, toWorld, part, {us[column], vs[row + 1]}, {us[column + 1], vs[row]},
                     color);
        }
    }
}

void Image::Draw(DrawContext& context) const {
    if (Owner() == nullptr || Rect() == nullptr) return;
    Color color = DrawColor(context.alpha);
    // A panel may be only a frame or a glow around a clear middle.
    const bool edgesOnly = IsPanel() && (borderColor_.a > 0.0f || shadowColor_.a > 0.0f) &&
                           context.alpha * ShowAlpha() * StateTint().a > 0.0f;
    if (color.a <= 0.0f && !edgesOnly) return;
    UIRect rect = DrawnRect();
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    const glm::mat4& toWorld = Owner()->LocalToWorld();

    if (type_ == ImageType::Sliced && !sprite_.empty()) {
        DrawSliced(context, toWorld, rect, color);
        return;
    }
    if (type_ != ImageType::Filled || fillAmount_ >= 1.0f) {
        if (IsPanel()) {
            DrawPanel(context, toWorld, rect, color);
        } else {
            DrawQuad(context, toWorld, rect, {0.0f, 0.0f}, {1.0f, 1.0f}, color);
        }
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
