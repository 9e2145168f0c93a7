/*
 * Estimates text size from character counts alone: newlines split the text into paragraphs, words
 * are packed greedily into lines, and the result is the widest line by the line count times the
 * line height.
 */
#include "engine/ui/fixed_text_measurer.h"

#include <algorithm>
#include <sstream>

#include "engine/ui/utf8.h"

namespace engine::ui {

glm::vec2 FixedTextMeasurer::Measure(const std::string& text, float fontSize,
                                     float wrapWidth) const {
    if (text.empty()) return {0.0f, 0.0f};
    const float advance = fontSize * 0.5f;
    float widest = 0.0f;
    int lines = 0;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        ++lines;
        float lineWidth = 0.0f;
        std::istringstream words(paragraph);
        std::string word;
        while (words >> word) {
            float wordWidth = static_cast<float>(Utf8Length(word)) * advance;
            float withSpace = lineWidth > 0.0f ? lineWidth + advance + wordWidth : wordWidth;
            if (wrapWidth > 0.0f && lineWidth > 0.0f && withSpace > wrapWidth) {
                widest = std::max(widest, lineWidth);
                ++lines;
                lineWidth = wordWidth;
            } else {
                lineWidth = withSpace;
            }
        }
        widest = std::max(widest, lineWidth);
    }
    // getline yields no empty last line after a closing newline, so it is counted here.
    if (!text.empty() && text.back() == '\n') ++lines;
    return {widest, static_cast<float>(lines) * LineHeight(fontSize)};
}

}  // namespace engine::ui
