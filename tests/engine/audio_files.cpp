/*
 * Checks the helpers that lead from a clip name to a file and its length. A name is tested for
 * staying inside the audio folder, then looked up as WAV or Ogg, and the length is probed from the
 * file found. The tests write small files into a temporary folder: WAV through the project's own
 * encoder, read back by SDL as an independent check, and Ogg pages built byte by byte. A negative
 * length means that none could be read.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/audio_files.h"
#include "services_test_util.h"

namespace engine {
namespace {

using engine::testing::UniqueTempDir;
using engine::testing::WriteBytes;

// Each test's folder goes when the test ends, so repeated runs leave nothing in the temp folder.
class AudioFilesTest : public ::testing::Test {
  protected:
    // With an error code passed in, remove_all reports a failed removal there instead of throwing,
    // so cleanup trouble does not fail the test.
    void TearDown() override {
        if (dir_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    // The folder is made on first use, so a test that touches no files has none to remove.
    const std::filesystem::path& Dir() {
        if (dir_.empty()) dir_ = UniqueTempDir();
        return dir_;
    }

  private:
    std::filesystem::path dir_;
};

TEST_F(AudioFilesTest, ClipNamesStayInsideTheAudioFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Spaces and inner slashes are accepted; absolute paths, '.' and '..' parts, empty parts,
    // backslashes and control characters are not.
    const Case cases[] = {
        {"MenuUi_touch", true}, {"shoot fx", true},   {"music/menu", true},  {"", false},
        {"/etc/passwd", false}, {"../secret", false}, {"music/../x", false}, {"a\\b", false},
        {"./x", false},         {"a//b", false},      {"tab\there", false},  {"x/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeClipName(c.name), c.safe) << c.name;
}

TEST_F(AudioFilesTest, FindsWavBeforeOggAndNothingForRefusedNames) {
    const auto& dir = Dir();
    WriteBytes(dir / "Gate.ogg", "x");
    EXPECT_EQ(FindClipFile(dir, "Gate"), dir / "Gate.ogg");
    WriteBytes(dir / "Gate.wav", "x");
    EXPECT_EQ(FindClipFile(dir, "Gate"), dir / "Gate.wav");
    EXPECT_TRUE(FindClipFile(dir, "Missing").empty());
    std::filesystem::create_directories(dir / "sub");
    WriteBytes(dir / "sub" / "Up.wav", "x");
    // sub/../Gate would lead to the Gate.wav written above, so an empty result here comes from
    // refusing the name.
    EXPECT_TRUE(FindClipFile(dir / "sub", "../Gate").empty());
}

TEST_F(AudioFilesTest, EncodedWavReadsBackThroughSdl) {
    const auto& dir = Dir();
    PcmSound sound;
    sound.sampleRate = 22050;
    sound.samples = {0, 1000, -1000, 32767, -32768, 7};
    WriteBytes(dir / "tone.wav", EncodeWav(sound));

    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV((dir / "tone.wav").string().c_str(), &spec, &buffer, &length), nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    std::vector<int16_t> back(length / 2);
    std::memcpy(back.data(), buffer, length);
    SDL_FreeWAV(buffer);
    EXPECT_EQ(back, sound.samples);
}

TEST_F(AudioFilesTest, WavLengthComesFromItsHeader) {
    const auto& dir = Dir();
    PcmSound sound;
    sound.sampleRate = 16000;
    sound.samples.assign(12000, 0);
    WriteBytes(dir / "clip.wav", EncodeWav(sound));
    EXPECT_NEAR(ProbeClipLength(dir / "clip.wav"), 0.75f, 1e-4f);
}

// An Ogg page: capture pattern, version 0, header type, granule position, serial, sequence,
// checksum (not checked by the probe), one segment holding `packet`.
std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string page = "OggS";
    page.push_back('\0');
    page.push_back('\0');
    // Lowest byte first: 66150 is 0x10266 and is written as 66 02 01, then five zeros.
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<char>((granule >> (8 * i)) & 0xff));
    page.append(12, '\0');
    page.push_back('\1');
    // The segment table holds the packet size in one byte, and 255 would mean that the packet goes
    // on, so packets here must stay below 255 bytes.
    page.push_back(static_cast<char>(packet.size()));
    return page + packet;
}

std::string VorbisIdPacket(uint32_t rate) {
    std::string packet = "\1vorbis";
    packet.append(4, '\0');  // version
    packet.push_back('\2');  // channels
    // The rate lies at offset 12, after 7 bytes of signature, 4 of version and 1 of channels.
    for (int i = 0; i < 4; ++i) packet.push_back(static_cast<char>((rate >> (8 * i)) & 0xff));
    packet.append(14, '\0');
    return packet;
}

TEST_F(AudioFilesTest, OggLengthIsTheLastGranuleOverTheRate) {
    const auto& dir = Dir();
    struct Case {
        const char* file;
        std::string first;
        uint64_t granule;
        float seconds;
    };
    // Vorbis granules count samples at the header's rate: 66150 / 44100 = 1.5 s. Opus granules
    // count at 48 kHz whatever the input rate, so 96000 gives 2 s. 22050 / 4 is cut to 5512, about
    // 0.02 ms short of 0.25 s and within the tolerance.
    const Case cases[] = {
        {"vorbis.ogg", VorbisIdPacket(44100), 44100 * 3 / 2, 1.5f},
        {"vorbis_low.ogg", VorbisIdPacket(22050), 22050 / 4, 0.25f},
        {"opus.ogg", std::string("OpusHead") + std::string(11, '\1'), 48000 * 2, 2.0f},
    };
    for (const Case& c : cases) {
        // Pages in between carry earlier granules; only the last one counts.
        std::string bytes = OggPage(0, c.first) + OggPage(c.granule / 2, std::string(200, 'a')) +
                            OggPage(c.granule, std::string(100, 'b'));
        WriteBytes(dir / c.file, bytes);
        EXPECT_NEAR(ProbeClipLength(dir / c.file), c.seconds, 1e-4f) << c.file;
    }
}

TEST_F(AudioFilesTest, UnreadableFilesHaveNoLength) {
    const auto& dir = Dir();
    WriteBytes(dir / "broken.wav", "RIFF but not really");
    WriteBytes(dir / "broken.ogg", "OggS");
    WriteBytes(dir / "clip.mp3", "ID3");
    EXPECT_LT(ProbeClipLength(dir / "broken.wav"), 0.0f);
    EXPECT_LT(ProbeClipLength(dir / "broken.ogg"), 0.0f);
    EXPECT_LT(ProbeClipLength(dir / "clip.mp3"), 0.0f);
    EXPECT_LT(ProbeClipLength(dir / "absent.wav"), 0.0f);
}

}  // namespace
}  // namespace engine
