/*
 * Chooses the next speed from the world's present time scale, keeping no state; without a world
 * only the normal-speed label comes back.
 */
#include "battle/ui/ui_hud_time_scale.h"

#include "engine/core/world.h"

std::string HudTimeScale::ToggleFastForward(float fastScale) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return ">";
    if (world->TimeScale() == 1.0f) {
        world->SetTimeScale(fastScale);
        return ">>";
    }
    world->SetTimeScale(1.0f);
    return ">";
}
