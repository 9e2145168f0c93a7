#pragma once

#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// A label: a string with optional colour tags, drawn in the rectangle with the font size in
// canvas units (so it scales with the canvas), aligned and wrapped at the rectangle's width.
// A shadow colour with alpha above 0 draws the text once more behind itself, moved by
// `shadowOffset` canvas units, so it stays readable over a busy picture.
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
  public:
    void Visit(FieldVisitor& v) override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign alignment) { alignment_ = alignment; }
    TextVerticalAlign VerticalAlign() const { return verticalAlign_; }
    void SetVerticalAlign(TextVerticalAlign align) { verticalAlign_ = align; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    // With rich text off, tags are shown as written.
    bool RichText() const { return richText_; }
    void SetRichText(bool rich) { richText_ = rich; }
    const Color& ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const Color& color) { shadowColor_ = color; }

    // The text as it reads, without tags.
    std::string PlainText() const;
    // Runs of one colour each, `baseColor` where no tag says otherwise.
    std::vector<TextRun> Runs(const Color& baseColor) const;
    // Height (and unwrapped width) the text needs at its font size, in canvas units; the
    // height wraps at the rectangle's current width when wrapping is on.
    float PreferredHeight(const TextMeasurer& measurer) const;
    float PreferredWidth(const TextMeasurer& measurer) const;

    void Draw(DrawContext& context) const override;

  private:
    std::string text_;
    float fontSize_ = 14.0f;
    TextAlign alignment_ = TextAlign::Left;
    TextVerticalAlign verticalAlign_ = TextVerticalAlign::Top;
    bool wrap_ = true;
    bool richText_ = true;
    Color shadowColor_{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 shadowOffset_{1.0f, -1.5f};
};

}  // namespace engine::ui
