#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine::ui {

class Toggle;

// Keeps at most one of its toggles on. Members are the active toggles that name this group.
class ToggleGroup : public Component {
    ENGINE_COMPONENT(ToggleGroup)
  public:
    void Visit(FieldVisitor& v) override;

    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    std::vector<Toggle*> Members() const;
    Toggle* FirstOn() const;
    bool AnyOn() const { return FirstOn() != nullptr; }
    void SetAllOff();

    // Internal: a member turned on; the others go off.
    void OnMemberTurnedOn(Toggle& toggle);

  private:
    bool allowSwitchOff_ = false;
};

}  // namespace engine::ui
