/*
 * Routes each text request, from the hub's event or from static callers, into ShowText, which
 * takes a free item from the pool and shows the message there. Static calls find the overlay
 * through instance, which OnCreated sets, while the hub's event is subscribed in OnActivated and
 * dropped in OnDeactivated. A colour with alpha 0 travels along as the mark for the template's own
 * colour.
 */
#include "battle/ui/ui_overlay_text.h"

#include "battle/core/vornex.h"
#include "battle/ui/overlay_bar_pool.h"
#include "battle/ui/ui_control.h"
#include "engine/core/fields.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"

engine::Ref<UIOverlayText> UIOverlayText::instance;

namespace {
// Alpha 0 asks for the template text's colour.
const engine::Color kUseDefaultColor{1.0f, 1.0f, 1.0f, 0.0f};
using HubShow = void (UIOverlayText::*)(const std::string&, glm::vec3);
// Show is overloaded, so the member pointer type is needed to pick the non-static version; sharing
// one constant makes Unsubscribe name the same handler that Subscribe was given.
constexpr HubShow kHubShow = &UIOverlayText::Show;
}  // namespace

void UIOverlayText::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "rootOverlayItem", rootOverlayItem);
}

void UIOverlayText::OnCreated() {
    engine::StaticState::Register("UIOverlayText.instance", [] { instance.Clear(); });
    instance = this;
}

void UIOverlayText::OnStarted() {
    if (!UIControl::ShowTextOverlay()) {
        Owner()->SetActive(false);
        return;
    }
    // A text shown before this point has already put the template in the pool through
    // GetUnusedItemIndex; the empty check keeps it from being added twice.
    if (overlayItemList.empty() && rootOverlayItem)
        overlay_bars::Add(overlayItemList, rootOverlayItem.Get());
}

void UIOverlayText::OnActivated() {
    Vornex::onTextOverlayE.Subscribe(this, kHubShow);
}

void UIOverlayText::OnDeactivated() {
    Vornex::onTextOverlayE.Unsubscribe(this, kHubShow);
}

void UIOverlayText::Show(const std::string& msg, glm::vec3 pos) {
    ShowText(msg, pos, kUseDefaultColor);
}

void UIOverlayText::Show(const std::string& msg, glm::vec3 pos, engine::Color color) {
    if (UIOverlayText* overlay = instance.Get()) overlay->ShowText(msg, pos, color);
}

void UIOverlayText::ShowText(const std::string& msg, glm::vec3 pos, engine::Color color) {
    // Also before the overlay's first frame, when it has not yet switched itself off.
    if (!UIControl::ShowTextOverlay() || !Owner()->ActiveInHierarchy()) return;
    const int index = GetUnusedItemIndex();
    if (index < 0) return;
    overlayItemList[static_cast<size_t>(index)]->Show(msg, pos, color);
}

void UIOverlayText::SetDefaultColor(engine::Color color) {
    UIOverlayText* overlay = instance.Get();
    // The flag, not the colour's value, records that an offer was taken, so a first offer equal to
    // the initial colour still blocks later ones.
    if (overlay == nullptr || overlay->defaultColorSet) return;
    overlay->defaultColor = color;
    overlay->defaultColorSet = true;
}

engine::Color UIOverlayText::GetDefaultColor() {
    const UIOverlayText* overlay = instance.Get();
    return overlay != nullptr ? overlay->defaultColor : engine::Color(1.0f);
}

int UIOverlayText::GetUnusedItemIndex() {
    // The template becomes the first text even when a text is wanted before the first frame.
    if (overlayItemList.empty() && rootOverlayItem)
        overlay_bars::Add(overlayItemList, rootOverlayItem.Get());
    return overlay_bars::Unused(overlayItemList, rootOverlayItem.Get());
}
