#include "battle/core/oscillate_rotate.h"

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/services.h"

void OscillateRotate::Visit(engine::FieldVisitor& v) {
    Field(v, "axis", axis);
    Field(v, "speed", speed);
    Field(v, "rotateDuration", rotateDuration);
    Field(v, "cooldown", cooldown);
    Field(v, "sign", sign);
    Field(v, "currentCD", currentCD);
    Field(v, "currentTimer", currentTimer);
    Field(v, "thisT", thisT);
}

glm::vec3 OscillateRotate::WorldAxis(_Axis axis) {
    switch (axis) {
        case _Axis::Y:
            return {0.0f, 1.0f, 0.0f};
        case _Axis::Z:
            return {0.0f, 0.0f, 1.0f};
        case _Axis::X:
            break;
    }
    return {1.0f, 0.0f, 0.0f};
}

void OscillateRotate::OnStarted() {
    thisT = engine::Ref<engine::SceneObject>(Owner());
    sign = engine::Services::Random().Range(0, 2) == 0 ? 1.0f : -1.0f;
    // Half a swing first: the object starts at the middle of its rocking arc.
    currentTimer = rotateDuration * 0.5f;
}

void OscillateRotate::OnFrame() {
    engine::SceneObject* target = thisT.Get();
    if (target == nullptr) return;
    const float frameTime = GetWorld()->Clock().deltaTime;
    // The turn is per frame, not per second: without this a paused battle would keep turning
    // one way with its timers frozen and leave the object off its arc.
    if (frameTime <= 0.0f) return;

    currentCD -= frameTime;
    if (currentCD > 0.0f) return;

    currentTimer -= frameTime;
    if (currentTimer <= 0.0f) {
        currentCD = cooldown;
        currentTimer = rotateDuration;
        sign = -sign;
    }
    target->SetRotation(engine::AngleAxis(sign * speed, WorldAxis(axis)) * target->Rotation());
}
