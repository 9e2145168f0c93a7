/*
 * Routes the four pointer events through one helper, which calls the callback bound to that event
 * with the scene object stored at creation.
 */
#include "battle/ui/ui_item_callback.h"

// The element reference is left out of the copy as well; OnCreated points it at the copy's own
// owner.
UIItemCallback::UIItemCallback(const UIItemCallback& other)
    : engine::Component(other),
      engine::ui::PointerHandler(other),
      useCustomAudioClip(other.useCustomAudioClip),
      enterClip(other.enterClip),
      downClip(other.downClip) {}

void UIItemCallback::OnCreated() {
    thisObj = Owner();
}

uint32_t UIItemCallback::HandledPointerEvents() const {
    using namespace engine::ui;
    return kPointerEnter | kPointerExit | kPointerDown | kPointerUp;
}

void UIItemCallback::OnPointerEnter(const engine::ui::PointerEventData&) {
    Raise(enterCB);
}

void UIItemCallback::OnPointerExit(const engine::ui::PointerEventData&) {
    Raise(exitCB);
}

void UIItemCallback::OnPointerDown(const engine::ui::PointerEventData&) {
    Raise(downCB);
}

void UIItemCallback::OnPointerUp(const engine::ui::PointerEventData&) {
    Raise(upCB);
}

void UIItemCallback::Raise(const Callback& callback) const {
    if (!callback) return;
    // A copy, so a callback that rebinds or destroys this element finishes safely.
    Callback call = callback;
    call(thisObj.Get());
}

// Callbacks and the element reference are not visited, so a panel has to bind its callbacks again
// at run time.
void UIItemCallback::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "useCustomAudioClip", useCustomAudioClip);
    Field(v, "enterClip", enterClip);
    Field(v, "downClip", downClip);
}
