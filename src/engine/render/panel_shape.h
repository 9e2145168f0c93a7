#pragma once

#include <cmath>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/draw_list.h"

namespace engine {

// How a panel-like rectangle is painted: a fill that may run from one colour at the top to
// another at the bottom, rounded corners, a border band just inside the edge, and a soft
// shadow (or glow) around it. Sizes are in the caller's units.
struct PanelLook {
    Color fillTop{1.0f};
    Color fillBottom{1.0f};
    float cornerRadius = 0.0f;
    float borderWidth = 0.0f;
    Color borderColor{0.0f};
    // A soft band around the outside that fades out over `shadowSize`: a shadow when dark,
    // a glow when bright.
    float shadowSize = 0.0f;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// Triangles of a panel between `min` and `max` (y up). `pixel` is the size of one screen
// pixel in these units: edges get a one-pixel fade so corners stay smooth on every back end
// (none of them smooths triangle edges). Corners keep their radius whatever the size, as a
// nine-sliced picture does. The result goes through `toDraw` into draw-list pixels.
class PanelShape {
  public:
    template <class ToDraw>
    void Build(glm::vec2 min, glm::vec2 max, const PanelLook& look, float pixel, ToDraw toDraw);
    const std::vector<DrawVertex>& Vertices() const { return vertices_; }

  private:
    // The outline of the rectangle grown by `offset` (shrunk when negative), counter-clockwise.
    void Outline(float offset, std::vector<glm::vec2>& out) const;
    Color FillAt(float y) const;
    // The ring between two outlines; with `fillShade` both colours come from the fill at
    // each point's height, the outer one faded out.
    template <class ToDraw>
    void Band(float innerOffset, float outerOffset, const Color& inner, const Color& outer,
              bool fillShade, ToDraw& toDraw);

    glm::vec2 min_{0.0f};
    glm::vec2 max_{0.0f};
    float radius_ = 0.0f;
    int cornerSteps_ = 1;
    PanelLook look_;
    std::vector<glm::vec2> inner_;
    std::vector<glm::vec2> outer_;
    std::vector<DrawVertex> vertices_;
};

template <class ToDraw>
void PanelShape::Build(glm::vec2 min, glm::vec2 max, const PanelLook& look, float pixel,
                       ToDraw toDraw) {
    vertices_.clear();
    min_ = min;
    max_ = max;
    look_ = look;
    const glm::vec2 size = max - min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    radius_ = std::fmax(0.0f, std::fmin(look.cornerRadius, std::fmin(size.x, size.y) * 0.5f));
    // About one step per two pixels of arc keeps corners round without wasting triangles.
    const float arcPixels = radius_ / std::fmax(pixel, 1e-4f) * 1.57f;
    cornerSteps_ =
        radius_ > 0.0f ? static_cast<int>(std::fmin(12.0f, std::fmax(2.0f, arcPixels * 0.5f))) : 1;
    const float half = pixel * 0.5f;

    if (look.shadowSize > 0.0f && look.shadowColor.a > 0.0f) {
        Color fade = look.shadowColor;
        fade.a = 0.0f;
        Band(0.0f, look.shadowSize, look.shadowColor, fade, false, toDraw);
    }
    // The fill, as a fan from the centre; the outline points are shaded by their height.
    Outline(-half, inner_);
    const glm::vec2 centre = (min + max) * 0.5f;
    const DrawVertex middle{toDraw(centre), FillAt(centre.y), {0.0f, 0.0f}};
    for (size_t i = 0; i < inner_.size(); ++i) {
        const glm::vec2 a = inner_[i];
        const glm::vec2 b = inner_[(i + 1) % inner_.size()];
        vertices_.push_back(middle);
        vertices_.push_back({toDraw(a), FillAt(a.y), {0.0f, 0.0f}});
        vertices_.push_back({toDraw(b), FillAt(b.y), {0.0f, 0.0f}});
    }
    if (look.borderWidth > 0.0f && look.borderColor.a > 0.0f) {
        Color fade = look.borderColor;
        fade.a = 0.0f;
        const float width = std::fmax(look.borderWidth, pixel);
        Band(-width - half, -width + half, fade, look.borderColor, false, toDraw);
        Band(-width + half, -half, look.borderColor, look.borderColor, false, toDraw);
        Band(-half, half, look.borderColor, fade, false, toDraw);
    } else {
        Band(-half, half, look.fillTop, look.fillTop, true, toDraw);
    }
}

template <class ToDraw>
void PanelShape::Band(float innerOffset, float outerOffset, const Color& inner, const Color& outer,
                      bool fillShade, ToDraw& toDraw) {
    Outline(innerOffset, inner_);
    Outline(outerOffset, outer_);
    const size_t count = inner_.size();
    auto colorAt = [&](const Color& wanted, glm::vec2 point, bool isOuter) {
        if (!fillShade) return wanted;
        Color c = FillAt(point.y);
        if (isOuter) c.a = 0.0f;
        return c;
    };
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        const DrawVertex a{toDraw(inner_[i]), colorAt(inner, inner_[i], false), {}};
        const DrawVertex b{toDraw(inner_[j]), colorAt(inner, inner_[j], false), {}};
        const DrawVertex c{toDraw(outer_[j]), colorAt(outer, outer_[j], true), {}};
        const DrawVertex d{toDraw(outer_[i]), colorAt(outer, outer_[i], true), {}};
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
}

}  // namespace engine
