/*
 * Turns the component's own object a little each frame, scaled by the frame time.
 */
#include "battle/core/rotate_y_axis.h"

#include "engine/core/world.h"
#include "engine/math/math.h"

void RotateYAxis::Visit(engine::FieldVisitor& v) {
    Field(v, "speed", speed);
    Field(v, "thisT", thisT);
}

void RotateYAxis::OnStarted() {
    thisT = engine::Ref<engine::SceneObject>(Owner());
}

void RotateYAxis::OnFrame() {
    engine::SceneObject* target = thisT.Get();
    if (target == nullptr) return;
    const float degrees = speed * GetWorld()->Clock().deltaTime * kDegreesPerSpeed;
    // Multiplying from the left turns about the world's axis, even when the object is tilted.
    target->SetRotation(engine::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}) * target->Rotation());
}
