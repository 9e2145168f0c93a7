#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

// On a button: a press hides `Target` (the popup the button closes).
class PopupCloser : public engine::Component {
    ENGINE_COMPONENT(PopupCloser)
  public:
    engine::Ref<engine::SceneObject> Target;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "Target", Target);
    }

  protected:
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};

// The not-enough popups the top bar opens: coins or gems short, or fragments short. On the
// fragment popup the shop button closes it and opens the shop's resource section.
class PopupNotRes : public engine::Component {
    ENGINE_COMPONENT(PopupNotRes)
  public:
    engine::Ref<engine::ui::Button> AddBtn;  // may be absent
    bool IsFragmentPopup = false;

    void GotoShop();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
    void OnStarted() override;
    void OnTornDown() override;

  private:
    int clickListener_ = 0;
};
