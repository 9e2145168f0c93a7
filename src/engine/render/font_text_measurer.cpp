/*
 * Measures text by running the full layout with a FontCache supplying widths and line height, so a
 * measured size comes from the same steps as Layout's result.
 */
#include "engine/render/font_text_measurer.h"

#include "engine/render/font_cache.h"

namespace engine {

// Creates a cache of its own; the other constructor lets several users share one.
FontTextMeasurer::FontTextMeasurer() : FontTextMeasurer(std::make_shared<FontCache>()) {}

FontTextMeasurer::FontTextMeasurer(std::shared_ptr<FontCache> fonts) : fonts_(std::move(fonts)) {}

FontTextMeasurer::~FontTextMeasurer() = default;

glm::vec2 FontTextMeasurer::Measure(const std::string& text, float fontSize,
                                    float wrapWidth) const {
    TextLayout layout = Layout({TextRun{text, Color(1.0f)}}, fontSize, wrapWidth);
    return {layout.width, layout.height};
}

float FontTextMeasurer::LineHeight(float fontSize) const {
    return fonts_->LineHeight(fontSize);
}

TextLayout FontTextMeasurer::Layout(const std::vector<TextRun>& runs, float fontSize,
                                    float wrapWidth) const {
    FontCache& fonts = *fonts_;
    // The callback borrows the cache, which fonts_ keeps alive during the call.
    return LayoutText(
        runs, wrapWidth, fonts.LineHeight(fontSize),
        [&fonts, fontSize](std::string_view text) { return fonts.TextWidth(text, fontSize); });
}

}  // namespace engine
