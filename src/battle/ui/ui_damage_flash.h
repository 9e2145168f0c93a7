#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

// The cue of a lost life: the screen's edges flash red and the life counter's icon jumps,
// while the base flashes on the field and the sound manager plays its lost-life clip. Listens to
// the battle hub's life event while active; a rise in lives shows nothing. Real time, so the
// flash ends while the battle is paused.
class UIDamageFlash : public engine::Component {
    ENGINE_COMPONENT(UIDamageFlash)
  public:
    static constexpr float kFlashSeconds = 0.7f;
    static constexpr float kPunchSeconds = 0.4f;

    engine::Ref<engine::ui::Image> flash;          // a full-screen vignette
    engine::Ref<engine::ui::RectTransform> punch;  // the life counter's icon
    float strength = 0.75f;

    void Visit(engine::FieldVisitor& v) override;
    float SinceLoss() const { return since_; }

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    void OnLifeChanged(int life);
    void Show(float since);

    int lastLife_ = -1;
    float since_ = 100.0f;
};
