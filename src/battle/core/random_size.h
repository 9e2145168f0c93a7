#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class UnitCreep;

// Gives a creep a random look and pace on every activation (so on every reuse from the pool):
// a flat size and a spin about the view axis at once, and a new base speed a moment later, so
// the speed the spawner set while starting the creep is replaced rather than multiplied.
class RandomSize : public engine::Component {
    ENGINE_COMPONENT(RandomSize)
  public:
    static constexpr float kSpeedDelay = 0.2f;
    static constexpr float kMinSize = 0.4f;
    static constexpr float kMaxSize = 1.0f;
    static constexpr float kMinSpeed = 0.8f;
    static constexpr float kMaxSpeed = 1.6f;

    engine::Ref<UnitCreep> ThisCreep;
    float DelaySpeedTime = kSpeedDelay;
    bool IsSetSpeed = false;

    void Visit(engine::FieldVisitor& v) override;
    void OnActivated() override;
    void OnFrame() override;

  private:
    void RollLook();
    void RollSpeed();
};
