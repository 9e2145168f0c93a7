#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

// A small burst under every new touch: the first finger's touch-down (or, on the desktop,
// the mouse's primary press) becomes a point 10 units in front of the main camera, where a
// copy of the tap effect is made. A copy with a particle emitter plays it and goes when its
// last particle has lived out; any other copy goes after 2 s.
class TouchParticleEffect : public engine::Component {
    ENGINE_COMPONENT(TouchParticleEffect)
  public:
    static constexpr float kDepth = 10.0f;
    static constexpr float kPlainLifetime = 2.0f;

    engine::Ref<engine::SceneObject> tapEffectPrefab;
    engine::Ref<engine::Camera> mainCamera;

    // The world point `kDepth` in front of the camera under a screen point (pixels, origin
    // bottom-left); the screen point itself when there is no camera.
    glm::vec3 GetWorldPosition(glm::vec2 screenPoint) const;
    // The effect's copy at `position`; null without a template.
    engine::SceneObject* PlayEffectAt(const glm::vec3& position);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
    void OnFrame() override;
};
