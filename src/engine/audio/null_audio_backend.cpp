/*
 * Imitates a sound device by bookkeeping alone. Loading stores only a clip's length and returns
 * its index as the id; Play copies that length into the channel's remaining time, and Advance
 * counts it down until the sound ends. Time moves only through Advance, so without it a one-shot
 * plays until stopped.
 */
#include "engine/audio/null_audio_backend.h"

#include "engine/audio/audio_files.h"

namespace engine {
namespace {

// Frame times summed in floats land a hair short of a clip's length; the sound still ends on
// the frame that reaches it.
constexpr double kEndEpsilon = 1e-6;

}  // namespace

NullAudioBackend::NullAudioBackend(int channels) : channels_(channels > 0 ? channels : 1) {}

// Ids are indexes into clipLengths_, which never shrinks, so an id stays good for the back end's
// life. The error_code overload makes a missing file return -1 instead of throwing.
int NullAudioBackend::LoadFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return -1;
    float length = ProbeClipLength(file);
    // A .wav that SDL cannot read would not load on a device either.
    if (length < 0.0f && file.extension() == ".wav") return -1;
    // An unreadable length arrives here only for files not ending in .wav; such a clip gets 1
    // second.
    clipLengths_.push_back(length < 0.0f ? kUnknownFileSeconds : length);
    return static_cast<int>(clipLengths_.size()) - 1;
}

int NullAudioBackend::LoadPcm(const PcmSound& sound) {
    if (sound.sampleRate <= 0) return -1;
    clipLengths_.push_back(sound.LengthSeconds());
    return static_cast<int>(clipLengths_.size()) - 1;
}

float NullAudioBackend::ClipLength(int clip) const {
    return clip >= 0 && clip < static_cast<int>(clipLengths_.size()) ? clipLengths_[clip] : 0.0f;
}

bool NullAudioBackend::ValidChannel(int channel) const {
    return channel >= 0 && channel < static_cast<int>(channels_.size());
}

void NullAudioBackend::Play(const ChannelPlay& play) {
    if (!ValidChannel(play.channel)) return;
    Channel& channel = channels_[play.channel];
    channel.clipName = play.clipName;
    channel.category = play.category;
    channel.volume = play.volume;
    channel.loop = play.loop;
    // An id outside the list gives length 0, so the start is still recorded and a one-shot ends at
    // the next Advance.
    channel.remaining = ClipLength(play.clip);
    // A zero-length clip still counts as started until the next Advance, as on a device where
    // it would last at least one mixing buffer.
    channel.playing = true;
    lastByCategory_[play.category] = play.clipName;
    history_.push_back(play);
    // The 513th start drops the oldest entry, while playCount_ goes on to 513.
    if (history_.size() > kHistoryLimit) history_.pop_front();
    ++playCount_;
}

void NullAudioBackend::Stop(int channel) {
    if (ValidChannel(channel)) channels_[channel].playing = false;
}

bool NullAudioBackend::IsPlaying(int channel) const {
    return ValidChannel(channel) && channels_[channel].playing;
}

void NullAudioBackend::SetChannelVolume(int channel, float volume) {
    if (ValidChannel(channel)) channels_[channel].volume = volume;
}

bool NullAudioBackend::PlayMusic(const MusicPlay& music) {
    music_.clipName = music.clipName;
    music_.volume = music.volume;
    music_.loop = music.loop;
    music_.playing = true;
    ++music_.starts;
    // Music without a file has length 0: a one-shot ends at the next Advance, a loop plays until
    // StopMusic.
    float length = music.file.empty() ? 0.0f : ProbeClipLength(music.file);
    music_.remaining = length < 0.0f ? kUnknownFileSeconds : length;
    lastByCategory_[std::string(kMusicCategory)] = music.clipName;
    return true;
}

void NullAudioBackend::StopMusic() {
    music_.playing = false;
}

void NullAudioBackend::Advance(float seconds) {
    if (seconds <= 0.0f) return;
    for (Channel& channel : channels_) {
        if (!channel.playing || channel.loop) continue;
        channel.remaining -= seconds;
        // A 1 second clip advanced 100 times by 0.01f has about 2e-8 seconds left, which is under
        // kEndEpsilon, so it ends on the 100th step and not the 101st.
        if (channel.remaining <= kEndEpsilon) channel.playing = false;
    }
    if (music_.playing && !music_.loop) {
        music_.remaining -= seconds;
        if (music_.remaining <= kEndEpsilon) music_.playing = false;
    }
}

std::string NullAudioBackend::LastPlayed(std::string_view category) const {
    auto it = lastByCategory_.find(category);
    return it == lastByCategory_.end() ? std::string() : it->second;
}

// Only the record is emptied: channels and music play on, and music_.starts keeps its count.
void NullAudioBackend::ClearHistory() {
    history_.clear();
    lastByCategory_.clear();
    playCount_ = 0;
}

}  // namespace engine
