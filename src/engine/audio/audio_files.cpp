/*
 * Finds clip files by name, measures their length and encodes PCM samples as WAV bytes. A name is
 * checked before it is joined to the audio folder, then tried with each known extension. Length
 * comes from the file itself: WAV data is loaded through SDL and counted in frames, while for Ogg
 * only the head and tail are read. A length of -1 means the file could not be measured.
 */
#include "engine/audio/audio_files.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Searched in this order, so a .wav wins over an .ogg of the same name.
constexpr std::array<const char*, 2> kExtensions = {".wav", ".ogg"};
constexpr std::size_t kOggTailBytes = 65536;  // an Ogg page is at most ~64 KiB
constexpr std::size_t kOggPageHeader = 27;

uint32_t ReadLe32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint64_t ReadLe64(const unsigned char* bytes) {
    return static_cast<uint64_t>(ReadLe32(bytes)) | static_cast<uint64_t>(ReadLe32(bytes + 4))
                                                        << 32;
}

void AppendLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::vector<unsigned char> ReadRange(std::ifstream& in, std::streamoff from, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    in.seekg(from);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // Near the end of the file fewer bytes may arrive; the vector shrinks to what was read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A short read sets the stream's fail state, which would make later seeks fail. Files under
    // 4096 bytes hit this on the first probe.
    in.clear();
    return bytes;
}

float ProbeWavLength(const std::filesystem::path& file) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length) == nullptr) return -1.0f;
    SDL_FreeWAV(buffer);
    // Bytes per frame over all channels: 16-bit stereo gives 4, so 176400 bytes at 44100 Hz are
    // 44100 frames, or 1 second.
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) return -1.0f;
    return static_cast<float>(length / frameBytes) / static_cast<float>(spec.freq);
}

// Sample rate from the first packet of the first page: Vorbis gives it in its identification
// header, Opus always counts its granule positions at 48 kHz.
int OggGranuleRate(const std::vector<unsigned char>& head) {
    if (head.size() < kOggPageHeader || std::memcmp(head.data(), "OggS", 4) != 0) return 0;
    // Byte 26 counts the entries of the segment table that follows the 27-byte header; with one
    // entry the packet starts at 28.
    const std::size_t packet = kOggPageHeader + head[26];
    if (head.size() >= packet + 16 && head[packet] == 1 &&
        std::memcmp(&head[packet + 1], "vorbis", 6) == 0) {
        return static_cast<int>(ReadLe32(&head[packet + 12]));
    }
    if (head.size() >= packet + 8 && std::memcmp(&head[packet], "OpusHead", 8) == 0) return 48000;
    return 0;
}

// The granule position of the last page is the total sample count (Opus includes the pre-skip,
// which is a few milliseconds and not worth reading the header for).
float ProbeOggLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1.0f;
    const int rate = OggGranuleRate(ReadRange(in, 0, 4096));
    if (rate <= 0) return -1.0f;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from =
        size > static_cast<std::streamoff>(kOggTailBytes) ? size - kOggTailBytes : 0;
    std::vector<unsigned char> tail = ReadRange(in, from, static_cast<std::size_t>(size - from));
    // Walks backwards so the last page is found first. The start is one past the last place a
    // whole header fits: 100 bytes give 74, and the first index tested is 73, keeping the reads
    // below inside the tail.
    for (std::size_t i = tail.size() >= kOggPageHeader ? tail.size() - kOggPageHeader + 1 : 0;
         i-- > 0;) {
        if (std::memcmp(&tail[i], "OggS", 4) == 0 && tail[i + 4] == 0) {
            return static_cast<float>(ReadLe64(&tail[i + 6])) / static_cast<float>(rate);
        }
    }
    return -1.0f;
}

}  // namespace

bool IsSafeClipName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos) return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    std::size_t start = 0;
    // The <= lets a trailing slash yield one more, empty part, so "ui/" is rejected while
    // "ui/click" passes.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::filesystem::path FindClipFile(const std::filesystem::path& audioFolder,
                                   std::string_view name) {
    if (!IsSafeClipName(name)) return {};
    for (const char* extension : kExtensions) {
        std::filesystem::path candidate = audioFolder / (std::string(name) + extension);
        // With an error code, a failed lookup counts as not found instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

float ProbeClipLength(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".wav") return ProbeWavLength(file);
    if (extension == ".ogg") return ProbeOggLength(file);
    return -1.0f;
}

std::string EncodeWav(const PcmSound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * sizeof(int16_t));
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The size field leaves out the first 8 bytes of the 44-byte header: two samples make 4 data
    // bytes, 40 here and 48 in the whole file.
    AppendLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    AppendLe(out, 16, 4);  // size of the format block
    AppendLe(out, 1, 2);   // PCM
    AppendLe(out, 1, 2);   // mono
    AppendLe(out, static_cast<uint32_t>(sound.sampleRate), 4);
    AppendLe(out, static_cast<uint32_t>(sound.sampleRate) * 2, 4);  // bytes per second
    AppendLe(out, 2, 2);                                            // bytes per frame
    AppendLe(out, 16, 2);                                           // bits per sample
    out += "data";
    AppendLe(out, dataBytes, 4);
    for (int16_t sample : sound.samples) AppendLe(out, static_cast<uint16_t>(sample), 2);
    return out;
}

}  // namespace engine
