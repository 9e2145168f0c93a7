/*
 * Starts the track through the current player on activation; nothing here stops it when the object
 * is switched off.
 */
#include "engine/audio/music_track.h"

#include "engine/audio/sound_player.h"

namespace engine {

void MusicTrack::Visit(FieldVisitor& v) {
    Field(v, "clip", clip);
    Field(v, "loop", loop);
    Field(v, "volume", volume);
}

void MusicTrack::OnActivated() {
    if (!clip.empty()) SoundPlayer::Current().PlayMusic(clip, loop, volume);
}

}  // namespace engine
