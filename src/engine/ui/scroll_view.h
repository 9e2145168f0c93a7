#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

// A viewport showing part of a larger content rectangle, moved by dragging and by the wheel.
// The normalised position runs 0..1 along each axis: vertically 1 shows the content's top and
// 0 its bottom, horizontally 0 shows its left end. The content is kept inside the viewport
// (no overscroll); content smaller than the viewport stays at its pivot's side. After a drag
// the content glides on and slows down on real time, so lists scroll during a pause.
class ScrollView : public Component, public PointerHandler {
    ENGINE_COMPONENT(ScrollView)
  public:
    ScrollView() = default;
    // A copy takes the settings only: no pointer ever dragged it, and it does not glide.
    ScrollView(const ScrollView& other);
    void Visit(FieldVisitor& v) override;

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The rectangle the content shows through; the view's own one when none is set. Setting
    // a viewport gives it a RectMask, so the content is clipped to it.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);

    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    // Canvas units per wheel notch.
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float units) { scrollSensitivity_ = units; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    // Share of the glide speed left after one second.
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }

    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    glm::vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }

    UIEvent<glm::vec2>& PositionChanged() { return positionChanged_; }

    // Once a frame from the interface system: the glide, and keeping the content in bounds
    // when it or the viewport changed size.
    void Tick(float realDeltaTime);

    uint32_t HandledPointerEvents() const override {
        return kBeginDrag | kDrag | kEndDrag | kScroll;
    }
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

  protected:
    // Makes itself known to the interface system, which ticks the active views.
    void OnActivated() override;

  private:
    glm::vec2 NormalizedPositions() const;
    glm::vec2 ContentPositionInViewport() const;
    UIRect ViewBounds() const;
    // The content's rectangle in the viewport's space, grown to at least the viewport's size
    // around the content's pivot.
    UIRect ContentBounds() const;
    // Moves the content by `delta` viewport units.
    void MoveContent(glm::vec2 delta);
    // Offset that brings the content back inside the viewport.
    glm::vec2 ClampOffset() const;
    bool PointerInViewport(glm::vec2 screen, glm::vec2& local) const;
    void NotifyIfMoved(glm::vec2 before);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = false;
    bool vertical_ = true;
    float scrollSensitivity_ = 30.0f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;

    // Run-time state, which a copy starts without (see the copy constructor).
    bool dragging_ = false;
    glm::vec2 dragStartPointer_{0.0f};
    glm::vec2 dragStartContent_{0.0f};
    glm::vec2 velocity_{0.0f};
    glm::vec2 lastContentPosition_{0.0f};
    UIEvent<glm::vec2> positionChanged_;
};

}  // namespace engine::ui
