#pragma once

#include <string>

#include "engine/render/draw_list.h"

namespace engine::ui {

// A measurer without a font: every character is half the font size wide and a line is 1.2
// font sizes high, wrapped at spaces. It keeps layout deterministic where no font is loaded
// (headless runs, tests of layout logic); real text uses the font back end's measurer.
class FixedTextMeasurer final : public TextMeasurer {
  public:
    glm::vec2 Measure(const std::string& text, float fontSize, float wrapWidth) const override;
    float LineHeight(float fontSize) const override { return fontSize * 1.2f; }
};

}  // namespace engine::ui
