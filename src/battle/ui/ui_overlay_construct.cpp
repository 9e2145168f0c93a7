#include "battle/ui/ui_overlay_construct.h"

#include "battle/core/vornex.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/ui.h"
#include "engine/core/fields.h"
#include "engine/core/scene_object.h"

void UIOverlayConstruct::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rootOverlayItem", rootOverlayItem);
}

void UIOverlayConstruct::OnCreated() {
    engine::SceneObject* bar = rootOverlayItem.Get();
    if (bar == nullptr) return;
    AddBar(bar);
    for (int i = 1; i < kStartCount; ++i) AddBar(UI::Clone(bar));
}

void UIOverlayConstruct::OnActivated() {
    Vornex::onTowerConstructingE.Subscribe(this, &UIOverlayConstruct::_AddTower);
}

void UIOverlayConstruct::OnDeactivated() {
    Vornex::onTowerConstructingE.Unsubscribe(this, &UIOverlayConstruct::_AddTower);
}

void UIOverlayConstruct::_AddTower(UnitTower* tower) {
    if (tower == nullptr) return;
    // Selling a tower in the middle of its upgrade starts new work on a tower that already has
    // a bar; it keeps that one instead of getting a second on top.
    int index = IndexFollowing(tower);
    if (index < 0) index = GetUnusedItemIndex();
    if (index < 0) return;
    UIConstructOverlayItem* item = overlayItemList[static_cast<size_t>(index)].Get();
    item->SetTower(tower);
    item->Owner()->SetActive(true);
}

int UIOverlayConstruct::GetUnusedItemIndex() {
    for (size_t i = 0; i < overlayItemList.size(); ++i) {
        const UIConstructOverlayItem* item = overlayItemList[i].Get();
        if (item != nullptr && item->IsFree()) return static_cast<int>(i);
    }
    engine::SceneObject* bar = rootOverlayItem.Get();
    if (bar == nullptr) return -1;
    AddBar(UI::Clone(bar));
    return static_cast<int>(overlayItemList.size()) - 1;
}

UIConstructOverlayItem* UIOverlayConstruct::AddBar(engine::SceneObject* bar) {
    auto* item = bar->GetComponent<UIConstructOverlayItem>();
    if (item == nullptr) item = bar->AddComponent<UIConstructOverlayItem>();
    item->Init();
    overlayItemList.emplace_back(item);
    return item;
}

int UIOverlayConstruct::IndexFollowing(const UnitTower* tower) const {
    for (size_t i = 0; i < overlayItemList.size(); ++i) {
        const UIConstructOverlayItem* item = overlayItemList[i].Get();
        if (item != nullptr && item->Follows(tower)) return static_cast<int>(i);
    }
    return -1;
}
