#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/drawable.h"

namespace engine {

// A textured rectangle, optionally a flip-book: `frames` are texture names shown one after the
// other at `frameRate` frames per second of game time from the moment the sprite was
// activated, or the frame `frameIndex` when code sets one (0 or more). A billboard faces the
// camera; otherwise the rectangle lies in the object's local x-y plane and follows its
// rotation and scale.
class SpriteRenderer : public Drawable {
    ENGINE_COMPONENT(SpriteRenderer)

  public:
    std::vector<std::string> frames{"white"};
    float frameRate = 12.0f;
    bool loop = true;  // otherwise the last frame stays
    int frameIndex = -1;
    glm::vec2 size{1.0f, 1.0f};
    Color color{1.0f};
    bool billboard = true;
    bool flipX = false;
    bool additive = false;

    void Visit(FieldVisitor& v) override;
    void Draw(DrawContext& context) override;

    // Which frame shows `seconds` after the flip-book started; -1 without frames.
    int FrameAt(double seconds) const;
    const std::string& CurrentTexture(double gameTime) const;
    void Restart(double gameTime) { startedAt_ = gameTime; }

  protected:
    void OnActivated() override;

  private:
    double startedAt_ = 0.0;
};

}  // namespace engine
