#pragma once

#include <vector>

#include "battle/ui/ui_hp_overlay_item.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Unit;

// Gives every creep and tower an HP bar when the unit starts. The bars are copies of one
// template bar in the scene; the pool starts at 30, grows by one whenever every bar is busy and
// never shrinks.
class UIOverlayHP : public engine::Component {
    ENGINE_COMPONENT(UIOverlayHP)
  public:
    UIOverlayHP() = default;
    // A copy starts without bars: those of the original are the original's elements.
    UIOverlayHP(const UIOverlayHP& other)
        : engine::Component(other), rootOverlayItem(other.rootOverlayItem) {}

    engine::Ref<engine::SceneObject> rootOverlayItem;
    std::vector<engine::Ref<UIHPOverlayItem>> overlayItemList;

    void AddUnit(Unit* unit);
    // A free bar, a new copy of the template when none is; -1 without a template.
    int GetUnusedItemIndex();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    static constexpr int kStartCount = 30;
};
