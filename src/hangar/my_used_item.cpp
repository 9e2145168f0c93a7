/*
 * Turns a press on a line-up slot into one of two calls on the tower screen. The listener is added
 * once at start, and the mode flag is read at each press, so switching IsChangeTower needs no
 * rebinding.
 */
#include "hangar/my_used_item.h"

#include "hangar/tower_upgrade_control.h"

void MyUsedItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "BtnSlotID", BtnSlotID);
    engine::Field(v, "TowerID", TowerID);
    engine::Field(v, "parrent", parrent);
    engine::Field(v, "Btn", Btn);
    engine::Field(v, "TowerImage", TowerImage);
    engine::Field(v, "lockIcon", lockIcon);
    engine::Field(v, "UpgradeReadyObj", UpgradeReadyObj);
    engine::Field(v, "IsUsed", IsUsed);
    engine::Field(v, "IsChangeTower", IsChangeTower);
    engine::Field(v, "ObjectSelect", ObjectSelect);
}

void MyUsedItem::OnStarted() {
    if (engine::ui::Button* button = Btn.Get())
        clickListener_ = button->Clicked().AddListener([this] { BtnClick(); });
}

void MyUsedItem::OnTornDown() {
    // The listener id is valid only after OnStarted has run.
    if (!HasStarted()) return;
    if (engine::ui::Button* button = Btn.Get()) button->Clicked().RemoveListener(clickListener_);
}

void MyUsedItem::BtnClick() {
    engine::SceneObject* screen = parrent.Get();
    auto* towers = screen != nullptr ? screen->GetComponent<TowerUpgradeControl>() : nullptr;
    if (towers == nullptr) return;
    // Both calls carry the same slot and tower ids; only the flag decides whether the press places
    // a tower or selects one.
    if (IsChangeTower) {
        towers->ClickChangeItem(BtnSlotID, TowerID);
    } else {
        towers->ClickUsedItem(BtnSlotID, TowerID);
    }
}
