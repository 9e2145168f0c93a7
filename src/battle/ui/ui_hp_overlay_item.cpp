/*
 * Takes a bar through assignment, per-frame refresh and release. SetUnit looks up the widgets on
 * first use, then runs the same Step that later runs once per frame; Step either releases the bar
 * or places it, fills it and sets its alpha. A released bar is inactive and has no unit, so IsFree
 * reports it as available.
 */
#include "battle/ui/ui_hp_overlay_item.h"

#include "battle/core/unit.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_overlay_placement.h"
#include "engine/core/scene_object.h"

void UIHPOverlayItem::Init() {
    initialised_ = true;
    engine::SceneObject* own = Owner();
    thisObj = own;
    rectT = own->GetComponent<engine::ui::RectTransform>();
    slider = own->GetComponent<engine::ui::Slider>();
    // Visibility is the bar's alpha, so a bar without a group gets one.
    canvasG = own->GetComponent<engine::ui::CanvasGroup>();
    if (!canvasG) canvasG = own->AddComponent<engine::ui::CanvasGroup>();
    // The index is 2, so the bar needs three children; with fewer, sliderSH stays empty and the
    // shield ratio is read from the unit instead.
    engine::SceneObject* shieldChild =
        own->ChildCount() > kShieldChildIndex ? own->Child(kShieldChildIndex) : nullptr;
    sliderSH = shieldChild != nullptr ? shieldChild->GetComponent<engine::ui::Slider>() : nullptr;
}

void UIHPOverlayItem::SetUnit(Unit* target) {
    unit = target;
    if (!initialised_) Init();
    // Placed and filled before it is switched on, so a reused bar does not appear with its former
    // unit's position and ratios.
    Step();
    thisObj->SetActive(true);
}

bool UIHPOverlayItem::IsFree() const {
    const Unit* target = unit.Get();
    return target == nullptr || target->IsDestroyed();
}

bool UIHPOverlayItem::Follows(const Unit* target) const {
    return target != nullptr && unit.Get() == target;
}

void UIHPOverlayItem::UpdateScreenPos() {
    const Unit* target = unit.Get();
    if (target == nullptr) return;
    PlaceOverWorldPoint(*Owner(), target->GetPos() + glm::vec3(0.0f, kHeightAboveUnit, 0.0f));
}

void UIHPOverlayItem::Step() {
    // IsDestroyed covers HP at 0 or below, an inactive unit (back in the pool) and a removed one.
    const Unit* target = unit.Get();
    if (target == nullptr || target->IsDestroyed()) {
        Release();
        return;
    }
    UpdateScreenPos();
    ShowRatios(*target);
    // Must follow ShowRatios, because it reads the sliders back.
    UpdateVisibility();
}

void UIHPOverlayItem::Release() {
    // A pooled unit can become active again; a handle kept here would then make this bar count as
    // taken.
    unit.Clear();
    Owner()->SetActive(false);
}

void UIHPOverlayItem::ShowRatios(const Unit& target) {
    if (slider) slider->SetValue(target.GetHPRatio());
    if (sliderSH) sliderSH->SetValue(target.GetSHRatio());
}

void UIHPOverlayItem::UpdateVisibility() {
    if (!canvasG) return;
    if (UIControl::AlwaysShowHPOverlay()) {
        canvasG->SetAlpha(1.0f);
        return;
    }
    // Not checked for null: Step has already returned if there is no unit.
    const Unit* target = unit.Get();
    const float hp = slider ? slider->Value() : target->GetHPRatio();
    const float shield = sliderSH ? sliderSH->Value() : target->GetSHRatio();
    // HP 1 with shield 0 hides the bar; HP 1 with shield 0.4 shows it.
    const bool unhurt = hp >= 1.0f && (shield <= 0.0f || shield >= 1.0f);
    canvasG->SetAlpha(unhurt ? 0.0f : 1.0f);
}
