/*
 * These tests drive a small World by hand, one Step at a time, and check when routines (C++20
 * coroutines started on a component) resume, end, fail and are freed. The coroutine bodies defined
 * between the tests leave evidence behind: trace entries stamped with a frame number, counters, or
 * a Sentinel that counts the destruction of the coroutine frame. A test starts such a body through
 * a component, steps the world and compares the evidence with exact frame numbers. Parameterized
 * suites repeat one scenario over tables of timings, ways of ending and wait kinds. Bodies receive
 * raw pointers, so whatever they point to must outlive the routine's last access.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core_test_support.h"

namespace engine::coretest {
namespace {

using Trace = std::vector<std::string>;

// Notes an entry with the frame it happened on: "name@frame".
void Note(Trace* trace, const World* world, const std::string& entry) {
    trace->push_back(entry + "@" + std::to_string(world->Clock().frameCount));
}

// Needs one frame to finish and then runs off its end, so tests use it where a routine has to
// complete by itself.
Routine TwoSteps(Trace* trace, const World* world) {
    Note(trace, world, "first");
    co_await NextFrame{};
    Note(trace, world, "second");
}

// Has no exit of its own: it ends only when something destroys its coroutine frame. That
// destruction runs the Sentinel's destructor, so the second counter tells a freed routine from one
// that is merely no longer resumed.
Routine CountFrames(int* count, int* destroyed) {
    Sentinel sentinel(destroyed);
    while (true) {
        co_await NextFrame{};
        ++*count;
    }
}

class RoutineTest : public ::testing::Test {
  protected:
    RoutineTest() {
        // A step of 100 s is longer than the game time that any test on this fixture simulates (at
        // most 150 frames of 1/60 s), which keeps physics out of tests about frames and timers.
        world.SetFixedStep(100.0f);
        owner = world.CreateObject("owner");
        host = owner->AddComponent<Host>();
    }
    // Declared before the world: routines still running when it goes write to them.
    HookLog log;
    Trace trace;
    int count = 0;
    int destroyed = 0;
    // A second pair of counters, for tests that watch a bystander routine next to the one being
    // stopped or failing.
    int other = 0;
    int otherDestroyed = 0;
    World world;
    SceneObject* owner = nullptr;
    Host* host = nullptr;
};

TEST_F(RoutineTest, StartRunsSynchronouslyToTheFirstWait) {
    RoutineHandle handle = host->StartRoutine(TwoSteps(&trace, &world));
    // No Step has run yet, so the entry can only come from inside StartRoutine, and the frame
    // count is still 0.
    EXPECT_EQ(trace, Trace{"first@0"});
    EXPECT_TRUE(world.Routines().IsRunning(handle));
    world.Step(kFrame);
    EXPECT_EQ(trace, (Trace{"first@0", "second@1"}));
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, NextFrameFromOnFrameResumesOnTheFollowingFrame) {
    Recorder* starter = AddRecorder(world.CreateObject("starter"), log, "s");
    // This frame passes before the reaction is installed, so the reaction first fires on frame 2.
    world.Step(kFrame);
    starter->reactions["Frame"] = [&](Recorder& self) {
        // Removing the reaction limits it to one start; otherwise each later frame would start
        // another routine and add entries to the trace.
        self.reactions.erase("Frame");
        self.StartRoutine(TwoSteps(&trace, &world));
    };
    world.Step(kFrame);
    EXPECT_EQ(trace, Trace{"first@2"}) << "routines resume after OnFrame: not in the same frame";
    world.Step(kFrame);
    EXPECT_EQ(trace, (Trace{"first@2", "second@3"}));
}

TEST_F(RoutineTest, LoopOnNextFrameResumesOncePerFrame) {
    host->StartRoutine(CountFrames(&count, &destroyed));
    world.RunFrames(5, kFrame);
    EXPECT_EQ(count, 5);
}

// ---- timed waits --------------------------------------------------------------------------

enum class TimeKind { Game, Real };

// Writes its result only after the wait is over, so the caller's variable keeps its initial value
// for as long as the routine is waiting.
Routine WaitThenRecord(TimeKind kind, float seconds, const World* world, uint64_t* endedOn) {
    if (kind == TimeKind::Game) {
        co_await WaitSeconds{seconds};
    } else {
        co_await WaitRealSeconds{seconds};
    }
    *endedOn = world->Clock().frameCount;
}

// Each expected frame is the first at which the elapsed time (frames x frame time, scaled for
// game time) reaches the wait, counted in exact decimals: float rounding must not push it one
// frame later.
struct WaitCase {
    const char* name;
    TimeKind kind;
    float seconds;
    float frameTime;
    float timeScale;
    // Frames run before the routine starts. They count towards expectedFrame but not towards the
    // wait, which is measured from the start of the routine.
    int startAfterFrames;
    uint64_t expectedFrame;
};

// The expected frame is startAfterFrames + seconds / (frameTime x timeScale), with the scale left
// out for real time. At scale 3 a 1/60 s frame is worth 0.05 s of game time, so one second takes
// 20 frames; 2.2 s in frames of 0.1 s takes 22, and starting after 3 frames makes that 25. A wait
// of zero still costs one frame: started after frame 4, it ends on 5.
const WaitCase kWaitCases[] = {
    {"GameOneSecondAt60", TimeKind::Game, 1.0f, 1.0f / 60.0f, 1.0f, 0, 60},
    {"RealOneSecondAt60", TimeKind::Real, 1.0f, 1.0f / 60.0f, 1.0f, 0, 60},
    {"GameOneSecondAt60Started7FramesIn", TimeKind::Game, 1.0f, 1.0f / 60.0f, 1.0f, 7, 67},
    {"GameOneSecondAtScale3", TimeKind::Game, 1.0f, 1.0f / 60.0f, 3.0f, 0, 20},
    {"RealOneSecondAtScale3", TimeKind::Real, 1.0f, 1.0f / 60.0f, 3.0f, 0, 60},
    {"GameHalfSecondAtHalfScale", TimeKind::Game, 0.5f, 1.0f / 60.0f, 0.5f, 0, 60},
    {"GameQuarterAt60", TimeKind::Game, 0.25f, 1.0f / 60.0f, 1.0f, 0, 15},
    {"GameTenthsAddUp", TimeKind::Game, 0.3f, 0.1f, 1.0f, 0, 3},
    {"RealTenthsAddUp", TimeKind::Real, 0.3f, 0.1f, 1.0f, 0, 3},
    {"GameSevenTenths", TimeKind::Game, 0.7f, 0.1f, 1.0f, 0, 7},
    {"GameTenthsStartedLate", TimeKind::Game, 2.2f, 0.1f, 1.0f, 3, 25},
    {"RealTenthsStartedLate", TimeKind::Real, 2.2f, 0.1f, 1.0f, 3, 25},
    {"GameExactlyOneFrame", TimeKind::Game, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f, 0, 1},
    {"GameZeroWaitsForTheNextFrame", TimeKind::Game, 0.0f, 1.0f / 60.0f, 1.0f, 0, 1},
    {"RealZeroWaitsForTheNextFrame", TimeKind::Real, 0.0f, 1.0f / 60.0f, 1.0f, 4, 5},
};

class WaitTimingTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTimingTest, EndsOnTheFirstFrameAtWhichTheTimeHasPassed) {
    const WaitCase& c = GetParam();
    World world;
    world.SetTimeScale(c.timeScale);
    Host* host = world.CreateObject("owner")->AddComponent<Host>();
    world.RunFrames(c.startAfterFrames, c.frameTime);
    uint64_t endedOn = 0;
    host->StartRoutine(WaitThenRecord(c.kind, c.seconds, &world, &endedOn));
    // Zero doubles as "not ended yet", which works because even a zero wait cannot end before
    // frame 1. The limit of 1000 frames turns a wait that never ends into a failed comparison
    // instead of a hang.
    for (int i = 0; i < 1000 && endedOn == 0; ++i) world.Step(c.frameTime);
    EXPECT_EQ(endedOn, c.expectedFrame);
}

// The generator turns each case's name into part of the test name, so names must be unique within
// the table and use only characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, WaitTimingTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// During the first 120 frames game time stands still while real time reaches 0.5 s on frame 30.
// Once the scale is back at 1, the game wait still needs its full 30 frames, which gives 120 + 30
// = 150. Frames spent at scale zero must add nothing to it.
TEST_F(RoutineTest, GameWaitHoldsAtTimeScaleZeroWhileRealWaitRuns) {
    uint64_t gameEnded = 0;
    uint64_t realEnded = 0;
    world.SetTimeScale(0.0f);
    host->StartRoutine(WaitThenRecord(TimeKind::Game, 0.5f, &world, &gameEnded));
    host->StartRoutine(WaitThenRecord(TimeKind::Real, 0.5f, &world, &realEnded));
    world.RunFrames(120, kFrame);
    EXPECT_EQ(realEnded, 30u);
    EXPECT_EQ(gameEnded, 0u);
    world.SetTimeScale(1.0f);
    world.RunFrames(30, kFrame);
    EXPECT_EQ(gameEnded, 150u);
}

// ---- condition and physics waits ---------------------------------------------------------

Routine WaitForCondition(std::function<bool()> condition, uint64_t* endedOn, const World* world) {
    // The condition is a by-value parameter and so lives in the coroutine frame. The caller's
    // temporary is gone long before the later polls.
    co_await WaitUntil{std::move(condition)};
    *endedOn = world->Clock().frameCount;
}

TEST_F(RoutineTest, WaitUntilIsPolledOncePerFrame) {
    int polls = 0;
    bool open = false;
    uint64_t endedOn = 0;
    host->StartRoutine(WaitForCondition(
        [&] {
            ++polls;
            return open;
        },
        &endedOn, &world));
    // The condition is also examined when the wait begins, as the next test relies on. Taking the
    // count here leaves only the polls made by frames: four while it is closed and a fifth on the
    // frame that finds it open.
    int pollsAtStart = polls;
    world.RunFrames(4, kFrame);
    EXPECT_EQ(polls - pollsAtStart, 4);
    EXPECT_EQ(endedOn, 0u);
    open = true;
    world.Step(kFrame);
    EXPECT_EQ(endedOn, 5u);
    world.RunFrames(3, kFrame);
    EXPECT_EQ(polls - pollsAtStart, 5) << "no polling after the wait ended";
}

TEST_F(RoutineTest, WaitUntilThatHoldsAlreadyGoesStraightOn) {
    // Starts at 99 because the expected result is frame 0; a zero here could not show whether the
    // routine had written anything.
    uint64_t endedOn = 99;
    host->StartRoutine(WaitForCondition([] { return true; }, &endedOn, &world));
    EXPECT_EQ(endedOn, 0u);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// Counts resumes so they can be compared with the OnPhysicsStep calls counted by the component
// that owns the routine.
Routine CountPhysicsSteps(int* count) {
    while (true) {
        co_await NextPhysicsStep{};
        ++*count;
    }
}

// Provides the reference count for the physics wait tests and also hosts the routine, so both
// counts come from the same component in the same world.
class PhysicsCounter : public Component {
    ENGINE_COMPONENT(PhysicsCounter)
  public:
    int steps = 0;

  protected:
    void OnPhysicsStep() override { ++steps; }
};

struct PhysicsWaitCase {
    float step;
    float timeScale;
    int expectedSteps;  // in 60 frames of 1/60 s
};

class PhysicsWaitTest : public ::testing::TestWithParam<PhysicsWaitCase> {};

TEST_P(PhysicsWaitTest, ResumesOncePerPhysicsStep) {
    World world;
    world.SetFixedStep(GetParam().step);
    world.SetTimeScale(GetParam().timeScale);
    SceneObject* owner = world.CreateObject("owner");
    auto* counter = owner->AddComponent<PhysicsCounter>();
    int resumes = 0;
    counter->StartRoutine(CountPhysicsSteps(&resumes));
    world.RunFrames(60, kFrame);
    EXPECT_EQ(counter->steps, GetParam().expectedSteps);
    EXPECT_EQ(resumes, GetParam().expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWaitTest,
    ::testing::Values(PhysicsWaitCase{0.02f, 1.0f, 50}, PhysicsWaitCase{0.02f, 3.0f, 150},
                      PhysicsWaitCase{0.02f, 0.0f, 0}, PhysicsWaitCase{0.25f, 1.0f, 4},
                      PhysicsWaitCase{0.25f, 3.0f, 12}, PhysicsWaitCase{0.25f, 0.0f, 0}));

// ---- ending with the owner ------------------------------------------------------------------

struct EndCase {
    const char* name;
    std::function<void(World&, SceneObject* parent, SceneObject* owner, Host* host)> end;
    // Switching back on must not bring the routine back.
    std::function<void(SceneObject* parent, SceneObject* owner)> restore;
};

const EndCase kEndCases[] = {
    {"DeactivateOwner", [](World&, SceneObject*, SceneObject* o, Host*) { o->SetActive(false); },
     [](SceneObject*, SceneObject* o) { o->SetActive(true); }},
    {"DeactivateParent", [](World&, SceneObject* p, SceneObject*, Host*) { p->SetActive(false); },
     [](SceneObject* p, SceneObject*) { p->SetActive(true); }},
    {"ReparentUnderInactiveObject",
     [](World& w, SceneObject*, SceneObject* o, Host*) {
         // The owner is never deactivated itself here; it only moves below an inactive object.
         // That alone has to end its routines, and moving it back under the active parent must not
         // revive them.
         SceneObject* shelf = w.CreateObject("shelf");
         shelf->SetActive(false);
         o->SetParent(shelf);
     },
     [](SceneObject* p, SceneObject* o) { o->SetParent(p); }},
    {"DestroyOwner", [](World& w, SceneObject*, SceneObject* o, Host*) { w.Destroy(o); }, {}},
    {"DestroyParent", [](World& w, SceneObject* p, SceneObject*, Host*) { w.Destroy(p); }, {}},
    {"DestroyComponent", [](World& w, SceneObject*, SceneObject*, Host* h) { w.Destroy(h); }, {}},
};

class RoutineEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineEndTest, RoutinesEndForGood) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* owner = world.CreateObject("owner", parent);
    Host* host = owner->AddComponent<Host>();
    int count = 0;
    int destroyed = 0;
    RoutineHandle handle = host->StartRoutine(CountFrames(&count, &destroyed));
    world.RunFrames(2, kFrame);
    ASSERT_EQ(count, 2);

    GetParam().end(world, parent, owner, host);
    world.Step(kFrame);  // a destroy takes effect at the end of this frame
    // Deactivation ends the routine before this Step, so the count stays at 2. A destroy waits for
    // the end of the frame, so the routine may still resume once and reach 3. The value is
    // therefore recorded and only bounded from above.
    int countAfterEnd = count;
    EXPECT_LE(countAfterEnd, 3);
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    EXPECT_EQ(destroyed, 1) << "the routine's frame is freed";
    // Calling an empty std::function throws std::bad_function_call, hence the check for the
    // destroying cases.
    if (GetParam().restore) GetParam().restore(parent, owner);
    world.RunFrames(3, kFrame);
    EXPECT_EQ(count, countAfterEnd);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DeactivationStopsAtOnce) {
    host->StartRoutine(CountFrames(&count, &destroyed));
    world.Step(kFrame);
    owner->SetActive(false);
    // Checked before the next Step: the coroutine frame has to be freed within SetActive itself,
    // not at some later point in the frame.
    EXPECT_EQ(destroyed, 1);
    world.Step(kFrame);
    EXPECT_EQ(count, 1);
}

// Switches off its own owner while it is the code being executed. Its coroutine frame cannot be
// freed at that moment, because the statements after the call still use it, so the end has to wait
// until the next co_await hands control back.
Routine DeactivateOwnerAfterAFrame(SceneObject* owner, Trace* trace, int* destroyed) {
    Sentinel sentinel(destroyed);
    trace->push_back("start");
    co_await NextFrame{};
    owner->SetActive(false);
    trace->push_back("after deactivating");
    co_await NextFrame{};
    trace->push_back("never");
}

// The same situation inside StartRoutine: the owner goes inactive before the routine has reached
// any wait, so the routine must be dropped at its very first suspension.
Routine DeactivateOwnerAtOnce(SceneObject* owner, Trace* trace, int* destroyed) {
    Sentinel sentinel(destroyed);
    owner->SetActive(false);
    trace->push_back("after deactivating");
    co_await NextFrame{};
    trace->push_back("never");
}

struct SelfDeactivationCase {
    const char* name;
    // A plain function pointer rather than a Routine, since the coroutine can only be created once
    // the test has its own owner, trace and counter to pass in.
    Routine (*body)(SceneObject*, Trace*, int*);
    Trace expected;
};

class SelfDeactivationTest : public ::testing::TestWithParam<SelfDeactivationCase> {};

// The code after the call runs on to the next wait; the routine then ends and stays ended.
TEST_P(SelfDeactivationTest, RunsToTheNextWaitThenEnds) {
    World world;
    SceneObject* owner = world.CreateObject("owner");
    Host* host = owner->AddComponent<Host>();
    Trace trace;
    int destroyed = 0;
    RoutineHandle handle = host->StartRoutine(GetParam().body(owner, &trace, &destroyed));
    world.RunFrames(2, kFrame);
    // The first of the two frames already reaches the deactivation in the later case, and the
    // second would record "never" if the routine were resumed. Reactivating afterwards checks that
    // the end is final.
    owner->SetActive(true);
    world.RunFrames(3, kFrame);
    EXPECT_EQ(trace, GetParam().expected);
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfDeactivationTest,
                         ::testing::Values(SelfDeactivationCase{"AfterAWait",
                                                                &DeactivateOwnerAfterAFrame,
                                                                {"start", "after deactivating"}},
                                           SelfDeactivationCase{"BeforeTheFirstWait",
                                                                &DeactivateOwnerAtOnce,
                                                                {"after deactivating"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- nested routines ------------------------------------------------------------------------

Routine Grandchild(Trace* trace, const World* world, int* destroyed) {
    Sentinel sentinel(destroyed);
    Note(trace, world, "g1");
    co_await NextFrame{};
    Note(trace, world, "g2");
}

Routine Child(Trace* trace, const World* world, int* destroyed, int* grandchildDestroyed) {
    Sentinel sentinel(destroyed);
    Note(trace, world, "c1");
    co_await NextFrame{};
    Note(trace, world, "c2");
    co_await WaitSeconds{0.05f};  // three frames of 1/60 s
    co_await Grandchild(trace, world, grandchildDestroyed);
    Note(trace, world, "c3");
}

// Expects an array of three counters: [0] for itself, [1] for the child and [2] for the
// grandchild. The tests can thus tell which level of the nest has been freed.
Routine Parent(Trace* trace, const World* world, int* destroyed) {
    Sentinel sentinel(destroyed + 0);
    Note(trace, world, "p1");
    co_await Child(trace, world, destroyed + 1, destroyed + 2);
    Note(trace, world, "p2");
    co_await NextFrame{};
    Note(trace, world, "p3");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParent) {
    int freed[3] = {0, 0, 0};
    RoutineHandle handle = host->StartRoutine(Parent(&trace, &world, freed));
    EXPECT_EQ(trace, (Trace{"p1@0", "c1@0"}));
    world.RunFrames(10, kFrame);
    // The child resumes on frame 1 and then waits 0.05 s, so the grandchild starts on frame 4. On
    // frame 5 the grandchild finishes, and both the child and the parent go on within that same
    // frame: returning from a nested routine costs no extra frame. Only the parent's own NextFrame
    // moves p3 to frame 6.
    EXPECT_EQ(trace, (Trace{"p1@0", "c1@0", "c2@1", "g1@4", "g2@5", "c3@5", "p2@5", "p3@6"}));
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    EXPECT_EQ(freed[0] + freed[1] + freed[2], 3);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

Routine Instant(Trace* trace) {
    trace->push_back("instant");
    // The body contains no wait, so this co_return is what makes the function a coroutine.
    co_return;
}

Routine AwaitInstant(Trace* trace) {
    trace->push_back("before");
    co_await Instant(trace);
    trace->push_back("after");
    co_await NextFrame{};
    trace->push_back("next frame");
}

TEST_F(RoutineTest, ChildWithoutWaitsContinuesTheParentAtOnce) {
    host->StartRoutine(AwaitInstant(&trace));
    // All three entries are there before any Step, so awaiting a child that never suspends does
    // not suspend the parent either.
    EXPECT_EQ(trace, (Trace{"before", "instant", "after"}));
    world.Step(kFrame);
    EXPECT_EQ(trace, (Trace{"before", "instant", "after", "next frame"}));
}

struct NestedStopCase {
    const char* name;
    int framesBeforeStop;  // 2: the child waits on a timer; 4: the grandchild waits a frame
    bool byDeactivation;
};

class NestedStopTest : public ::testing::TestWithParam<NestedStopCase> {};

// Stops the outer routine while the actual wait is one or two levels further down. The single
// handle of the parent has to be enough to end the whole chain.
TEST_P(NestedStopTest, StoppingTheParentEndsTheWaitingChildren) {
    World world;
    SceneObject* owner = world.CreateObject("owner");
    Host* host = owner->AddComponent<Host>();
    Trace trace;
    int destroyed[3] = {0, 0, 0};
    RoutineHandle handle = host->StartRoutine(Parent(&trace, &world, destroyed));
    world.RunFrames(GetParam().framesBeforeStop, kFrame);
    Trace before = trace;
    if (GetParam().byDeactivation) {
        owner->SetActive(false);
    } else {
        host->StopRoutine(handle);
    }
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    // Only the first two counters are compared, because after two frames the grandchild has not
    // been created yet; it starts on frame 4.
    EXPECT_EQ(destroyed[0], 1);
    EXPECT_EQ(destroyed[1], 1);
    owner->SetActive(true);
    // Left alone, the nest would finish on frame 6, so ten more frames are enough to expose any
    // level that is still being resumed.
    world.RunFrames(10, kFrame);
    EXPECT_EQ(trace, before);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedStopTest,
                         ::testing::Values(NestedStopCase{"ChildOnTimerStopped", 2, false},
                                           NestedStopCase{"GrandchildStopped", 4, false},
                                           NestedStopCase{"ChildOnTimerDeactivated", 2, true},
                                           NestedStopCase{"GrandchildDeactivated", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- failures --------------------------------------------------------------------------------

Routine Tick(WaitKind kind, const World* world, int* ticks, bool throws) {
    while (true) {
        switch (kind) {
            case WaitKind::Frame:
                co_await NextFrame{};
                break;
            case WaitKind::PhysicsStep:
                co_await NextPhysicsStep{};
                break;
            case WaitKind::GameSeconds:
                co_await WaitSeconds{0.2f};
                break;
            case WaitKind::RealSeconds:
                co_await WaitRealSeconds{0.2f};
                break;
            case WaitKind::Until: {
                // Captured anew on each round so that the condition is false when the wait begins.
                // A condition that already held would continue at once, and the loop would never
                // give control back.
                uint64_t since = world->Clock().frameCount;
                co_await WaitUntil{[world, since] { return world->Clock().frameCount > since; }};
                break;
            }
        }
        ++*ticks;
        // The tick is counted before the throw, so a count of 1 shows that the failing routine was
        // resumed once and never again.
        if (throws) throw std::runtime_error("routine failed");
    }
}

class RoutineFailureTest : public ::testing::TestWithParam<WaitKind> {};

// A failing routine reports through the frame that resumed it; the routines around it keep
// their places and go on as before.
TEST_P(RoutineFailureTest, ExceptionPropagatesAndOtherRoutinesGoOn) {
    World world;
    world.SetFixedStep(0.25f);  // one physics step per frame of 0.25 s
    Host* host = world.CreateObject("owner")->AddComponent<Host>();
    int before = 0, failing = 0, after = 0;
    host->StartRoutine(Tick(GetParam(), &world, &before, false));
    RoutineHandle bad = host->StartRoutine(Tick(GetParam(), &world, &failing, true));
    host->StartRoutine(Tick(GetParam(), &world, &after, false));

    EXPECT_THROW(world.Step(0.25f), std::runtime_error);
    EXPECT_EQ(failing, 1);
    EXPECT_FALSE(world.Routines().IsRunning(bad));
    // Whether a neighbour still gets its turn in the frame that threw is left open, so the counts
    // are taken after the failure. From there each survivor must gain exactly one tick per frame,
    // which rules out both a skipped and a doubled resume.
    int beforeAtFailure = before;
    int afterAtFailure = after;
    world.RunFrames(3, 0.25f);
    EXPECT_EQ(before, beforeAtFailure + 3);
    EXPECT_EQ(after, afterAtFailure + 3);
    EXPECT_GE(after, 3);
    EXPECT_EQ(world.Routines().RunningCount(), 2u);
}

// Indexes the array by the enumerator's numeric value, so the names must follow the order in which
// WaitKind declares its values, from zero. A new kind needs an entry here as well as a case in
// Tick.
std::string WaitKindName(const ::testing::TestParamInfo<WaitKind>& info) {
    const char* names[] = {"Frame", "PhysicsStep", "GameSeconds", "RealSeconds", "Until"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoutineFailureTest,
                         ::testing::Values(WaitKind::Frame, WaitKind::PhysicsStep,
                                           WaitKind::GameSeconds, WaitKind::RealSeconds,
                                           WaitKind::Until),
                         WaitKindName);

Routine FailAtOnce(int* destroyed) {
    Sentinel sentinel(destroyed);
    throw std::runtime_error("failed before waiting");
    // Never reached, but a co_return anywhere in the body makes this a coroutine, so the throw
    // happens when the body runs and unwinds the Sentinel.
    co_return;
}

TEST_F(RoutineTest, ExceptionBeforeTheFirstWaitPropagatesFromStart) {
    EXPECT_THROW(host->StartRoutine(FailAtOnce(&destroyed)), std::runtime_error);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    // The failed start must leave the component usable. No frame has passed, so the new routine
    // begins on frame 0.
    host->StartRoutine(TwoSteps(&trace, &world));
    world.Step(kFrame);
    EXPECT_EQ(trace, (Trace{"first@0", "second@1"}));
}

Routine FailInChild(int* destroyed) {
    Sentinel sentinel(destroyed);
    co_await NextFrame{};
    throw std::runtime_error("child failed");
}

// Shares one counter with its child, so a value of 2 means that both coroutine frames were freed.
// The child's exception surfaces at the co_await and is not caught, so the trace entry after it is
// never made.
Routine AwaitFailingChild(int* destroyed, Trace* trace) {
    Sentinel sentinel(destroyed);
    co_await FailInChild(destroyed);
    trace->push_back("parent went on");
}

TEST_F(RoutineTest, ExceptionInANestedRoutineEndsTheWholeRoutine) {
    host->StartRoutine(AwaitFailingChild(&destroyed, &trace));
    host->StartRoutine(CountFrames(&count, &otherDestroyed));
    EXPECT_THROW(world.Step(kFrame), std::runtime_error);
    EXPECT_EQ(destroyed, 2);
    world.RunFrames(2, kFrame);
    EXPECT_TRUE(trace.empty());
    // As in the failure tests above, the bystander may or may not have run in the frame that
    // threw; the two frames after it guarantee at least 2.
    EXPECT_GE(count, 2);
    EXPECT_EQ(world.Routines().RunningCount(), 1u);
}

// ---- refusals and handles --------------------------------------------------------------------

Routine Touch(std::shared_ptr<int> token, Trace* trace) {
    (void)token;  // held by the routine's frame, to show when that frame is freed
    trace->push_back("ran");
    co_await NextFrame{};
}

// Builds an owner in a state that forbids starting routines and returns the component to try it
// on. The world passed in owns what is created, so the pointer is valid only while that world
// lives.
struct RefusalCase {
    const char* name;
    std::function<Component*(World&)> make;
};

const RefusalCase kRefusalCases[] = {
    {"InactiveOwner",
     [](World& w) {
         SceneObject* o = w.CreateObject("o");
         o->SetActive(false);
         return o->AddComponent<Host>();
     }},
    {"InactiveParent",
     [](World& w) {
         SceneObject* p = w.CreateObject("p");
         p->SetActive(false);
         return w.CreateObject("o", p)->AddComponent<Host>();
     }},
    {"DestroyRequested",
     [](World& w) {
         Host* host = w.CreateObject("o")->AddComponent<Host>();
         // The destroy is only requested here and takes effect at the end of a frame, so the
         // component still exists when the test calls it. The pending request alone must cause the
         // refusal.
         w.Destroy(host->Owner());
         return host;
     }},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, StartRoutineIsRefused) {
    World world;
    Component* component = GetParam().make(world);
    auto token = std::make_shared<int>(0);
    Trace trace;
    RoutineHandle handle = component->StartRoutine(Touch(token, &trace));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(trace.empty());
    // The routine's frame holds a second reference from its by-value parameter, so a count of 1
    // proves the frame is gone. Together with the empty trace this shows that the body was freed
    // without running at all.
    EXPECT_EQ(token.use_count(), 1) << "the refused routine is freed";
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The object is constructed directly, not through World::CreateObject, so the component has no
// world to run routines in. The start has to be refused in the same way as in the table above:
// false handle, nothing run, frame freed.
TEST(RoutineTemplateTest, ComponentOnATemplateCannotStartRoutines) {
    SceneObject design("design");
    Host* host = design.AddComponent<Host>();
    auto token = std::make_shared<int>(0);
    Trace trace;
    EXPECT_FALSE(host->StartRoutine(Touch(token, &trace)));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(token.use_count(), 1);
}

// Takes a pointer to the handle because the handle does not exist until StartRoutine returns. The
// first wait matters: before it, the pointer would still lead to the caller's default handle.
Routine StopSelfOnNextFrame(Host* host, const RoutineHandle* self, Trace* trace) {
    co_await NextFrame{};
    host->StopRoutine(*self);
    trace->push_back("after stopping itself");
    co_await NextFrame{};
    trace->push_back("never");
}

TEST_F(RoutineTest, RoutineStoppingItselfRunsToItsNextWaitThenEnds) {
    RoutineHandle self;
    self = host->StartRoutine(StopSelfOnNextFrame(host, &self, &trace));
    world.RunFrames(3, kFrame);
    EXPECT_EQ(trace, Trace{"after stopping itself"});
    EXPECT_FALSE(world.Routines().IsRunning(self));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// The first routine has finished before the second one starts, so its handle refers to nothing.
// Stopping through it must have no effect, even if the second routine takes over the place the
// first one held.
TEST_F(RoutineTest, StaleHandleDoesNotStopALaterRoutine) {
    RoutineHandle first = host->StartRoutine(TwoSteps(&trace, &world));
    world.Step(kFrame);
    ASSERT_FALSE(world.Routines().IsRunning(first));
    RoutineHandle second = host->StartRoutine(CountFrames(&count, &destroyed));
    host->StopRoutine(first);
    EXPECT_TRUE(world.Routines().IsRunning(second));
    world.Step(kFrame);
    EXPECT_EQ(count, 1);
}

TEST_F(RoutineTest, StopAllRoutinesLeavesOtherComponentsAlone) {
    Host* neighbour = world.CreateObject("other")->AddComponent<Host>();
    host->StartRoutine(CountFrames(&count, &destroyed));
    host->StartRoutine(CountFrames(&count, &destroyed));
    neighbour->StartRoutine(CountFrames(&other, &otherDestroyed));
    world.Step(kFrame);
    host->StopAllRoutines();
    world.RunFrames(2, kFrame);
    // Two routines share the counter, so the single frame before the stop gives 2. The neighbour
    // runs through all three frames and reaches 3.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineTest, ComponentCannotStopAnotherComponentsRoutine) {
    Host* neighbour = world.CreateObject("other")->AddComponent<Host>();
    RoutineHandle handle = neighbour->StartRoutine(CountFrames(&count, &destroyed));
    // The handle is valid and its routine is running, but it belongs to another component. The
    // call must be ignored, and the routine still counts the next frame.
    host->StopRoutine(handle);
    world.Step(kFrame);
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace engine::coretest
