/*
 * Handles touches on one Diva cell and forwards them to the DivasSceneControl found on the Parrent
 * object. The cell decides only whether a touch counts and which call it becomes; the screen does
 * the rest, identifying the Diva by UniqueDivaID.
 */
#include "hangar/list_diva_item.h"

#include "hangar/divas_scene_control.h"

void ListDivaItem::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "Parrent", Parrent);
    engine::Field(v, "ItemRare", ItemRare);
    engine::Field(v, "DivaID", DivaID);
    engine::Field(v, "LevelNum", LevelNum);
    engine::Field(v, "UniqueDivaID", UniqueDivaID);
    engine::Field(v, "FrameBg", FrameBg);
    engine::Field(v, "ActiveSelect", ActiveSelect);
    engine::Field(v, "ThisBtn", ThisBtn);
    engine::Field(v, "DivaImage", DivaImage);
    engine::Field(v, "NewObject", NewObject);
    engine::Field(v, "NameTxt", NameTxt);
    engine::Field(v, "PowerTxt", PowerTxt);
    engine::Field(v, "LvlTxt", LvlTxt);
    engine::Field(v, "CheckImage", CheckImage);
    engine::Field(v, "IsFusionMode", IsFusionMode);
    engine::Field(v, "IsSelected", IsSelected);
    engine::Field(v, "BlackCover", BlackCover);
    engine::Field(v, "IsUsed", IsUsed);
    engine::Field(v, "isBlockSelect", isBlockSelect);
}

void ListDivaItem::OnStarted() {
    bindings_.Bind(ThisBtn, [this] { ClickBtn(); });
}

void ListDivaItem::OnTornDown() {
    // The bound callback captures this cell, so it must be released before the cell goes away.
    bindings_.Clear();
}

void ListDivaItem::ClickBtn() {
    engine::SceneObject* parent = Parrent.Get();
    DivasSceneControl* screen = parent ? parent->GetComponent<DivasSceneControl>() : nullptr;
    if (screen == nullptr) return;
    if (IsFusionMode) {
        // Divine Divas are the top rarity: they can be nothing's material.
        if (isBlockSelect || ItemRare < 0 || ItemRare > 3) return;
        // IsSelected is only read here; the touch does not flip it, so the cell depends on outside
        // code to keep it current.
        if (IsSelected) {
            screen->DeSelectFusion(UniqueDivaID);
        } else {
            screen->SelectFusion(UniqueDivaID);
        }
        return;
    }
    if (isBlockSelect) return;
    screen->ShowPopupDiva(UniqueDivaID, false);
}

void ListDivaItem::SetBlocked(bool blocked) {
    // The flag is what stops touches, and it is set even when the cell has no cover object.
    isBlockSelect = blocked;
    if (engine::SceneObject* cover = BlackCover.Get()) cover->SetActive(blocked);
}
