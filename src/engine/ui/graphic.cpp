/*
 * Multiplies a graphic's colour together and finds its rectangle through a cache.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Graphic::Visit(FieldVisitor& v) {
    Field(v, "color", color_);
    Field(v, "raycastTarget", raycastTarget_);
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color color = color_ * stateTint_;
    color.a *= groupAlpha * showAlpha_;
    return color;
}

RectTransform* Graphic::Rect() const {
    RectTransform* cached = rect_.Get();
    // The cached rectangle counts only while it shares this graphic's owner; otherwise it is
    // looked up again.
    if (cached != nullptr && cached->Owner() == Owner()) return cached;
    rect_ = GetComponent<RectTransform>();
    return rect_.Get();
}

}  // namespace engine::ui
