/*
 * Adds events and clicking to Selectable. The enter, exit, down and up handlers run the base
 * first, so listeners are called after it has reacted.
 */
#include "engine/ui/button.h"

namespace engine::ui {

uint32_t Button::HandledPointerEvents() const {
    return Selectable::HandledPointerEvents() | kPointerClick;
}

void Button::Click() {
    if (IsInteractable()) clicked_.Invoke();
}

void Button::OnPointerEnter(const PointerEventData& data) {
    Selectable::OnPointerEnter(data);
    entered_.Invoke();
}

void Button::OnPointerExit(const PointerEventData& data) {
    Selectable::OnPointerExit(data);
    exited_.Invoke();
}

void Button::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    pressed_.Invoke();
}

void Button::OnPointerUp(const PointerEventData& data) {
    Selectable::OnPointerUp(data);
    released_.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    // Goes through Click so that the interactable check applies to the pointer too.
    Click();
}

}  // namespace engine::ui
