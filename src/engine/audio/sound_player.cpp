/*
 * Turns clip names into sounds on a back end's channels. Play picks a channel, LoadClip resolves
 * the name to a file or a generated tone and caches it, and Start stamps the channel with a new
 * serial and sends the back end one final volume. Handles work by comparing that serial. Channels
 * below reserved_ are given out by name and the rest form the pool that Play draws on. The back
 * end knows only final volumes, so the separate factors are kept here and multiplied again
 * whenever one changes.
 */
#include "engine/audio/sound_player.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_files.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/audio/tone.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"

namespace engine {
namespace {

constexpr std::string_view kInterfaceClipPrefix = "MenuUi";

// The hub of the program's player: the installed one, else the silent stand-in.
struct PlayerSlot {
    // Not owned: whoever installs a player must keep it alive while it is installed. The fallback
    // below is owned by the slot.
    SoundPlayer* installed = nullptr;
    std::unique_ptr<SoundPlayer> fallback;
};

PlayerSlot& Slot() {
    static PlayerSlot slot;
    return slot;
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// channels_ is sized from backend_, so backend_ has to be initialised first, which means declared
// first in the class. A null back end becomes a silent one.
SoundPlayer::SoundPlayer(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      channels_(static_cast<size_t>(std::max(backend_->ChannelCount(), 1))) {
    // At least one channel always stays in the pool, however few the device gave.
    reserved_ = std::clamp(ChannelCount() - 1, 0, kNamedChannels);
}

SoundPlayer::~SoundPlayer() {
    // The comparison matters when another player has been installed since: destroying the old one
    // must not uninstall the new one.
    if (Slot().installed == this) Slot().installed = nullptr;
}

std::unique_ptr<SoundPlayer> SoundPlayer::CreateWithDevice(const AudioDeviceOptions& options) {
    std::string why;
    if (auto device = SdlAudioBackend::Open(options, &why)) {
        return std::make_unique<SoundPlayer>(std::move(device));
    }
    Log::Info("audio: no sound device (" + why + "), playing silently");
    // A missing device is not an error for the caller, who gets a working player with the same
    // requested channel count either way.
    return std::make_unique<SoundPlayer>(std::make_unique<NullAudioBackend>(options.channels));
}

std::unique_ptr<SoundPlayer> SoundPlayer::CreateSilent() {
    return std::make_unique<SoundPlayer>(std::make_unique<NullAudioBackend>());
}

// Callers need no null check, because a silent player is built on first need. An installed player
// wins even when the fallback already exists.
SoundPlayer& SoundPlayer::Current() {
    PlayerSlot& slot = Slot();
    if (slot.installed != nullptr) return *slot.installed;
    if (!slot.fallback) slot.fallback = CreateSilent();
    return *slot.fallback;
}

void SoundPlayer::Install(SoundPlayer* player) {
    Slot().installed = player;
}

bool SoundPlayer::HasInstalled() {
    return Slot().installed != nullptr;
}

void SoundPlayer::ResetFallback() {
    // References that Current() returned to the fallback dangle after this; the next call without
    // an installed player builds a new one.
    Slot().fallback.reset();
}

// ---- clips ---------------------------------------------------------------------------------

void SoundPlayer::SetContentDir(const std::filesystem::path& folder) {
    // Sounds already started keep playing: the back end keeps every clip it loaded.
    contentOverride_ = folder;
    // Names are resolved afresh in the new folder, and the mix file is read again at the next
    // lookup. Categories given through SetClipCategory stay.
    clips_.clear();
    clipMix_.clear();
    defaultVoices_ = 0;
    mixLoaded_ = false;
}

void SoundPlayer::LoadMix() {
    if (mixLoaded_) return;
    // Set before reading, so a missing or broken file is tried once and not at every sound.
    mixLoaded_ = true;
    const std::filesystem::path file = AudioDir() / "mix.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string label = "audio/mix.json";
    try {
        const nlohmann::json document = nlohmann::json::parse(text.str());
        const FieldReader root(document, label);
        root.ExpectKeys({"defaultVoices", "clips"});
        const int fallback = root.Int("defaultVoices", 0);
        // Entries gather in a local map and are taken over only after the whole file has been
        // read, so an exception halfway leaves no partial mix behind.
        std::map<std::string, ClipMix, std::less<>> read;
        if (auto clips = root.OptionalField("clips")) {
            clips->ExpectObject();
            for (auto& [name, value] : clips->Node().items()) {
                (void)value;
                const FieldReader entry = clips->Field(name);
                entry.ExpectKeys({"voices", "volume"});
                ClipMix mix;
                // -1 stands for "not given" and defers to defaultVoices_; a value of 200 is cut to
                // 64.
                mix.voices = std::clamp(entry.Int("voices", -1), -1, 64);
                mix.volume = Clamp01(entry.Float("volume", 1.0f));
                // Limits set from code before the file was read stay.
                if (auto known = clipMix_.find(name); known != clipMix_.end()) continue;
                read[name] = mix;
            }
        }
        defaultVoices_ = std::clamp(fallback, 0, 64);
        clipMix_.merge(read);
    } catch (const std::exception& error) {
        // A broken mix file costs the limits and volumes, never a sound.
        Log::Warning(std::string("audio: ") + (dynamic_cast<const AssetError*>(&error) != nullptr
                                                   ? std::string(error.what())
                                                   : label + ": " + error.what()));
    }
}

// Every lookup of a limit or clip volume comes through here, which is what triggers the lazy load.
// An unknown clip gets a default entry.
SoundPlayer::ClipMix& SoundPlayer::MixOf(std::string_view clip) {
    LoadMix();
    auto it = clipMix_.find(clip);
    if (it == clipMix_.end()) it = clipMix_.emplace(std::string(clip), ClipMix{}).first;
    return it->second;
}

int SoundPlayer::VoiceLimit(std::string_view clip) {
    const ClipMix& mix = MixOf(clip);
    // A clip's own 0 means no limit even when the default sets one; only a negative value falls
    // back to the default.
    return mix.voices >= 0 ? mix.voices : defaultVoices_;
}

void SoundPlayer::SetVoiceLimit(std::string_view clip, int voices) {
    MixOf(clip).voices = std::clamp(voices, 0, 64);
}

float SoundPlayer::ClipVolume(std::string_view clip) {
    return MixOf(clip).volume;
}

void SoundPlayer::SetClipVolume(std::string_view clip, float volume) {
    MixOf(clip).volume = Clamp01(volume);
}

std::filesystem::path SoundPlayer::ContentDir() const {
    return contentOverride_.empty() ? Assets::ContentDir() : contentOverride_;
}

const SoundClipInfo& SoundPlayer::LoadClip(const std::string& name) {
    // Tones are cached like files, so a file added later under the same name is not noticed until
    // SetContentDir empties the cache.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    SoundClipInfo info;
    info.name = name;
    if (IsSafeClipName(name)) {
        info.file = FindClipFile(AudioDir(), name);
    } else {
        Log::Warning("audio: clip name '" + name + "' refused, playing a generated tone");
    }
    if (!info.file.empty()) info.backendClip = backend_->LoadFile(info.file);
    if (info.backendClip < 0) {
        // No file, or one that does not decode: the event still makes itself heard.
        info.file.clear();
        info.generated = true;
        info.backendClip = backend_->LoadPcm(GenerateTone(name));
    }
    // If even the tone fails to load, the id is negative and the length is 0; the entry is cached
    // all the same.
    info.lengthSeconds = backend_->ClipLength(info.backendClip);
    return clips_.emplace(name, std::move(info)).first->second;
}

const SoundClipInfo* SoundPlayer::Clip(std::string_view name) {
    if (name.empty()) return nullptr;
    // The first request for a name loads it, so asking for a clip or its length ahead of time also
    // preloads it.
    return &LoadClip(std::string(name));
}

float SoundPlayer::ClipLength(std::string_view name) {
    const SoundClipInfo* info = Clip(name);
    return info != nullptr ? info->lengthSeconds : 0.0f;
}

void SoundPlayer::SetClipCategory(std::string_view clip, std::string_view category) {
    clipCategories_[std::string(clip)] = std::string(category);
}

// An explicit category wins, then the prefix decides: "MenuUi_touch" falls under "MenuUiSfx",
// "shoot fx" under "SFX". The prefix match is case-sensitive.
std::string SoundPlayer::CategoryOf(std::string_view clip) const {
    if (auto it = clipCategories_.find(clip); it != clipCategories_.end()) return it->second;
    if (clip.starts_with(kInterfaceClipPrefix)) return std::string(kMenuUiSfxCategory);
    return std::string(kSfxCategory);
}

// ---- channels ------------------------------------------------------------------------------

SoundHandle SoundPlayer::Start(int channel, std::string_view clip, const PlayOptions& options) {
    if (clip.empty() || channel < 0 || channel >= ChannelCount()) return {};
    const SoundClipInfo& info = LoadClip(std::string(clip));
    ChannelState& state = channels_[channel];
    // The new serial makes every earlier handle to this channel stale, including that of a sound
    // being cut off right now.
    state.serial = ++nextSerial_;
    state.clip = info.name;
    state.category = options.category.empty() ? CategoryOf(clip) : options.category;
    state.volume = Clamp01(options.volume);
    // The clip's gain is kept apart from the sound's own volume, so SetVolume can replace the
    // latter without losing the gain.
    state.clipGain = ClipVolume(clip);
    ChannelPlay play;
    play.channel = channel;
    play.clip = info.backendClip;
    play.clipName = info.name;
    play.category = state.category;
    play.loop = options.loop;
    play.volume = Effective(state.category, state.volume * state.clipGain);
    backend_->Play(play);
    return {channel, state.serial};
}

// Takes the first idle pool channel. When all are busy, the lowest serial marks the sound started
// longest ago, and that one is replaced.
int SoundPlayer::PickPoolChannel() const {
    int oldest = reserved_;
    for (int channel = reserved_; channel < ChannelCount(); ++channel) {
        if (!backend_->IsPlaying(channel)) return channel;
        if (channels_[channel].serial < channels_[oldest].serial) oldest = channel;
    }
    return oldest;
}

int SoundPlayer::PickChannelFor(std::string_view clip) {
    const int limit = VoiceLimit(clip);
    if (limit > 0) {
        int copies = 0;
        int oldest = -1;
        for (int channel = reserved_; channel < ChannelCount(); ++channel) {
            // A channel keeps its clip name after the sound ends, so only channels still playing
            // count as copies.
            if (channels_[channel].clip != clip || !backend_->IsPlaying(channel)) continue;
            ++copies;
            if (oldest < 0 || channels_[channel].serial < channels_[oldest].serial)
                oldest = channel;
        }
        // With a limit of 2 and copies at serials 4 and 9, the new sound takes over the channel of
        // serial 4, even if other channels are idle. Copies on named channels are not counted.
        if (copies >= limit) return oldest;
    }
    return PickPoolChannel();
}

SoundHandle SoundPlayer::Play(std::string_view clip, const PlayOptions& options) {
    if (clip.empty()) return {};
    return Start(PickChannelFor(clip), clip, options);
}

SoundHandle SoundPlayer::PlayOnChannel(int channel, std::string_view clip,
                                       const PlayOptions& options) {
    if (channel < 0 || channel >= ChannelCount()) {
        Log::Warning("audio: there is no channel " + std::to_string(channel));
        return {};
    }
    // The channel is given, so voice limits are not consulted and whatever plays there is
    // replaced.
    return Start(channel, clip, options);
}

SoundHandle SoundPlayer::PlayOnChannel(std::string_view channelName, std::string_view clip,
                                       const PlayOptions& options) {
    const int channel = ChannelFor(channelName);
    return channel >= 0 ? Start(channel, clip, options) : Play(clip, options);
}

int SoundPlayer::ChannelFor(std::string_view channelName) {
    if (auto it = namedChannels_.find(channelName); it != namedChannels_.end()) return it->second;
    // The map's size is the next free number. With reserved_ at 2, the first two names get 0 and 1
    // and the third gets -1; entries of -1 appear only once the numbers have run out, so no
    // channel is given to two names.
    int channel = static_cast<int>(namedChannels_.size());
    if (channel >= reserved_) {
        // Remembered as -1 so the warning comes once; such a name then plays like Play().
        Log::Warning("audio: no channel left for the name '" + std::string(channelName) +
                     "', its sounds use free channels");
        channel = -1;
    }
    namedChannels_.emplace(std::string(channelName), channel);
    return channel;
}

// A handle still matches after its sound has ended, until the channel is started again; that is
// why IsPlaying asks the back end as well.
bool SoundPlayer::Matches(SoundHandle handle) const {
    return handle.Valid() && handle.channel < ChannelCount() &&
           channels_[handle.channel].serial == handle.serial;
}

void SoundPlayer::Stop(SoundHandle handle) {
    if (Matches(handle)) backend_->Stop(handle.channel);
}

void SoundPlayer::StopChannel(int channel) {
    if (channel >= 0 && channel < ChannelCount()) backend_->Stop(channel);
}

void SoundPlayer::StopChannel(std::string_view channelName) {
    // Looks the name up without assigning it a channel. A name stored as -1 is turned away by the
    // range check in the other overload.
    if (auto it = namedChannels_.find(channelName); it != namedChannels_.end()) {
        StopChannel(it->second);
    }
}

void SoundPlayer::StopAll() {
    // Music is not on these channels and plays on; StopMusic ends it.
    for (int channel = 0; channel < ChannelCount(); ++channel) backend_->Stop(channel);
}

bool SoundPlayer::IsPlaying(SoundHandle handle) const {
    return Matches(handle) && backend_->IsPlaying(handle.channel);
}

bool SoundPlayer::IsChannelPlaying(int channel) const {
    return channel >= 0 && channel < ChannelCount() && backend_->IsPlaying(channel);
}

bool SoundPlayer::IsChannelPlaying(std::string_view channelName) const {
    auto it = namedChannels_.find(channelName);
    return it != namedChannels_.end() && IsChannelPlaying(it->second);
}

std::string SoundPlayer::ChannelClip(int channel) const {
    return IsChannelPlaying(channel) ? channels_[channel].clip : std::string();
}

void SoundPlayer::SetVolume(SoundHandle handle, float volume) {
    if (!Matches(handle)) return;
    ChannelState& state = channels_[handle.channel];
    state.volume = Clamp01(volume);
    backend_->SetChannelVolume(handle.channel,
                               Effective(state.category, state.volume * state.clipGain));
}

float SoundPlayer::EffectiveVolume(SoundHandle handle) const {
    if (!IsPlaying(handle)) return 0.0f;
    const ChannelState& state = channels_[handle.channel];
    return Effective(state.category, state.volume * state.clipGain);
}

// ---- music ---------------------------------------------------------------------------------

void SoundPlayer::PlayMusic(std::string_view clip, bool loop, float volume) {
    if (clip.empty()) {
        StopMusic();
        return;
    }
    // Scenes ask for their music each time they load; the piece already playing goes on.
    if (music_.clip == clip && music_.loop && loop && backend_->IsMusicPlaying()) {
        SetMusicVolume(volume);
        return;
    }
    music_.clip = std::string(clip);
    music_.volume = Clamp01(volume);
    music_.loop = loop;
    MusicPlay play;
    play.clipName = music_.clip;
    // Music gets no generated tone: without a file the path is empty, and the back end decides
    // what that means.
    play.file = FindClipFile(AudioDir(), clip).string();
    play.loop = loop;
    play.volume = Effective(kMusicCategory, music_.volume * ClipVolume(clip));
    backend_->PlayMusic(play);
}

void SoundPlayer::StopMusic() {
    music_.clip.clear();
    backend_->StopMusic();
}

bool SoundPlayer::IsMusicPlaying() const {
    return backend_->IsMusicPlaying();
}

void SoundPlayer::SetMusicVolume(float volume) {
    music_.volume = Clamp01(volume);
    backend_->SetMusicVolume(Effective(kMusicCategory, music_.volume * ClipVolume(music_.clip)));
}

// ---- volumes -------------------------------------------------------------------------------

float SoundPlayer::Effective(std::string_view category, float ownVolume) const {
    if (muted_) return 0.0f;
    // An own volume of 0.8 with a clip gain of 0.5 comes in as 0.4; at category volume 0.5 and
    // master 1 the result is 0.2. Muting returns 0 above but leaves the factors alone, so unmuting
    // restores the same levels.
    return Clamp01(ownVolume) * CategoryVolume(category) * master_;
}

void SoundPlayer::RefreshVolumes() {
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        const ChannelState& state = channels_[channel];
        // Idle channels are passed over because Start computes a fresh volume for the next sound
        // there.
        if (state.serial == 0 || !backend_->IsPlaying(channel)) continue;
        backend_->SetChannelVolume(channel,
                                   Effective(state.category, state.volume * state.clipGain));
    }
    backend_->SetMusicVolume(Effective(kMusicCategory, music_.volume * ClipVolume(music_.clip)));
}

void SoundPlayer::SetCategoryVolume(std::string_view category, float volume) {
    // Any name is accepted, also before a sound uses it; categories never set count as 1.
    categoryVolumes_[std::string(category)] = Clamp01(volume);
    RefreshVolumes();
}

float SoundPlayer::CategoryVolume(std::string_view category) const {
    auto it = categoryVolumes_.find(category);
    return it == categoryVolumes_.end() ? 1.0f : it->second;
}

void SoundPlayer::SetMasterVolume(float volume) {
    master_ = Clamp01(volume);
    RefreshVolumes();
}

void SoundPlayer::SetMuted(bool muted) {
    muted_ = muted;
    RefreshVolumes();
}

void SoundPlayer::Advance(float realSeconds) {
    backend_->Advance(realSeconds);
}

NullAudioBackend* SoundPlayer::NullBackend() {
    // Null when the player runs on another back end. The player keeps ownership, so the pointer
    // must not outlive it.
    return dynamic_cast<NullAudioBackend*>(backend_.get());
}

}  // namespace engine
