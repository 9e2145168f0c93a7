#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"

// Flashes an interface element by running its group's alpha as a saw-tooth between `max` and
// `min` (the other way round with `inverse`). The ramp's fraction is the counter in seconds, not
// a share of the period: the elements were tuned with it, so a frequency above 1 cuts the ramp
// short and one below 1 holds the end value for the rest of each period.
class UI_Flashing : public engine::Component {
    ENGINE_COMPONENT(UI_Flashing)
  public:
    bool inverse = false;
    float min = 0.0f;
    float max = 1.0f;
    float frequency = 1.0f;
    float counter = 0.0f;
    engine::Ref<engine::ui::CanvasGroup> canvasG;

    void Visit(engine::FieldVisitor& v) override;
    void OnCreated() override;
    void OnFrame() override;

    // The alpha for a counter value, without touching the group.
    float AlphaAt(float counterSeconds) const;

  private:
    void AdvanceCounter(float frameTime);
};
