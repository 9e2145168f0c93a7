#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

class Unit;

// One HP bar: follows its unit half a world unit above it, shows the HP ratio on its own slider
// and the shield ratio on the slider of its third child, and hides while the unit is unhurt
// (full HP, and a shield that is either full or absent). It frees itself when the unit dies,
// goes back to the pool or is switched off.
class UIHPOverlayItem : public engine::Component {
    ENGINE_COMPONENT(UIHPOverlayItem)
  public:
    UIHPOverlayItem() = default;
    // A copy is a fresh bar: the unit and the widget handles belong to the original.
    UIHPOverlayItem(const UIHPOverlayItem& other) : engine::Component(other) {}

    engine::Ref<Unit> unit;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::SceneObject> thisObj;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::CanvasGroup> canvasG;
    engine::Ref<engine::ui::Slider> sliderSH;

    void Init();
    // Follows `target` from now on and shows the bar at once in the right place.
    void SetUnit(Unit* target);
    void UpdateScreenPos();
    // Free when it follows nobody, or a unit that is gone.
    bool IsFree() const;
    bool Follows(const Unit* target) const;

  protected:
    void OnFrame() override { Step(); }

  private:
    static constexpr float kHeightAboveUnit = 0.5f;
    static constexpr int kShieldChildIndex = 2;

    void Step();
    void Release();
    void ShowRatios(const Unit& target);
    void UpdateVisibility();

    bool initialised_ = false;
};
