#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

class UnitTower;

// One progress bar: sits 20 pixels below its tower's screen point while the tower is built,
// upgraded or sold, fills with the tower's construction status and frees itself when the work
// ends or the tower is gone.
class UIConstructOverlayItem : public engine::Component {
    ENGINE_COMPONENT(UIConstructOverlayItem)
  public:
    UIConstructOverlayItem() = default;
    // A copy is a fresh bar: the tower and the widget handles belong to the original.
    UIConstructOverlayItem(const UIConstructOverlayItem& other) : engine::Component(other) {}

    engine::Ref<UnitTower> tower;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::SceneObject> thisObj;
    engine::Ref<engine::ui::RectTransform> rectT;

    // Takes the widget handles and switches the bar off until it has a tower.
    void Init();
    void SetTower(UnitTower* target);
    void UpdateScreenPosition();
    bool IsFree() const;
    bool Follows(const UnitTower* target) const;

  protected:
    void OnFrame() override { Step(); }

  private:
    static constexpr float kPixelsBelowTower = 20.0f;

    void Step();
    void Release();

    bool initialised_ = false;
};
