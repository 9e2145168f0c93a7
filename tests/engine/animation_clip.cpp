/*
 * Checks how a clip turns a time in seconds into scale, alpha and flash, with time looped or held
 * at the ends and out-of-range settings clamped.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_clip.h"

namespace engine {
namespace {

TEST(AnimationClipTest, SampleFollowsPhaseLoopAndHold) {
    AnimationClip pulse;
    pulse.name = "Pulse";
    pulse.length = 2.0f;
    pulse.scalePulse = 1.0f;
    pulse.fadeTo = 0.0f;
    struct Case {
        bool loop;
        float seconds;
        float scale;
        float alpha;
    };
    // At length 2 the pulse peaks halfway: 1 s gives scale 1 + 1 = 2 and alpha 0.5. Unlooped, 7 s
    // holds the end and -1 s the start. Looped, 4.5 s wraps to 0.5 s, a quarter of the way: scale
    // 1 + sin(pi/4) = 1.7071, alpha 0.75.
    const Case cases[] = {
        {false, 0.0f, 1.0f, 1.0f},    {false, 1.0f, 2.0f, 0.5f},  {false, 2.0f, 1.0f, 0.0f},
        {false, 7.0f, 1.0f, 0.0f},    {false, -1.0f, 1.0f, 1.0f}, {true, 3.0f, 2.0f, 0.5f},
        {true, 4.5f, 1.7071f, 0.75f},
    };
    for (const Case& c : cases) {
        pulse.loop = c.loop;
        AnimationVisual visual = pulse.Sample(c.seconds);
        EXPECT_NEAR(visual.scale, c.scale, 1e-3f) << c.loop << " " << c.seconds;
        EXPECT_NEAR(visual.alpha, c.alpha, 1e-3f) << c.loop << " " << c.seconds;
    }
}

TEST(AnimationClipTest, AClipOfNoLengthShowsItsLastLookAtOnce) {
    AnimationClip gone;
    gone.fadeTo = 0.0f;
    gone.flash = 1.0f;
    EXPECT_EQ(gone.Sample(0.0f).alpha, 0.0f);
    EXPECT_EQ(gone.Sample(0.0f).flash, 0.0f);
    EXPECT_FALSE(gone.IsSet());
    gone.name = "Gone";
    EXPECT_TRUE(gone.IsSet());
}

TEST(AnimationClipTest, OutOfRangeFlashAndFadeAreClamped) {
    AnimationClip wild;
    wild.length = 1.0f;
    wild.flash = 4.0f;
    wild.fadeTo = -2.0f;
    EXPECT_FLOAT_EQ(wild.Sample(0.0f).flash, 1.0f);
    EXPECT_FLOAT_EQ(wild.Sample(1.0f).alpha, 0.0f);
}

}  // namespace
}  // namespace engine
