/*
 * Turns generator output, or values queued by a test, into floats and integers in a requested
 * range. The seeded source builds its results on one bounded draw, while the scripted one takes
 * its values through one shared queue step. Both use the same interpolation and span helpers.
 */
#include "engine/services/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// 2^24 steps: every one of them is an exact float, so 0 and 1 are both reachable and the steps
// are even.
constexpr std::uint32_t kUnitSteps = 1u << 24;

float LerpInclusive(float lo, float hi, float unit) {
    // std::lerp gives exactly lo at 0 and exactly hi at 1, which a + (b - a) * t does not.
    return std::lerp(lo, hi, unit);
}

// Widened first because the difference can exceed int: INT_MIN to INT_MAX gives 4294967295, which
// still fits the result.
std::uint32_t Span(int lo, int hiExclusive) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(hiExclusive) - lo);
}

}  // namespace

SeededRandom::SeededRandom(std::uint32_t seed) : seed_(seed), engine_(seed) {}

SeededRandom::SeededRandom() : SeededRandom(std::random_device{}()) {}

std::uint32_t SeededRandom::Below(std::uint32_t bound) {
    // Adding 1 to this bound would wrap to 0 and make the modulo divide by zero.
    if (bound == std::numeric_limits<std::uint32_t>::max()) return engine_();
    const std::uint32_t range = bound + 1;
    // Reject the top sliver that would make low values more likely.
    const std::uint32_t limit = std::numeric_limits<std::uint32_t>::max() -
                                std::numeric_limits<std::uint32_t>::max() % range;
    std::uint32_t draw;
    // With bound 9, range is 10 and limit 4294967290, so the top six draws are retried.
    do {
        draw = engine_();
    } while (draw >= limit);
    return draw % range;
}

float SeededRandom::Value() {
    return static_cast<float>(Below(kUnitSteps)) / kUnitSteps;
}

float SeededRandom::Range(float lo, float hi) {
    return LerpInclusive(lo, hi, Value());
}

int SeededRandom::Range(int lo, int hiExclusive) {
    // An empty range uses up no draw, and its span minus 1 could wrap below.
    if (hiExclusive <= lo) return lo;
    const std::uint32_t offset = Below(Span(lo, hiExclusive) - 1);
    return static_cast<int>(static_cast<std::int64_t>(lo) + offset);
}

ScriptedRandom& ScriptedRandom::PushUnit(float unit) {
    // Written as a negated test so that NaN is rejected too.
    if (!(unit >= 0.0f && unit <= 1.0f)) {
        throw std::invalid_argument("scripted unit value outside [0, 1]");
    }
    queue_.push_back({unit, false});
    return *this;
}

ScriptedRandom& ScriptedRandom::PushExact(float value) {
    queue_.push_back({value, true});
    return *this;
}

ScriptedRandom::Entry ScriptedRandom::Next() {
    // Draws answered by the fallback, or ending in the throw, count too.
    ++draws_;
    if (queue_.empty()) {
        if (!fallback_) throw std::out_of_range("scripted random source has no value left");
        return {*fallback_, false};
    }
    const Entry entry = queue_.front();
    queue_.pop_front();
    return entry;
}

float ScriptedRandom::Value() {
    return Next().value;
}

float ScriptedRandom::Range(float lo, float hi) {
    const Entry entry = Next();
    return entry.exact ? entry.value : LerpInclusive(lo, hi, entry.value);
}

int ScriptedRandom::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const Entry entry = Next();
    // Truncates toward zero (-2.9 becomes -2) and is not held to the range.
    if (entry.exact) return static_cast<int>(entry.value);
    const std::uint32_t span = Span(lo, hiExclusive);
    // For Range(3, 7) the span is 4: unit 0.5 gives offset 2 and so 5, while unit 1 gives 4,
    // capped to 3, and so 6.
    const auto offset = static_cast<std::uint32_t>(
        std::min<double>(std::floor(static_cast<double>(entry.value) * span), span - 1.0));
    return static_cast<int>(static_cast<std::int64_t>(lo) + offset);
}

}  // namespace engine
