/*
 * Drives the sound player against its silent back end, which records clip, category, volume and
 * loop flag for the tests to read. The volume that arrives there is the product of master,
 * category, clip and own volume, follows a change at once, and is zero while muted. Plain sounds
 * take channels from a pool above the named ones; when it is full the oldest gives way, and the
 * handle to a replaced sound loses its hold. Clips load once, from a file or as a generated tone.
 * Sounds run out only as time is advanced, directly or by the frame system.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/sound_frame_system.h"
#include "engine/audio/tone.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using audiotest::SoundPlayerTest;

// One sound of each category, and the music; each case lowers one category and expects exactly
// the sounds of that category to follow, at once and for sounds started later.
TEST_F(SoundPlayerTest, CategoryVolumeAppliesToPlayingAndLaterSounds) {
    const std::string categories[] = {std::string(kSfxCategory), std::string(kMenuUiSfxCategory),
                                      std::string(kMusicCategory)};
    for (const std::string& lowered : categories) {
        SCOPED_TRACE(lowered);
        // The category lowered in the previous round keeps its volume, so every round starts by
        // putting all of them back to 1.
        for (const std::string& category : categories) Player().SetCategoryVolume(category, 1.0f);
        SoundHandle effect = Player().Play("Laser", PlayOptions().Volume(0.5f).Looping());
        SoundHandle click = Player().Play("MenuUi_touch", PlayOptions().Volume(0.8f).Looping());
        Player().PlayMusic("Theme", true, 0.6f);

        Player().SetCategoryVolume(lowered, 0.25f);
        // The expected volume is the sound's own times its category's: with effects lowered, the
        // laser gives 0.5 * 0.25 = 0.125 while the click stays at 0.8.
        auto expected = [&](std::string_view category, float own) {
            return own * (category == lowered ? 0.25f : 1.0f);
        };
        EXPECT_FLOAT_EQ(VolumeOn(effect), expected(kSfxCategory, 0.5f));
        EXPECT_FLOAT_EQ(VolumeOn(click), expected(kMenuUiSfxCategory, 0.8f));
        EXPECT_FLOAT_EQ(Null().MusicState().volume, expected(kMusicCategory, 0.6f));

        SoundHandle laterEffect = Player().Play("Explosion_3", PlayOptions().Volume(0.4f));
        SoundHandle laterClick = Player().Play("MenuUi_Wrong");
        EXPECT_FLOAT_EQ(VolumeOn(laterEffect), expected(kSfxCategory, 0.4f));
        EXPECT_FLOAT_EQ(VolumeOn(laterClick), expected(kMenuUiSfxCategory, 1.0f));
        // Another clip is needed to start the music anew; asking for the playing one again would
        // only change its volume.
        Player().PlayMusic("Battle", true, 1.0f);
        EXPECT_FLOAT_EQ(Null().MusicState().volume, expected(kMusicCategory, 1.0f));
        EXPECT_FLOAT_EQ(Player().EffectiveVolume(laterEffect), VolumeOn(laterEffect));
        // Music is not stopped by this; the next round's PlayMusic replaces it.
        Player().StopAll();
    }
}

TEST_F(SoundPlayerTest, MasterVolumeAndMuteScaleEverySound) {
    Player().SetCategoryVolume(kSfxCategory, 0.5f);
    SoundHandle effect = Player().Play("Laser", PlayOptions().Volume(0.8f).Looping());
    SoundHandle click = Player().Play("MenuUi_touch", PlayOptions().Looping());
    Player().PlayMusic("Theme");

    Player().SetMasterVolume(0.5f);
    // Own 0.8, category 0.5 and master 0.5 multiply to 0.2; the click has only the master below 1.
    EXPECT_FLOAT_EQ(VolumeOn(effect), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(VolumeOn(click), 0.5f);
    EXPECT_FLOAT_EQ(Null().MusicState().volume, 0.5f);

    Player().SetMuted(true);
    EXPECT_EQ(VolumeOn(effect), 0.0f);
    EXPECT_EQ(VolumeOn(click), 0.0f);
    EXPECT_EQ(Null().MusicState().volume, 0.0f);
    SoundHandle whileMuted = Player().Play("Gate");
    EXPECT_EQ(VolumeOn(whileMuted), 0.0f);
    EXPECT_TRUE(Player().IsPlaying(whileMuted)) << "muted sounds still run, unheard";

    // Muting leaves the stored volumes alone, so the old products come back: 0.2 for the laser,
    // and 1 * 0.5 * 0.5 = 0.25 for the sound started while muted.
    Player().SetMuted(false);
    EXPECT_FLOAT_EQ(VolumeOn(effect), 0.2f);
    EXPECT_FLOAT_EQ(VolumeOn(whileMuted), 0.25f);
    EXPECT_FLOAT_EQ(Null().MusicState().volume, 0.5f);
}

TEST_F(SoundPlayerTest, VolumesAreClampedToZeroToOne) {
    // The menu's fade-in ends on 1.01 before it settles on 1.
    Player().SetMasterVolume(1.01f);
    EXPECT_EQ(Player().MasterVolume(), 1.0f);
    Player().SetCategoryVolume(kSfxCategory, -0.5f);
    EXPECT_EQ(Player().CategoryVolume(kSfxCategory), 0.0f);
    Player().SetCategoryVolume(kSfxCategory, 2.0f);
    // Category 2 and own volume 3 still end as 1 on the channel.
    SoundHandle loud = Player().Play("Laser", PlayOptions().Volume(3.0f));
    EXPECT_EQ(VolumeOn(loud), 1.0f);
    // A category that was never set counts as full volume, so sounds in a new one are heard
    // without setup.
    EXPECT_EQ(Player().CategoryVolume("NoSuchCategory"), 1.0f);
}

TEST_F(SoundPlayerTest, ASoundsOwnVolumeChangesAtOnceAndOnlyForThatSound) {
    SoundHandle a = Player().Play("Laser", PlayOptions().Looping());
    SoundHandle b = Player().Play("Gate", PlayOptions().Looping());
    Player().SetVolume(a, 0.3f);
    EXPECT_FLOAT_EQ(VolumeOn(a), 0.3f);
    EXPECT_FLOAT_EQ(VolumeOn(b), 1.0f);
    Player().SetCategoryVolume(kSfxCategory, 0.5f);
    // 0.3 * 0.5 = 0.15; had SetVolume stored the final product, the later category change would
    // have been lost or applied to the wrong base.
    EXPECT_FLOAT_EQ(VolumeOn(a), 0.15f) << "the sound's own volume is kept under the category";
}

TEST_F(SoundPlayerTest, RemembersTheLastClipOfEachCategory) {
    Player().Play("MenuUi_Wrong");
    Player().Play("Laser");
    // The category asked for wins over the name, so this counts as a menu sound and Laser stays
    // the last effect.
    Player().Play("Victory", PlayOptions().Category(kMenuUiSfxCategory));
    Player().PlayMusic("Theme");
    EXPECT_EQ(Null().LastPlayed(kMenuUiSfxCategory), "Victory");
    EXPECT_EQ(Null().LastPlayed(kSfxCategory), "Laser");
    EXPECT_EQ(Null().LastPlayed(kMusicCategory), "Theme");
    EXPECT_EQ(Null().LastPlayed("Voice"), "");
    // The history holds the three channel sounds in order of play; music is remembered by
    // LastPlayed but not listed here.
    ASSERT_EQ(Null().History().size(), 3u);
    EXPECT_EQ(Null().History()[0].clipName, "MenuUi_Wrong");
    EXPECT_EQ(Null().History()[0].category, kMenuUiSfxCategory);
}

TEST_F(SoundPlayerTest, ClipCategoryComesFromTheCallerThenTheTableThenTheName) {
    Player().SetClipCategory("Victory", kMenuUiSfxCategory);
    struct Case {
        const char* clip;
        std::string asked;
        std::string_view expected;
    };
    // Victory becomes a menu sound through the table alone, and MenuUi_touch asked for as an
    // effect is one despite its prefix. Each source is consulted only when the one before it has
    // no answer.
    const Case cases[] = {
        {"MenuUi_touch", "", kMenuUiSfxCategory},
        {"Laser", "", kSfxCategory},
        {"Victory", "", kMenuUiSfxCategory},
        {"Laser", "Voice", "Voice"},
        {"MenuUi_touch", std::string(kSfxCategory), kSfxCategory},
    };
    for (const Case& c : cases) {
        SoundHandle handle = Player().Play(c.clip, PlayOptions().Category(c.asked));
        EXPECT_EQ(Null().ChannelState(handle.channel).category, c.expected) << c.clip;
    }
}

TEST_F(SoundPlayerTest, EmptyClipPlaysNothing) {
    EXPECT_FALSE(Player().Play("").Valid());
    EXPECT_FALSE(Player().PlayOnChannel(2, "").Valid());
    EXPECT_EQ(Null().PlayCount(), 0);
    EXPECT_EQ(Player().Clip(""), nullptr);
}

TEST_F(SoundPlayerTest, FreeChannelsComeFromThePoolAndTheOldestSoundGivesWay) {
    // The pool is the range from kNamedChannels up to ChannelCount. More than one channel is
    // needed for the oldest and newest sound to differ.
    const int pool = Player().ChannelCount() - SoundPlayer::kNamedChannels;
    ASSERT_GT(pool, 1);
    std::vector<SoundHandle> handles;
    std::set<int> channels;
    for (int i = 0; i < pool; ++i) {
        // Looping sounds never run out, so the pool is truly full after this loop and the next
        // Play has to take a channel away.
        handles.push_back(Player().Play("Laser", PlayOptions().Looping()));
        channels.insert(handles.back().channel);
        EXPECT_GE(handles.back().channel, SoundPlayer::kNamedChannels);
    }
    EXPECT_EQ(static_cast<int>(channels.size()), pool) << "every sound got a channel of its own";

    SoundHandle extra = Player().Play("Gate");
    EXPECT_EQ(extra.channel, handles.front().channel);
    EXPECT_FALSE(Player().IsPlaying(handles.front()));
    EXPECT_TRUE(Player().IsPlaying(handles.back()));
    // The old handle no longer reaches the channel's new sound.
    Player().Stop(handles.front());
    // The stale handle carries the same channel number as the new sound, so the player has to tell
    // sounds apart by more than the channel. Otherwise this call would silence Gate.
    Player().SetVolume(handles.front(), 0.0f);
    EXPECT_TRUE(Player().IsPlaying(extra));
    EXPECT_EQ(VolumeOn(extra), 1.0f);
    EXPECT_EQ(Player().ChannelClip(extra.channel), "Gate");

    // A channel freed by Stop is the next one used.
    Player().Stop(handles[3]);
    // The free channel is preferred over taking one from the oldest sound still playing, which
    // would be handles[1].
    EXPECT_EQ(Player().Play("Uplv").channel, handles[3].channel);
}

TEST_F(SoundPlayerTest, NamedChannelsReplaceTheirOwnSoundAndStayOutOfThePool) {
    // A name keeps the channel it is given, so the second Voice sound replaces the first, while
    // Alarm gets a channel of its own. Named channels lie below kNamedChannels.
    SoundHandle first = Player().PlayOnChannel("Voice", "Lose", PlayOptions().Looping());
    SoundHandle second = Player().PlayOnChannel("Voice", "Victory", PlayOptions().Looping());
    SoundHandle other = Player().PlayOnChannel("Alarm", "Warning", PlayOptions().Looping());
    EXPECT_EQ(first.channel, second.channel);
    EXPECT_NE(other.channel, second.channel);
    EXPECT_LT(second.channel, SoundPlayer::kNamedChannels);
    EXPECT_FALSE(Player().IsPlaying(first));
    EXPECT_EQ(Player().ChannelClip(second.channel), "Victory");
    // Twice as many plays as there are channels forces the pool to take over its own sounds, which
    // would show if it ever reached down to the named channels.
    for (int i = 0; i < 2 * Player().ChannelCount(); ++i) {
        EXPECT_GE(Player().Play("Laser").channel, SoundPlayer::kNamedChannels);
    }
    EXPECT_TRUE(Player().IsChannelPlaying("Voice"));
    Player().StopChannel("Voice");
    EXPECT_FALSE(Player().IsChannelPlaying("Voice"));
    EXPECT_TRUE(Player().IsChannelPlaying("Alarm"));
}

TEST_F(SoundPlayerTest, NumberedChannelsPlayExactlyThere) {
    SoundHandle handle = Player().PlayOnChannel(5, "Gate", PlayOptions().Looping());
    EXPECT_EQ(handle.channel, 5);
    EXPECT_TRUE(Player().IsChannelPlaying(5));
    // Valid numbers run from 0 to ChannelCount() - 1, so the count itself is the first one
    // refused.
    EXPECT_FALSE(Player().PlayOnChannel(Player().ChannelCount(), "Gate").Valid());
    EXPECT_FALSE(Player().PlayOnChannel(-1, "Gate").Valid());
    Player().StopChannel(5);
    EXPECT_FALSE(Player().IsPlaying(handle));
}

TEST_F(SoundPlayerTest, ClipsWithoutFilesGetTheirToneAndFilesAreUsedWhenThere) {
    // The files have to be written before the first Clip call, since a clip is looked up once and
    // then cached. WriteClip uses 8000 samples a second, so 0.5 s is 4000 samples.
    WriteClip("Gate", 0.5f);
    WriteClip("music/Menu", 0.25f);
    const SoundClipInfo* gate = Player().Clip("Gate");
    const SoundClipInfo* menu = Player().Clip("music/Menu");
    const SoundClipInfo* missing = Player().Clip("Laser");
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->generated);
    EXPECT_EQ(gate->file, Dir() / "audio" / "Gate.wav");
    EXPECT_NEAR(gate->lengthSeconds, 0.5f, 1e-3f);
    EXPECT_FALSE(menu->generated);
    EXPECT_NEAR(menu->lengthSeconds, 0.25f, 1e-3f);
    EXPECT_TRUE(missing->generated);
    EXPECT_TRUE(missing->file.empty());
    EXPECT_NEAR(missing->lengthSeconds, GenerateTone("Laser").LengthSeconds(), 1e-4f);
    // The same pointer comes back although other clips were loaded in between, so callers can hold
    // on to it while the content folder stays the same.
    EXPECT_EQ(Player().Clip("Gate"), gate) << "loaded once, then cached";
}

TEST_F(SoundPlayerTest, BrokenFilesAndRefusedNamesStillMakeATone) {
    engine::testing::WriteBytes(Dir() / "audio" / "Broken.wav", "not a wav");
    LogCapture log;
    const SoundClipInfo* broken = Player().Clip("Broken");
    // The refused name is asked for here and again by Play below, yet the test allows a single
    // warning in total.
    const SoundClipInfo* refused = Player().Clip("../Broken");
    EXPECT_TRUE(broken->generated);
    EXPECT_TRUE(refused->generated);
    EXPECT_TRUE(Player().Play("../Broken").Valid());
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << "the refused name is reported once";
}

TEST_F(SoundPlayerTest, ChangingTheContentFolderReloadsClips) {
    const auto other = Dir() / "other";
    std::filesystem::create_directories(other / "audio");
    PcmSound sound;
    sound.sampleRate = 8000;
    sound.samples.assign(800, 100);
    engine::testing::WriteBytes(other / "audio" / "Gate.wav", EncodeWav(sound));
    // This call puts the generated tone for Gate into the cache; the next lookup can find the file
    // only if SetContentDir drops it.
    EXPECT_TRUE(Player().Clip("Gate")->generated);
    Player().SetContentDir(other);
    EXPECT_FALSE(Player().Clip("Gate")->generated);
    // 800 samples at 8000 a second last 0.1 s.
    EXPECT_NEAR(Player().ClipLength("Gate"), 0.1f, 1e-3f);
}

// Sounds run on real time through the frame system: they end once their clip's length has
// passed, also while the game stands still at time scale 0.
TEST_F(SoundPlayerTest, SoundsEndAfterTheirLengthOfRealTimeEvenWhilePaused) {
    // At 0.1 s the clip is due on the fifth frame of 0.02 s, two frames after the generated tone
    // of 0.06 s has run out.
    WriteClip("Gate", 0.1f);
    World world;
    world.AddSystem(std::make_unique<SoundFrameSystem>());
    world.SetTimeScale(0.0f);
    SoundHandle gate = Player().Play("Gate");
    SoundHandle loop = Player().Play("Gate", PlayOptions().Looping());
    SoundHandle tone = Player().Play("Laser");
    const float frame = 0.02f;
    world.RunFrames(2, frame);  // 0.04 s
    EXPECT_TRUE(Player().IsPlaying(gate));
    EXPECT_TRUE(Player().IsPlaying(tone));
    world.RunFrames(2, frame);  // 0.08 s: the 0.06 s tone is over
    EXPECT_TRUE(Player().IsPlaying(gate));
    EXPECT_FALSE(Player().IsPlaying(tone));
    world.RunFrames(1, frame);  // 0.10 s
    EXPECT_FALSE(Player().IsPlaying(gate));
    // Another 2 s is twenty times the clip's length, so a loop that stopped after some passes
    // would show here.
    world.RunFrames(100, frame);
    EXPECT_TRUE(Player().IsPlaying(loop));
}

TEST_F(SoundPlayerTest, MusicPlaysBesideTheChannelsInItsCategory) {
    WriteClip("Theme", 2.0f);
    Player().PlayMusic("Theme", true, 0.5f);
    EXPECT_TRUE(Player().IsMusicPlaying());
    EXPECT_EQ(Player().CurrentMusic(), "Theme");
    EXPECT_TRUE(Null().MusicState().loop);
    // Music takes none of the numbered channels, so it does not shrink the pool and stopping a
    // channel cannot end it.
    for (int channel = 0; channel < Player().ChannelCount(); ++channel) {
        EXPECT_FALSE(Player().IsChannelPlaying(channel));
    }
    Player().SetMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(Null().MusicState().volume, 0.2f);
    Player().Advance(10.0f);
    EXPECT_TRUE(Player().IsMusicPlaying()) << "looping music goes on";

    // Asked for without looping, the 2 s theme runs out: still on after 1.9 s, over after 2.1 s.
    Player().PlayMusic("Theme", false);
    Player().Advance(1.9f);
    EXPECT_TRUE(Player().IsMusicPlaying());
    Player().Advance(0.2f);
    EXPECT_FALSE(Player().IsMusicPlaying());

    Player().PlayMusic("Theme");
    // The count is taken after this start, so the same request 1.5 s later must leave it unchanged
    // while its new volume of 0.4 still takes hold. A different clip does replace the music.
    const int starts = Null().MusicState().starts;
    Player().Advance(1.5f);
    Player().PlayMusic("Theme", true, 0.4f);
    EXPECT_EQ(Null().MusicState().starts, starts) << "the playing music goes on";
    EXPECT_FLOAT_EQ(Null().MusicState().volume, 0.4f);
    Player().PlayMusic("Battle");
    EXPECT_EQ(Player().CurrentMusic(), "Battle");
    EXPECT_EQ(Null().LastPlayed(kMusicCategory), "Battle");
    Player().StopMusic();
    EXPECT_FALSE(Player().IsMusicPlaying());
    EXPECT_EQ(Player().CurrentMusic(), "");
}

// Forty towers firing the same shot: past its limit a clip takes over its own oldest copy, so
// the other sounds keep their channels.
TEST_F(SoundPlayerTest, AClipAtItsVoiceLimitTakesOverItsOldestCopy) {
    Player().SetVoiceLimit("Shot", 3);
    // Despite the variable's name this is a looping effect in the pool, not music. It is older
    // than every shot, so it would be the first to go if the limit did not make shots replace each
    // other.
    SoundHandle music = Player().Play("Gate", PlayOptions().Looping());
    std::vector<SoundHandle> shots;
    // Once three copies sound, shot i takes the channel of shot i - 3. Looping keeps copies from
    // ending by themselves, so shots 37, 38 and 39 are left at the end.
    for (int i = 0; i < 40; ++i) shots.push_back(Player().Play("Shot", PlayOptions().Looping()));
    int sounding = 0;
    for (int channel = 0; channel < Player().ChannelCount(); ++channel) {
        if (Player().ChannelClip(channel) == "Shot") ++sounding;
    }
    EXPECT_EQ(sounding, 3);
    EXPECT_TRUE(Player().IsPlaying(music)) << "the other clip keeps its channel";
    // The newest three sound; the 38th took over the 35th's channel, and so on.
    EXPECT_TRUE(Player().IsPlaying(shots[39]));
    EXPECT_TRUE(Player().IsPlaying(shots[37]));
    EXPECT_FALSE(Player().IsPlaying(shots[36]));
    EXPECT_EQ(shots[39].channel, shots[36].channel);
}

TEST_F(SoundPlayerTest, TheMixFileGivesClipsTheirLimitsAndVolumes) {
    engine::testing::WriteBytes(Dir() / "audio" / "mix.json", R"({"defaultVoices": 2,
        "clips": {"Shot": {"voices": 1, "volume": 0.5}, "Boom": {"volume": 0.25}}})");
    // The mix file is read when the content folder is set, so it has to be written first and the
    // folder set again, though it is the same one as in SetUp.
    Player().SetContentDir(Dir());
    EXPECT_EQ(Player().VoiceLimit("Shot"), 1);
    EXPECT_EQ(Player().VoiceLimit("Boom"), 2) << "the default";
    EXPECT_EQ(Player().VoiceLimit("Other"), 2);
    Player().SetCategoryVolume(kSfxCategory, 0.8f);
    SoundHandle boom = Player().Play("Boom");
    // The volume from the mix file is one more factor: 0.25 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(VolumeOn(boom), 0.25f * 0.8f);
    SoundHandle first = Player().Play("Shot", PlayOptions().Looping());
    SoundHandle second = Player().Play("Shot", PlayOptions().Looping());
    // With one voice allowed the second copy takes over the first one's channel, even though
    // others are free.
    EXPECT_EQ(first.channel, second.channel);
    EXPECT_FALSE(Player().IsPlaying(first));
}

TEST_F(SoundPlayerTest, ABrokenMixFileIsNamedAndChangesNothing) {
    LogCapture log;
    engine::testing::WriteBytes(Dir() / "audio" / "mix.json",
                                R"({"clips": {"Shot": {"voices": "many"}}})");
    Player().SetContentDir(Dir());
    // 0 is the value with no limit set; such a clip may fill the whole pool. A field of the wrong
    // type leaves the clip at this and at full volume.
    EXPECT_EQ(Player().VoiceLimit("Shot"), 0);
    EXPECT_FLOAT_EQ(Player().ClipVolume("Shot"), 1.0f);
    bool named = false;
    // The warning has to name the file and the full path of the field; other warnings beside it do
    // not matter.
    for (const std::string& line : log.Texts(LogLevel::Warning)) {
        named =
            named || line.find("audio/mix.json: field 'clips.Shot.voices'") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

TEST_F(SoundPlayerTest, CurrentIsTheInstalledPlayerAndNeverDangles) {
    EXPECT_EQ(&SoundPlayer::Current(), &Player());
    {
        auto other = SoundPlayer::CreateSilent();
        // Install does not take ownership: the player still belongs to this scope and is destroyed
        // at its end while installed.
        SoundPlayer::Install(other.get());
        EXPECT_EQ(&SoundPlayer::Current(), other.get());
    }
    // Destroying the installed player clears the installation and does not bring back the
    // fixture's player. Current() then hands out a silent fallback, which is why it can return a
    // reference at any time.
    EXPECT_FALSE(SoundPlayer::HasInstalled());
    SoundPlayer& fallback = SoundPlayer::Current();
    EXPECT_NE(&fallback, &Player());
    EXPECT_TRUE(fallback.IsSilent());
    EXPECT_TRUE(fallback.Play("MenuUi_touch").Valid()) << "the stand-in takes every call";
    EXPECT_EQ(fallback.NullBackend()->LastPlayed(kMenuUiSfxCategory), "MenuUi_touch");
}

}  // namespace
}  // namespace engine
