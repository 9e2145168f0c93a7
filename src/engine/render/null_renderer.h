#pragma once

#include "engine/render/font_text_measurer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"

namespace engine {

// The back end of headless runs: accepts frames and draws nothing. It still counts what it is
// given and measures text with the real font, so interface layout is the same as in a window.
class NullRenderer : public Renderer {
  public:
    explicit NullRenderer(glm::ivec2 size = {1366, 768}) : size_(size) {}

    glm::ivec2 OutputSize() const override { return size_; }
    void SetOutputSize(glm::ivec2 size) { size_ = size; }
    void BeginFrame(const Color& clearColor) override;
    void Draw(const DrawList& list) override;
    void EndFrame() override {}
    Image ReadPixels() override { return {}; }
    bool SavePng(const std::string& path) override;

    const TextMeasurer& Measurer() const override { return measurer_; }
    TextureLibrary& Textures() override { return textures_; }

  private:
    glm::ivec2 size_;
    FontTextMeasurer measurer_;
    TextureLibrary textures_;
};

}  // namespace engine
