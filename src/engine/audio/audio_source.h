#pragma once

#include <string>

#include "engine/audio/audio_types.h"
#include "engine/core/component.h"

namespace engine {

class ComponentRegistry;

// A sound emitter on a scene object: one clip at a time through the program's sound player.
// Sources are not placed in space (every sound is heard alike wherever its source stands).
// Switching the source off, or its object, stops its sound.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)

  public:
    AudioSource() = default;
    // A copy plays nothing yet, even when the original does.
    AudioSource(const AudioSource& other);

    void Visit(FieldVisitor& v) override;

    const std::string& Clip() const { return clip_; }
    void SetClip(std::string clip) { clip_ = std::move(clip); }
    // Empty: the clip's own category (SoundPlayer::CategoryOf).
    const std::string& Category() const { return category_; }
    void SetCategory(std::string category) { category_ = std::move(category); }
    float Volume() const { return volume_; }
    // Applied at once to the sound this source is playing.
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnActivate() const { return playOnActivate_; }
    void SetPlayOnActivate(bool play) { playOnActivate_ = play; }

    // Starts the clip afresh, cutting off what this source was playing. Nothing happens without
    // a clip or while the source is not active and enabled.
    void Play();
    void Stop();
    bool IsPlaying() const;
    SoundHandle Handle() const { return handle_; }

  protected:
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    std::string clip_;
    std::string category_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnActivate_ = false;
    SoundHandle handle_;
};

// Makes "AudioSource" and "MusicTrack" known to template files.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
