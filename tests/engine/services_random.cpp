/*
 * Tests the two random sources: `SeededRandom`, whose sequence depends only on its seed, and
 * `ScriptedRandom`, which replays values a test has queued. Both follow the same range rules, with
 * the upper end left out for integers but allowed for floats. An empty integer range uses up no
 * draw in either, so a script stays in step with a seeded run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/services/random.h"
#include "engine/services/services.h"

namespace engine {
namespace {

struct Draws {
    std::vector<float> values;
    std::vector<float> floats;
    std::vector<int> ints;
    // Compares floats for exact equality; a repeated sequence has to match to the last bit.
    bool operator==(const Draws&) const = default;
};

// Mixes the three kinds of draw in one loop, so a call that used up more or less of the sequence
// than before would shift all that follows.
Draws DrawMany(RandomSource& random) {
    Draws draws;
    for (int i = 0; i < 500; ++i) {
        draws.values.push_back(random.Value());
        draws.floats.push_back(random.Range(-3.0f, 8.0f));
        draws.ints.push_back(random.Range(-10, 1000));
    }
    return draws;
}

TEST(SeededRandomTest, SameSeedSameSequenceOtherSeedAnother) {
    SeededRandom first(12345);
    SeededRandom second(12345);
    SeededRandom other(12346);
    const Draws a = DrawMany(first);
    EXPECT_EQ(a, DrawMany(second));
    EXPECT_NE(a, DrawMany(other));
}

TEST(SeededRandomTest, HubSeedGivesTheSameSequenceAsAFreshSource) {
    // This test has no fixture, so it resets the shared hub itself, here and at the end.
    Services::Reset();
    Services::SeedRandom(99);
    SeededRandom reference(99);
    EXPECT_EQ(DrawMany(Services::Random()), DrawMany(reference));
    Services::Reset();
}

TEST(SeededRandomTest, IntRangeExcludesTheUpperEndAndReachesEveryOtherValue) {
    struct Case {
        int lo;
        int hi;
    };
    // Covers a range from zero, one ending at zero, one with a single value (7) and one that
    // crosses zero.
    const Case cases[] = {{0, 3}, {-3, 0}, {7, 8}, {-2, 2}};
    SeededRandom random(1);
    for (const Case& c : cases) {
        std::set<int> seen;
        // With at most four values in a range, 2000 draws leave practically no chance of missing
        // one, and the fixed seed makes the outcome repeat.
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.lo, c.hi);
            ASSERT_GE(value, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LT(value, c.hi) << c.lo << ".." << c.hi;
            seen.insert(value);
        }
        // The values are already known to lie in the range, so hi - lo different ones means that
        // all were reached; {-2, 2} must give 4.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    }
}

TEST(SeededRandomTest, EmptyOrReversedIntRangeGivesLo) {
    SeededRandom random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    // The width of this range, 4294967295, does not fit in an int, so computing hi - lo as int
    // would overflow.
    const int wide = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(SeededRandomTest, IntRangeIsEvenlySpread) {
    // A biased reduction (plain modulo of a small range, off-by-one buckets) shows up here.
    SeededRandom random(2024);
    std::map<int, int> counts;
    const int draws = 100'000;
    for (int i = 0; i < draws; ++i) ++counts[random.Range(0, 10)];
    for (const auto& [value, count] : counts) {
        // Expects 10,000 per value, give or take 1,000. The standard deviation is about 95, so
        // chance alone does not come near the limit.
        EXPECT_NEAR(count, draws / 10, draws / 100) << "value " << value;
    }
}

TEST(SeededRandomTest, FloatsStayInsideBothEnds) {
    SeededRandom random(5);
    for (int i = 0; i < 10'000; ++i) {
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        const float value = random.Range(0.1f, 0.7f);
        ASSERT_GE(value, 0.1f);
        ASSERT_LE(value, 0.7f);
    }
}

TEST(ScriptedRandomTest, FloatRangeHitsBothEndsExactly) {
    struct Case {
        float lo;
        float hi;
    };
    // Several of these are ranges where lo + (hi - lo) * 1 misses hi in single precision.
    const Case cases[] = {{0.1f, 0.7f}, {-1.3f, 2.9f}, {-0.7f, 0.9f}, {-2.2f, 2.9f},
                          {3.3f, 0.6f}, {0.4f, 1.0f},  {0.8f, 1.6f}};
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.PushUnit(0.0f).PushUnit(1.0f);
        EXPECT_EQ(random.Range(c.lo, c.hi), c.lo);
        // A unit of 1 must give exactly `hi`, also for the reversed range {3.3, 0.6}.
        EXPECT_EQ(random.Range(c.lo, c.hi), c.hi);
    }
}

TEST(ScriptedRandomTest, UnitValuesMapLikeARealSourceAndExactValuesPassThrough) {
    ScriptedRandom random;
    random.PushUnit(0.0f).PushUnit(0.999f).PushUnit(1.0f).PushUnit(0.5f).PushExact(7.5f).PushExact(
        3);
    EXPECT_EQ(random.Range(0, 4), 0);
    // 0.999 * 4 = 3.996, cut down to 3.
    EXPECT_EQ(random.Range(0, 4), 3);
    EXPECT_EQ(random.Range(0, 4), 3);  // 1.0 still stays below the upper end
    EXPECT_EQ(random.Range(10.0f, 20.0f), 15.0f);
    // An exact value skips the mapping: 7.5 is returned as it is and not scaled to the range.
    EXPECT_EQ(random.Range(5.0f, 10.0f), 7.5f);
    EXPECT_EQ(random.Range(0, 100), 3);
    EXPECT_EQ(random.Draws(), 6u);
}

TEST(ScriptedRandomTest, EmptyQueueThrowsUnlessAFallbackIsSet) {
    ScriptedRandom random;
    EXPECT_THROW(random.Value(), std::out_of_range);
    random.SetFallbackUnit(0.25f);
    // The queue is empty, so the fallback is used: 0 + 0.25 * 4 = 1.
    EXPECT_EQ(random.Range(0.0f, 4.0f), 1.0f);
    EXPECT_THROW(random.PushUnit(1.5f), std::invalid_argument);
}

TEST(ScriptedRandomTest, EmptyIntRangeDrawsNothing) {
    // Matches the seeded source, so scripts stay aligned with what the game really draws.
    ScriptedRandom random;
    random.PushUnit(0.5f);
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Remaining(), 1u);
    SeededRandom a(3), b(3);
    a.Range(4, 1);
    // `a` made one call with a reversed range and `b` made none; equal next values show that the
    // call did not advance the sequence.
    EXPECT_EQ(a.Value(), b.Value());
}

}  // namespace
}  // namespace engine
