#pragma once

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class SliderDirection : int {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

// A value between `minValue` and `maxValue` shown by a fill rectangle (stretched from the
// start to the value) and a handle (placed at the value). Every change of the value fires the
// change event, from the pointer and from code alike; SetValueWithoutNotify is the quiet way.
class Slider : public Selectable {
    ENGINE_COMPONENT(Slider)
  public:
    void Visit(FieldVisitor& v) override;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    // Changing the range keeps the value inside it (and fires when that moves it).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection direction);

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const { return handleRect_.Get(); }
    void SetHandleRect(RectTransform* rect);

    UIEvent<float>& ValueChanged() { return valueChanged_; }

    uint32_t HandledPointerEvents() const override;
    bool UsesDragThreshold() const override { return false; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    // Moves the fill and the handle to the value.
    void UpdateVisuals();

  protected:
    void OnActivated() override;

  private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(const PointerEventData& data);
    int Axis() const;
    bool Reversed() const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    UIEvent<float> valueChanged_;
};

}  // namespace engine::ui
