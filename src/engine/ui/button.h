#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// A press-and-release control. A click happens when the pointer is released over the same
// button it went down on (and no drag of something else took the press over); releasing
// elsewhere clicks nothing. Clicks need the button to be interactable; the raw down, up,
// enter and exit events fire either way, so a disabled button can still explain itself.
class Button : public Selectable {
    ENGINE_COMPONENT(Button)
  public:
    UIEvent<>& Clicked() { return clicked_; }
    UIEvent<>& PointerPressed() { return pressed_; }
    UIEvent<>& PointerReleased() { return released_; }
    UIEvent<>& PointerEntered() { return entered_; }
    UIEvent<>& PointerExited() { return exited_; }

    // Clicks from code, with the same rule as the pointer: nothing while not interactable.
    void Click();

    uint32_t HandledPointerEvents() const override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

  private:
    UIEvent<> clicked_;
    UIEvent<> pressed_;
    UIEvent<> released_;
    UIEvent<> entered_;
    UIEvent<> exited_;
};

}  // namespace engine::ui
