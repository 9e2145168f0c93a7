#include "battle/ui/ui_overlay_construct.h"

#include "battle/core/vornex.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/overlay_bar_pool.h"
#include "engine/core/fields.h"
#include "engine/core/scene_object.h"

void UIOverlayConstruct::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rootOverlayItem", rootOverlayItem);
}

void UIOverlayConstruct::OnCreated() {
    overlay_bars::Fill(overlayItemList, rootOverlayItem.Get(), kStartCount);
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
    int index = overlay_bars::Following(overlayItemList, tower);
    if (index < 0) index = GetUnusedItemIndex();
    if (index < 0) return;
    UIConstructOverlayItem* item = overlayItemList[static_cast<size_t>(index)].Get();
    item->SetTower(tower);
    item->Owner()->SetActive(true);
}

int UIOverlayConstruct::GetUnusedItemIndex() {
    return overlay_bars::Unused(overlayItemList, rootOverlayItem.Get());
}
