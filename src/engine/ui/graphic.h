#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// A widget that draws itself inside its rectangle: the base of images and texts. Graphics
// are what the pointer hits: a graphic with `raycastTarget` takes the pointer (and hides
// whatever lies below it) even when it is fully transparent.
class Graphic : public Component {
  public:
    void Visit(FieldVisitor& v) override;

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // Multiplier set by the selectable that uses this graphic for its state colours; it is not
    // saved, the selectable sets it again.
    const Color& StateTint() const { return stateTint_; }
    void SetStateTint(const Color& tint) { stateTint_ = tint; }
    // Alpha multiplier of a toggle's check mark (1 while on, 0 while off); not saved either.
    float ShowAlpha() const { return showAlpha_; }
    void SetShowAlpha(float alpha) { showAlpha_ = alpha; }

    // The colour the graphic draws with, canvas groups and tints included.
    Color DrawColor(float groupAlpha) const;

    RectTransform* Rect() const;
    virtual void Draw(DrawContext& context) const = 0;

  private:
    Color color_{1.0f};
    bool raycastTarget_ = true;
    Color stateTint_{1.0f};
    float showAlpha_ = 1.0f;
    mutable Ref<RectTransform> rect_;
};

}  // namespace engine::ui
