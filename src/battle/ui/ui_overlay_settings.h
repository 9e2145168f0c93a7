#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// The two interface settings the unit overlays ask for. They belong to the battle's input
// controller; until the controller exists this small scene component holds them, and the static
// queries below are the one place the controller takes over. Without the component the queries
// answer the controller's own defaults: bars hide at full health, and no floating texts.
class UIOverlaySettings : public engine::Component {
    ENGINE_COMPONENT(UIOverlaySettings)
  public:
    static engine::Ref<UIOverlaySettings> instance;

    bool alwaysShowHPOverlay = false;
    bool showTextOverlay = false;

    static bool AlwaysShowHPOverlay();
    // Never in a galaxy run, whatever the scene says.
    static bool ShowTextOverlay();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};
