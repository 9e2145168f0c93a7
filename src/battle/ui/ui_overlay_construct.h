#pragma once

#include <vector>

#include "battle/ui/ui_construct_overlay_item.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class UnitTower;

// Gives every tower that starts building, upgrading or selling a progress bar. The bars are
// copies of one template in the scene; the pool starts at 2, grows by one whenever both are
// busy and never shrinks.
class UIOverlayConstruct : public engine::Component {
    ENGINE_COMPONENT(UIOverlayConstruct)
  public:
    UIOverlayConstruct() = default;
    // A copy starts without bars: those of the original are the original's elements.
    UIOverlayConstruct(const UIOverlayConstruct& other)
        : engine::Component(other), rootOverlayItem(other.rootOverlayItem) {}

    engine::Ref<engine::SceneObject> rootOverlayItem;
    std::vector<engine::Ref<UIConstructOverlayItem>> overlayItemList;

    void _AddTower(UnitTower* tower);
    // A free bar, a new copy of the template when none is; -1 without a template.
    int GetUnusedItemIndex();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    static constexpr int kStartCount = 2;
};
