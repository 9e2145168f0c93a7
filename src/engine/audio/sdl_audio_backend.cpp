/*
 * Drives SDL_mixer behind the back end interface. Open brings up SDL audio, then the mixer, and
 * passes the device's real format to the constructor; the destructor undoes this in reverse.
 * Decoded clips sit in chunks_ and are addressed by index, while music takes one of two routes, a
 * streamed piece or a decoded WAV on its own channel. Memory the mixer may be reading is freed
 * only after playback on it has been halted.
 */
#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_files.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// Scales 0..1 to the mixer's whole steps of 0..128: 0.5 becomes 64, and 0.003 gives 0.384, which
// rounds to silence.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Returns a copy, since SDL's error buffer is overwritten by the next error.
std::string MixerError() {
    return Mix_GetError();
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const AudioDeviceOptions& options,
                                                       std::string* why) {
    auto fail = [&](std::string reason) -> std::unique_ptr<SdlAudioBackend> {
        if (why != nullptr) *why = std::move(reason);
        return nullptr;
    };
    // The override priority beats the environment variable; the hint is dropped again at once
    // so it does not outlive this attempt.
    if (!options.driver.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
    }
    const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initResult != 0) return fail(SDL_GetError());

    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.speakers,
                      options.bufferFrames) != 0) {
        // The reason is copied before SDL_QuitSubSystem, which could change the error text. The
        // quit balances the successful init above, as SDL counts these calls.
        std::string reason = MixerError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(reason);
    }
    // Ogg support is optional: without it .ogg files fail to load and fall back to tones.
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // The device may open with another rate, format or speaker count than requested, so the real
    // values are read back for the length arithmetic.
    Mix_QuerySpec(&frequency, &format, &channels);
    // One channel more than asked for carries WAV music.
    const int allocated = Mix_AllocateChannels(std::max(options.channels, 1) + 1);
    // Bytes for one sample on every speaker: 16 bits in stereo give 16 / 8 * 2 = 4.
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    auto backend = std::unique_ptr<SdlAudioBackend>(
        new SdlAudioBackend(std::max(1, allocated - 1), frequency, frameBytes));
    // Asking for 32 channels allocates 33: the pool is 0..31 and music gets 32. If the mixer
    // grants just one, it goes to the pool and musicChannel_ stays -1, which sends WAV music down
    // the streamed route.
    backend->musicChannel_ = allocated > 1 ? allocated - 1 : -1;
    return backend;
}

SdlAudioBackend::SdlAudioBackend(int channelCount, int frequency, int frameBytes)
    : channelCount_(channelCount), frequency_(frequency), frameBytes_(frameBytes) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Everything is halted before anything is freed, because the audio thread reads the chunks
    // while they play; -1 means all channels, the music channel included. The chunks go before
    // Mix_CloseAudio, while the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
    if (music_ != nullptr) Mix_FreeMusic(music_);
    if (musicChunk_ != nullptr) Mix_FreeChunk(musicChunk_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Takes ownership of the chunk until the destructor. Nothing is removed from chunks_ earlier, so
// ids stay valid and a playing sound keeps its samples.
int SdlAudioBackend::Adopt(Mix_Chunk* chunk) {
    chunks_.push_back(chunk);
    return static_cast<int>(chunks_.size()) - 1;
}

int SdlAudioBackend::LoadFile(const std::filesystem::path& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (chunk == nullptr) {
        Log::Warning("audio: cannot decode '" + file.string() + "': " + MixerError());
        return -1;
    }
    return Adopt(chunk);
}

int SdlAudioBackend::LoadPcm(const PcmSound& sound) {
    // Going through a WAV image lets the mixer convert the samples to the device's format.
    const std::string wav = EncodeWav(sound);
    // The stream reads straight from wav without copying, so wav must outlive the load. The 1
    // passed below makes the mixer close the stream, on failure too.
    SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) {
        Log::Warning("audio: cannot load a generated tone: " + MixerError());
        return -1;
    }
    return Adopt(chunk);
}

float SdlAudioBackend::ClipLength(int clip) const {
    if (clip < 0 || clip >= static_cast<int>(chunks_.size()) || frameBytes_ <= 0 ||
        frequency_ <= 0) {
        return 0.0f;
    }
    // alen counts bytes in the device's format: 176400 bytes at 4 per frame are 44100 frames, or 1
    // second at 44100 Hz.
    return static_cast<float>(chunks_[clip]->alen / frameBytes_) / frequency_;
}

