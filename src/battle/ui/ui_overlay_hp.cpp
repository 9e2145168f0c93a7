#include "battle/ui/ui_overlay_hp.h"

#include "battle/core/unit.h"
#include "battle/core/vornex.h"
#include "battle/ui/overlay_bar_pool.h"
#include "engine/core/fields.h"
#include "engine/core/scene_object.h"

void UIOverlayHP::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rootOverlayItem", rootOverlayItem);
}

void UIOverlayHP::OnCreated() {
    overlay_bars::Fill(overlayItemList, rootOverlayItem.Get(), kStartCount);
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
    int index = overlay_bars::Following(overlayItemList, unit);
    if (index < 0) index = GetUnusedItemIndex();
    if (index < 0) return;
    overlayItemList[static_cast<size_t>(index)]->SetUnit(unit);
}

int UIOverlayHP::GetUnusedItemIndex() {
    return overlay_bars::Unused(overlayItemList, rootOverlayItem.Get());
}
