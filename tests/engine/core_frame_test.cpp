/*
 * Checks how World::Step turns frame time into physics steps, clock readings and ordered hook
 * calls. StepLog and ClockProbe copy clock values from inside the hooks, and the step cases
 * compare them with frames worked out in integer arithmetic. The order tests let components, a
 * frame system, scene callbacks and routines write to a HookLog, then compare the whole list with
 * the expected sequence. Where a test clears the log after a first frame, start-up hooks stay out
 * of the comparison.
 */
#include <gtest/gtest.h>

#include "core_test_support.h"

namespace engine::coretest {
namespace {

class StepLog : public Component {
    ENGINE_COMPONENT(StepLog)
  public:
    std::vector<uint64_t> stepFrames;  // frame of each physics step
    std::vector<double> fixedTimes;

  protected:
    void OnPhysicsStep() override {
        stepFrames.push_back(GetWorld()->Clock().frameCount);
        fixedTimes.push_back(GetWorld()->Clock().fixedTime);
    }
};

// Step length and frame time as exact fractions; the expected frame of the k-th physics step is
// the first whose accumulated scaled time reaches k steps: ceil(k * step / (frame * scale)).
struct StepCase {
    const char* name;
    // Kept as integer ratios (0.02 is 2/100), so the expected frames carry no floating-point
    // rounding.
    int stepNum, stepDen;
    int frameNum, frameDen;
    int timeScale;
    int frames;
};

// The table covers steps shorter than, equal to and longer than a frame. With a 0.25 s step,
// quarter-second frames and scale 3, each frame owes three steps, 36 over the 12 frames.
const StepCase kStepCases[] = {
    {"Step002At60Scale1", 2, 100, 1, 60, 1, 120},
    {"Step002At60Scale3", 2, 100, 1, 60, 3, 120},
    {"Step002At60Scale0", 2, 100, 1, 60, 0, 120},
    {"Step025At60Scale1", 1, 4, 1, 60, 1, 120},
    {"Step025At60Scale3", 1, 4, 1, 60, 3, 120},
    {"Step025At60Scale0", 1, 4, 1, 60, 0, 120},
    {"Step025AtQuarterFramesScale1", 1, 4, 1, 4, 1, 12},
    {"Step025AtQuarterFramesScale3", 1, 4, 1, 4, 3, 12},
    {"Step025At30Scale3", 1, 4, 1, 30, 3, 60},
    {"Step002AtTenthFrames", 2, 100, 1, 10, 1, 30},
    {"Step002At50EqualsTheFrame", 2, 100, 1, 50, 1, 100},
    {"Step03AtTenthFrames", 3, 10, 1, 10, 1, 30},
};

std::vector<uint64_t> ExpectedStepFrames(const StepCase& c) {
    std::vector<uint64_t> frames;
    // Scale 0 never reaches a step, and it would make den 0 below.
    if (c.timeScale == 0) return frames;
    for (int64_t k = 1;; ++k) {
        int64_t num = k * c.stepNum * c.frameDen;
        int64_t den = static_cast<int64_t>(c.stepDen) * c.frameNum * c.timeScale;
        // Integer division rounded up. For Step002At60Scale1 num is 120 * k and den is 100: step 1
        // gives 219 / 100 = 2 and step 5 gives 699 / 100 = 6, so they fall on frames 2 and 6.
        int64_t frame = (num + den - 1) / den;
        if (frame > c.frames) return frames;
        frames.push_back(static_cast<uint64_t>(frame));
    }
}

class PhysicsStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStepTest, StepsFallOnTheFramesThatReachThem) {
    const StepCase& c = GetParam();
    World world;
    float step = static_cast<float>(c.stepNum) / static_cast<float>(c.stepDen);
    world.SetFixedStep(step);
    world.SetTimeScale(static_cast<float>(c.timeScale));
    auto* log = world.CreateObject("o")->AddComponent<StepLog>();
    world.RunFrames(c.frames, static_cast<float>(c.frameNum) / static_cast<float>(c.frameDen));
    EXPECT_EQ(log->stepFrames, ExpectedStepFrames(c));
    for (size_t i = 0; i < log->fixedTimes.size(); ++i) {
        // The fixedTime seen in a step already includes that step, so the first entry is one step
        // length, not 0.
        EXPECT_NEAR(log->fixedTimes[i], (i + 1) * static_cast<double>(step), 1e-5) << i;
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ClockProbe : public Component {
    ENGINE_COMPONENT(ClockProbe)
  public:
    std::vector<FrameClock> seen;

  protected:
    void OnFrame() override { seen.push_back(GetWorld()->Clock()); }
};

TEST(FrameClockTest, GameTimeFollowsTheScaleRealTimeDoesNot) {
    World world;
    auto* probe = world.CreateObject("o")->AddComponent<ClockProbe>();
    world.RunFrames(30, kFrame);
    world.SetTimeScale(0.0f);
    world.RunFrames(30, kFrame);
    world.SetTimeScale(3.0f);
    world.RunFrames(30, kFrame);

    const FrameClock& clock = world.Clock();
    EXPECT_EQ(clock.frameCount, 90u);
    EXPECT_NEAR(clock.realTime, 1.5, 1e-5);
    EXPECT_NEAR(clock.gameTime, 0.5 + 0.0 + 1.5, 1e-5);
    ASSERT_EQ(probe->seen.size(), 90u);
    for (size_t i = 0; i < probe->seen.size(); ++i) {
        const FrameClock& frame = probe->seen[i];
        // The scale in force for each block of 30 frames; a change made between frames applies
        // from the next frame on.
        float scale = i < 30 ? 1.0f : (i < 60 ? 0.0f : 3.0f);
        EXPECT_EQ(frame.frameCount, i + 1);
        EXPECT_NEAR(frame.deltaTime, kFrame * scale, 1e-6) << i;
        EXPECT_NEAR(frame.realDeltaTime, kFrame, 1e-6) << i;
    }
    // Index 44 is frame 45, halfway through the stretch at scale 0: game time rests at 30 frames'
    // worth while real time has counted 45.
    EXPECT_NEAR(probe->seen[44].gameTime, 0.5, 1e-5) << "game time stands still at scale 0";
    EXPECT_NEAR(probe->seen[44].realTime, 45 * kFrame, 1e-5);
}

TEST(FrameClockTest, NegativeTimeScaleIsTakenAsZero) {
    World world;
    world.SetTimeScale(-2.0f);
    world.RunFrames(10, kFrame);
    EXPECT_EQ(world.Clock().gameTime, 0.0);
    EXPECT_GT(world.Clock().realTime, 0.0);
}

// ---- the order of one frame ---------------------------------------------------------------

class PhaseLog : public FrameSystem {
  public:
    explicit PhaseLog(HookLog* log) : log_(log) {}
    void OnInputPhase(World&) override { log_->Add("input"); }
    void OnTweenPhase(World&) override { log_->Add("tweens"); }
    void OnRenderPhase(World&) override { log_->Add("render"); }
    void OnSceneLoaded(World&, const std::string& scene) override {
        log_->Add("system sees " + scene);
    }

  private:
    HookLog* log_;
};

Routine LogEachFrame(HookLog* log) {
    while (true) {
        co_await NextFrame{};
        log->Add("routine");
    }
}

TEST(FrameOrderTest, PhasesRunInTheirOrder) {
    // The log is declared before the world and so outlives it, which the pointers and references
    // held by the hooks need.
    HookLog log;
    World world;
    world.SetFixedStep(0.25f);
    world.AddSystem(std::make_unique<PhaseLog>(&log));
    world.RegisterScene("S", [&log](World&) { log.Add("build S"); });
    world.SceneLoaded().Subscribe([&log](const std::string& s) { log.Add("loaded " + s); });
    SceneObject* keeper = world.CreateObject("keeper");
    // Marked persistent so that keeper and its components stay through the scene load; the
    // expected list has no a:TornDown.
    world.MarkPersistent(keeper);
    AddRecorder(keeper, log, "a");
    // Disabled, so whether a destroyed component still runs in its last frame does not matter.
    Recorder* doomed = AddRecorder(keeper, log, "d", false);
    keeper->AddComponent<Host>()->StartRoutine(LogEachFrame(&log));
    world.Step(0.25f);
    log.Clear();

    // Both requests are made between frames yet carried out late in the next one, after the
    // tweens: teardown first, then the scene build.
    world.Destroy(doomed);
    world.LoadScene("S");
    world.Step(0.25f);
    std::vector<std::string> expected = {"a:Physics",     "input",      "a:Frame", "routine",
                                         "tweens",        "d:TornDown", "build S", "loaded S",
                                         "system sees S", "render"};
    EXPECT_EQ(log.Entries(), expected);
}

TEST(FrameOrderTest, ComponentAddedInAPhysicsStepStartsAtTheNextStep) {
    HookLog log;
    World world;
    world.SetFixedStep(0.125f);  // two steps in a frame of 0.25 s
    Recorder* a = AddRecorder(world.CreateObject("o"), log, "a");
    world.Step(0.25f);
    a->reactions["Physics"] = [&log](Recorder& self) {
        self.reactions.erase("Physics");
        AddRecorder(self.Owner(), log, "b");
    };
    log.Clear();
    // This frame runs two steps. The new component is created and activated inside the first,
    // started before the second, and takes part in the second and in the frame hooks.
    world.Step(0.25f);
    std::vector<std::string> expected = {"a:Physics", "b:Created", "b:Activated", "b:Started",
                                         "a:Physics", "b:Physics", "a:Frame",     "b:Frame"};
    EXPECT_EQ(log.Entries(), expected);
}

TEST(FrameOrderTest, ComponentAddedByARoutineGetsItsFirstFrameNextFrame) {
    HookLog log;
    World world;
    world.SetFixedStep(100.0f);
    Host* host = world.CreateObject("o")->AddComponent<Host>();
    world.Step(kFrame);
    struct Adder {
        // Takes its inputs as parameters, which a coroutine copies into its own frame. Captures of
        // a lambda would be gone once the lambda object was.
        static Routine Run(SceneObject* owner, HookLog* log) {
            co_await NextFrame{};
            log->Note("routine adds b");
            AddRecorder(owner, *log, "b");
        }
    };
    host->StartRoutine(Adder::Run(host->Owner(), &log));
    world.Step(kFrame);
    log.Note("next frame");
    world.Step(kFrame);
    // Routines run after the frame hooks, so b gets only Created and Activated in the frame that
    // adds it.
    std::vector<std::string> expected = {"| routine adds b", "b:Created", "b:Activated",
                                         "| next frame",     "b:Started", "b:Frame"};
    EXPECT_EQ(log.Entries(), expected);
}

}  // namespace
}  // namespace engine::coretest
