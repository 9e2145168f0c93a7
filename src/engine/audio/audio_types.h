#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The sound categories the game's volume settings drive. Any other category name works too and
// starts at full volume.
inline constexpr std::string_view kMusicCategory = "Music";
inline constexpr std::string_view kSfxCategory = "SFX";
inline constexpr std::string_view kMenuUiSfxCategory = "MenuUiSfx";

// One sound started on a channel. It stays valid while that sound plays; once the channel is
// reused for another sound the handle no longer matches it, so stopping an old handle never cuts
// off somebody else's sound.
struct SoundHandle {
    int channel = -1;
    uint64_t serial = 0;

    bool Valid() const { return channel >= 0; }
    bool operator==(const SoundHandle&) const = default;
};

// How to play a clip, written as PlayOptions().Looping().Volume(0.5f).
struct PlayOptions {
    // Empty: the clip's own category (see SoundPlayer::CategoryOf).
    std::string category;
    // The sound's own volume, 0..1, before category, master volume and mute are applied.
    float volume = 1.0f;
    bool loop = false;

    PlayOptions& Category(std::string_view name) {
        category = std::string(name);
        return *this;
    }
    PlayOptions& Volume(float value) {
        volume = value;
        return *this;
    }
    PlayOptions& Looping(bool value = true) {
        loop = value;
        return *this;
    }
};

// Mono 16-bit samples, as the tone generator makes them.
struct PcmSound {
    int sampleRate = 0;
    std::vector<int16_t> samples;
    float frequency = 0.0f;  // the tone's pitch in Hz; 0 for anything that is not a tone

    float LengthSeconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f;
    }
};

// What a back end is asked to start on one channel; `volume` is final (all factors applied).
struct ChannelPlay {
    int channel = -1;
    int clip = -1;  // the back end's own clip id
    std::string clipName;
    std::string category;
    bool loop = false;
    float volume = 1.0f;
};

// What a back end is asked to stream as music; `file` is empty when the clip has no file.
struct MusicPlay {
    std::string clipName;
    std::string file;
    bool loop = true;
    float volume = 1.0f;
};

// How to open the sound device.
struct AudioDeviceOptions {
    // SDL audio driver to use ("pulseaudio", "alsa", "dummy", ...); empty: SDL's own choice,
    // which follows the SDL_AUDIODRIVER environment variable.
    std::string driver;
    int frequency = 44100;
    int speakers = 2;
    int bufferFrames = 1024;
    int channels = 32;
};

}  // namespace engine
