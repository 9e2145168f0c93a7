#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

enum class ImageType : int { Simple = 0, Filled = 1 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin : int { Start = 0, Second = 1, Third = 2, Fourth = 3 };

// A sprite (or a plain colour when no sprite is named) stretched over the rectangle; a filled
// image shows only `fillAmount` of itself, cut horizontally, vertically or like a clock hand.
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
  public:
    void Visit(FieldVisitor& v) override;

    // Texture name known to the renderer; empty draws the plain colour.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    // Size of the sprite in its own pixels, for `preserveAspect`; zero when not known.
    glm::vec2 SpriteSize() const { return spriteSize_; }
    void SetSpriteSize(glm::vec2 size) { spriteSize_ = size; }

    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int FillOriginIndex() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin & 3; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    // The part of the rectangle the sprite covers before filling (smaller than the rectangle
    // when the aspect is preserved), in the element's own space.
    UIRect DrawnRect() const;

    void Draw(DrawContext& context) const override;

  private:
    void DrawQuad(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                  glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) const;
    void DrawRadial(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                    const Color& color) const;

    std::string sprite_;
    glm::vec2 spriteSize_{0.0f};
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace engine::ui
