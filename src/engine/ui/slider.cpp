/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Pointer presses and drags become a 0 to 1 position, then a value, and end in the same Set that
 * code calls use. Set clamps, stores, moves the visuals and only then tells listeners, so they see
 * a finished state.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Slider::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    Field(v, "minValue", minValue_);
    Field(v, "maxValue", maxValue_);
    Field(v, "wholeNumbers", wholeNumbers_);
    Field(v, "value", value_);
    Field(v, "direction", direction_);
    Field(v, "fillRect", fillRect_);
    Field(v, "handleRect", handleRect_);
}

int Slider::Axis() const {
    return (direction_ == SliderDirection::LeftToRight ||
            direction_ == SliderDirection::RightToLeft)
               ? 0
               : 1;
}

// True where the value grows towards lower coordinates on its axis.
bool Slider::Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float value) const {
    // The bounds are sorted because std::clamp requires low <= high. A range set as 10 to 0 still
    // works, and 12 becomes 10.
    float low = std::min(minValue_, maxValue_);
    float high = std::max(minValue_, maxValue_);
    float clamped = std::clamp(value, low, high);
    if (wholeNumbers_) clamped = std::round(clamped);
    return clamped;
}

void Slider::Set(float value, bool notify) {
    float clamped = ClampValue(value);
    // An unchanged value neither redraws nor fires, so callers that alter the range or direction
    // must update the visuals themselves.
    if (clamped == value_) return;
    value_ = clamped;
    UpdateVisuals();
    if (notify) valueChanged_.Invoke(value_);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    Set(value_, true);
    // Needed even if Set did nothing: the value may stay while its share of the range moves. With
    // the maximum going from 10 to 20, a value of 5 drops from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero, so it counts as the start.
    if (maxValue_ == minValue_) return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect_.Get()) {
        glm::vec2 min(0.0f);
        glm::vec2 max(1.0f);
        if (Reversed()) {
            // The fill grows from the far edge: at n = 0.25 it spans 0.75 to 1.
            min[axis] = 1.0f - n;
        } else {
            max[axis] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        glm::vec2 min(0.0f);
        glm::vec2 max(1.0f);
        float at = Reversed() ? 1.0f - n : n;
        // Equal anchors pin the handle to one point along the axis, while it still spans the full
        // other axis.
        min[axis] = at;
        max[axis] = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnActivated() {
    Selectable::OnActivated();
    // Visit writes the fields directly, without moving anything, so the rectangles are brought in
    // line here.
    UpdateVisuals();
}

uint32_t Slider::HandledPointerEvents() const {
    return Selectable::HandledPointerEvents() | kBeginDrag | kDrag | kEndDrag;
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The area the handle or the fill moves in is what the pointer position maps onto.
    RectTransform* area = nullptr;
    // The parent is measured because the handle itself moves with the value.
    if (RectTransform* handle = handleRect_.Get())
        area = RectTransform::Of(handle->Owner()->Parent());
    if (area == nullptr && fillRect_) area = RectTransform::Of(fillRect_->Owner()->Parent());
    if (area == nullptr) area = GetComponent<RectTransform>();
    if (area == nullptr) return;
    glm::vec2 local;
    if (!area->ScreenPointToLocal(data.position, local)) return;
    UIRect rect = area->LocalRect();
    const int axis = Axis();
    if (rect.size[axis] <= 0.0f) return;
    // With rect.min at -50 and a size of 200, a local position of 30 gives 80 / 200 = 0.4, or 0.6
    // when reversed.
    float n = std::clamp((local[axis] - rect.min[axis]) / rect.size[axis], 0.0f, 1.0f);
    SetNormalizedValue(Reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data);
}

}  // namespace engine::ui
