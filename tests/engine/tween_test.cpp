/*
 * Runs tweens inside a World and checks positions, scales, rotations, alphas, callbacks and
 * handles after a known number of frames. The fixture installs a TweenSystem into its World and
 * makes one object to animate; Frames() then advances the world in steps of 0.125 s. Expected
 * values follow from that: frames times 0.125, divided by the duration and put through the ease,
 * gives the share of the way covered. EaseTest checks the curves directly, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

// A frame length that float sums hold exactly, so loop ends land on frame ends.
constexpr float kFrame = 0.125f;

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() : tweens(TweenSystem::Install(world)) { object = world.CreateObject("Thing"); }

    void Frames(int count) { world.RunFrames(count, kFrame); }

    // Must stay declared before tweens: members are initialised in declaration order, and tweens
    // is obtained by installing into this world.
    World world;
    TweenSystem& tweens;
    SceneObject* object = nullptr;
};

// Three frames are 0.375 s of 1 s, so x is 3.75; five more complete the second, and the finished
// tween leaves the active count.
TEST_F(TweenTest, LinearMoveReachesItsEndAfterItsDuration) {
    tweens.LocalMove(object, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(3);
    EXPECT_NEAR(object->LocalPosition().x, 3.75f, 1e-4f);
    Frames(5);
    EXPECT_NEAR(object->LocalPosition().x, 10.0f, 1e-4f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// At time scale 0 four frames still give the real-time tween 0.5 s. At scale 3 one frame gives it
// a further 0.125 s, making 0.625, while the scaled tween gets 3 * 0.125 = 0.375.
TEST_F(TweenTest, RealTimeTweenRunsAtTimeScaleZeroAndAScaledOneWaits) {
    SceneObject* paused = world.CreateObject("Paused");
    tweens.LocalMoveAxis(object, 0, 1.0f, 1.0f).SetEase(Ease::Linear).SetRealTime();
    tweens.LocalMoveAxis(paused, 0, 1.0f, 1.0f).SetEase(Ease::Linear);
    world.SetTimeScale(0.0f);
    Frames(4);
    EXPECT_NEAR(object->LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(paused->LocalPosition().x, 0.0f);
    world.SetTimeScale(3.0f);
    Frames(1);
    EXPECT_NEAR(object->LocalPosition().x, 0.625f, 1e-4f);
    EXPECT_NEAR(paused->LocalPosition().x, 0.375f, 1e-4f);
}

TEST_F(TweenTest, YoyoLoopsRunThereAndBack) {
    // A loop of 0.5 s is four frames, so the scale changes by 0.25 a frame and three loops take
    // twelve. The thirteenth expected value checks that the end is held.
    tweens.Scale(object, 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo);
    // Loop 1 grows 1 -> 2, loop 2 shrinks back, loop 3 grows again and stays.
    const float expected[] = {1.25f, 1.5f,  1.75f, 2.0f,  1.75f, 1.5f, 1.25f,
                              1.0f,  1.25f, 1.5f,  1.75f, 2.0f,  2.0f};
    for (float value : expected) {
        Frames(1);
        EXPECT_NEAR(object->LocalScale().x, value, 1e-4f) << "frame " << world.Clock().frameCount;
    }
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, EvenYoyoLoopsEndWhereTheyStarted) {
    int completions = 0;
    tweens.LocalMoveAxis(object, 1, 5.0f, 0.25f)
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::InOutQuad)
        .OnComplete([&completions] { ++completions; });
    // Two loops of two frames are over after four; the remaining six would show a second
    // completion or a late move.
    Frames(10);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RestartAndIncrementalLoops) {
    SceneObject* spinner = world.CreateObject("Spinner");
    tweens.LocalMoveAxis(object, 0, 1.0f, 0.25f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Restart);
    tweens.LocalMoveAxis(spinner, 0, 1.0f, 0.25f)
        .SetEase(Ease::Linear)
        .SetRelative()
        .SetLoops(Tween::kInfiniteLoops, LoopType::Incremental);
    // With two frames to a loop, three frames end halfway through the second run: Restart gives
    // 0.5, Incremental gives 1 + 0.5.
    Frames(3);
    EXPECT_NEAR(object->LocalPosition().x, 0.5f, 1e-4f) << "the second run restarted from 0";
    EXPECT_NEAR(spinner->LocalPosition().x, 1.5f, 1e-4f) << "the second run went on from 1";
    // After 23 frames the endless tween has done 11.5 loops of one unit each, while the other
    // stopped at 1 after its third loop.
    Frames(20);
    EXPECT_NEAR(object->LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(spinner->LocalPosition().x, 11.5f, 1e-3f);
    EXPECT_TRUE(tweens.IsTweening(spinner));
}

// The tween ends by itself after four frames. Both kills ask for completion, but must find nothing
// left to complete. The step callback counts 2 because the end of the last loop is a step too.
TEST_F(TweenTest, CompletionCallbackRunsOnceEvenWhenKilledAfterwards) {
    int completions = 0;
    int steps = 0;
    TweenHandle handle = tweens.Scale(object, 3.0f, 0.25f)
                             .SetLoops(2)
                             .OnStepComplete([&steps] { ++steps; })
                             .OnComplete([&completions] { ++completions; });
    Frames(20);
    handle.Kill(true);
    tweens.KillTarget(object, true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(handle.IsActive());
}

// After one frame of a 10 s move, killing with true puts the object at its end value immediately
// and returns the number of tweens killed. The extra frame checks that completion isn't reported
// again.
TEST_F(TweenTest, KillWithCompleteJumpsToTheEndOnce) {
    int completions = 0;
    tweens.LocalMove(object, {4, 0, 0}, 10.0f).OnComplete([&completions] { ++completions; });
    Frames(1);
    EXPECT_EQ(tweens.KillTarget(object, true), 1);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 4.0f);
    Frames(1);
    EXPECT_EQ(completions, 1);
}

// The first tween loses its object and the second only its Image component, whose owner stays.
// Neither may report completion, since the end value was never reached.
TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int completions = 0;
    int updates = 0;
    tweens.Scale(object, 2.0f, 1.0f).OnUpdate([&updates] { ++updates; }).OnComplete([&completions] {
        ++completions;
    });
    ui::Image* image = world.CreateObject("Icon")->AddComponent<ui::Image>();
    tweens.Fill(image, 0.0f, 1.0f).OnComplete([&completions] { ++completions; });
    Frames(2);
    world.Destroy(object);
    world.Destroy(image);
    // Taken after Destroy but before the next frame, so even one update during the frame that
    // carries out the destruction would be noticed.
    const int updatesBefore = updates;
    Frames(20);
    EXPECT_EQ(updates, updatesBefore) << "nothing runs once destruction is asked for";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsRunning) {
    SceneObject* other = world.CreateObject("Other");
    auto* group = object->AddComponent<ui::CanvasGroup>();
    tweens.LocalMove(object, {1, 1, 1}, 1.0f);
    tweens.Fade(group, 0.0f, 1.0f);
    tweens.LocalMove(other, {1, 1, 1}, 1.0f);
    // Without the second argument a kill leaves values where they are. No frame has run yet, so
    // the position stays 0 and the alpha 1.
    EXPECT_EQ(tweens.KillTarget(object), 2) << "an object's components count as its own";
    Frames(1);
    EXPECT_EQ(object->LocalPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_GT(other->LocalPosition().x, 0.0f);
    EXPECT_FALSE(tweens.IsTweening(object));
    EXPECT_TRUE(tweens.IsTweening(other));
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItEnds) {
    tweens.LocalMoveAxis(object, 0, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // Three frames are 0.375 s, still within the delay, so moving the object now changes where the
    // tween will start.
    Frames(3);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 0.0f);
    object->SetLocalPosition({2, 0, 0});
    Frames(5);
    // 0.5 s of delay, then 0.5 s of a run from 2 (where the object was by then) to 10.
    EXPECT_NEAR(object->LocalPosition().x, 2.0f + 8.0f * 0.5f, 1e-4f);
}

TEST_F(TweenTest, RelativeAndFromTweens) {
    object->SetLocalScale(glm::vec3(3.0f));
    // Relative adds to the current scale: 3 + 0.8 = 3.8, not a shrink to 0.8.
    tweens.Scale(object, 0.8f, 0.25f).SetRelative().SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(object->LocalScale().x, 3.8f, 1e-4f);

    SceneObject* popping = world.CreateObject("Pop");
    // From() swaps the direction: the given 0 becomes the start and the scale the object had, 1,
    // becomes the end. Two of the four frames therefore give 0.5.
    tweens.Scale(popping, 0.0f, 0.5f).From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(popping->LocalScale().x, 0.0f) << "a from-tween jumps at once";
    Frames(2);
    EXPECT_NEAR(popping->LocalScale().x, 0.5f, 1e-4f);
    Frames(2);
    EXPECT_NEAR(popping->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, FadesReachCanvasGroupsAndGraphics) {
    auto* group = object->AddComponent<ui::CanvasGroup>();
    auto* image = world.CreateObject("Image")->AddComponent<ui::Image>();
    tweens.Fade(group, 0.0f, 0.25f).SetEase(Ease::Linear);
    tweens.Fade(image, 0.25f, 0.25f).SetEase(Ease::Linear);
    tweens.Fill(image, 0.5f, 0.25f).SetEase(Ease::Linear);
    // One frame is half of 0.25 s: the group goes from 1 toward 0 and has 0.5, the image's alpha
    // goes toward 0.25 and has 0.625, and its fill goes toward 0.5 and has 0.75. The two tweens on
    // the image must not disturb each other.
    Frames(1);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(image->Alpha(), 0.625f, 1e-4f);
    EXPECT_NEAR(image->FillAmount(), 0.75f, 1e-4f);
    Frames(1);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.25f);
}

TEST_F(TweenTest, WorldMoveAlongOneAxisUnderAMovedParent) {
    SceneObject* parent = world.CreateObject("Bar");
    parent->SetLocalPosition({100, 50, 0});
    SceneObject* marker = world.CreateObject("Marker", parent);
    // The target is in world space: with the parent at x = 100, world 130 means local 30. The y
    // inherited from the parent must stay at 50.
    tweens.MoveAxis(marker, 0, 130.0f, 0.25f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(marker->Position().x, 130.0f, 1e-3f);
    EXPECT_NEAR(marker->Position().y, 50.0f, 1e-3f);
    EXPECT_NEAR(marker->LocalPosition().x, 30.0f, 1e-3f);
}

TEST_F(TweenTest, EulerRotationTurnsPastAHalfTurn) {
    // The angles themselves have to be interpolated. A shortest-arc blend would treat 270 degrees
    // as -90 and stand at -60 after two frames instead of 180.
    tweens.LocalRotateEuler(object, {0, 0, 270}, 0.375f).SetEase(Ease::Linear).SetRelative();
    Frames(2);
    glm::vec3 right = object->LocalRotation() * glm::vec3(1, 0, 0);
    // 180 degrees about z after two thirds of the time.
    EXPECT_NEAR(right.x, -1.0f, 1e-4f);
    Frames(1);
    right = object->LocalRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, -1.0f, 1e-4f) << "270 degrees: +x turned to -y";
}

TEST_F(TweenTest, ShortestArcRotation) {
    const glm::quat target = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    tweens.Rotate(object, target, 0.25f).SetEase(Ease::Linear);
    Frames(1);
    glm::vec3 forward = object->Rotation() * glm::vec3(0, 0, 1);
    // Halfway through a 90 degree turn about y, +z has swung 45 degrees toward +x.
    EXPECT_NEAR(forward.x, std::sin(glm::radians(45.0f)), 1e-4f);
    Frames(1);
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_NEAR(glm::abs(glm::dot(object->Rotation(), target)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, GenericFloatTweenAndItsTarget) {
    float value = 0.0f;
    tweens.To([&value] { return value; }, [&value](float v) { value = v; }, 8.0f, 0.5f)
        .SetEase(Ease::Linear);
    // Same tween, but tied to an object. Each frame adds 8 * 0.125 / 0.5 = 2, so destroying the
    // object after one frame leaves this value at 2 while the untied one goes on to 8.
    float guarded = 0.0f;
    tweens
        .To([&guarded] { return guarded; }, [&guarded](float v) { guarded = v; }, 8.0f, 0.5f,
            object)
        .SetEase(Ease::Linear);
    Frames(1);
    world.Destroy(object);
    Frames(5);
    EXPECT_FLOAT_EQ(value, 8.0f);
    EXPECT_FLOAT_EQ(guarded, 2.0f);
}

// The callback changes the set of tweens while the system is in the middle of a pass: it kills
// everything, including the tween that is just completing, and then adds a new one, which must
// survive.
TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    TweenHandle second;
    tweens.LocalMoveAxis(object, 0, 1.0f, 0.125f).SetEase(Ease::Linear).OnComplete([&] {
        tweens.KillAll();
        second = tweens.LocalMoveAxis(object, 1, 1.0f, 0.25f).SetEase(Ease::Linear);
    });
    Frames(1);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, 0.0f)
        << "a tween made in a callback starts next pass";
    EXPECT_TRUE(second.IsActive());
    Frames(1);
    EXPECT_NEAR(object->LocalPosition().y, 0.5f, 1e-4f);
}

TEST_F(TweenTest, HandleOfAFinishedTweenIsHarmless) {
    TweenHandle handle = tweens.Scale(object, 2.0f, 0.125f);
    Frames(2);
    EXPECT_FALSE(handle.IsActive());
    // The tween ended after one frame. Restarting it or completing it again through the stale
    // handle must not happen, and a handle that never had a tween must accept the same calls.
    handle.SetEase(Ease::OutBack).SetLoops(3).Kill(true);
    TweenHandle empty;
    empty.SetDelay(1.0f).Kill();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FLOAT_EQ(object->LocalScale().x, 2.0f);
}

// One point on a curve: progress t from 0 to 1, and the eased share of the way expected there.
struct EaseCase {
    Ease ease;
    float t;
    float value;
};

TEST(EaseTest, CurvesHaveTheirShapes) {
    // For example, InOutQuad gives 2 * 0.25 * 0.25 = 0.125 at a quarter and mirrors it to 0.875 at
    // three quarters. Punch ends at 0 rather than 1, so it brings a value back to its start.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutBack, 0.0f, 0.0f},
        {Ease::OutBack, 1.0f, 1.0f},      {Ease::Punch, 0.0f, 0.0f},
        {Ease::Punch, 1.0f, 0.0f},        {Ease::Punch, 0.1f, 0.9f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f)
            << static_cast<int>(c.ease) << " at " << c.t;
    }
    // OutBack overshoots on its way, then settles.
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    // Punch swings back past the start before settling.
    float lowest = 0.0f;
    for (int i = 0; i <= 100; ++i) lowest = std::min(lowest, Evaluate(Ease::Punch, i / 100.0f));
    EXPECT_LT(lowest, -0.3f);
}

TEST_F(TweenTest, PunchEndsWhereItStarted) {
    object->SetLocalScale(glm::vec3(1.0f));
    tweens.Scale(object, 1.3f, 1.25f).SetEase(Ease::Punch);
    // One frame is a tenth of 1.25 s, where the punch curve is 0.9, so the scale is about 1 + 0.3
    // * 0.9 = 1.27. Nine more frames finish the tween.
    Frames(1);
    EXPECT_GT(object->LocalScale().x, 1.2f) << "it swings toward the end value first";
    Frames(9);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace engine
