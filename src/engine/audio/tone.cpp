#include "engine/audio/tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {
namespace {

constexpr float kLowestHz = 220.0f;
constexpr float kOctaves = 3.0f;
constexpr float kFadeInSeconds = 0.005f;
constexpr float kFadeOutSeconds = 0.02f;
constexpr float kPeak = 0.35f;  // leaves room for several tones at once before clipping
constexpr float kOctaveShare = 0.25f;

// FNV-1a followed by a finaliser, so names that differ in one letter land far apart.
uint32_t NameHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    return hash;
}

// Raised-cosine ramps: smooth at both ends, so the envelope itself adds no click.
float Envelope(float t, float length) {
    float in = std::clamp(t / kFadeInSeconds, 0.0f, 1.0f);
    float out = std::clamp((length - t) / kFadeOutSeconds, 0.0f, 1.0f);
    auto ramp = [](float x) { return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x); };
    return ramp(in) * ramp(out);
}

}  // namespace

float ToneFrequency(std::string_view clipName) {
    float unit = static_cast<float>(NameHash(clipName) >> 8) / static_cast<float>(1u << 24);
    return kLowestHz * std::exp2(kOctaves * unit);
}

PcmSound GenerateTone(std::string_view clipName, int sampleRate) {
    PcmSound tone;
    tone.sampleRate = sampleRate;
    tone.frequency = ToneFrequency(clipName);
    const int count = static_cast<int>(std::lround(kToneSeconds * sampleRate));
    // The last sample sits exactly on the end of the envelope, so the tone ends on silence.
    const float length = static_cast<float>(count - 1) / sampleRate;
    tone.samples.resize(count);
    const float omega = 2.0f * std::numbers::pi_v<float> * tone.frequency;
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / sampleRate;
        float wave = std::sin(omega * t) + kOctaveShare * std::sin(2.0f * omega * t);
        float value = kPeak * Envelope(t, length) * wave / (1.0f + kOctaveShare);
        tone.samples[i] = static_cast<int16_t>(std::lround(value * 32767.0f));
    }
    return tone;
}

}  // namespace engine
