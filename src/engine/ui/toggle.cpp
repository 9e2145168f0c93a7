/*
 * Holds an on/off state, shows it through the check mark's alpha and reports changes to a group
 * and to listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/toggle_group.h"

namespace engine::ui {

void Toggle::Visit(FieldVisitor& v) {
    Selectable::Visit(v);
    Field(v, "isOn", isOn_);
    Field(v, "group", group_);
    Field(v, "checkMark", checkMark_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    UpdateCheckMark();
    if (on) {
        // The state is stored before the group is told. The group switches the others off through
        // SetIsOn, so their events fire before this toggle's own, even when this change is a quiet
        // one.
        if (ToggleGroup* group = group_.Get()) group->OnMemberTurnedOn(*this);
    }
    if (notify) valueChanged_.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGroup(ToggleGroup* group) {
    group_ = group;
    // A toggle that joins while on wins over the member already on.
    if (group != nullptr && isOn_) group->OnMemberTurnedOn(*this);
}

void Toggle::SetCheckMark(Graphic* graphic) {
    checkMark_ = graphic;
    UpdateCheckMark();
}

void Toggle::UpdateCheckMark() {
    if (Graphic* mark = checkMark_.Get()) mark->SetShowAlpha(isOn_ ? 1.0f : 0.0f);
}

uint32_t Toggle::HandledPointerEvents() const {
    return Selectable::HandledPointerEvents() | kPointerClick;
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    ToggleGroup* group = group_.Get();
    // Blocks only clicks; code can still switch the last toggle off.
    if (isOn_ && group != nullptr && !group->AllowSwitchOff()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnActivated() {
    Selectable::OnActivated();
    UpdateCheckMark();
}

}  // namespace engine::ui
