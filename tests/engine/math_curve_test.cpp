/*
 * Checks curve evaluation against hand-worked samples, then checks that keys added one by one or
 * loaded from JSON end up in time order. The first test walks a table of curves, each with its own
 * sample list, and shares one absolute tolerance. The other two build a curve out of order and
 * read it between keys, where a wrong order would change the result.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/math/curve.h"
#include "engine/services/json_util.h"

namespace engine {
namespace {

struct Sample {
    float time;
    float value;
};

struct CurveCase {
    const char* name;
    Curve curve;
    std::vector<Sample> samples;
};

// An infinite tangent marks a stepped segment: the left value holds until the next key's time is
// reached.
const float kStep = std::numeric_limits<float>::infinity();

std::vector<CurveCase> Cases() {
    // Key fields are time, value, incoming tangent and outgoing tangent. In the span case the
    // outgoing slope 2 is multiplied by the span of 2 and the Hermite weight 0.125 at the
    // midpoint, giving 0.5. Where two keys share time 1, reading at 1 takes the later key's 5.
    return {
        {"LinearClampedOutsideTheKeys",
         Curve({{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 0, 0, 0}}, CurveInterpolation::Linear),
         {{-1, 0}, {0, 0}, {0.5f, 5}, {1, 10}, {2, 5}, {2.5f, 2.5f}, {3, 0}, {9, 0}}},
        {"HermiteFlatTangentsEaseInAndOut",
         Curve({{0, 0, 0, 0}, {1, 1, 0, 0}}),
         {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
        {"HermiteTangentsScaleWithTheSpan",
         Curve({{0, 0, 0, 2}, {2, 0, 0, 0}}),
         {{1, 0.5f}, {0, 0}, {2, 0}}},
        {"HermiteWithSlopeTangentsIsAStraightLine",
         Curve::Linear(0, 2, 4, 10),
         {{1, 4}, {2, 6}, {3, 8}, {5, 10}}},
        {"InfiniteTangentHoldsTheValue",
         Curve({{0, 1, 0, kStep}, {1, 5, kStep, 0}}),
         {{0.5f, 1}, {0.999f, 1}, {1, 5}}},
        {"KeysSortedWhateverTheOrderGiven",
         Curve({{2, 4, 0, 0}, {0, 0, 0, 0}}, CurveInterpolation::Linear),
         {{1, 2}, {-1, 0}, {3, 4}}},
        {"SingleKeyIsConstant", Curve::Constant(7), {{-5, 7}, {0, 7}, {100, 7}}},
        {"EmptyCurveReadsZero", Curve(), {{0, 0}, {1, 0}}},
        {"KeysAtTheSameTimeJump",
         Curve({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}},
               CurveInterpolation::Linear),
         {{0.5f, 0.5f}, {1, 5}, {1.5f, 5}}},
    };
}

TEST(CurveTest, EvaluatesByTime) {
    for (const CurveCase& c : Cases()) {
        for (const Sample& s : c.samples) {
            EXPECT_NEAR(c.curve.Evaluate(s.time), s.value, 1e-4f) << c.name << " at " << s.time;
        }
    }
}

TEST(CurveTest, AddKeyKeepsTimeOrder) {
    Curve curve({}, CurveInterpolation::Linear);
    curve.AddKey({2, 20, 0, 0});
    curve.AddKey({0, 0, 0, 0});
    curve.AddKey({1, 5, 0, 0});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[1].time, 1.0f);
    // Halfway from (1, 5) to (2, 20) is 12.5.
    EXPECT_NEAR(curve.Evaluate(1.5f), 12.5f, 1e-5f);
}

TEST(CurveTest, LoadsFromDesignDataInAnyKeyOrder) {
    // The keys leave out their tangents, which the linear mode does not need.
    nlohmann::json node = nlohmann::json::parse(R"({
        "interpolation": 0,
        "keys": [{"time": 4, "value": 8}, {"time": 0, "value": 0}, {"time": 2, "value": 2}]})");
    Curve curve;
    LoadRecord(FieldReader(node, "curve.json"), curve);
    EXPECT_EQ(curve.Interpolation(), CurveInterpolation::Linear);
    EXPECT_NEAR(curve.Evaluate(1), 1.0f, 1e-5f);
    // Time 3 lies midway between the sorted keys (2, 2) and (4, 8), hence 5.
    EXPECT_NEAR(curve.Evaluate(3), 5.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
