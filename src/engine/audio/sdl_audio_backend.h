#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound through SDL2_mixer: clips are decoded into memory (WAV, Ogg), music is streamed. A WAV
// piece of music is decoded into memory too and loops on a channel of its own beside the
// pool: the mixer's streamed WAV reads plain PCM only, and a decoded loop joins without a gap.
// The mixer plays on SDL's own audio thread; everything here is called from the game thread
// only.
class SdlAudioBackend final : public AudioBackend {
  public:
    // Opens the sound device; null when none opens, with SDL's reason in `why`.
    static std::unique_ptr<SdlAudioBackend> Open(const AudioDeviceOptions& options,
                                                 std::string* why = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string_view Name() const override { return "sdl-mixer"; }
    bool IsSilent() const override { return false; }
    int ChannelCount() const override { return channelCount_; }

    int LoadFile(const std::filesystem::path& file) override;
    int LoadPcm(const PcmSound& sound) override;
    float ClipLength(int clip) const override;

    void Play(const ChannelPlay& play) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetChannelVolume(int channel, float volume) override;

    bool PlayMusic(const MusicPlay& music) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;
    void SetMusicVolume(float volume) override;

    void Advance(float) override {}

  private:
    SdlAudioBackend(int channelCount, int frequency, int frameBytes);
    int Adopt(Mix_Chunk* chunk);
    bool ValidChannel(int channel) const;

    int channelCount_;
    int frequency_;
    int frameBytes_;
    std::vector<Mix_Chunk*> chunks_;
    bool PlayMusicChunk(const MusicPlay& music);

    _Mix_Music* music_ = nullptr;
    std::string musicFile_;
    // The WAV music channel: one past the pool, never handed out as a channel.
    int musicChannel_ = -1;
    Mix_Chunk* musicChunk_ = nullptr;
    std::string musicChunkFile_;
};

}  // namespace engine
