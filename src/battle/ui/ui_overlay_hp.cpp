#include "battle/ui/ui_overlay_hp.h"

#include "battle/core/unit.h"
#include "battle/core/vornex.h"
#include "battle/ui/ui.h"
#include "engine/core/fields.h"
#include "engine/core/scene_object.h"

void UIOverlayHP::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rootOverlayItem", rootOverlayItem);
}

void UIOverlayHP::OnCreated() {
    engine::SceneObject* bar = rootOverlayItem.Get();
    if (bar == nullptr) return;
    AddBar(bar);
    for (int i = 1; i < kStartCount; ++i) AddBar(UI::Clone(bar));
}

void UIOverlayHP::OnActivated() {
    Vornex::onNewUnitE.Subscribe(this, &UIOverlayHP::AddUnit);
}

void UIOverlayHP::OnDeactivated() {
    Vornex::onNewUnitE.Unsubscribe(this, &UIOverlayHP::AddUnit);
}

void UIOverlayHP::AddUnit(Unit* unit) {
    if (unit == nullptr) return;
    // A unit that left the pool and came back within one frame still holds its old bar, which
    // has not yet noticed; a second bar would sit on top of it for good.
    int index = IndexFollowing(unit);
    if (index < 0) index = GetUnusedItemIndex();
    if (index < 0) return;
    overlayItemList[static_cast<size_t>(index)]->SetUnit(unit);
}

int UIOverlayHP::GetUnusedItemIndex() {
    for (size_t i = 0; i < overlayItemList.size(); ++i) {
        const UIHPOverlayItem* item = overlayItemList[i].Get();
        if (item != nullptr && item->IsFree()) return static_cast<int>(i);
    }
    engine::SceneObject* bar = rootOverlayItem.Get();
    if (bar == nullptr) return -1;
    AddBar(UI::Clone(bar));
    return static_cast<int>(overlayItemList.size()) - 1;
}

UIHPOverlayItem* UIOverlayHP::AddBar(engine::SceneObject* bar) {
    auto* item = bar->GetComponent<UIHPOverlayItem>();
    if (item == nullptr) item = bar->AddComponent<UIHPOverlayItem>();
    item->Init();
    overlayItemList.emplace_back(item);
    return item;
}

int UIOverlayHP::IndexFollowing(const Unit* unit) const {
    for (size_t i = 0; i < overlayItemList.size(); ++i) {
        const UIHPOverlayItem* item = overlayItemList[i].Get();
        if (item != nullptr && item->Follows(unit)) return static_cast<int>(i);
    }
    return -1;
}
