#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_handler.h"

// What a panel wants to hear from one of its elements: the element's own scene object.
using Callback = std::function<void(engine::SceneObject*)>;

// Hands an element's pointer down, up, enter and exit to one panel callback each, so a panel can
// tell which of its cloned buttons the pointer is on. An unset callback makes its event a no-op.
class UIItemCallback : public engine::Component, public engine::ui::PointerHandler {
    ENGINE_COMPONENT(UIItemCallback)
  public:
    UIItemCallback() = default;
    // A copy keeps the sound settings but no callbacks: callbacks are bound by a panel to one
    // particular element, and a copy calling into the original's panel would be wrong.
    UIItemCallback(const UIItemCallback& other);

    Callback downCB;
    Callback upCB;
    Callback enterCB;
    Callback exitCB;
    engine::Ref<engine::SceneObject> thisObj;

    // Stored for panels that play their own hover and press sounds; nothing is played here.
    bool useCustomAudioClip = false;
    std::string enterClip;
    std::string downClip;

    void SetDownCallback(Callback callback) { downCB = std::move(callback); }
    void SetUpCallback(Callback callback) { upCB = std::move(callback); }
    void SetEnterCallback(Callback callback) { enterCB = std::move(callback); }
    void SetExitCallback(Callback callback) { exitCB = std::move(callback); }

    uint32_t HandledPointerEvents() const override;
    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;
    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    void Raise(const Callback& callback) const;
};
