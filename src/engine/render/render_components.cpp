/*
 * Binds each type name to its C++ class in the registry passed in. The strings are the names
 * design data uses, so changing one breaks data that still has the old name, even if the class
 * itself is unchanged.
 */
#include "engine/render/render_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<ShapeRenderer>("ShapeRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<ParticleEmitter>("ParticleEmitter");
    registry.Register<GroundRenderer>("GroundRenderer");
}

}  // namespace engine
