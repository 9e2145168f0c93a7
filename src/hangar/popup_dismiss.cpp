/*
 * Binds the two buttons of the dismissal popup and passes the held Diva's id to the Diva screen on
 * Dismiss. Cancel is handled here alone, without telling the screen.
 */
#include "hangar/popup_dismiss.h"

#include "hangar/divas_scene_control.h"

void PopupDismiss::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "TxtTitle", TxtTitle);
    engine::Field(v, "DetailTxt", DetailTxt);
    engine::Field(v, "GoldTxt", GoldTxt);
    engine::Field(v, "HeartTxt", HeartTxt);
    engine::Field(v, "GoldNum", GoldNum);
    engine::Field(v, "HeartNum", HeartNum);
    engine::Field(v, "DismissBtn", DismissBtn);
    engine::Field(v, "CancelBtn", CancelBtn);
    engine::Field(v, "OrderDivaID", OrderDivaID);
}

void PopupDismiss::OnStarted() {
    bindings_.Bind(DismissBtn, [this] { DismissClick(); });
    bindings_.Bind(CancelBtn, [this] { CancelClick(); });
}

void PopupDismiss::OnTornDown() {
    bindings_.Clear();
}

void PopupDismiss::DismissClick() {
    // This path neither hides the popup nor resets OrderDivaID, unlike CancelClick.
    if (DivasSceneControl* screen = Parrent.Get()) screen->DismissDiva(OrderDivaID);
}

void PopupDismiss::CancelClick() {
    // The id goes back to -1, its initial value, so the hidden popup no longer points at a Diva.
    OrderDivaID = -1;
    Owner()->SetActive(false);
}
