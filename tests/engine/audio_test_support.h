#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/audio/audio_files.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sound_player.h"
#include "engine/services/log.h"
#include "services_test_util.h"

namespace engine::audiotest {

// A silent player of its own over an empty content folder of its own, installed as the
// program's player for the test's length.
class SoundPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        dir_ = engine::testing::UniqueTempDir();
        std::filesystem::create_directories(dir_ / "audio");
        player_ = SoundPlayer::CreateSilent();
        player_->SetContentDir(dir_);
        SoundPlayer::Install(player_.get());
    }
    void TearDown() override {
        player_.reset();
        SoundPlayer::ResetFallback();
        Log::Reset();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    SoundPlayer& Player() { return *player_; }
    NullAudioBackend& Null() { return *player_->NullBackend(); }
    const std::filesystem::path& Dir() const { return dir_; }
    float VolumeOn(SoundHandle handle) { return Null().ChannelState(handle.channel).volume; }

    // A real clip file of `seconds` length under <content>/audio/.
    void WriteClip(const std::string& name, float seconds) {
        PcmSound sound;
        sound.sampleRate = 8000;
        sound.samples.assign(static_cast<size_t>(seconds * sound.sampleRate), 1000);
        std::filesystem::path file = dir_ / "audio" / (name + ".wav");
        std::filesystem::create_directories(file.parent_path());
        engine::testing::WriteBytes(file, EncodeWav(sound));
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<SoundPlayer> player_;
};

}  // namespace engine::audiotest
