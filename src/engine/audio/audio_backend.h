#pragma once

#include <filesystem>
#include <string_view>

#include "engine/audio/audio_types.h"

namespace engine {

// Where sound actually goes: the SDL mixer, or nowhere (NullAudioBackend). The sound player
// decides which sound plays on which channel at which volume; a back end only carries it out.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // True when nothing is heard, whatever is played.
    virtual bool IsSilent() const = 0;
    virtual int ChannelCount() const = 0;

    // Clips. Each load returns a new clip id, or -1 when the data cannot be used.
    virtual int LoadFile(const std::filesystem::path& file) = 0;
    virtual int LoadPcm(const PcmSound& sound) = 0;
    virtual float ClipLength(int clip) const = 0;

    // Channels. Play replaces whatever the channel was playing.
    virtual void Play(const ChannelPlay& play) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    virtual void SetChannelVolume(int channel, float volume) = 0;

    // Music, one piece at a time beside the channels. False when the music cannot be started.
    virtual bool PlayMusic(const MusicPlay& music) = 0;
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;
    virtual void SetMusicVolume(float volume) = 0;

    // Real seconds passed; a device plays on its own, the null back end counts them.
    virtual void Advance(float seconds) = 0;
};

}  // namespace engine
