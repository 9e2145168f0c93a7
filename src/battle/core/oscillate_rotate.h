#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Rocks an object about one world axis: a pause, a turn one way, a pause, a turn back, on
// game time. The turn itself is a fixed number of degrees per frame, as the scenes were tuned
// with it, so the swing is wider at higher frame rates.
class OscillateRotate : public engine::Component {
    ENGINE_COMPONENT(OscillateRotate)
  public:
    enum class _Axis { X = 0, Y = 1, Z = 2 };

    _Axis axis = _Axis::X;
    float speed = 1.0f;  // degrees per frame
    float rotateDuration = 2.0f;
    float cooldown = 1.0f;
    float sign = 1.0f;
    float currentCD = 0.5f;
    float currentTimer = 0.0f;
    engine::Ref<engine::SceneObject> thisT;

    void Visit(engine::FieldVisitor& v) override;
    void OnStarted() override;
    void OnFrame() override;

    // Right for X, up for Y, forward for Z, in world space.
    static glm::vec3 WorldAxis(_Axis axis);
};
