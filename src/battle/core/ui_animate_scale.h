#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Makes an interface element throb by growing it from its own size and back. It runs on real
// time so a button that calls for attention keeps calling while the battle is paused.
class UI_AnimateScale : public engine::Component {
    ENGINE_COMPONENT(UI_AnimateScale)
  public:
    // Radians of the pulse per real second: a full pulse every 2 pi / 10 s.
    static constexpr double kPulseRate = 10.0;

    float magnitude = 0.5f;
    float value = 0.0f;
    glm::vec3 defaultScale{1.0f};
    engine::Ref<engine::SceneObject> thisT;

    void Visit(engine::FieldVisitor& v) override;
    void OnStarted() override;
    void OnFrame() override;
};
