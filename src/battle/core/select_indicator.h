#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_emitter.h"

// A particle selection marker whose particles are turned, each time it is shown, to the way
// its object faces, so a marker under a unit points where the unit points.
class SelectIndicator : public engine::Component {
    ENGINE_COMPONENT(SelectIndicator)
  public:
    engine::Ref<engine::ParticleEmitter> pSystem;
    bool init = false;

    void Visit(engine::FieldVisitor& v) override;
    void OnActivated() override;

    // The object's turn about the up axis, in radians within [0, 2 pi).
    static float YawRadians(const engine::SceneObject& object);
};
