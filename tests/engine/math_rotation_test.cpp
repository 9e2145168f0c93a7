/*
 * Pins down the engine's rotation convention and the edge behaviour of its vector and scalar
 * helpers. Euler angles are first checked by where they send the axes, and later tests then use
 * Euler as the yardstick for LookRotation, the blends and RotateTowards. Rotations are mostly
 * compared through Angle instead of by component, because q and -q are the same rotation. The
 * remaining tests probe wrap points, clamped factors, zero-length input and very small angles.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include "engine/core/template_store.h"
#include "engine/math/math.h"

namespace engine {
namespace {

constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-4f) {
    // A NaN component makes this comparison false, so it is reported as a failure.
    if (glm::distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Where Euler angles send the local axes: pins down both the sign of each angle and the order
// yaw · pitch · roll (roll turns first about the object's own forward axis).
struct EulerCase {
    // Degrees, with pitch in x, yaw in y and roll in z.
    glm::vec3 angles;
    glm::vec3 forward;
    glm::vec3 up;
    glm::vec3 right;
};

// Two-angle rows fix the order. For {90, 90, 0}, pitch sends up to forward and yaw then carries
// that to right, so up ends at +x. With yaw applied first, up would be left alone by the yaw and
// end at forward.
const EulerCase kEulerCases[] = {
    {{0, 0, 0}, kForward, kUp, kRight},
    {{0, 90, 0}, kRight, kUp, -kForward},  // yaw 90 faces +x
    {{0, 180, 0}, -kForward, kUp, -kRight},
    {{0, -90, 0}, -kRight, kUp, kForward},
    {{90, 0, 0}, -kUp, kForward, kRight},    // positive pitch looks down
    {{0, 0, 90}, kForward, -kRight, kUp},    // positive roll tips the top toward -x
    {{90, 90, 0}, -kUp, kRight, -kForward},  // pitch inside yaw
    {{0, 90, 90}, kRight, kForward, kUp},    // roll inside yaw
    {{90, 0, 90}, -kUp, -kRight, kForward},  // roll inside pitch
};

TEST(EulerTest, AnglesTurnTheAxesByTheEngineConvention) {
    for (const EulerCase& c : kEulerCases) {
        glm::quat q = Euler(c.angles);
        SCOPED_TRACE(::testing::Message()
                     << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
        EXPECT_TRUE(Near(q * kForward, c.forward));
        EXPECT_TRUE(Near(q * kUp, c.up));
        EXPECT_TRUE(Near(q * kRight, c.right));
    }
}

TEST(EulerTest, AgreesWithTheDesignDataConversion) {
    // Design files and code must not drift apart on what an angle triple means.
    const glm::vec3 samples[] = {{10, 20, 30}, {-45, 135, 5}, {80, -170, 260}, {0, 0, 0}};
    for (const glm::vec3& a : samples) {
        // The nested braces build an object whose "templates" member is an array holding one
        // record.
        nlohmann::json doc = {{"templates", {{{"name", "Probe"}, {"rotation", {a.x, a.y, a.z}}}}}};
        TemplateStore store;
        // A new store for each sample lets all of them reuse the same name and path. The empty
        // registry is enough because the record has no components.
        store.LoadDocuments({{"templates/probe.json", &doc}}, ComponentRegistry{});
        EXPECT_LT(Angle(Euler(a), store.Find("Probe")->LocalRotation()), 0.01f);
    }
}

struct ReadBackCase {
    glm::vec3 angles;
    glm::vec3 expected;  // each in [0, 360)
};

// Inputs outside the range come back shifted by whole turns: -30 reads as 330 and 400 as 40. The
// -0.00001 row matters because adding 360 to it in float rounds to exactly 360, which is outside
// the half-open range.
const ReadBackCase kReadBackCases[] = {
    {{10, 20, 30}, {10, 20, 30}},       {{-30, 400, -10}, {330, 40, 350}},
    {{0, -0.00001f, 0}, {0, 0, 0}},  // must not read back as 360
    {{0, 359.99f, 0}, {0, 359.99f, 0}}, {{45, 270, 180}, {45, 270, 180}},
    {{-89, 10, 0}, {271, 10, 0}},       {{90, 30, 0}, {90, 30, 0}},
};

TEST(EulerTest, ReadsBackEachAngleInRange) {
    for (const ReadBackCase& c : kReadBackCases) {
        glm::vec3 read = EulerAngles(Euler(c.angles));
        SCOPED_TRACE(::testing::Message()
                     << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(read[axis], 0.0f);
            EXPECT_LT(read[axis], 360.0f);
            // Compared around the circle, so 359.98 against an expected 0 is 0.02 off and not
            // 359.98. That would also accept 360 for 0, which is why the range is asserted
            // separately above.
            EXPECT_NEAR(DeltaAngle(read[axis], c.expected[axis]), 0.0f, 0.05f);
        }
    }
}

TEST(EulerTest, StraightUpOrDownFoldsRollIntoYaw) {
    // With pitch at 90, yaw and roll turn about the same vertical axis and only their difference
    // counts: (90, 30, 20) is the same rotation as (90, 10, 0).
    glm::quat q = Euler(90, 30, 20);
    glm::vec3 read = EulerAngles(q);
    EXPECT_NEAR(read.x, 90.0f, 0.05f);
    EXPECT_EQ(read.z, 0.0f);
    // Yaw is checked through the rebuilt rotation, which must match even though the three angles
    // differ from those given.
    EXPECT_LT(Angle(Euler(read), q), 0.05f);
}

TEST(LookRotationTest, FacesForwardWithoutRoll) {
    const glm::vec3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {3, 4, 0}, {-1, -2, 5}, {0.2f, 0.1f, -3}};
    for (const glm::vec3& forward : forwards) {
        glm::quat q = LookRotation(forward);
        EXPECT_TRUE(Near(q * kForward, glm::normalize(forward)));
        // A level right axis means no roll, but an upside-down pose has one too, so the up axis is
        // checked as well.
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f) << "rolled";
        EXPECT_GT((q * kUp).y, 0.0f) << "upside down";
    }
    EXPECT_LT(Angle(LookRotation({1, 0, 0}), Euler(0, 90, 0)), 0.01f);
}

TEST(LookRotationTest, DegenerateForwards) {
    // A zero forward has no direction to face and yields the identity.
    EXPECT_EQ(Angle(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)), 0.0f);
    // Looking along the up axis leaves the roll undefined, since forward and up are parallel. The
    // expected result is a plain pitch of -90 with no yaw.
    glm::quat up = LookRotation({0, 5, 0});
    EXPECT_TRUE(Near(up * kForward, kUp));
    EXPECT_LT(Angle(up, Euler(-90, 0, 0)), 0.01f);
    glm::quat down = LookRotation({0, -1, 0});
    EXPECT_TRUE(Near(down * kForward, -kUp));
    // The second argument replaces the default up. It is perpendicular to forward here, so the
    // result's up axis can match it exactly.
    glm::quat sideways = LookRotation(kForward, kRight);
    EXPECT_TRUE(Near(sideways * kUp, kRight));
}

TEST(InterpolationTest, FactorIsClampedAndTheShortArcTaken) {
    glm::quat a = Euler(0, 10, 0);
    glm::quat b = Euler(0, 350, 0);
    // Both blends must keep the same signature, since the braced list needs a single pointer type.
    for (auto blend : {&Slerp, &Lerp}) {
        EXPECT_LT(Angle(blend(a, b, -1.0f), a), 0.01f);
        EXPECT_LT(Angle(blend(a, b, 3.0f), b), 0.01f);
        EXPECT_LT(Angle(blend(a, b, 0.5f), glm::quat(1, 0, 0, 0)), 0.01f);  // not yaw 180
        // -b is the same rotation as b with every sign flipped, so the blend has to choose the
        // nearer sign before mixing.
        EXPECT_LT(Angle(blend(a, -b, 0.5f), glm::quat(1, 0, 0, 0)), 0.01f);
    }
    // Slerp turns at constant speed, so a quarter of 90 is 22.5. A normalised linear blend would
    // give about 21.6, so Lerp is left out here.
    EXPECT_LT(Angle(Slerp(Euler(0, 0, 0), Euler(0, 90, 0), 0.25f), Euler(0, 22.5f, 0)), 0.01f);
}

TEST(RotationAngleTest, MeasuresDegreesBetweenRotations) {
    EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Angle(Euler(30, 0, 0), -Euler(30, 0, 0)), 0.0f, 1e-3f);
    // The cosine of so small a half angle rounds to 1 in float, so an arccosine of the dot product
    // would return 0 here.
    EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 0.01f, 0)), 0.01f, 1e-4f);  // precise when small
    EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 180, 0)), 180.0f, 1e-3f);
}

TEST(RotationAngleTest, RotateTowardsStepsAndLands) {
    glm::quat from = Euler(0, 0, 0);
    glm::quat to = Euler(0, 90, 0);
    EXPECT_LT(Angle(RotateTowards(from, to, 30.0f), Euler(0, 30, 0)), 0.01f);
    // A step longer than the remaining 90 degrees returns the target itself, hence the exact
    // comparison.
    EXPECT_EQ(RotateTowards(from, to, 100.0f), to);
    EXPECT_LT(Angle(RotateTowards(from, to, 0.0f), from), 0.01f);
}

TEST(VectorTest, AngleBetweenDirections) {
    EXPECT_NEAR(AngleBetween(kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween({1, 1, 0}, {2, 2, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(kRight, -kRight), 180.0f, 1e-4f);
    // A zero vector has no direction; the answer is 0 where dividing by its length would give NaN.
    EXPECT_EQ(AngleBetween(glm::vec3(0.0f), kRight), 0.0f);
    EXPECT_NEAR(AngleBetween(kForward, Euler(0, 0.01f, 0) * kForward), 0.01f, 1e-4f);
    // The sign is taken about the third argument and agrees with yaw: forward to right about up is
    // positive.
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
}

TEST(VectorTest, SafeNormalizeDropsVanishingVectors) {
    EXPECT_EQ(SafeNormalize(glm::vec3(0.0f)), glm::vec3(0.0f));
    EXPECT_EQ(SafeNormalize({0.5e-5f, 0, 0}), glm::vec3(0.0f));
    // These rows place the cut-off above 0.85e-5 and below the 2e-5 that is still normalised.
    EXPECT_EQ(SafeNormalize({0, 0.6e-5f, 0.6e-5f}), glm::vec3(0.0f));  // length 0.85e-5
    EXPECT_TRUE(Near(SafeNormalize({0, 0, 2e-5f}), kForward));
    EXPECT_TRUE(Near(SafeNormalize({3, 4, 0}), {0.6f, 0.8f, 0}));
}

TEST(VectorTest, MoveTowardsNeverOvershoots) {
    EXPECT_TRUE(Near(MoveTowards(glm::vec3(0), {10, 0, 0}, 3.0f), {3, 0, 0}));
    // The distance of about 1.41 is within the step, so the target is returned exactly.
    EXPECT_EQ(MoveTowards(glm::vec3(0), {1, 1, 0}, 5.0f), glm::vec3(1, 1, 0));
    // Start and target coincide, so there is no direction to step along and the point must stay
    // put.
    EXPECT_EQ(MoveTowards(glm::vec3(2), glm::vec3(2), 1.0f), glm::vec3(2));
    EXPECT_FLOAT_EQ(MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(5.0f, 6.0f, 2.0f), 6.0f);
    EXPECT_TRUE(Near(LerpClamped(glm::vec3(0), {4, 0, 0}, 1.5f), {4, 0, 0}));
    EXPECT_FLOAT_EQ(LerpClamped(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpClamped(2.0f, 4.0f, 0.25f), 2.5f);
}

// Shared by two tests: a and b are value and length for Repeat, but start and end angle for
// DeltaAngle.
struct WrapCase {
    float a;
    float b;
    float expected;
};

TEST(ScalarTest, RepeatWrapsIntoRange) {
    // Negative values wrap upward: -1 in 360 gives 359, where std::fmod would keep -1. A value on
    // a multiple of the length gives 0.
    const WrapCase cases[] = {
        {-1, 360, 359}, {720, 360, 0}, {370, 360, 10}, {2.5f, 1, 0.5f}, {-0.5f, 2, 1.5f}};
    for (const WrapCase& c : cases) EXPECT_NEAR(Repeat(c.a, c.b), c.expected, 1e-4f) << c.a;
    // This input sits right at the wrap point, so the half-open range is what gets asserted.
    float tiny = Repeat(-1e-7f, 1.0f);
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, 1.0f);
}

TEST(ScalarTest, DeltaAngleTakesTheShortWay) {
    // Results lie in (-180, 180]. From 10 to 350 the raw difference of 340 becomes -20, and a half
    // turn reads as +180 whichever way it is given.
    const WrapCase cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180},
                              {0, 540, 180},  {90, 90, 0},   {-720, 45, 45}};
    for (const WrapCase& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
    }
}

TEST(ScalarTest, InverseLerpIsClampedAndSafe) {
    EXPECT_FLOAT_EQ(InverseLerp(2, 6, 3), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 6, 10), 1.0f);
    // Reversed ends still work: (3 - 6) / (2 - 6) is 0.75.
    EXPECT_FLOAT_EQ(InverseLerp(6, 2, 3), 0.75f);
    // Equal ends would divide by zero, so the result is fixed at 0.
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 3), 0.0f);
}

}  // namespace
}  // namespace engine
