#include "battle/ui/ui_construct_overlay_item.h"

#include "battle/field/unit_tower.h"
#include "battle/ui/ui_overlay_placement.h"
#include "engine/core/scene_object.h"

void UIConstructOverlayItem::Init() {
    initialised_ = true;
    engine::SceneObject* own = Owner();
    thisObj = own;
    rectT = own->GetComponent<engine::ui::RectTransform>();
    slider = own->GetComponent<engine::ui::Slider>();
    own->SetActive(false);
}

void UIConstructOverlayItem::SetTower(UnitTower* target) {
    tower = target;
    if (!initialised_) Init();
    if (target == nullptr) return;
    if (slider) slider->SetValue(target->GetConstructionStatus());
    UpdateScreenPosition();
}

bool UIConstructOverlayItem::IsFree() const {
    const UnitTower* target = tower.Get();
    return target == nullptr || target->IsDestroyed();
}

bool UIConstructOverlayItem::Follows(const UnitTower* target) const {
    return target != nullptr && tower.Get() == target;
}

void UIConstructOverlayItem::UpdateScreenPosition() {
    const UnitTower* target = tower.Get();
    if (target == nullptr) return;
    PlaceOverWorldPoint(*Owner(), target->GetPos(), -kPixelsBelowTower);
}

void UIConstructOverlayItem::Step() {
    const UnitTower* target = tower.Get();
    // A gone tower is forgotten too: a bar holding an inactive tower would never be free again,
    // and would come back over the tower if the pool handed it out once more.
    if (target == nullptr || target->IsDestroyed()) {
        Release();
        return;
    }
    if (slider) slider->SetValue(target->GetConstructionStatus());
    UpdateScreenPosition();
    if (!target->InConstruction()) Release();
}

void UIConstructOverlayItem::Release() {
    tower.Clear();
    if (Owner()->ActiveSelf()) Owner()->SetActive(false);
}
