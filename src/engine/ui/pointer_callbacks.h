#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// Raw pointer events of any element, each handed the element's scene object: for hover
// tooltips and press effects on things that are not buttons (or beside a button).
class PointerCallbacks : public Component, public PointerHandler {
    ENGINE_COMPONENT(PointerCallbacks)
  public:
    UIEvent<SceneObject*>& Down() { return down_; }
    UIEvent<SceneObject*>& Up() { return up_; }
    UIEvent<SceneObject*>& Enter() { return enter_; }
    UIEvent<SceneObject*>& Exit() { return exit_; }

    uint32_t HandledPointerEvents() const override {
        return kPointerEnter | kPointerExit | kPointerDown | kPointerUp;
    }
    void OnPointerEnter(const PointerEventData&) override { enter_.Invoke(Owner()); }
    void OnPointerExit(const PointerEventData&) override { exit_.Invoke(Owner()); }
    void OnPointerDown(const PointerEventData&) override { down_.Invoke(Owner()); }
    void OnPointerUp(const PointerEventData&) override { up_.Invoke(Owner()); }

  private:
    UIEvent<SceneObject*> down_;
    UIEvent<SceneObject*> up_;
    UIEvent<SceneObject*> enter_;
    UIEvent<SceneObject*> exit_;
};

}  // namespace engine::ui
