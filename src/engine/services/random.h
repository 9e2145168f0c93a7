#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>

namespace engine {

// The one uniform source behind every roll of the game.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1], both ends included.
    virtual float Value() = 0;
    // Uniform in [lo, hi], both ends included (also when hi < lo: then in [hi, lo]).
    virtual float Range(float lo, float hi) = 0;
    // Uniform in [lo, hiExclusive); lo when hiExclusive <= lo.
    virtual int Range(int lo, int hiExclusive) = 0;
};

// Mersenne twister with our own range reduction, so one seed gives the same rolls on every
// standard library (the library distributions are free to differ).
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(std::uint32_t seed);
    // Seeded from the operating system.
    SeededRandom();

    float Value() override;
    float Range(float lo, float hi) override;
    int Range(int lo, int hiExclusive) override;

    std::uint32_t Seed() const { return seed_; }

  private:
    // Uniform in [0, bound] without modulo bias.
    std::uint32_t Below(std::uint32_t bound);

    std::uint32_t seed_;
    std::mt19937 engine_;
};

// Plays back queued values; for tests that need a particular roll. A unit value u in [0, 1]
// becomes what a real source would make of it (Range(lo, hi) = lerp, Range(int) = lo + floor(u
// * span), capped below the upper end); an exact value is returned as it is by the float calls
// and truncated by the int call.
class ScriptedRandom : public RandomSource {
  public:
    ScriptedRandom() = default;

    ScriptedRandom& PushUnit(float unit);
    ScriptedRandom& PushExact(float value);
    // What an empty queue answers, as a unit value; without one an empty queue throws
    // std::out_of_range so that an unexpected roll is loud.
    void SetFallbackUnit(float unit) { fallback_ = unit; }

    float Value() override;
    float Range(float lo, float hi) override;
    int Range(int lo, int hiExclusive) override;

    std::size_t Remaining() const { return queue_.size(); }
    std::size_t Draws() const { return draws_; }

  private:
    struct Entry {
        float value;
        bool exact;
    };
    Entry Next();

    std::deque<Entry> queue_;
    std::optional<float> fallback_;
    std::size_t draws_ = 0;
};

}  // namespace engine
