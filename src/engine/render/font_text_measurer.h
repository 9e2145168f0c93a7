#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/text_layout.h"

namespace engine {

class FontCache;

// Text measurement with the game's font, laid out the same way the renderers draw it. Needs no
// window: interface layout works in headless runs and tests.
class FontTextMeasurer : public TextMeasurer {
  public:
    FontTextMeasurer();
    explicit FontTextMeasurer(std::shared_ptr<FontCache> fonts);
    ~FontTextMeasurer() override;

    glm::vec2 Measure(const std::string& text, float fontSize, float wrapWidth) const override;
    float LineHeight(float fontSize) const override;
    TextLayout Layout(const std::vector<TextRun>& runs, float fontSize, float wrapWidth) const;

    FontCache& Fonts() const { return *fonts_; }

  private:
    std::shared_ptr<FontCache> fonts_;
};

}  // namespace engine
