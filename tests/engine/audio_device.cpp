/*
 * Opens sound players on a real SDL driver, the dummy driver or a driver that does not exist, and
 * checks that callers see the same behaviour each time. Creation does not fail when no device
 * opens; it yields a silent player whose null back end records what was asked for. Tests that need
 * a device skip themselves when the dummy driver is absent. Sounds are looped so that none can end
 * by itself between starting it and checking it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sound_player.h"
#include "engine/services/log.h"

namespace engine {
namespace {

class AudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override { Log::Reset(); }
};

TEST_F(AudioDeviceTest, MissingDeviceFallsBackToTheNullBackEnd) {
    // Creation itself writes the message checked below, so the capture has to exist first.
    LogCapture log;
    AudioDeviceOptions options;
    options.driver = "ng-no-such-driver";
    std::unique_ptr<SoundPlayer> player = SoundPlayer::CreateWithDevice(options);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsSilent());
    ASSERT_NE(player->NullBackend(), nullptr);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << "no device is no error";
    ASSERT_EQ(log.Texts(LogLevel::Info).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Info)[0].find("no sound device"), std::string::npos);

    SoundHandle handle = player->Play("MenuUi_touch", PlayOptions().Looping());
    EXPECT_TRUE(player->IsPlaying(handle));
    EXPECT_EQ(player->NullBackend()->LastPlayed(kMenuUiSfxCategory), "MenuUi_touch");
}

TEST_F(AudioDeviceTest, AChosenDriverIsUsedAndNotKeptForLaterAttempts) {
    AudioDeviceOptions dummy;
    dummy.driver = "dummy";
    {
        // The inner scope destroys this player before the next driver is tried.
        auto player = SoundPlayer::CreateWithDevice(dummy);
        if (player->IsSilent()) GTEST_SKIP() << "this SDL has no dummy audio driver";
        EXPECT_EQ(player->Backend().Name(), "sdl-mixer");
    }
    AudioDeviceOptions missing;
    missing.driver = "ng-no-such-driver";
    ASSERT_TRUE(SoundPlayer::CreateWithDevice(missing)->IsSilent());
    // SDL_GetHint returns null when neither the hint nor its environment variable is set; null is
    // ruled out first because std::string cannot be built from it.
    const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_TRUE(hint == nullptr || std::string(hint) != missing.driver)
        << "later attempts go back to the environment's choice";
}

// Whatever opens (the environment's device, the dummy driver, or nothing), the player works
// the same way, also when opened again after closing.
TEST_F(AudioDeviceTest, WhateverOpensThePlayerBehavesAlike) {
    for (const char* driver : {"", "dummy", "ng-no-such-driver", "dummy"}) {
        SCOPED_TRACE(driver);
        AudioDeviceOptions options;
        options.driver = driver;
        std::unique_ptr<SoundPlayer> player = SoundPlayer::CreateWithDevice(options);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->IsSilent(), player->NullBackend() != nullptr);
        // Play draws on the channels beyond the named ones, so at least one such channel has to
        // exist.
        EXPECT_GT(player->ChannelCount(), SoundPlayer::kNamedChannels);

        // Clips the content folder has no file for: their stand-in tone is 0.06 s long.
        SoundHandle loop = player->Play("Test_Loop", PlayOptions().Volume(0.5f).Looping());
        EXPECT_TRUE(player->IsPlaying(loop));
        player->SetCategoryVolume(kSfxCategory, 0.5f);
        // Own volume 0.5 times category volume 0.5 gives 0.25.
        EXPECT_FLOAT_EQ(player->EffectiveVolume(loop), 0.25f);
        EXPECT_NEAR(player->ClipLength("Test_Loop"), 0.06f, 0.005f);
        player->Stop(loop);
        EXPECT_FALSE(player->IsPlaying(loop));
        SoundHandle named = player->PlayOnChannel("Voice", "Test_Voice", PlayOptions().Looping());
        EXPECT_TRUE(player->IsChannelPlaying("Voice"));
        // StopAll reaches named channels as well as pooled ones.
        player->StopAll();
        EXPECT_FALSE(player->IsPlaying(named));
    }
}

// The shipped music loops are compressed WAV files, which the device decodes into memory and
// loops on a channel of their own.
TEST_F(AudioDeviceTest, TheShippedMusicLoopsPlayOnADevice) {
    AudioDeviceOptions dummy;
    dummy.driver = "dummy";
    auto player = SoundPlayer::CreateWithDevice(dummy);
    if (player->IsSilent()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    // Capturing starts after the device is open, so only warnings from playing count against the
    // test.
    LogCapture log;
    for (const char* loop : {"music/battle_loop", "music/menu_loop"}) {
        // On the second pass the first loop is still playing, so this also covers replacing music
        // without stopping it.
        player->PlayMusic(loop);
        EXPECT_TRUE(player->IsMusicPlaying()) << loop;
        SoundHandle effect = player->Play("Test_Loop", PlayOptions().Looping());
        EXPECT_TRUE(player->IsPlaying(effect)) << "effects play beside the music";
        player->StopAll();
        EXPECT_TRUE(player->IsMusicPlaying()) << "stopping the effects leaves the music";
    }
    player->StopMusic();
    EXPECT_FALSE(player->IsMusicPlaying());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

}  // namespace
}  // namespace engine
