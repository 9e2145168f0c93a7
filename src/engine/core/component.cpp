/*
 * Switches a component on and off and ties its routines to it. The world's scheduler runs the
 * routines, while the component keeps only their handles, which is how it stops its own and no
 * others. Without a world, enabling just sets the flag, starting is refused and stopping reaches
 * no scheduler.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/services/log.h"

namespace engine {

Component::~Component() = default;

World* Component::GetWorld() const {
    return owner_ ? owner_->GetWorld() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag has already changed, so whatever the world does in response reads the new state.
    if (World* world = GetWorld()) world->OnEnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* world = GetWorld();
    if (world == nullptr || !owner_->ActiveInHierarchy() || IsDestroyed()) {
        Log::Warning(std::string("Routine not started: ") + TypeName() + " on '" +
                     (owner_ ? owner_->Name() : std::string("?")) + "' is not active");
        return {};
    }
    RoutineScheduler& scheduler = world->Routines();
    // Ended routines leave the list here, not at the moment they end.
    std::erase_if(routines_, [&](RoutineHandle h) { return !scheduler.IsRunning(h); });
    RoutineHandle handle = scheduler.Start(std::move(routine));
    // A routine that switched its owner off before its first wait was not yet listed when the
    // owner's routines were stopped; it ends here instead of running on while inactive.
    if (!owner_->ActiveInHierarchy()) scheduler.Stop(handle);
    if (scheduler.IsRunning(handle)) routines_.push_back(handle);
    return handle;
}

void Component::StopRoutine(RoutineHandle handle) {
    World* world = GetWorld();
    if (world == nullptr) return;
    if (std::find(routines_.begin(), routines_.end(), handle) == routines_.end()) return;
    world->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    World* world = GetWorld();
    std::vector<RoutineHandle> running;
    // Emptied before stopping, so code run by a stop can change routines_ without upsetting the
    // loop.
    running.swap(routines_);
    if (world == nullptr) return;
    for (RoutineHandle handle : running) world->Routines().Stop(handle);
}

}  // namespace engine
