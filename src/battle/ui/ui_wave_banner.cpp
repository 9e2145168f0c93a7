/*
 * Drives the wave banner from one number, the real seconds in shown_, which each frame turns into
 * an opacity and a height. A new-wave event sets the texts and puts shown_ back to zero, which
 * starts the fade-in, hold and fade-out again. Until the first such event the count-down may take
 * over the frame. OnCreated has to run first, because Place needs the canvas group and the rest
 * position found there.
 */
#include "battle/ui/ui_wave_banner.h"

#include <algorithm>
#include <cmath>

#include "battle/core/vornex.h"
#include "battle/field/spawn_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void UIWaveBanner::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    Field(v, "title", title);
    Field(v, "caption", caption);
}

void UIWaveBanner::OnCreated() {
    group_ = GetComponent<engine::ui::CanvasGroup>();
    if (!group_) group_ = Owner()->AddComponent<engine::ui::CanvasGroup>();
    group_->SetInteractable(false);
    group_->SetBlocksPointer(false);
    rect_ = GetComponent<engine::ui::RectTransform>();
    // Taken before the first Place, since offsets are added to this position and not to the
    // current one, so they can't pile up.
    rest_ = Owner()->LocalPosition();
    Place(0.0f, 0.0f);
}

void UIWaveBanner::OnActivated() {
    Vornex::onNewWaveE.Subscribe(this, &UIWaveBanner::OnNewWave);
}

void UIWaveBanner::OnDeactivated() {
    Vornex::onNewWaveE.Unsubscribe(this, &UIWaveBanner::OnNewWave);
}

void UIWaveBanner::SetTexts(const std::string& top, const std::string& bottom) {
    if (engine::ui::Text* text = title.Get()) text->SetText(top);
    if (engine::ui::Text* text = caption.Get()) text->SetText(bottom);
}

void UIWaveBanner::OnNewWave(int wave) {
    // Set once and not cleared here, so the count-down can't return between waves.
    waveCalled_ = true;
    std::string bottom;
    // In endless mode, or with a total of zero, the caption stays empty.
    if (!SpawnManager::IsEndlessMode() && SpawnManager::GetTotalWaveCount() > 0) {
        bottom = std::to_string(wave);
        bottom += " of ";
        bottom += std::to_string(SpawnManager::GetTotalWaveCount());
    }
    std::string top = "Wave ";
    top += std::to_string(wave);
    SetTexts(top, bottom);
    shown_ = 0.0f;
}

void UIWaveBanner::Place(float alpha, float rise) {
    if (engine::ui::CanvasGroup* group = group_.Get()) group->SetAlpha(alpha);
    Owner()->SetLocalPosition(rest_ + glm::vec3(0.0f, rise, 0.0f));
}

void UIWaveBanner::OnFrame() {
    const engine::World* world = GetWorld();
    if (world == nullptr) return;
    shown_ += world->Clock().realDeltaTime;
    // Before the first wave: the last seconds of its count-down.
    if (!waveCalled_ && SpawnManager::instance) {
        const float left = SpawnManager::GetTimeToNextWave();
        if (left > 0.0f && left <= kCountdownFrom) {
            std::string top = "First wave in ";
            // Rounds up: 2.3 seconds left reads 3, and the first text at 3.5 reads 4.
            top += std::to_string(static_cast<int>(std::ceil(left)));
            SetTexts(top, "");
            Place(1.0f, 0.0f);
            return;
        }
    }
    if (shown_ < kFadeIn) {
        const float t = shown_ / kFadeIn;
        // The rise shrinks by the square: at t = 0.5 the banner is half opaque and 4.5 units from
        // rest.
        Place(t, 18.0f * (1.0f - t) * (1.0f - t));
    } else if (shown_ < kFadeIn + kHold) {
        Place(1.0f, 0.0f);
    } else if (shown_ < kFadeIn + kHold + kFadeOut) {
        // At 2.15 s, 0.3 of the 0.6 s fade has passed, so the opacity is 0.5.
        Place(1.0f - (shown_ - kFadeIn - kHold) / kFadeOut, 0.0f);
    } else {
        Place(0.0f, 0.0f);
    }
}
