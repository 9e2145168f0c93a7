#pragma once

namespace engine {

class ComponentRegistry;

// Registers the camera and the battlefield drawables under their type names, so design data can
// create them: Camera, ShapeRenderer, LineRenderer, TrailRenderer, SpriteRenderer,
// ParticleEmitter, GroundRenderer.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
