/*
 * Enforces exclusive choice without storing a member list: members are looked up in the world on
 * each call, by the group they name. Without a world there are none.
 */
#include "engine/ui/toggle_group.h"

#include "engine/core/world.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

void ToggleGroup::Visit(FieldVisitor& v) {
    Field(v, "allowSwitchOff", allowSwitchOff_);
}

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> members;
    World* world = GetWorld();
    if (world == nullptr) return members;
    for (Toggle* toggle : world->FindAll<Toggle>()) {
        if (toggle->Group() == this) members.push_back(toggle);
    }
    return members;
}

Toggle* ToggleGroup::FirstOn() const {
    for (Toggle* toggle : Members()) {
        if (toggle->IsOn()) return toggle;
    }
    return nullptr;
}

void ToggleGroup::SetAllOff() {
    for (Toggle* toggle : Members()) toggle->SetIsOn(false);
}

void ToggleGroup::OnMemberTurnedOn(Toggle& turnedOn) {
    for (Toggle* toggle : Members()) {
        // Turning a toggle off never calls back into the group, so this cannot recurse.
        if (toggle != &turnedOn) toggle->SetIsOn(false);
    }
}

}  // namespace engine::ui
