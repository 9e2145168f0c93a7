#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Spins an object steadily about the world's up axis on game time.
class RotateYAxis : public engine::Component {
    ENGINE_COMPONENT(RotateYAxis)
  public:
    // Degrees per second for each unit of `speed`; 5 gives 175 degrees a second.
    static constexpr float kDegreesPerSpeed = 35.0f;

    float speed = 5.0f;
    engine::Ref<engine::SceneObject> thisT;

    void Visit(engine::FieldVisitor& v) override;
    void OnStarted() override;
    void OnFrame() override;
};
