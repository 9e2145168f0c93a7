#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The banner that tells the player a wave is coming: "Wave 3" with "3 of 10" under it when a
// wave is called, sliding in, holding and fading out; before the first wave the last seconds of
// the count-down ("First wave in 3"). Listens to the battle hub's new-wave event while active;
// moves on real time, so it finishes while the battle is paused.
class UIWaveBanner : public engine::Component {
    ENGINE_COMPONENT(UIWaveBanner)
  public:
    static constexpr float kFadeIn = 0.25f;
    static constexpr float kHold = 1.6f;
    static constexpr float kFadeOut = 0.6f;
    static constexpr float kCountdownFrom = 3.5f;  // seconds left when the count-down shows

    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> caption;

    void Visit(engine::FieldVisitor& v) override;
    // Seconds since the banner came up; above the show's length while it is hidden.
    float Shown() const { return shown_; }

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    void OnNewWave(int wave);
    void SetTexts(const std::string& top, const std::string& bottom);
    void Place(float alpha, float rise);

    engine::Ref<engine::ui::CanvasGroup> group_;
    engine::Ref<engine::ui::RectTransform> rect_;
    glm::vec3 rest_{0.0f};
    float shown_ = 100.0f;
    bool waveCalled_ = false;
};
