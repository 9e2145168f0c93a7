#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

// Bobs an object back and forth along one of its parent's axes around where it started, on
// game time, so it freezes while the battle is paused.
class OscillateMove : public engine::Component {
    ENGINE_COMPONENT(OscillateMove)
  public:
    enum class _Axis { X = 0, Y = 1, Z = 2 };

    _Axis axis = _Axis::X;
    float speed = 5.0f;
    float magnitude = 0.5f;
    glm::vec3 startingPos{0.0f};
    engine::Ref<engine::SceneObject> thisT;

    void Visit(engine::FieldVisitor& v) override;
    void OnStarted() override;
    void OnFrame() override;
};
