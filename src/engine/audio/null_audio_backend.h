#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// The back end when there is no sound device (CI, headless runs) or no wish for one. Nothing is
// heard, but everything asked of it is kept: what each channel plays, at which volume and for
// how long (sounds end after their clip's length of real time, counted by Advance), the music,
// and the latest clip of every category, so game logic and tests can observe the sound.
class NullAudioBackend final : public AudioBackend {
  public:
    struct Channel {
        std::string clipName;
        std::string category;
        float volume = 0.0f;
        bool loop = false;
        bool playing = false;
        double remaining = 0.0;  // seconds until a one-shot sound ends
    };
    struct Music {
        std::string clipName;
        float volume = 0.0f;
        bool loop = false;
        bool playing = false;
        double remaining = 0.0;
        int starts = 0;  // how often music was started
    };

    static constexpr int kDefaultChannels = 32;
    static constexpr std::size_t kHistoryLimit = 512;
    // Files whose length cannot be read still play for a while, like they would on a device.
    static constexpr float kUnknownFileSeconds = 1.0f;

    explicit NullAudioBackend(int channels = kDefaultChannels);

    std::string_view Name() const override { return "null"; }
    bool IsSilent() const override { return true; }
    int ChannelCount() const override { return static_cast<int>(channels_.size()); }

    int LoadFile(const std::filesystem::path& file) override;
    int LoadPcm(const PcmSound& sound) override;
    float ClipLength(int clip) const override;

    void Play(const ChannelPlay& play) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetChannelVolume(int channel, float volume) override;

    bool PlayMusic(const MusicPlay& music) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return music_.playing; }
    void SetMusicVolume(float volume) override { music_.volume = volume; }

    void Advance(float seconds) override;

    // --- What was asked.
    const Channel& ChannelState(int channel) const { return channels_.at(channel); }
    const Music& MusicState() const { return music_; }
    // The clip most recently started in `category` (music counts under its category too);
    // empty when none was.
    std::string LastPlayed(std::string_view category) const;
    // Every start on a channel, oldest first, the last kHistoryLimit of them.
    const std::deque<ChannelPlay>& History() const { return history_; }
    int PlayCount() const { return playCount_; }
    void ClearHistory();

  private:
    bool ValidChannel(int channel) const;

    std::vector<Channel> channels_;
    std::vector<float> clipLengths_;
    Music music_;
    std::map<std::string, std::string, std::less<>> lastByCategory_;
    std::deque<ChannelPlay> history_;
    int playCount_ = 0;
};

}  // namespace engine
