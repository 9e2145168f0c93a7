/*
 * Sets its object each frame to the remembered start position plus a sine offset on one axis, so
 * no error builds up from frame to frame.
 */
#include "battle/core/oscillate_move.h"

#include <cmath>

#include "engine/core/world.h"

void OscillateMove::Visit(engine::FieldVisitor& v) {
    Field(v, "axis", axis);
    Field(v, "speed", speed);
    Field(v, "magnitude", magnitude);
    Field(v, "startingPos", startingPos);
    Field(v, "thisT", thisT);
}

void OscillateMove::OnStarted() {
    thisT = engine::Ref<engine::SceneObject>(Owner());
    startingPos = Owner()->LocalPosition();
}

void OscillateMove::OnFrame() {
    engine::SceneObject* target = thisT.Get();
    if (target == nullptr) return;
    // The clock is read whole (not summed here) so all bobbing objects stay in phase.
    const double gameTime = GetWorld()->Clock().gameTime;
    glm::vec3 position = startingPos;
    // The axis value serves as the vector index, so Y changes position[1]; a magnitude of 0.5
    // swings between -0.5 and 0.5.
    position[static_cast<int>(axis)] +=
        magnitude * static_cast<float>(std::sin(static_cast<double>(speed) * gameTime));
    target->SetLocalPosition(position);
}
