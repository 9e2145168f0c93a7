/*
 * Turns pointer events and the interactable flag into one of four states and shows it as a tint on
 * a graphic. Each pointer handler changes its flag and calls UpdateTransition, which checks Tints,
 * works out the state with StateFor and passes it to ShowState. The facts about the widget's own
 * object come from Own, which caches them until the object's component version changes.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Selectable::Visit(FieldVisitor& v) {
    Field(v, "interactable", interactable_);
    Field(v, "transition", transition_);
    Field(v, "colors", colors_);
    Field(v, "targetGraphic", targetGraphic_);
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Shows the change at once instead of at the next refresh.
    UpdateTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(Owner());
}

SelectionState Selectable::CurrentState() const {
    return StateFor(IsInteractable());
}

// The order of the tests matters: disabled beats any pointer state. A press dragged off the widget
// shows Normal, and Pressed again when it returns, because leaving does not clear pointerDown_.
SelectionState Selectable::StateFor(bool interactable) const {
    if (!interactable) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// Scans the components only when the cache is out of date. The reference points into that cache,
// so a later rescan changes what it shows; without an owner it is a shared empty answer.
const Selectable::OwnParts& Selectable::Own() const {
    static const OwnParts kNone;
    const SceneObject* owner = Owner();
    if (owner == nullptr) return kNone;
    OwnCache& cache = own_;
    // The object is compared as well as the version, since version numbers of two different
    // objects could coincide.
    if (cache.object == owner && cache.version == owner->ComponentsVersion()) return cache.parts;
    OwnParts parts;
    for (const auto& component : owner->Components()) {
        if (component->EngineKind() == Kind::RectTransform) parts.hasRect = true;
        // The null test keeps the first graphic found and skips the cast for the remaining
        // components.
        if (parts.graphic == nullptr) parts.graphic = dynamic_cast<Graphic*>(component.get());
        if (dynamic_cast<const Selectable*>(component.get()) != nullptr) ++parts.selectables;
    }
    cache.object = owner;
    cache.version = owner->ComponentsVersion();
    cache.parts = parts;
    return cache.parts;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* target = targetGraphic_.Get()) return target;
    return Own().graphic;
}

bool Selectable::Tints() const {
    return transition_ == Transition::ColorTint && TargetGraphic() != nullptr;
}

void Selectable::UpdateTransition() {
    if (!Tints()) return;
    ShowState(CurrentState());
}

void Selectable::UpdateTransition(bool interactable) {
    if (!Tints()) return;
    ShowState(StateFor(interactable));
}

// Call only after Tints() has returned true, since the target is used here without a null check.
void Selectable::ShowState(SelectionState state) {
    Graphic* target = TargetGraphic();
    switch (state) {
        case SelectionState::Normal:
            target->SetStateTint(colors_.normal);
            break;
        case SelectionState::Highlighted:
            target->SetStateTint(colors_.highlighted);
            break;
        case SelectionState::Pressed:
            target->SetStateTint(colors_.pressed);
            break;
        case SelectionState::Disabled:
            target->SetStateTint(colors_.disabled);
            break;
    }
}

uint32_t Selectable::HandledPointerEvents() const {
    return kPointerEnter | kPointerExit | kPointerDown | kPointerUp;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    UpdateTransition();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    UpdateTransition();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pointerDown_ = true;
    UpdateTransition();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pointerDown_ = false;
    UpdateTransition();
}

void Selectable::OnActivated() {
    if (auto* ui = GetWorld()->GetSystem<UISystem>()) ui->RegisterSelectable(this);
    UpdateTransition();
}

void Selectable::OnDeactivated() {
    // A widget switched off in the middle of a press comes back in its normal state.
    pointerInside_ = false;
    pointerDown_ = false;
    // Comes after both flags are cleared, so the tint left behind is the normal or the disabled
    // one.
    UpdateTransition();
}

}  // namespace engine::ui