// The music channel's index equals channelCount_, so pool calls cannot touch it.
bool SdlAudioBackend::ValidChannel(int channel) const {
    return channel >= 0 && channel < channelCount_;
}

void SdlAudioBackend::Play(const ChannelPlay& play) {
    if (!ValidChannel(play.channel) || play.clip < 0 ||
        play.clip >= static_cast<int>(chunks_.size())) {
        return;
    }
    // Halting comes before the volume change so the outgoing sound is not heard at the new sound's
    // volume.
    Mix_HaltChannel(play.channel);
    Mix_Volume(play.channel, MixerVolume(play.volume));
    // The last argument counts extra repeats: 0 plays once, -1 repeats without end.
    if (Mix_PlayChannel(play.channel, chunks_[play.clip], play.loop ? -1 : 0) < 0) {
        Log::Warning("audio: cannot play '" + play.clipName + "': " + MixerError());
    }
}

void SdlAudioBackend::Stop(int channel) {
    if (ValidChannel(channel)) Mix_HaltChannel(channel);
}

bool SdlAudioBackend::IsPlaying(int channel) const {
    return ValidChannel(channel) && Mix_Playing(channel) != 0;
}

void SdlAudioBackend::SetChannelVolume(int channel, float volume) {
    if (ValidChannel(channel)) Mix_Volume(channel, MixerVolume(volume));
}

bool SdlAudioBackend::PlayMusicChunk(const MusicPlay& music) {
    // The last piece stays decoded, so starting the same file again skips the load. PlayMusic must
    // have halted the music channel before this call, as the old chunk is freed here.
    if (musicChunk_ == nullptr || musicChunkFile_ != music.file) {
        if (musicChunk_ != nullptr) Mix_FreeChunk(musicChunk_);
        musicChunk_ = Mix_LoadWAV(music.file.c_str());
        musicChunkFile_ = musicChunk_ != nullptr ? music.file : std::string();
        if (musicChunk_ == nullptr) {
            Log::Warning("audio: cannot open music '" + music.file + "': " + MixerError());
            return false;
        }
    }
    Mix_Volume(musicChannel_, MixerVolume(music.volume));
    return Mix_PlayChannel(musicChannel_, musicChunk_, music.loop ? -1 : 0) >= 0;
}

bool SdlAudioBackend::PlayMusic(const MusicPlay& music) {
    // Both routes are silenced first: the new piece may use the other route, and the old one must
    // not be playing when its data is freed. With no file this call therefore ends as a plain
    // stop.
    Mix_HaltMusic();
    if (musicChannel_ >= 0) Mix_HaltChannel(musicChannel_);
    if (music.file.empty()) return false;
    // The size test keeps size() - 4 from wrapping around on short names.
    if (musicChannel_ >= 0 && music.file.size() > 4 &&
        music.file.compare(music.file.size() - 4, 4, ".wav") == 0) {
        return PlayMusicChunk(music);
    }
    if (music_ == nullptr || musicFile_ != music.file) {
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(music.file.c_str());
        // A failed load leaves the name empty and music_ null, so the next request tries the file
        // again.
        musicFile_ = music_ != nullptr ? music.file : std::string();
        if (music_ == nullptr) {
            Log::Warning("audio: cannot open music '" + music.file + "': " + MixerError());
            return false;
        }
    }
    Mix_VolumeMusic(MixerVolume(music.volume));
    // One pass is asked for as 1, which every mixer version reads as "play once".
    return Mix_PlayMusic(music_, music.loop ? -1 : 1) == 0;
}

void SdlAudioBackend::StopMusic() {
    Mix_HaltMusic();
    if (musicChannel_ >= 0) Mix_HaltChannel(musicChannel_);
}

bool SdlAudioBackend::IsMusicPlaying() const {
    return Mix_PlayingMusic() != 0 || (musicChannel_ >= 0 && Mix_Playing(musicChannel_) != 0);
}

void SdlAudioBackend::SetMusicVolume(float volume) {
    // Both routes get the volume, since nothing records which one is in use.
    Mix_VolumeMusic(MixerVolume(volume));
    if (musicChannel_ >= 0) Mix_Volume(musicChannel_, MixerVolume(volume));
}

}  // namespace engine
