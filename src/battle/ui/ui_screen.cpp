/*
 * Gives panels a shared show and hide, instant or faded, by driving the alpha of one CanvasGroup.
 * OnCreated must run first, since both calls return early without that group; fade_ keeps the
 * running fade so that the next call can stop it.
 */
#include "battle/ui/ui_screen.h"

#include "battle/ui/ui.h"

void UIScreen::OnCreated() {
    thisObj = Owner();
    rectT = engine::ui::RectTransform::Of(Owner());
    engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
    if (group == nullptr) group = Owner()->AddComponent<engine::ui::CanvasGroup>();
    canvasGroup = group;
    group->SetAlpha(0.0f);
    if (engine::ui::RectTransform* rect = rectT.Get()) rect->SetAnchoredPosition({0.0f, 0.0f});
}

void UIScreen::EndRunningFade() {
    UI::StopFade(fade_);
    fade_ = {};
}

void UIScreen::_Show(bool instant, float duration) {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) return;
    // Stopped before either branch, since a fade still running from an earlier _Hide could go on
    // changing the alpha set here.
    EndRunningFade();
    group->SetInteractable(true);
    group->SetBlocksPointer(true);
    if (instant) {
        group->SetAlpha(1.0f);
        if (engine::SceneObject* panel = thisObj.Get()) panel->SetActive(true);
        return;
    }
    fade_ = UI::FadeIn(group, duration, thisObj.Get());
}

void UIScreen::_Hide(bool instant, float duration) {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) return;
    EndRunningFade();
    if (instant) {
        group->SetAlpha(0.0f);
        if (engine::SceneObject* panel = thisObj.Get()) panel->SetActive(false);
        return;
    }
    fade_ = UI::FadeOut(group, duration, thisObj.Get());
}
