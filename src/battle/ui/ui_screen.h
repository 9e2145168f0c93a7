#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

// Base of every battle panel: the panel fades in and out through its canvas group on real time.
// A new panel stays active but invisible (alpha 0) until it is shown. Showing or hiding ends
// the panel's running fade first, so a panel opened again while it fades out stays open. A
// subclass's own OnCreated calls UIScreen::OnCreated first; a subclass that overrides one _Show or
// _Hide brings the other overload back with `using UIScreen::_Show;`.
class UIScreen : public engine::Component {
    ENGINE_COMPONENT(UIScreen)
  public:
    engine::Ref<engine::SceneObject> thisObj;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    virtual void _Show(float duration) { _Show(false, duration); }
    virtual void _Hide(float duration) { _Hide(false, duration); }
    // Showing makes the panel take the pointer again; hiding leaves those flags as they are.
    void _Show(bool instant, float duration);
    void _Hide(bool instant, float duration);

  protected:
    void OnCreated() override;
    void OnStarted() override {}

  private:
    void EndRunningFade();

    engine::RoutineHandle fade_;
};
