/*
 * Drives one frame of input: edges are cleared before the sources feed, so fresh events survive,
 * and axes are eased last, so they see this frame's keys.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine {

void InputSystem::RemoveSource(InputSource* source) {
    std::erase_if(sources_, [source](const auto& owned) { return owned.get() == source; });
}

void InputSystem::OnInputPhase(World& world) {
    Input& input = world.GetInput();
    input.BeginFrame();
    const uint64_t frame = world.Clock().frameCount;
    for (auto& source : sources_) source->Feed(frame, input);
    input.UpdateAxes(world.Clock().realDeltaTime);
}

}  // namespace engine
