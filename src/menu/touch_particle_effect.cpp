/*
 * Watches the input each frame and turns a new press into a short-lived effect in the world.
 * OnFrame picks the touch or the mouse, GetWorldPosition converts the screen point, and
 * PlayEffectAt makes the copy and schedules its destruction.
 */
#include "menu/touch_particle_effect.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/particle_emitter.h"

void TouchParticleEffect::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "tapEffectPrefab", tapEffectPrefab);
    engine::Field(v, "mainCamera", mainCamera);
}

void TouchParticleEffect::OnStarted() {
    // Replaces whatever camera the visited field held.
    mainCamera = engine::Camera::Main(*GetWorld());
}

void TouchParticleEffect::OnFrame() {
    const engine::Input& input = GetWorld()->GetInput();
    // While a finger is down the mouse is not read, so one press cannot make two effects.
    if (input.TouchCount() > 0) {
        const engine::Touch& first = input.GetTouch(0);
        if (first.began) PlayEffectAt(GetWorldPosition(first.position));
        return;
    }
    // A mouse stands in for the finger on the desktop.
    if (input.PrimaryDown()) PlayEffectAt(GetWorldPosition(input.PointerPosition()));
}

glm::vec3 TouchParticleEffect::GetWorldPosition(glm::vec2 screenPoint) const {
    const engine::Camera* camera = mainCamera.Get();
    if (camera == nullptr) return glm::vec3(screenPoint, 0.0f);
    return camera->ScreenToWorld(glm::vec3(screenPoint, kDepth));
}

engine::SceneObject* TouchParticleEffect::PlayEffectAt(const glm::vec3& position) {
    const engine::SceneObject* prefab = tapEffectPrefab.Get();
    if (prefab == nullptr) return nullptr;
    engine::World& world = *GetWorld();
    // The quaternion takes w first, so this is no rotation.
    engine::SceneObject* effect =
        world.Instantiate(*prefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    effect->SetActive(true);
    engine::ParticleEmitter* particles = effect->GetComponentInChildren<engine::ParticleEmitter>();
    if (particles == nullptr) {
        world.Destroy(effect, kPlainLifetime);
        return effect;
    }
    particles->Play();
    // A particle born at the very end of the emission still lives its full lifetime: 1 s of
    // emission and 0.5 s of life keep the copy for 1.5 s.
    world.Destroy(effect, particles->duration + particles->lifetime);
    return effect;
}
