/*
 * Freezes and restores the current world's time scale for one panel, whose open flag and
 * remembered scale are owned by the caller.
 */
#include "battle/ui/ui_time_scale_hold.h"

#include "engine/core/world.h"

namespace time_scale_hold {

namespace {

float CurrentTimeScale() {
    engine::World* world = engine::World::Current();
    // Without a current world 1 is remembered, so Release hands back 1.
    return world != nullptr ? world->TimeScale() : 1.0f;
}

void SetTimeScale(float scale) {
    if (engine::World* world = engine::World::Current()) world->SetTimeScale(scale);
}

}  // namespace

void Hold(bool& isOpen, float& cachedTimeScale) {
    if (!isOpen) cachedTimeScale = CurrentTimeScale();
    isOpen = true;
    SetTimeScale(0.0f);
}

void Release(bool& isOpen, float cachedTimeScale) {
    if (isOpen) SetTimeScale(cachedTimeScale);
    isOpen = false;
}

}  // namespace time_scale_hold
