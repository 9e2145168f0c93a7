/*
 * Restarts the object's particle emitter on each activation, with the particles' start rotation
 * taken from the object's yaw.
 */
#include "battle/core/select_indicator.h"

#include <glm/gtc/constants.hpp>

#include "engine/math/math.h"

void SelectIndicator::Visit(engine::FieldVisitor& v) {
    Field(v, "pSystem", pSystem);
    Field(v, "init", init);
}

void SelectIndicator::OnActivated() {
    if (!init) {
        // Set even if no emitter is found, so the lookup is not repeated.
        init = true;
        pSystem = engine::Ref<engine::ParticleEmitter>(GetComponent<engine::ParticleEmitter>());
    }
    engine::ParticleEmitter* particles = pSystem.Get();
    if (particles == nullptr) return;
    particles->Stop();
    particles->startRotation = YawRadians(*Owner());
    particles->Play();
}

float SelectIndicator::YawRadians(const engine::SceneObject& object) {
    // Wrapped before conversion: -90 degrees becomes 270, about 4.71 radians.
    const float yaw = engine::WrapDegrees(engine::EulerAngles(object.Rotation()).y);
    return glm::radians(yaw);
}
