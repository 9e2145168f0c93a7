#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/render/panel_shape.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

// Sliced: a nine-slice picture whose corners keep their size and whose edges and middle
// stretch (`sliceBorder` in the sprite's pixels, `sliceScale` canvas units per sprite pixel).
enum class ImageType : int { Simple = 0, Filled = 1, Sliced = 2 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin : int { Start = 0, Second = 1, Third = 2, Fourth = 3 };

// A sprite (or a plain colour when no sprite is named) stretched over the rectangle; a filled
// image shows only `fillAmount` of itself, cut horizontally, vertically or like a clock hand.
// A plain-colour image can also be a panel: rounded corners, a border band inside its edge, a
// top-to-bottom shade (`bottomTint` multiplies the colour at the bottom) and a soft shadow or
// glow around it, all with smooth edges.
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

    // --- Panel look of a plain-colour image (sizes in canvas units).
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }
    float BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(float width) { borderWidth_ = width; }
    const Color& BorderColor() const { return borderColor_; }
    void SetBorderColor(const Color& color) { borderColor_ = color; }
    const Color& BottomTint() const { return bottomTint_; }
    void SetBottomTint(const Color& tint) { bottomTint_ = tint; }
    float ShadowSize() const { return shadowSize_; }
    void SetShadowSize(float size) { shadowSize_ = size; }
    const Color& ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const Color& color) { shadowColor_ = color; }
    // Whether the image draws as a panel rather than as a flat rectangle.
    bool IsPanel() const;

    // --- Nine-slice pictures.
    const glm::vec4& SliceBorder() const { return sliceBorder_; }
    void SetSliceBorder(const glm::vec4& border) { sliceBorder_ = border; }
    float SliceScale() const { return sliceScale_; }
    void SetSliceScale(float scale) { sliceScale_ = scale; }

    // The part of the rectangle the sprite covers before filling (smaller than the rectangle
    // when the aspect is preserved), in the element's own space.
    UIRect DrawnRect() const;

    void Draw(DrawContext& context) const override;

  private:
    void DrawQuad(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                  glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) const;
    void DrawRadial(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                    const Color& color) const;
    void DrawPanel(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                   const Color& color) const;
    void DrawSliced(DrawContext& context, const glm::mat4& toWorld, const UIRect& rect,
                    const Color& color) const;

    std::string sprite_;
    glm::vec2 spriteSize_{0.0f};
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float cornerRadius_ = 0.0f;
    float borderWidth_ = 0.0f;
    Color borderColor_{1.0f, 1.0f, 1.0f, 0.0f};
    Color bottomTint_{1.0f};
    float shadowSize_ = 0.0f;
    Color shadowColor_{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 sliceBorder_{0.0f};
    float sliceScale_ = 1.0f;
    // Kept between frames so drawing a panel allocates nothing once warm.
    mutable PanelShape panel_;
};

}  // namespace engine::ui
