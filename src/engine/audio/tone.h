#pragma once

#include <string_view>

#include "engine/audio/audio_types.h"

namespace engine {

inline constexpr int kToneSampleRate = 44100;
inline constexpr float kToneSeconds = 0.06f;

// Pitch of the stand-in tone of a clip, 220..1760 Hz, a pure function of the name so the same
// clip always sounds the same and different clips are told apart by ear.
float ToneFrequency(std::string_view clipName);

// The short blip played for a clip that has no file yet: a sine (with a soft octave above it)
// at ToneFrequency, faded in and out so it starts and ends at silence instead of clicking.
PcmSound GenerateTone(std::string_view clipName, int sampleRate = kToneSampleRate);

}  // namespace engine
