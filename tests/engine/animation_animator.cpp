/*
 * Tests the Animator component, which picks one state out of a base state (idle or move, chosen by
 * speed), one-shot clips started by triggers, and states held by bools. Parameter changes take
 * effect at once, while clip time moves only when the world steps, scaled by the game's time
 * scale. Most tests replace a placeholder's clip, step one frame, set a parameter, then run a
 * known stretch of game time and check state, time or visual. The free Animator functions are
 * covered too, as are copies made from templates and clips loaded from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Clip lengths and waits in these tests are mostly whole multiples of this step, so a clip's end
// falls on a known frame: 0.2 s is four frames, 0.35 s is seven.
constexpr float kFrame = 0.05f;

// Sets only these three fields; tint, flash, fade and pulse keep their defaults unless a test sets
// them on the result.
AnimationClip Clip(std::string name, float length, bool loop = false) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.loop = loop;
    return clip;
}

// Gives each test a new world with one unit that has an Animator. Both pointers come from the
// world and are not deleted here.
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        unit_ = world_.CreateObject("Creep");
        animator_ = unit_->AddComponent<Animator>();
    }

    // Steps until `seconds` of game time have passed at the current time scale.
    void RunGameSeconds(float seconds) {
        const float scale = world_.TimeScale();
        // One frame brings kFrame times the scale of game time, so 0.3 s at scale 1 takes six
        // frames. Rounding to the nearest whole number keeps a small float error from dropping a
        // frame. The scale must not be 0, as it is a divisor; the test for a stopped game calls
        // RunFrames itself.
        const int frames = static_cast<int>(std::lround(seconds / (kFrame * scale)));
        world_.RunFrames(frames, kFrame);
    }

    World world_;
    SceneObject* unit_ = nullptr;
    Animator* animator_ = nullptr;
};

// Ties a trigger's name to the placeholder whose clip it plays, with a clip length in whole
// frames.
struct TriggerCase {
    const char* trigger;
    const char* placeholder;
    float length;
};

class AnimatorTriggerTest : public AnimatorTest,
                            public ::testing::WithParamInterface<TriggerCase> {};

// Checks the end of a clip to the frame. With 0.2 s, three frames leave the one-shot playing and
// the fourth returns it to idle. CurrentState keeps reporting the placeholder's name, while the
// clip played is the replacement. The second run sets a speed first, so the same trigger must end
// in the move state: the base state is chosen from the current speed, not remembered from before
// the trigger.
TEST_P(AnimatorTriggerTest, PlaysItsClipOnceThenReturnsToTheBaseState) {
    const TriggerCase& c = GetParam();
    ASSERT_TRUE(
        animator_->ReplaceClip(c.placeholder, Clip("Unit_" + std::string(c.trigger), c.length)));
    world_.Step(kFrame);
    ASSERT_EQ(animator_->CurrentState(), animation::kIdle);

    ASSERT_TRUE(animator_->SetTrigger(c.trigger));
    EXPECT_EQ(animator_->CurrentState(), c.placeholder);
    EXPECT_EQ(animator_->CurrentClip().name, "Unit_" + std::string(c.trigger));
    EXPECT_TRUE(animator_->IsPlayingOneShot());

    RunGameSeconds(c.length - kFrame);
    EXPECT_EQ(animator_->CurrentState(), c.placeholder) << "still one frame to go";
    world_.Step(kFrame);
    EXPECT_EQ(animator_->CurrentState(), animation::kIdle);
    EXPECT_FALSE(animator_->IsPlayingOneShot());

    // Moving units return to their walk.
    animator_->SetFloat(animation::kSpeedParameter, 0.02f);
    animator_->SetTrigger(c.trigger);
    RunGameSeconds(c.length);
    EXPECT_EQ(animator_->CurrentState(), animation::kMove);
}

INSTANTIATE_TEST_SUITE_P(Triggers, AnimatorTriggerTest,
                         ::testing::Values(TriggerCase{"Hit", "DummyHit", 0.2f},
                                           TriggerCase{"Attack", "DummyAttack", 0.5f},
                                           TriggerCase{"Spawn", "DummySpawn", 1.0f},
                                           TriggerCase{"Construct", "DummyConstruct", 0.35f},
                                           TriggerCase{"Deconstruct", "DummyDeconstruct", 0.6f}));

TEST_F(AnimatorTest, OneShotsRunOnGameTimeAndStandStillAtTimeScaleZero) {
    animator_->ReplaceClip(animation::kHit, Clip("Hit", 0.3f));
    world_.Step(kFrame);
    animator_->SetTrigger(animation::kHitTrigger);

    world_.SetTimeScale(0.0f);
    world_.RunFrames(200, kFrame);
    EXPECT_EQ(animator_->CurrentState(), animation::kHit);
    EXPECT_EQ(animator_->StateTime(), 0.0f);

    // Three times as fast at time scale 3: 0.3 s of game time in two frames.
    world_.SetTimeScale(3.0f);
    world_.Step(kFrame);
    EXPECT_EQ(animator_->CurrentState(), animation::kHit);
    world_.Step(kFrame);
    EXPECT_EQ(animator_->CurrentState(), animation::kIdle);
}

// A trigger during its own clip sets the time back to 0. After 0.2 s, a restart and another 0.2 s,
// the clip is only 0.2 s into its 0.3 s; the last 0.1 s ends it.
TEST_F(AnimatorTest, TriggerAgainRestartsTheClip) {
    animator_->ReplaceClip(animation::kHit, Clip("Hit", 0.3f));
    world_.Step(kFrame);
    animator_->SetTrigger(animation::kHitTrigger);
    RunGameSeconds(0.2f);
    animator_->SetTrigger(animation::kHitTrigger);
    EXPECT_EQ(animator_->StateTime(), 0.0f);
    RunGameSeconds(0.2f);
    EXPECT_EQ(animator_->CurrentState(), animation::kHit) << "0.4 s after the first hit";
    RunGameSeconds(0.1f);
    EXPECT_EQ(animator_->CurrentState(), animation::kIdle);
}

TEST_F(AnimatorTest, ReplacedClipLengthsAreWhatGetClipLengthReports) {
    // Each placeholder gets a different length, from 0.25 s to 2.25 s in steps of 0.25, so a clip
    // stored under the wrong one would show. A length can be asked for by the placeholder or by
    // the name of the clip that replaced it.
    const std::vector<std::string> placeholders = {
        "DummyIdle",  "DummyHit",         "DummyAttack",    "DummyDestroyed",  "DummyMove",
        "DummySpawn", "DummyDestination", "DummyConstruct", "DummyDeconstruct"};
    for (const std::string& placeholder : placeholders) {
        EXPECT_EQ(animator_->GetClipLength(placeholder), 0.0f) << "empty until replaced";
    }
    for (size_t i = 0; i < placeholders.size(); ++i) {
        ASSERT_TRUE(animator_->ReplaceClip(placeholders[i],
                                           Clip("Tower_" + placeholders[i], 0.25f * (i + 1))));
    }
    for (size_t i = 0; i < placeholders.size(); ++i) {
        SCOPED_TRACE(placeholders[i]);
        EXPECT_FLOAT_EQ(animator_->GetClipLength(placeholders[i]), 0.25f * (i + 1));
        EXPECT_FLOAT_EQ(animator_->GetClipLength("Tower_" + placeholders[i]), 0.25f * (i + 1));
        EXPECT_FLOAT_EQ(AnimatorClipLength(unit_, placeholders[i]), 0.25f * (i + 1));
    }
    EXPECT_EQ(animator_->GetClipLength("DummyJump"), 0.0f);
    // A placeholder that does not exist is refused, and its clip is not kept under its own name
    // either, so asking for "Jump" still gives 0.
    EXPECT_FALSE(animator_->ReplaceClip("DummyJump", Clip("Jump", 1.0f)));
    EXPECT_EQ(animator_->GetClipLength("Jump"), 0.0f);
}

// Copies start with the template's clips but own them separately: replacing the clip on one
// changes its length to 2 s, while the other copy and the template stay at 1 s.
TEST_F(AnimatorTest, ReplacingClipsOnOneCopyLeavesTheTemplateAndOtherCopiesAlone) {
    TemplateStore store;
    auto design = std::make_unique<SceneObject>("CreepTemplate");
    design->AddComponent<Animator>()->ReplaceClip(animation::kDestroyed, Clip("Die", 1.0f));
    SceneObject* original = store.Add(std::move(design));
    SceneObject* a = world_.Instantiate(*original);
    SceneObject* b = world_.Instantiate(*original);
    ASSERT_TRUE(AnimatorReplaceClip(a, animation::kDestroyed, Clip("Explode", 2.0f)));
    EXPECT_FLOAT_EQ(AnimatorClipLength(a, animation::kDestroyed), 2.0f);
    EXPECT_FLOAT_EQ(AnimatorClipLength(b, animation::kDestroyed), 1.0f);
    EXPECT_FLOAT_EQ(AnimatorClipLength(original, animation::kDestroyed), 1.0f);
}

// A held state lasts as long as its bool, not as long as its clip. The 0.5 s clip fades to alpha 0
// and keeps that look for the rest of the 3 s, while the state time runs on past the clip's
// length.
TEST_F(AnimatorTest, DestroyedHoldsItsClipUntilCleared) {
    AnimationClip die = Clip("Die", 0.5f);
    die.fadeTo = 0.0f;
    animator_->ReplaceClip(animation::kDestroyed, die);
    animator_->ReplaceClip(animation::kHit, Clip("Hit", 0.2f));
    world_.Step(kFrame);

    ASSERT_TRUE(animator_->SetBool(animation::kDestroyedParameter, true));
    EXPECT_TRUE(animator_->GetBool(animation::kDestroyedParameter));
    EXPECT_EQ(animator_->CurrentState(), animation::kDestroyed);
    RunGameSeconds(3.0f);
    EXPECT_EQ(animator_->CurrentState(), animation::kDestroyed) << "held past its length";
    EXPECT_FLOAT_EQ(animator_->CurrentVisual().alpha, 0.0f) << "and holds its last look";

    // The result only says that the trigger's name is known; it is true even though the held state
    // keeps the hit from playing.
    EXPECT_TRUE(animator_->SetTrigger(animation::kHitTrigger));
    EXPECT_EQ(animator_->CurrentState(), animation::kDestroyed) << "a dead unit does not flinch";
    animator_->SetFloat(animation::kSpeedParameter, 1.0f);
    EXPECT_EQ(animator_->CurrentState(), animation::kDestroyed);

    animator_->SetBool(animation::kDestroyedParameter, true);
    EXPECT_GT(animator_->StateTime(), 2.9f) << "setting it again does not restart the clip";

    // The speed set while destroyed was stored without any visible effect. Clearing the bool now
    // leads to move and not idle, and the alpha returns to 1.
    animator_->SetBool(animation::kDestroyedParameter, false);
    EXPECT_EQ(animator_->CurrentState(), animation::kMove);
    EXPECT_FLOAT_EQ(animator_->CurrentVisual().alpha, 1.0f);
}

// Fixes the order of precedence: destroyed, then destination, then one-shots, then the base state.
// A held state ends a running one-shot for good, so when both bools are cleared the unit is idle,
// although the 1 s attack never reached its end.
TEST_F(AnimatorTest, HeldStatesOverrideOneShotsAndDestroyedComesFirst) {
    animator_->ReplaceClip(animation::kAttack, Clip("Attack", 1.0f));
    world_.Step(kFrame);
    animator_->SetTrigger(animation::kAttackTrigger);
    animator_->SetBool(animation::kDestinationParameter, true);
    EXPECT_EQ(animator_->CurrentState(), animation::kDestination);
    EXPECT_FALSE(animator_->IsPlayingOneShot());
    animator_->SetBool(animation::kDestroyedParameter, true);
    EXPECT_EQ(animator_->CurrentState(), animation::kDestroyed);
    animator_->SetBool(animation::kDestroyedParameter, false);
    EXPECT_EQ(animator_->CurrentState(), animation::kDestination);
    animator_->SetBool(animation::kDestinationParameter, false);
    EXPECT_EQ(animator_->CurrentState(), animation::kIdle) << "the cut-off attack does not resume";
}

TEST_F(AnimatorTest, SpeedChoosesBetweenIdleAndMoveWithoutRestartingEither) {
    animator_->ReplaceClip(animation::kMove, Clip("Walk", 0.8f, true));
    world_.Step(kFrame);
    struct Case {
        float speed;
        std::string_view state;
    };
    // The border between idle and move lies above 0.00001 and below 0.02, so a tiny leftover speed
    // does not make a unit walk, and neither does a negative one. GetFloat still returns the exact
    // value that was set.
    const Case cases[] = {{0.02f, animation::kMove},
                          {0.0f, animation::kIdle},
                          {0.5f, animation::kMove},
                          {-1.0f, animation::kIdle},
                          {0.00001f, animation::kIdle}};
    for (const Case& c : cases) {
        animator_->SetFloat(animation::kSpeedParameter, c.speed);
        EXPECT_EQ(animator_->CurrentState(), c.state) << c.speed;
        EXPECT_EQ(animator_->GetFloat(animation::kSpeedParameter), c.speed);
    }
    animator_->SetFloat(animation::kSpeedParameter, 0.3f);
    RunGameSeconds(0.3f);
    // A new speed that keeps the unit in move must not reset the clip, or the walk would jump back
    // to its start at each change of speed. The state time therefore still reads about 0.3 s.
    animator_->SetFloat(animation::kSpeedParameter, 0.4f);
    EXPECT_NEAR(animator_->StateTime(), 0.3f, 1e-4f);
    RunGameSeconds(2.0f);
    EXPECT_EQ(animator_->CurrentState(), animation::kMove) << "a looping base state keeps going";
}

// Twenty frames while switched off add nothing to the 0.1 s already played. The 0.2 s left then
// run as usual, so the 0.3 s clip ends on time once the animator is on again.
TEST_F(AnimatorTest, SwitchedOffItFreezesAndGoesOnWhenSwitchedOn) {
    animator_->ReplaceClip(animation::kHit, Clip("Hit", 0.3f));
    world_.Step(kFrame);
    animator_->SetTrigger(animation::kHitTrigger);
    RunGameSeconds(0.1f);
    AnimatorSetEnabled(unit_, false);
    const float frozen = animator_->StateTime();
    world_.RunFrames(20, kFrame);
    EXPECT_EQ(animator_->StateTime(), frozen);
    EXPECT_EQ(animator_->CurrentState(), animation::kHit);
    AnimatorSetEnabled(unit_, true);
    RunGameSeconds(0.2f);
    EXPECT_EQ(animator_->CurrentState(), animation::kIdle);
}

// The setters return false for a name they do not know, and GetBool gives false. "speed" in lower
// case is such a name, so its 3.0 must not end up in the real speed parameter, which still reads
// 0.
TEST_F(AnimatorTest, UnknownNamesAreRefusedAndChangeNothing) {
    animator_->ReplaceClip(animation::kHit, Clip("Hit", 0.3f));
    world_.Step(kFrame);
    EXPECT_FALSE(animator_->SetTrigger("Jump"));
    EXPECT_FALSE(animator_->SetTrigger("hit")) << "names are case-sensitive";
    EXPECT_FALSE(animator_->SetBool("Dead", true));
    EXPECT_FALSE(animator_->SetFloat("speed", 3.0f));
    EXPECT_FALSE(animator_->GetBool("Dead"));
    EXPECT_EQ(animator_->CurrentState(), animation::kIdle);
    EXPECT_EQ(animator_->GetFloat(animation::kSpeedParameter), 0.0f);
}

TEST_F(AnimatorTest, CurrentVisualFollowsTheClipPlaying) {
    AnimationClip hit = Clip("Hit", 0.4f);
    hit.scalePulse = 0.5f;
    hit.flash = 1.0f;
    hit.tint = glm::vec4(1.0f, 0.2f, 0.2f, 1.0f);
    hit.fadeTo = 0.5f;
    animator_->ReplaceClip(animation::kHit, hit);
    world_.Step(kFrame);
    EXPECT_EQ(animator_->CurrentVisual(), AnimationVisual{});

    animator_->SetTrigger(animation::kHitTrigger);
    AnimationVisual start = animator_->CurrentVisual();
    EXPECT_FLOAT_EQ(start.scale, 1.0f);
    EXPECT_FLOAT_EQ(start.flash, 1.0f);
    RunGameSeconds(0.2f);
    // Halfway through the 0.4 s clip the pulse is at its peak, 1 + 0.5 = 1.5. The flash has
    // dropped from 1 to 0.5, and alpha is midway between 1 and the fadeTo of 0.5, at 0.75. The
    // tint applies in full and is not blended over time.
    AnimationVisual middle = AnimatorVisual(unit_);
    EXPECT_NEAR(middle.scale, 1.5f, 1e-4f);
    EXPECT_NEAR(middle.flash, 0.5f, 1e-4f);
    EXPECT_NEAR(middle.alpha, 0.75f, 1e-4f);
    EXPECT_EQ(middle.tint, hit.tint);
    RunGameSeconds(0.2f);
    EXPECT_EQ(AnimatorVisual(unit_), AnimationVisual{}) << "back to the plain idle look";
}

TEST_F(AnimatorTest, AUnitWithoutAnAnimatorIgnoresEveryCall) {
    SceneObject* plain = world_.CreateObject("PlainTower");
    // Both a unit without the component and a null pointer go through the same checks. The casts
    // give the list a single element type, which the range loop needs in order to deduce it.
    for (const SceneObject* object :
         {static_cast<const SceneObject*>(plain), static_cast<const SceneObject*>(nullptr)}) {
        EXPECT_EQ(FindAnimator(object), nullptr);
        EXPECT_FALSE(AnimatorTrigger(object, animation::kHitTrigger));
        EXPECT_FALSE(AnimatorSetBool(object, animation::kDestroyedParameter, true));
        EXPECT_FALSE(AnimatorSetFloat(object, animation::kSpeedParameter, 1.0f));
        EXPECT_FALSE(AnimatorReplaceClip(object, animation::kHit, Clip("Hit", 1.0f)));
        EXPECT_EQ(AnimatorClipLength(object, animation::kHit), 0.0f);
        AnimatorSetEnabled(object, false);
        EXPECT_EQ(AnimatorVisual(object), AnimationVisual{});
    }
    // The same calls do reach a unit that has one.
    animator_->ReplaceClip(animation::kHit, Clip("Hit", 1.0f));
    EXPECT_TRUE(AnimatorTrigger(unit_, animation::kHitTrigger));
    EXPECT_EQ(animator_->CurrentState(), animation::kHit);
    EXPECT_TRUE(AnimatorSetBool(unit_, animation::kDestroyedParameter, true));
    EXPECT_EQ(animator_->CurrentState(), animation::kDestroyed);
}

// Each field is named after the placeholder whose clip it describes. Placeholders the template
// leaves out keep their built-in clips, so idle still loops and move still carries its own name.
TEST_F(AnimatorTest, ClipsLoadFromTemplateFieldsByPlaceholder) {
    ComponentRegistry registry;
    RegisterAnimationComponents(registry);
    TemplateStore store;
    nlohmann::json doc = nlohmann::json::parse(R"({"templates": [{"name": "Drone",
        "components": [{"type": "Animator", "fields": {
            "DummyHit": {"name": "Spark", "length": 0.4, "flash": 0.8,
                         "tint": [1, 0.5, 0.5, 1]},
            "DummyDestroyed": {"name": "Crash", "length": 1.5, "fadeTo": 0},
            "moveThreshold": 0.1}}]}]})");
    store.LoadDocuments({{"templates/drone.json", &doc}}, registry);
    SceneObject* drone = world_.Instantiate(*store.Find("Drone"));
    Animator* animator = FindAnimator(drone);
    ASSERT_NE(animator, nullptr);
    EXPECT_FLOAT_EQ(animator->GetClipLength("Spark"), 0.4f);
    EXPECT_FLOAT_EQ(animator->GetClipLength(animation::kDestroyed), 1.5f);
    EXPECT_FLOAT_EQ(animator->FindClip(animation::kHit)->flash, 0.8f);
    EXPECT_EQ(animator->FindClip(animation::kHit)->tint, glm::vec4(1.0f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(animator->FindClip(animation::kIdle)->loop) << "unlisted placeholders stay";
    EXPECT_EQ(animator->FindClip(animation::kMove)->name, animation::kMove);
    // 0.05 would count as moving under the default threshold, where 0.02 is already enough, so
    // staying idle shows that the loaded value of 0.1 is in use.
    animator->SetFloat(animation::kSpeedParameter, 0.05f);
    EXPECT_EQ(animator->CurrentState(), animation::kIdle) << "below the loaded threshold";
}

}  // namespace
}  // namespace engine
