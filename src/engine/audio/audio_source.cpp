/*
 * Ties a component's life to one sound at a time on the current sound player. Activation may start
 * the clip, deactivation stops it, and handle_ links the two, so Play, Stop and SetVolume reach
 * only the sound this source started.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/music_track.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component_registry.h"

namespace engine {

// handle_ keeps its default here; a shared handle would let the copy's Stop cut off the original's
// sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      category_(other.category_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnActivate_(other.playOnActivate_) {}

void AudioSource::Visit(FieldVisitor& v) {
    Component::Visit(v);
    Field(v, "clip", clip_);
    Field(v, "category", category_);
    Field(v, "volume", volume_);
    Field(v, "loop", loop_);
    Field(v, "playOnActivate", playOnActivate_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    SoundPlayer::Current().SetVolume(handle_, volume_);
}

void AudioSource::Play() {
    if (clip_.empty() || !IsActiveAndEnabled()) return;
    SoundPlayer& player = SoundPlayer::Current();
    // The old sound has to stop before handle_ is overwritten, or a loop would run on with no
    // handle left here to end it.
    player.Stop(handle_);
    handle_ = player.Play(clip_, {category_, volume_, loop_});
}

void AudioSource::Stop() {
    SoundPlayer::Current().Stop(handle_);
    handle_ = {};
}

bool AudioSource::IsPlaying() const {
    return SoundPlayer::Current().IsPlaying(handle_);
}

void AudioSource::OnActivated() {
    if (playOnActivate_) Play();
}

void AudioSource::OnDeactivated() {
    Stop();
}

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
    registry.Register<MusicTrack>("MusicTrack");
}

}  // namespace engine
