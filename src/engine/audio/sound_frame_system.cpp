/*
 * Passes the world clock's real frame time to the current sound player.
 */
#include "engine/audio/sound_frame_system.h"

#include "engine/audio/sound_player.h"

namespace engine {

void SoundFrameSystem::OnTweenPhase(World& world) {
    SoundPlayer::Current().Advance(world.Clock().realDeltaTime);
}

}  // namespace engine
