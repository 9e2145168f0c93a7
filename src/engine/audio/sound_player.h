#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_types.h"

namespace engine {

class NullAudioBackend;

// What the player knows of a clip once it was asked for it.
struct SoundClipInfo {
    std::string name;
    std::filesystem::path file;  // empty for a generated tone
    bool generated = false;
    float lengthSeconds = 0.0f;
    int backendClip = -1;
};

// The program's one sound player: clips by name from <content>/audio/, a generated tone for a
// clip without a file, channels, music, category volumes, a master (listener) volume and mute.
// It decides which channel a sound takes and how loud it is; its back end makes it heard (the
// SDL mixer) or only keeps track of it (the null back end).
//
// Channels 0..kNamedChannels-1 are kept for channels asked for by name or number; the rest form
// the pool that Play draws free channels from. Music streams beside the channels.
//
// A sound's volume is its own volume × its clip's volume × its category's volume × the master
// volume, 0 while muted; changing any factor changes the sounds already playing at once.
//
// Voice limits keep many copies of one clip from piling up (forty towers firing): a clip may
// sound at most its limit of times at once on the pool; one more copy takes over the oldest
// copy's channel. Clip volumes and limits come from <audio folder>/mix.json when it exists:
//   {"defaultVoices": 4, "clips": {"Shot_Blaster": {"voices": 3, "volume": 0.45}, ...}}
// (a missing file means no limits and full volumes; a malformed one is logged and ignored).
class SoundPlayer {
  public:
    static constexpr int kNamedChannels = 8;

    explicit SoundPlayer(std::unique_ptr<AudioBackend> backend);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // For a window: the sound device, or the null back end when none opens (the reason is
    // logged once as info; a missing device is never an error).
    static std::unique_ptr<SoundPlayer> CreateWithDevice(const AudioDeviceOptions& options = {});
    // For headless runs and tests: the null back end, without touching any device.
    static std::unique_ptr<SoundPlayer> CreateSilent();

    // --- The program's player. Current() is the installed player, or a silent stand-in so
    // callers never need to check. A player uninstalls itself when it is destroyed.
    static SoundPlayer& Current();
    static void Install(SoundPlayer* player);
    static bool HasInstalled();
    // A fresh stand-in, for tests that rely on it being untouched.
    static void ResetFallback();

    // --- Clips.
    // <folder>/audio/ is searched; default Assets::ContentDir(). Changing it empties the cache.
    void SetContentDir(const std::filesystem::path& folder);
    std::filesystem::path ContentDir() const;
    std::filesystem::path AudioDir() const { return ContentDir() / "audio"; }
    // Loads (once) and describes a clip; null only for an empty name.
    const SoundClipInfo* Clip(std::string_view name);
    float ClipLength(std::string_view name);
    // Which category a clip plays in when the caller names none: the one set for it, else
    // "MenuUiSfx" for the interface clips (names starting "MenuUi"), else "SFX".
    void SetClipCategory(std::string_view clip, std::string_view category);
    std::string CategoryOf(std::string_view clip) const;
    // How many copies of the clip may sound at once on the pool; 0 is no limit.
    int VoiceLimit(std::string_view clip);
    void SetVoiceLimit(std::string_view clip, int voices);
    // The clip's own volume factor, 1 unless the mix file or code says otherwise.
    float ClipVolume(std::string_view clip);
    void SetClipVolume(std::string_view clip, float volume);

    // --- Channels. An empty clip name plays nothing and returns an invalid handle.
    // On a free pool channel; when every one is busy the longest-playing sound gives way.
    SoundHandle Play(std::string_view clip, const PlayOptions& options = {});
    // On a given channel number, replacing what plays there.
    SoundHandle PlayOnChannel(int channel, std::string_view clip, const PlayOptions& options = {});
    // On the channel kept for `channelName` (taken on first use).
    SoundHandle PlayOnChannel(std::string_view channelName, std::string_view clip,
                              const PlayOptions& options = {});
    void Stop(SoundHandle handle);
    void StopChannel(int channel);
    void StopChannel(std::string_view channelName);
    void StopAll();
    bool IsPlaying(SoundHandle handle) const;
    bool IsChannelPlaying(int channel) const;
    bool IsChannelPlaying(std::string_view channelName) const;
    // The clip on a channel while it plays, else empty.
    std::string ChannelClip(int channel) const;
    // The channel number kept for a name; -1 when none could be.
    int ChannelFor(std::string_view channelName);
    // A playing sound's own volume; applied at once.
    void SetVolume(SoundHandle handle, float volume);
    // The volume the back end was given for a playing sound (all factors applied); 0 when the
    // handle no longer plays.
    float EffectiveVolume(SoundHandle handle) const;
    int ChannelCount() const { return static_cast<int>(channels_.size()); }

    // --- Music, in the "Music" category, looping by default. A music clip without a file stays
    // silent rather than repeating a blip; CurrentMusic still names it. Asking for the looping
    // music that already plays only sets its volume.
    void PlayMusic(std::string_view clip, bool loop = true, float volume = 1.0f);
    void StopMusic();
    bool IsMusicPlaying() const;
    const std::string& CurrentMusic() const { return music_.clip; }
    void SetMusicVolume(float volume);

    // --- Volumes, each clamped to 0..1.
    void SetCategoryVolume(std::string_view category, float volume);
    float CategoryVolume(std::string_view category) const;
    void SetMasterVolume(float volume);
    float MasterVolume() const { return master_; }
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

    // Real seconds since the last call (SoundFrameSystem calls it every frame).
    void Advance(float realSeconds);

    AudioBackend& Backend() { return *backend_; }
    const AudioBackend& Backend() const { return *backend_; }
    // The null back end when that is the one in use, else null.
    NullAudioBackend* NullBackend();
    bool IsSilent() const { return backend_->IsSilent(); }

  private:
    struct ChannelState {
        uint64_t serial = 0;  // 0: never used
        std::string clip;
        std::string category;
        float volume = 1.0f;
        float clipGain = 1.0f;
    };
    struct ClipMix {
        int voices = -1;  // -1: the default
        float volume = 1.0f;
    };
    struct MusicState {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
    };

    SoundHandle Start(int channel, std::string_view clip, const PlayOptions& options);
    int PickPoolChannel() const;
    // The pool channel for one more copy of `clip`: the oldest copy's once the clip is at its
    // limit, else a free (or the longest-playing) channel.
    int PickChannelFor(std::string_view clip);
    void LoadMix();
    ClipMix& MixOf(std::string_view clip);
    bool Matches(SoundHandle handle) const;
    float Effective(std::string_view category, float ownVolume) const;
    void RefreshVolumes();
    const SoundClipInfo& LoadClip(const std::string& name);

    std::unique_ptr<AudioBackend> backend_;
    std::filesystem::path contentOverride_;
    std::map<std::string, SoundClipInfo, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> clipCategories_;
    std::map<std::string, ClipMix, std::less<>> clipMix_;
    int defaultVoices_ = 0;
    bool mixLoaded_ = false;
    std::map<std::string, float, std::less<>> categoryVolumes_;
    std::map<std::string, int, std::less<>> namedChannels_;
    std::vector<ChannelState> channels_;
    MusicState music_;
    int reserved_ = 0;  // channels kept for names and numbers
    uint64_t nextSerial_ = 0;
    float master_ = 1.0f;
    bool muted_ = false;
};

}  // namespace engine
