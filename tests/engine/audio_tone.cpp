/*
 * Checks the tones that GenerateTone makes from a clip name, each a list of PCM samples with a
 * sample rate and a frequency. Apart from the sample rate case, the tests loop over kClipNames and
 * look at length, loudness, pitch, silent ends and how the pitches differ. Peak and
 * MeasuredFrequency work on the samples themselves, so the stated frequency is compared with what
 * would really be heard. The tests share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/tone.h"

namespace engine {
namespace {

// The range is half open, and an empty one gives 0. Samples are widened to int before abs, because
// -32768 has no positive int16_t counterpart.
int Peak(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// Pitch heard in the steady middle of the tone, from its upward zero crossings.
float MeasuredFrequency(const PcmSound& tone) {
    const size_t from = tone.samples.size() / 4;
    const size_t to = tone.samples.size() * 3 / 4;
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        // Asking for "below zero, then zero or above" counts a crossing once even when a sample
        // lands exactly on zero: -5, 0, 5 counts at the 0 and not again at the 5.
        if (tone.samples[i - 1] < 0 && tone.samples[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    }
    // One crossing marks no full period, and last - first would be 0 in the division below.
    if (crossings < 2) return 0.0f;
    // N crossings enclose N - 1 periods. For example, 11 crossings spread over 441 samples at
    // 44100 samples per second give 10 * 44100 / 441 = 1000 Hz.
    return static_cast<float>(crossings - 1) * tone.sampleRate / static_cast<float>(last - first);
}

// The game's own clip names, which all start out without files.
const std::vector<std::string> kClipNames = {
    "MenuUi_BoxItemCollect",
    "MenuUi_Buy",
    "MenuUi_Cash",
    "MenuUi_Cash2",
    "MenuUi_CollectItem",
    "MenuUi_Complete",
    "MenuUi_effect_up",
    "MenuUi_effect_up2",
    "MenuUi_fail",
    "MenuUi_game_popup",
    "MenuUi_GateUp",
    "MenuUi_level_up",
    "MenuUi_loading",
    "MenuUi_Merge",
    "MenuUi_mo_ruong",
    "MenuUi_Present_Click",
    "MenuUi_ready_up",
    "MenuUi_result",
    "MenuUi_OpenSkill1",
    "MenuUi_selectTik",
    "MenuUi_ShowResult",
    "MenuUi_Spin",
    "MenuUi_Spin_End",
    "MenuUi_SpinLong",
    "MenuUi_Star",
    "MenuUi_StartGame",
    "MenuUi_Win",
    "MenuUi_Win_simple",
    "MenuUi_Wrong",
    "MenuUi_touch",
    "Buff_2",
    "Buff_Skill",
    "DualShoot",
    "effect_bomb",
    "explode_rocket2",
    "explode_rocket_4",
    "Explosion_3",
    "fire_9mm_silenced",
    "fire_50BMGb",
    "fire_50BMGb_2",
    "fire_LaserAuto_c",
    "fire_LaserAuto_e",
    "forter_ice",
    "Gate",
    "Laser",
    "laserRifle",
    "LaserShoot",
    "lighting_booster",
    "Lighting_laser",
    "Lose",
    "Robot_Dead",
    "shoot fx",
    "Shoot_Laser_Lighting",
    "Skill_FlyBulelt",
    "Skill_Heal_2",
    "Skill_wind",
    "Slow_shoot",
    "Spawn fx",
    "SpawnClick",
    "TowerBuild",
    "Upgrade",
    "Uplv",
    "Victory",
    "Warning",
    "Weapon_1cannon_Shoot",
    "Weapon_5_fire_Shoot_b",
    "Weapon_6_Plasma_Shoot",
    "Weapon_7Energy_Shoot",
    "win",
    "WoodBoxHit",
};

TEST(AudioToneTest, EveryClipNameGetsAShortAudibleToneAtItsOwnPitch) {
    for (const std::string& name : kClipNames) {
        SCOPED_TRACE(name);
        PcmSound tone = GenerateTone(name);
        ASSERT_EQ(tone.sampleRate, kToneSampleRate);
        EXPECT_GE(tone.LengthSeconds(), 0.02f);
        EXPECT_LE(tone.LengthSeconds(), 0.1f);
        EXPECT_GT(Peak(tone.samples, 0, tone.samples.size()), 32767 / 5) << "too quiet to hear";
        EXPECT_EQ(tone.frequency, ToneFrequency(name));
        EXPECT_GE(tone.frequency, 200.0f);
        EXPECT_LE(tone.frequency, 2000.0f);
        // Crossings are placed on whole samples, so the measurement is a little coarse. The 3% is
        // about half a semitone: a 440 Hz tone may read 13.2 Hz off.
        EXPECT_NEAR(MeasuredFrequency(tone), tone.frequency, tone.frequency * 0.03f);
    }
}

TEST(AudioToneTest, StartsAndEndsOnSilenceSoItDoesNotClick) {
    for (const std::string& name : kClipNames) {
        SCOPED_TRACE(name);
        PcmSound tone = GenerateTone(name);
        const size_t n = tone.samples.size();
        const int peak = Peak(tone.samples, 0, n);
        // The first and last millisecond stay far below the peak, and the very ends are zero.
        const size_t ms = static_cast<size_t>(tone.sampleRate / 1000);
        // The comparison is strict, so an entirely silent tone fails here, since 0 is not below 0.
        EXPECT_LT(Peak(tone.samples, 0, ms), peak / 10);
        EXPECT_LT(Peak(tone.samples, n - ms, n), peak / 10);
        EXPECT_EQ(tone.samples.front(), 0);
        EXPECT_EQ(tone.samples.back(), 0);
    }
}

TEST(AudioToneTest, DifferentNamesSoundDifferentAndTheSameNameAlike) {
    for (size_t i = 0; i < kClipNames.size(); ++i) {
        // Two separate calls must give identical samples, so nothing that changes between calls
        // may shape the tone.
        EXPECT_EQ(GenerateTone(kClipNames[i]).samples, GenerateTone(kClipNames[i]).samples);
        for (size_t j = i + 1; j < kClipNames.size(); ++j) {
            EXPECT_NE(ToneFrequency(kClipNames[i]), ToneFrequency(kClipNames[j]))
                << kClipNames[i] << " vs " << kClipNames[j];
        }
    }
}

// Names sharing a long prefix ("MenuUi_...") must not bunch together: the pitches of the game's
// clips spread over most semitones of the range.
TEST(AudioToneTest, PitchesSpreadOverTheWholeRange) {
    std::vector<bool> used(36, false);
    for (const std::string& name : kClipNames) {
        // Semitones above 220 Hz: 440 Hz gives 12 and 330 Hz about 7.02, which the cast cuts to
        // slot 7. The 36 slots cover three octaves, up to 1760 Hz; the clamp counts pitches beyond
        // either end in the outermost slot and keeps the index valid.
        const float semitone = 12.0f * std::log2(ToneFrequency(name) / 220.0f);
        used[std::clamp(static_cast<int>(semitone), 0, 35)] = true;
    }
    EXPECT_GE(std::count(used.begin(), used.end(), true), 22);
}

TEST(AudioToneTest, FollowsTheSampleRateAskedFor) {
    PcmSound low = GenerateTone("Laser", 22050);
    PcmSound high = GenerateTone("Laser", 48000);
    // A length is a whole number of samples, so the two rates may not match exactly; a millisecond
    // of difference is allowed.
    EXPECT_NEAR(low.LengthSeconds(), high.LengthSeconds(), 1e-3f);
    EXPECT_NEAR(MeasuredFrequency(low), low.frequency, low.frequency * 0.03f);
    EXPECT_NEAR(MeasuredFrequency(high), high.frequency, high.frequency * 0.03f);
}

}  // namespace
}  // namespace engine
