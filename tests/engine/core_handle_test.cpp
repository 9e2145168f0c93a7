/*
 * Checks how Ref handles follow their targets and when a destroy takes effect. World::Destroy
 * without a delay marks the target, and what hangs below it, at once; the removal waits for the
 * end of the frame, and after that the handles read empty. Many tests therefore look twice: before
 * Step, when raw pointers can still be read, and after it, when handles tell what is left. Other
 * cases cover hooks and routines that run in between, components added to an object on its way
 * out, and delays counted in scaled game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

#include "core_test_support.h"

namespace engine::coretest {
namespace {

// A root with a component and a child with a component; one of the four is destroyed.
struct DestroyCase {
    const char* name;
    int destroyed;                // 0 root, 1 root's component, 2 child, 3 child's component
    std::array<bool, 4> emptied;  // which handles read empty after the frame
};

// Destruction reaches downwards: a destroyed object takes its components and children along, while
// a destroyed component leaves its object in place.
const DestroyCase kDestroyCases[] = {
    {"Root", 0, {true, true, true, true}},
    {"RootComponent", 1, {false, true, false, false}},
    {"Child", 2, {false, false, true, true}},
    {"ChildComponent", 3, {false, false, false, true}},
};

class DestroyHandleTest : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyHandleTest, HandlesReadEmptyAfterTheFrameAndIsDestroyedAnswersAtOnce) {
    World world;
    SceneObject* root = world.CreateObject("root");
    Host* rootHost = root->AddComponent<Host>();
    SceneObject* child = world.CreateObject("child", root);
    Host* childHost = child->AddComponent<Host>();
    // The order must match the numbering in DestroyCase, since destroyed and emptied both index by
    // it.
    std::array<Object*, 4> targets = {root, rootHost, child, childHost};
    Ref<SceneObject> rootRef = root;
    Ref<Host> rootHostRef = rootHost;
    Ref<SceneObject> childRef = child;
    // Goes through a Ref<Host>, so a converted handle is shown to empty as well.
    Ref<Component> childHostRef = Ref<Host>(childHost);
    auto handles = [&] {
        return std::array<bool, 4>{static_cast<bool>(rootRef), static_cast<bool>(rootHostRef),
                                   static_cast<bool>(childRef), static_cast<bool>(childHostRef)};
    };

    world.Destroy(targets[GetParam().destroyed]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(targets[i]->IsDestroyed(), GetParam().emptied[i]) << "target " << i;
    }
    EXPECT_EQ(handles(), (std::array<bool, 4>{true, true, true, true}))
        << "nothing goes before the end of the frame";

    // After this the raw pointers in targets may dangle, so the checks go through the handles or
    // the world.
    world.Step(kFrame);
    std::array<bool, 4> live;
    for (int i = 0; i < 4; ++i) live[i] = !GetParam().emptied[i];
    EXPECT_EQ(handles(), live);
    if (rootRef) {
        EXPECT_EQ(rootRef->GetComponent<Host>() != nullptr, live[1]);
    }
    if (childRef) {
        EXPECT_EQ(childRef->GetComponent<Host>() != nullptr, live[3]);
    }
    size_t liveHosts = (live[1] ? 1u : 0u) + (live[3] ? 1u : 0u);
    EXPECT_EQ(world.FindAll<Host>(true).size(), liveHosts);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyHandleTest, ::testing::ValuesIn(kDestroyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefTest, CopiesConversionsAndComparisons) {
    World world;
    SceneObject* object = world.CreateObject("o");
    Host* host = object->AddComponent<Host>();
    Ref<Host> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    Ref<Host> a = host;
    Ref<Host> b = a;
    Ref<Component> base = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == host);
    EXPECT_EQ(base.Get(), static_cast<Component*>(host));
    b = nullptr;
    EXPECT_FALSE(b);
    EXPECT_TRUE(a);

    world.Destroy(object);
    world.Step(kFrame);
    EXPECT_FALSE(a);
    EXPECT_FALSE(base);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_TRUE(a == empty) << "an emptied handle equals an empty one";
}

TEST(RefTest, MovesHandOverTheTokenAndLeaveTheSourceEmpty) {
    // A std::vector moves its elements on growth only when the move cannot throw; otherwise it
    // copies them if it can.
    EXPECT_TRUE(std::is_nothrow_move_constructible_v<Ref<Host>>) << "lists would copy on growth";
    EXPECT_TRUE(std::is_nothrow_move_assignable_v<Ref<Host>>);
    World world;
    SceneObject* object = world.CreateObject("o");
    Host* host = object->AddComponent<Host>();
    Host* other = world.CreateObject("p")->AddComponent<Host>();
    // Counts the owners of the target's shared token. Later checks compare with alone, the count
    // before a handle exists, so the owners that are there anyway do not matter.
    const auto holders = [](const Host* target) { return target->Token().use_count(); };
    const long alone = holders(host);

    Ref<Host> a = host;
    Ref<Host> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), host);
    EXPECT_EQ(holders(host), alone + 1) << "a move neither adds nor drops a holder";

    Ref<Host> c = other;
    c = std::move(b);  // over a live handle: its old target loses a holder
    EXPECT_EQ(c.Get(), host);
    EXPECT_FALSE(b);
    EXPECT_EQ(holders(other), alone);
    EXPECT_EQ(holders(host), alone + 1);

    // Going through a reference makes a self-move without the compiler warning that a plain c =
    // std::move(c) can bring.
    Ref<Host>& same = c;
    c = std::move(same);
    EXPECT_EQ(c.Get(), host) << "moving a handle onto itself keeps it";
    EXPECT_EQ(holders(host), alone + 1);

    a = other;  // a moved-from handle takes a new target
    EXPECT_EQ(a.Get(), other);

    std::vector<Ref<Host>> list;
    // Even indices hold host, so there are 50 of each. Erasing the first three removes host,
    // other, host, which leaves 48 for host; with c that makes alone + 1 + 48. The new front is
    // old index 3 and the back is index 99, both other.
    for (int i = 0; i < 100; ++i) list.emplace_back(i % 2 == 0 ? host : other);
    list.erase(list.begin(), list.begin() + 3);
    EXPECT_EQ(holders(host), alone + 1 + 48);
    EXPECT_EQ(list.front().Get(), other);
    EXPECT_EQ(list.back().Get(), other);

    world.Destroy(object);
    world.Step(kFrame);
    EXPECT_FALSE(c) << "a moved handle still empties with its target";
    EXPECT_EQ(list[1].Get(), nullptr);
    EXPECT_EQ(list[0].Get(), other);
}

Routine WatchAfterOnFrame(Ref<SceneObject> watched, std::vector<bool>* seen) {
    co_await NextFrame{};
    seen->push_back(static_cast<bool>(watched));
    seen->push_back(watched && watched->IsDestroyed());
}

// The rest of the frame (later OnFrames, routines) still sees an object destroyed in OnFrame.
TEST(DeferredDestroyTest, RoutinesLaterInTheFrameStillSeeTheObject) {
    HookLog log;
    World world;
    SceneObject* victim = world.CreateObject("victim");
    Recorder* killer = AddRecorder(world.CreateObject("killer"), log, "k");
    Host* watcher = world.CreateObject("watcher")->AddComponent<Host>();
    std::vector<bool> seen;
    // The routine resumes after this frame's OnFrame calls, so after the killer has asked for the
    // destroy: it must find the object present and already marked.
    watcher->StartRoutine(WatchAfterOnFrame(victim, &seen));
    killer->reactions["Frame"] = [victim](Recorder& self) { self.GetWorld()->Destroy(victim); };
    Ref<SceneObject> victimRef = victim;
    world.Step(kFrame);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(victimRef);
}

Routine DestroyOwnerThenGoOn(World* world, SceneObject* owner, std::vector<std::string>* trace) {
    co_await NextFrame{};
    world->Destroy(owner);
    // The raw owner pointer can still be read here, because the object stays until the end of the
    // frame.
    trace->push_back(owner->IsDestroyed() ? "destroyed, going on" : "not marked");
    trace->push_back(owner->Name());
    co_await NextFrame{};
    trace->push_back("never");
}

TEST(DeferredDestroyTest, CodeAfterTheCallRunsAndTheRoutineEndsWithTheObject) {
    World world;
    SceneObject* owner = world.CreateObject("owner");
    Host* host = owner->AddComponent<Host>();
    std::vector<std::string> trace;
    host->StartRoutine(DestroyOwnerThenGoOn(&world, owner, &trace));
    // Four frames leave time for the second resume, so a routine that outlived its host would add
    // "never" to the trace.
    world.RunFrames(4, kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"destroyed, going on", "owner"}));
    EXPECT_EQ(world.RootCount(), 0u);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST(DeferredDestroyTest, DestroyingTwiceOrParentAndChildRunsHooksOnce) {
    HookLog log;
    World world;
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", parent);
    AddRecorder(parent, log, "p");
    AddRecorder(child, log, "c");
    log.Clear();
    // The requests overlap: child is asked for twice and again through its parent, and a null
    // target is accepted and does nothing.
    world.Destroy(child);
    world.Destroy(child);
    world.Destroy(parent);
    world.Destroy(nullptr);
    world.Step(kFrame);
    std::vector<std::string> torn;
    for (const std::string& entry : log.Entries()) {
        if (entry.ends_with("TornDown")) torn.push_back(entry);
    }
    // Sorted because the test does not fix whether parent or child is torn down first.
    std::sort(torn.begin(), torn.end());
    EXPECT_EQ(torn, (std::vector<std::string>{"c:TornDown", "p:TornDown"}));
    EXPECT_EQ(world.RootCount(), 0u);
}

TEST(DeferredDestroyTest, DestroyAllChildrenWaitsForTheEndOfTheFrame) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    Ref<SceneObject> a = world.CreateObject("a", parent);
    Ref<SceneObject> b = world.CreateObject("b", parent);
    parent->DestroyAllChildren();
    EXPECT_EQ(parent->ChildCount(), 2u);
    EXPECT_TRUE(a->IsDestroyed());
    world.Step(kFrame);
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(parent->IsDestroyed());
}

TEST(DeferredDestroyTest, TeardownHooksStillSeeTheirObject) {
    HookLog log;
    World world;
    SceneObject* object = world.CreateObject("o");
    Recorder* recorder = AddRecorder(object, log, "a");
    Ref<SceneObject> objectRef = object;
    bool sawOwner = false;
    recorder->reactions["TornDown"] = [&](Recorder& self) {
        // The handle must still resolve to the owner while the hook runs, so handles may empty
        // only after the teardown hooks.
        sawOwner = objectRef.Get() == self.Owner() && self.Owner()->Name() == "o";
    };
    world.Destroy(object);
    world.Step(kFrame);
    EXPECT_TRUE(sawOwner);
    EXPECT_FALSE(objectRef);
}

// A component added to an object that is going away goes with it: nothing of it is left in
// the world's lookups, and whatever hooks it ran are paired.
struct LateAddCase {
    const char* name;
    const char* addDuring;  // hook of the doomed object's first component; "" adds right away
};

class LateAddTest : public ::testing::TestWithParam<LateAddCase> {};

TEST_P(LateAddTest, ComponentAddedToADoomedObjectLeavesNothingBehind) {
    HookLog log;
    World world;
    SceneObject* object = world.CreateObject("o");
    Recorder* first = AddRecorder(object, log, "a");
    Ref<Recorder> late;
    auto addLate = [&](Recorder& self) { late = AddRecorder(self.Owner(), log, "late"); };
    std::string hook = GetParam().addDuring;
    // The reaction is set before Destroy, so it is in place when the teardown calls the hook. When
    // no hook is named, addLate runs directly, between the destroy request and the frame.
    if (!hook.empty()) first->reactions[hook] = addLate;
    world.Destroy(object);
    if (hook.empty()) addLate(*first);
    world.Step(kFrame);
    world.Step(kFrame);

    EXPECT_FALSE(late);
    EXPECT_TRUE(world.FindAll<Recorder>(true).empty());
    const auto& entries = log.Entries();
    auto has = [&](const char* entry) {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    };
    // Compares the two answers instead of demanding both: late may skip its hooks altogether, but
    // a Created without a TornDown fails.
    EXPECT_EQ(has("late:Created"), has("late:TornDown"));
    EXPECT_EQ(has("late:Activated"), has("late:Deactivated"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LateAddTest,
                         ::testing::Values(LateAddCase{"RightAfterDestroy", ""},
                                           LateAddCase{"InOnDeactivated", "Deactivated"},
                                           LateAddCase{"InOnTornDown", "TornDown"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- delayed destroy ------------------------------------------------------------------------

struct DelayCase {
    const char* name;
    float delay;
    float frameTime;
    float timeScale;
    // These frames run before the destroy is requested, so expectedFrame counts from the start of
    // the world, not from the request.
    int startAfterFrames;
    uint64_t expectedFrame;  // 0: still there after 240 frames
};

// The delay runs in scaled time: 1 s takes 60 frames of 1/60 s, or 20 at scale 3. In TenthsAddUp
// three 0.1f add up exactly to about 0.3000000045, just under 0.3f at about 0.3000000119, yet
// frame 3 must count as reaching the delay.
const DelayCase kDelayCases[] = {
    {"OneSecond", 1.0f, 1.0f / 60.0f, 1.0f, 0, 60},
    {"OneSecondAtScale3", 1.0f, 1.0f / 60.0f, 3.0f, 0, 20},
    {"HeldAtScaleZero", 1.0f, 1.0f / 60.0f, 0.0f, 0, 0},
    {"HalfSecondStartedLate", 0.5f, 1.0f / 60.0f, 1.0f, 10, 40},
    {"TenthsAddUp", 0.3f, 0.1f, 1.0f, 0, 3},
};

class DelayedDestroyTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedDestroyTest, TakesEffectAtTheEndOfTheFrameThatReachesTheDelay) {
    const DelayCase& c = GetParam();
    World world;
    world.SetTimeScale(c.timeScale);
    world.RunFrames(c.startAfterFrames, c.frameTime);
    SceneObject* object = world.CreateObject("o");
    Ref<SceneObject> ref = object;
    world.Destroy(object, c.delay);
    EXPECT_FALSE(object->IsDestroyed()) << "a delayed destroy is not requested yet";
    // 0 can stand for "not gone" because the first frame is counted as 1.
    uint64_t goneAt = 0;
    for (int i = 0; i < 240 && goneAt == 0; ++i) {
        world.Step(c.frameTime);
        if (!ref) goneAt = world.Clock().frameCount;
    }
    EXPECT_EQ(goneAt, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedDestroyTest, ::testing::ValuesIn(kDelayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelayedDestroyTest, ResumesCountingWhenTimeRunsAgain) {
    World world;
    world.SetTimeScale(0.0f);
    Ref<SceneObject> ref = world.CreateObject("o");
    world.Destroy(ref.Get(), 0.5f);
    world.RunFrames(100, kFrame);
    ASSERT_TRUE(ref);
    world.SetTimeScale(1.0f);
    // The 100 frames at scale 0 count for nothing. Half a second is 30 frames, so 29 leave the
    // object and the next one removes it.
    world.RunFrames(29, kFrame);
    EXPECT_TRUE(ref);
    world.Step(kFrame);
    EXPECT_FALSE(ref);
}

TEST(DelayedDestroyTest, ObjectGoneEarlierIsSkipped) {
    World world;
    SceneObject* object = world.CreateObject("o");
    world.Destroy(object, 0.1f);
    world.Destroy(object);
    // 20 frames are about 0.33 s, well past the 0.1 s delay, so the delayed request comes due for
    // an object that is already gone.
    world.RunFrames(20, kFrame);
    EXPECT_EQ(world.RootCount(), 0u);
}

}  // namespace
}  // namespace engine::coretest
