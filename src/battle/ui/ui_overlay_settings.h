#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"

// The interface settings the unit overlays, the bars and the panels ask for. They belong to the
// battle's input controller; until the controller exists this small scene component holds them,
// and the static queries below are the one place the controller takes over. Without the
// component the queries answer the controller's own defaults: bars hide at full health, no
// floating texts, the scene is a battle, and the interface is laid out for a 1366 pixel wide
// screen.
class UIOverlaySettings : public engine::Component {
    ENGINE_COMPONENT(UIOverlaySettings)
  public:
    static engine::Ref<UIOverlaySettings> instance;

    bool alwaysShowHPOverlay = false;
    bool showTextOverlay = false;
    bool isGameScene = true;
    float scaleReferenceWidth = engine::ui::kReferenceWidth;

    static bool AlwaysShowHPOverlay();
    // Never in a galaxy run, whatever the scene says.
    static bool ShowTextOverlay();
    // Whether the scene is a battle rather than a menu showing battle panels on their own.
    static bool IsGameScene();
    // The screen width, in pixels, the interface is laid out for.
    static float GetScaleReferenceWidth();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};
