/*
 * Measures a string and queues it for drawing, splitting it into coloured runs when rich text is
 * on. Measuring uses the tag-free text in canvas units, while Draw converts the rectangle and font
 * size to drawing units and adds the runs to the context's list.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    Field(v, "text", text_);
    Field(v, "fontSize", fontSize_);
    Field(v, "alignment", alignment_);
    Field(v, "verticalAlign", verticalAlign_);
    Field(v, "wrap", wrap_);
    Field(v, "richText", richText_);
    Field(v, "shadowColor", shadowColor_);
    Field(v, "shadowOffset", shadowOffset_);
}

std::string Text::PlainText() const {
    return richText_ ? StripRichText(text_) : text_;
}

std::vector<TextRun> Text::Runs(const Color& baseColor) const {
    if (!richText_) {
        if (text_.empty()) return {};
        return {TextRun{text_, baseColor}};
    }
    return ParseRichText(text_, baseColor);
}

float Text::PreferredHeight(const TextMeasurer& measurer) const {
    RectTransform* rect = Rect();
    // A width of 0 means no wrapping, the same value PreferredWidth passes.
    float wrapWidth = (wrap_ && rect != nullptr) ? rect->Size().x : 0.0f;
    return measurer.Measure(PlainText(), fontSize_, wrapWidth).y;
}

float Text::PreferredWidth(const TextMeasurer& measurer) const {
    return measurer.Measure(PlainText(), fontSize_, 0.0f).x;
}

void Text::Draw(DrawContext& context) const {
    RectTransform* rect = Rect();
    if (rect == nullptr || text_.empty()) return;
    Color color = DrawColor(context.alpha);
    if (color.a <= 0.0f) return;

    // Text is laid out upright in the screen box around the rectangle; rotation does not apply.
    auto corners = rect->WorldCorners();
    glm::vec2 a = context.ToDraw(corners[0]);
    glm::vec2 b = context.ToDraw(corners[2]);
    // Opposite corners may arrive in either order after conversion, so min and abs rebuild a box
    // with a top left and a positive size.
    glm::vec2 topLeft = glm::min(a, b);
    glm::vec2 size = glm::abs(b - a);
    // The length of the matrix's first column is the scale along the local x axis; it sizes both
    // the font and the shadow offset.
    float pixelsPerUnit = glm::length(glm::vec3(Owner()->LocalToWorld()[0]));
    float fontPixels = fontSize_ * pixelsPerUnit;
    if (fontPixels <= 0.0f) return;

    if (shadowColor_.a > 0.0f) {
        // Every run in the shadow's colour, faded with the text.
        Color shade = shadowColor_;
        shade.a *= color.a;
        std::vector<TextRun> runs = Runs(shade);
        // Colour tags would otherwise keep their own colours in the shadow.
        for (TextRun& run : runs) run.color = shade;
        // The y offset is negated: at 2 pixels per unit, (1, -1.5) becomes (2, 3). The shadow is
        // queued before the text so it lies behind.
        const glm::vec2 offset{shadowOffset_.x * pixelsPerUnit, -shadowOffset_.y * pixelsPerUnit};
        context.list.AddText(std::move(runs), glm::vec4(topLeft + offset, size), fontPixels,
                             alignment_, wrap_, verticalAlign_);
    }
    context.list.AddText(Runs(color), glm::vec4(topLeft, size), fontPixels, alignment_, wrap_,
                         verticalAlign_);
}

}  // namespace engine::ui
