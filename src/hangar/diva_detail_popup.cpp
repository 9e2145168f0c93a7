/*
 * Handles the buttons of the Diva popup, passing the work to the screen with the Diva's
 * UniqueListID. What it decides itself is the feed size and whether Assign is waiting for a slot.
 * The Assign button has three cases: take out a Diva in use, start waiting for a slot, or cancel
 * the wait. Opening and closing both end a wait, so the screen is not left selecting for a hidden
 * popup.
 */
#include "hangar/diva_detail_popup.h"

#include <string>

#include "data/corvel_value.h"
#include "engine/core/world.h"
#include "hangar/divas_scene_control.h"

void DivaDetailPopup::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "parrent", parrent);
    engine::Field(v, "UniqueListID", UniqueListID);
    engine::Field(v, "InUse", InUse);
    engine::Field(v, "CurrentxUp", CurrentxUp);
    engine::Field(v, "IsClickAssign", IsClickAssign);
    engine::Field(v, "DivaImage", DivaImage);
    engine::Field(v, "FrameBg", FrameBg);
    engine::Field(v, "ExpSlider", ExpSlider);
    engine::Field(v, "NameAngel", NameAngel);
    engine::Field(v, "RareTxt", RareTxt);
    engine::Field(v, "DamageTxt", DamageTxt);
    engine::Field(v, "UpTxt", UpTxt);
    engine::Field(v, "WaveTxt", WaveTxt);
    engine::Field(v, "AssignTxt", AssignTxt);
    engine::Field(v, "X1Txt", X1Txt);
    engine::Field(v, "LvTxt", LvTxt);
    engine::Field(v, "HeartNumtxt", HeartNumtxt);
    engine::Field(v, "ExpTxt", ExpTxt);
    engine::Field(v, "HeartFx", HeartFx);
    engine::Field(v, "RankUpFx", RankUpFx);
    engine::Field(v, "Closebtn", Closebtn);
    engine::Field(v, "Dismissbtn", Dismissbtn);
    engine::Field(v, "AssignBtn", AssignBtn);
    engine::Field(v, "x1Btn", x1Btn);
    engine::Field(v, "LevelGiftBtn", LevelGiftBtn);
    engine::Field(v, "AvataBtn", AvataBtn);
}

void DivaDetailPopup::OnStarted() {
    if (engine::SceneObject* fx = HeartFx.Get()) fx->SetActive(false);
    bindings_.Bind(Closebtn, [this] { CloseClick(); });
    bindings_.Bind(AssignBtn, [this] { AssignUnassignClick(); });
    bindings_.Bind(Dismissbtn, [this] { DissmisClick(); });
    bindings_.Bind(x1Btn, [this] { X1Click(); });
    bindings_.Bind(LevelGiftBtn, [this] { UpgradeClick(); });
    bindings_.Bind(AvataBtn, [this] { X1Click(); });
}

void DivaDetailPopup::OnTornDown() {
    // Clears nothing if OnStarted never ran, so no start check is needed here.
    bindings_.Clear();
}

void DivaDetailPopup::OnActivated() {
    // A level-up flash cut short by the popup closing is not shown again on the next opening.
    if (engine::SceneObject* fx = RankUpFx.Get()) fx->SetActive(false);
    CheckStatus();
}

// InUse has to be set before this runs, because the label is chosen from it. CurrentxUp is left
// alone, so this does not reset the feed size.
void DivaDetailPopup::CheckStatus() {
    if (DivasSceneControl* screen = parrent.Get()) screen->CancelAssign();
    IsClickAssign = false;
    if (engine::ui::Text* text = AssignTxt.Get()) text->SetText(InUse ? "Unassign" : "Assign");
}

void DivaDetailPopup::X1Click() {
    // Switches between 1 and 5; any value other than 1 goes back to 1.
    CurrentxUp = CurrentxUp == 1 ? 5 : 1;
    if (engine::ui::Text* text = X1Txt.Get()) {
        text->SetText(std::string("x").append(std::to_string(CurrentxUp)));
    }
}

void DivaDetailPopup::UpgradeClick() {
    if (DivasSceneControl* screen = parrent.Get()) screen->UpgradeDiva(CurrentxUp, UniqueListID);
}

void DivaDetailPopup::AssignUnassignClick() {
    if (engine::ui::Button* button = AssignBtn.Get()) {
        CorvelLib::CorvelValue::ClickActionScaleDown(button->Owner(), 0.9f);
    }
    DivasSceneControl* screen = parrent.Get();
    if (screen == nullptr) return;
    if (InUse) {
        // The Diva is taken out first, so the team and list redrawn next are built after the
        // change.
        screen->UnAssignDiva(UniqueListID);
        screen->InitUsedDiva();
        screen->InitListDiva();
    } else if (IsClickAssign) {
        SetAssignTxt(true);
    } else {
        SetAssignTxt(false);
    }
}

// The argument says which label the button gets, not what was pressed: true shows "Assign" and
// ends the wait, false shows "Cancel" and starts it. IsClickAssign is therefore its opposite.
void DivaDetailPopup::SetAssignTxt(bool isAssign) {
    DivasSceneControl* screen = parrent.Get();
    IsClickAssign = !isAssign;
    if (engine::ui::Text* text = AssignTxt.Get()) text->SetText(isAssign ? "Assign" : "Cancel");
    if (screen == nullptr) return;
    if (isAssign) {
        screen->CancelAssign();
    } else {
        screen->SelectAssignDiva(UniqueListID);
    }
}

void DivaDetailPopup::DissmisClick() {
    if (DivasSceneControl* screen = parrent.Get()) screen->ShowPopupDismissDiva(UniqueListID);
}

void DivaDetailPopup::CloseClick() {
    // The wait is cancelled on the screen before hiding, so no slot selection goes on for this
    // Diva.
    if (DivasSceneControl* screen = parrent.Get()) screen->CancelAssign();
    IsClickAssign = false;
    Owner()->SetActive(false);
}

void DivaDetailPopup::AutoHide(engine::Ref<engine::SceneObject> object) {
    StartRoutine(AutoDisableTimer(std::move(object)));
}

// The handle is taken by value so that the routine owns a copy across the wait; a reference to the
// caller's variable could be gone by then.
engine::Routine DivaDetailPopup::AutoDisableTimer(engine::Ref<engine::SceneObject> object) {
    co_await engine::WaitSeconds{1.0f};
    // The handle is resolved only after the wait, as the object may have been destroyed in the
    // meantime.
    if (engine::SceneObject* target = object.Get()) target->SetActive(false);
}
