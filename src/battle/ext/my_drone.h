#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// Keeps the player's drone beside the ship, every frame at the ship's position plus a fixed
// offset, and bobs its turret in an endless yo-yo from the start.
class MyDrone : public engine::Component {
    ENGINE_COMPONENT(MyDrone)
  public:
    static constexpr float kBobHeight = 0.3f;
    static constexpr float kBobSeconds = 0.5f;
    static const glm::vec3 kOffset;  // from the ship: 1.3 to its left, 0.3 behind

    engine::Ref<engine::SceneObject> PosFollow;  // the ship; set when the drone is spawned

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnFrame() override;
};
