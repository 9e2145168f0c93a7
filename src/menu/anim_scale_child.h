#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Pops its listed children in one after another each time it is activated: every child starts
// at scale 0 and, 1.5 s + 0.04 s x its index later, swells to 1.2 over 0.7 s (easing OutBack).
class AnimScaleChild : public engine::Component {
    ENGINE_COMPONENT(AnimScaleChild)
  public:
    static constexpr float kFirstDelay = 1.5f;
    static constexpr float kStepDelay = 0.04f;
    static constexpr float kDuration = 0.7f;
    static constexpr float kEndScale = 1.2f;

    std::vector<engine::Ref<engine::SceneObject>> ListChild;

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnActivated() override;
};
