/*
 * Tests for the order in which component hooks run as objects are created, switched on and off,
 * stepped, destroyed, or replaced by a scene load. Recorder components write each hook call into a
 * shared HookLog, and the tests add notes between actions, so one list shows both what was done
 * and what it caused. Creation and activation hooks run inside the call that causes them, except
 * while a scene is being built; start, physics and frame hooks run inside Step; destruction and
 * scene loads wait for the end of the frame. Most tests compare the whole log, so a missing, extra
 * or misplaced hook fails.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core_test_support.h"
#include "engine/core/template_store.h"

namespace engine::coretest {
namespace {

using Entries = std::vector<std::string>;

// One scenario: actions on a fresh world and the exact hook sequence they must produce. The
// world's physics step is longer than any scenario unless the scenario sets its own, so
// physics hooks appear only where a scenario asks for them.
struct HookScenario {
    const char* name;
    std::function<void(World&, HookLog&)> run;
    // Entries with a leading bar are the scenario's own notes; the others are hook calls, written
    // as recorder name and hook.
    Entries expected;
};

std::string Names(const std::vector<Recorder*>& found) {
    std::string text;
    for (Recorder* recorder : found) text += (text.empty() ? "" : ",") + recorder->name;
    return text;
}

const HookScenario kHookScenarios[] = {
    {"AddToActiveObject",
     [](World& w, HookLog& log) {
         // Creation and activation run inside this call because the object is active. The start
         // hook waits for the first Step and comes before that step's frame hook.
         AddRecorder(w.CreateObject("o"), log, "a");
         log.Note("step");
         w.Step(kFrame);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "| step", "a:Started", "a:Frame", "| step", "a:Frame"}},

    {"AddToInactiveObjectThenActivate",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         o->SetActive(false);
         AddRecorder(o, log, "a");
         log.Note("step");
         w.Step(kFrame);
         log.Note("activate");
         // Creation was held back while the object was inactive, so both hooks run here, and the
         // start hook follows in the next step.
         o->SetActive(true);
         log.Note("step");
         w.Step(kFrame);
     },
     {"| step", "| activate", "a:Created", "a:Activated", "| step", "a:Started", "a:Frame"}},

    {"ParentWithChildrenDeactivatedAndActivated",
     [](World& w, HookLog& log) {
         SceneObject* parent = w.CreateObject("p");
         SceneObject* child = w.CreateObject("c", parent);
         SceneObject* hidden = w.CreateObject("h", child);
         // Switched off before its recorder is added, so h logs nothing until the last action,
         // which is the first time that it and its ancestors are all active.
         hidden->SetActive(false);
         AddRecorder(parent, log, "p");
         AddRecorder(child, log, "c");
         AddRecorder(hidden, log, "h");
         log.Note("deactivate parent");
         parent->SetActive(false);
         log.Note("child off while parent off");
         // The child is already inactive through its parent, so clearing its own flag runs no
         // hook. It does matter later: switching the parent on wakes the parent alone.
         child->SetActive(false);
         log.Note("parent on");
         parent->SetActive(true);
         log.Note("child on");
         child->SetActive(true);
         log.Note("hidden on");
         hidden->SetActive(true);
     },
     {"p:Created", "p:Activated", "c:Created", "c:Activated", "| deactivate parent",
      "p:Deactivated", "c:Deactivated", "| child off while parent off", "| parent on",
      "p:Activated", "| child on", "c:Activated", "| hidden on", "h:Created", "h:Activated"}},

    {"AddUnderInactiveParentThenActivateParent",
     [](World& w, HookLog& log) {
         SceneObject* parent = w.CreateObject("p");
         parent->SetActive(false);
         SceneObject* child = w.CreateObject("c", parent);
         AddRecorder(child, log, "c");
         log.Note("parent on");
         parent->SetActive(true);
     },
     {"| parent on", "c:Created", "c:Activated"}},

    {"DisableAndEnableComponent",
     [](World& w, HookLog& log) {
         Recorder* a = AddRecorder(w.CreateObject("o"), log, "a");
         w.Step(kFrame);
         log.Note("disable");
         a->SetEnabled(false);
         log.Note("step");
         w.Step(kFrame);
         log.Note("enable");
         // Enabling again repeats the activation hook but not the start hook, which has already
         // run.
         a->SetEnabled(true);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "a:Started", "a:Frame", "| disable", "a:Deactivated", "| step",
      "| enable", "a:Activated", "| step", "a:Frame"}},

    {"ComponentAddedDisabledIsCreatedButNotStarted",
     [](World& w, HookLog& log) {
         // The last argument adds the recorder disabled. Creation depends only on the object being
         // active, so it runs at once, while activation and start wait for the component to be
         // enabled.
         Recorder* a = AddRecorder(w.CreateObject("o"), log, "a", false);
         log.Note("step");
         w.Step(kFrame);
         log.Note("enable");
         a->SetEnabled(true);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "| step", "| enable", "a:Activated", "| step", "a:Started", "a:Frame"}},

    {"DisabledOnInactiveObjectActivatesOnlyWhenBothHold",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         o->SetActive(false);
         Recorder* a = AddRecorder(o, log, "a", false);
         log.Note("object on");
         o->SetActive(true);
         log.Note("object off");
         o->SetActive(false);
         log.Note("enable");
         // Enabling does nothing while the object is off; activation needs both flags and comes
         // with the next SetActive.
         a->SetEnabled(true);
         log.Note("object on");
         o->SetActive(true);
     },
     {"| object on", "a:Created", "| object off", "| enable", "| object on", "a:Activated"}},

    {"DestroyObjectRunsHooksAtEndOfFrame",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         AddRecorder(o, log, "a");
         // This child is never active, so its creation hook never runs and its teardown hook is
         // left out as well: the log has no entry for n.
         SceneObject* never = w.CreateObject("never", o);
         never->SetActive(false);
         AddRecorder(never, log, "n");
         w.Step(kFrame);
         log.Note("destroy");
         // The call only schedules the removal. In the next step the object gets no frame hook any
         // more, just deactivation and teardown at the end.
         w.Destroy(o);
         log.Note("after the call");
         w.Step(kFrame);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "a:Started", "a:Frame", "| destroy", "| after the call",
      "a:Deactivated", "a:TornDown", "| step"}},

    {"DestroyFromOnFrameLetsTheRestOfTheFrameRun",
     [](World& w, HookLog& log) {
         SceneObject* victim = w.CreateObject("victim");
         AddRecorder(victim, log, "v");
         Recorder* killer = AddRecorder(w.CreateObject("killer"), log, "k");
         AddRecorder(w.CreateObject("later"), log, "l");
         killer->reactions["Frame"] = [victim, &log](Recorder& self) {
             // The reference still finds the victim right after Destroy, which the note records as
             // 1. The recorder named l also gets its frame hook before the victim is torn down.
             Ref<SceneObject> handle = victim;
             self.GetWorld()->Destroy(victim);
             log.Note("destroyed, still there: " + std::to_string(handle.Get() == victim));
             self.reactions.erase("Frame");
         };
         log.Note("step");
         w.Step(kFrame);
     },
     {"v:Created", "v:Activated", "k:Created", "k:Activated", "l:Created", "l:Activated", "| step",
      "v:Started", "k:Started", "l:Started", "v:Frame", "k:Frame", "| destroyed, still there: 1",
      "l:Frame", "v:Deactivated", "v:TornDown"}},

    {"DestroyComponentOnly",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         AddRecorder(o, log, "a");
         Recorder* b = AddRecorder(o, log, "b");
         log.Note("destroy b");
         // Destroyed before its first step, b is never started and gets no frame hook, yet it is
         // still deactivated and torn down. The other component on the object carries on.
         w.Destroy(b);
         log.Note("step");
         w.Step(kFrame);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "b:Created", "b:Activated", "| destroy b", "| step", "a:Started",
      "a:Frame", "b:Deactivated", "b:TornDown", "| step", "a:Frame"}},

    {"DestroyingAnInactiveObjectTearsDownWithoutDeactivating",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         AddRecorder(o, log, "a");
         o->SetActive(false);
         w.Destroy(o);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "a:Deactivated", "| step", "a:TornDown"}},

    {"DeactivatedInsideOnCreatedSkipsOnActivated",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         auto a = MakeRecorder(log, "a");
         // The reaction is set before the recorder is added, because the creation hook runs inside
         // AddComponent. Since the object is off when that hook returns, activation is skipped,
         // and there is no deactivation to match it.
         a->reactions["Created"] = [](Recorder& self) { self.Owner()->SetActive(false); };
         o->AddComponent(std::move(a));
         log.Note("step");
         w.Step(kFrame);
         log.Note("activate");
         o->SetActive(true);
     },
     {"a:Created", "| step", "| activate", "a:Activated"}},

    {"ComponentAddedDuringOnFrameStartsNextFrame",
     [](World& w, HookLog& log) {
         Recorder* a = AddRecorder(w.CreateObject("o"), log, "a");
         a->reactions["Frame"] = [&log](Recorder& self) {
             self.reactions.erase("Frame");
             // The new component is created and activated at once, in the middle of the frame
             // phase. It has not been started, so it gets no frame hook in this step even though
             // its place comes after a.
             AddRecorder(self.Owner(), log, "b");
         };
         log.Note("step");
         w.Step(kFrame);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "| step", "a:Started", "a:Frame", "b:Created", "b:Activated",
      "| step", "b:Started", "a:Frame", "b:Frame"}},

    // Phases visit only components with that hook, in creation order, whatever their history.
    {"OlderComponentSwitchedOnMidFrameWaitsItsTurn",
     [](World& w, HookLog& log) {
         SceneObject* first = w.CreateObject("first");
         first->SetActive(false);
         AddRecorder(first, log, "a");
         Recorder* b = AddRecorder(w.CreateObject("o"), log, "b");
         AddRecorder(w.CreateObject("o"), log, "c");
         w.Step(kFrame);
         b->reactions["Frame"] = [first](Recorder& self) {
             self.reactions.erase("Frame");
             // The recorder a was created first but wakes while b is being visited, when the walk
             // has already passed its place. It waits for the next step, where it is started and
             // then comes before b.
             first->SetActive(true);
         };
         log.Note("step");
         w.Step(kFrame);
         log.Note("step");
         w.Step(kFrame);
     },
     {"b:Created", "b:Activated", "c:Created", "c:Activated", "b:Started", "c:Started", "b:Frame",
      "c:Frame", "| step", "b:Frame", "a:Created", "a:Activated", "c:Frame", "| step", "a:Started",
      "a:Frame", "b:Frame", "c:Frame"}},

    {"LaterComponentSwitchedOnMidFrameIsVisitedInItsPlace",
     [](World& w, HookLog& log) {
         Recorder* a = AddRecorder(w.CreateObject("o"), log, "a");
         AddRecorder(w.CreateObject("o"), log, "b");
         SceneObject* last = w.CreateObject("last");
         AddRecorder(last, log, "c");
         w.Step(kFrame);
         last->SetActive(false);
         a->reactions["Frame"] = [last](Recorder& self) {
             self.reactions.erase("Frame");
             // The recorder c was started in the first step and its place is still ahead of the
             // walk, so it gets its frame hook in this same step, after b and not right after a.
             last->SetActive(true);
         };
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "b:Created", "b:Activated", "c:Created", "c:Activated",
      "a:Started", "b:Started", "c:Started", "a:Frame", "b:Frame", "c:Frame", "c:Deactivated",
      "| step", "a:Frame", "c:Activated", "b:Frame", "c:Frame"}},

    {"SwitchedOffAndOnKeepsItsPlace",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         AddRecorder(o, log, "a");
         AddRecorder(w.CreateObject("o"), log, "b");
         w.Step(kFrame);
         // A step runs while a is off, so b is visited alone. Back on, a returns to its place
         // before b instead of joining at the end.
         o->SetActive(false);
         w.Step(kFrame);
         o->SetActive(true);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "b:Created", "b:Activated", "a:Started", "b:Started", "a:Frame",
      "b:Frame", "a:Deactivated", "b:Frame", "a:Activated", "| step", "a:Frame", "b:Frame"}},

    {"OnStartedRunsOnceBeforeTheFirstPhysicsStep",
     [](World& w, HookLog& log) {
         // The fixed step equals the time passed to each Step, so each call runs exactly one
         // physics step. It falls between the start hook and the frame hook.
         w.SetFixedStep(0.25f);
         SceneObject* o = w.CreateObject("o");
         AddRecorder(o, log, "a");
         log.Note("step");
         w.Step(0.25f);
         log.Note("off and on");
         o->SetActive(false);
         o->SetActive(true);
         log.Note("step");
         w.Step(0.25f);
     },
     {"a:Created", "a:Activated", "| step", "a:Started", "a:Physics", "a:Frame", "| off and on",
      "a:Deactivated", "a:Activated", "| step", "a:Physics", "a:Frame"}},

    {"OnStartedWaitsWhileDisabledOrInactive",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         Recorder* a = AddRecorder(o, log, "a");
         // Each of the two steps finds a different obstacle, first the disabled component and then
         // the inactive object. Activation between them does not count as a start; that needs a
         // step in which both flags are on.
         a->SetEnabled(false);
         log.Note("step disabled");
         w.Step(kFrame);
         a->SetEnabled(true);
         o->SetActive(false);
         log.Note("step inactive");
         w.Step(kFrame);
         o->SetActive(true);
         log.Note("step");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "a:Deactivated", "| step disabled", "a:Activated",
      "a:Deactivated", "| step inactive", "a:Activated", "| step", "a:Started", "a:Frame"}},

    {"QuitRaisesOnQuitThenTearsDown",
     [](World& w, HookLog& log) {
         SceneObject* o = w.CreateObject("o");
         AddRecorder(o, log, "a");
         AddRecorder(o, log, "b");
         SceneObject* never = w.CreateObject("never");
         never->SetActive(false);
         AddRecorder(never, log, "n");
         w.Step(kFrame);
         log.Note("quit");
         // Both components hear of the quit before either is deactivated, and both are deactivated
         // before either is torn down. The object that was never active logs nothing, and the
         // later step finds nothing left to run.
         w.Quit();
         log.Note("step after quit");
         w.Step(kFrame);
     },
     {"a:Created", "a:Activated", "b:Created", "b:Activated", "a:Started", "b:Started", "a:Frame",
      "b:Frame", "| quit", "a:Quit", "b:Quit", "a:Deactivated", "b:Deactivated", "a:TornDown",
      "b:TornDown", "| step after quit"}},
};

class HookOrderTest : public ::testing::TestWithParam<HookScenario> {};

TEST_P(HookOrderTest, RunsHooksInTheExpectedSequence) {
    HookLog log;
    {
        World world;
        // Set before the scenario runs, so a scenario that wants physics hooks can choose a
        // shorter step. The inner block ends after the comparison, which keeps hooks from the
        // world's own destruction out of the compared log.
        world.SetFixedStep(100.0f);
        GetParam().run(world, log);
        EXPECT_EQ(log.Entries(), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HookOrderTest, ::testing::ValuesIn(kHookScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- scenes ------------------------------------------------------------------------------

class SceneTest : public ::testing::Test {
  protected:
    SceneTest() {
        world.SetFixedStep(100.0f);
        // The notice goes into the same log as the hooks, so its place after the new scene's
        // creation and activation can be checked.
        world.SceneLoaded().Subscribe(
            [this](const std::string& scene) { log.Add("loaded:" + scene); });
    }
    void RegisterSingle(const std::string& scene, const std::string& recorder) {
        // The builder runs each time the scene is loaded, long after this call has returned, so it
        // keeps its own copy of the recorder's name. The object gets the same name and can be
        // found by it.
        world.RegisterScene(scene, [this, recorder](World& w) {
            AddRecorder(w.CreateObject(recorder), log, recorder);
        });
    }

    HookLog log;
    World world;
};

TEST_F(SceneTest, LoadTearsDownTheOldSceneKeepsPersistentObjectsAndNotifiesLast) {
    RegisterSingle("A", "x");
    RegisterSingle("B", "y");
    SceneObject* keeper = world.CreateObject("keeper");
    AddRecorder(keeper, log, "p");
    world.MarkPersistent(keeper);
    Ref<SceneObject> keeperRef = keeper;

    // The request waits for the end of the next step. The persistent recorder is started and gets
    // its frame hook first; x is then built but has to wait one more step for its own start.
    world.LoadScene("A");
    log.Note("load A requested");
    world.Step(kFrame);
    log.Note("load B requested");
    world.LoadScene("B");
    world.Step(kFrame);
    log.Note("reload requested");
    // Reloading the active scene is a full teardown and rebuild: y gets its teardown hook and a
    // new y is created. The persistent recorder sees only its usual frame hook.
    world.ReloadScene();
    world.Step(kFrame);

    // clang-format off
    Entries expected = {
        "p:Created", "p:Activated",
        "| load A requested", "p:Started", "p:Frame", "x:Created", "x:Activated", "loaded:A",
        "| load B requested", "x:Started", "p:Frame", "x:Frame", "x:Deactivated", "x:TornDown",
            "y:Created", "y:Activated", "loaded:B",
        "| reload requested", "y:Started", "p:Frame", "y:Frame", "y:Deactivated", "y:TornDown",
            "y:Created", "y:Activated", "loaded:B"};
    // clang-format on
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_EQ(keeperRef.Get(), keeper);
    EXPECT_EQ(world.ActiveSceneName(), "B");
    EXPECT_EQ(world.RootCount(), 2u);
}

TEST_F(SceneTest, ChildrenOfPersistentRootsSurviveAndUnloadedRefsReadEmpty) {
    RegisterSingle("A", "x");
    RegisterSingle("B", "y");
    world.LoadScene("A");
    world.Step(kFrame);
    SceneObject* keeper = world.CreateObject("keeper");
    SceneObject* kept = world.CreateObject("kept", keeper);
    world.MarkPersistent(kept);  // marks the whole root
    Ref<SceneObject> sceneObject = world.FindObject("x");
    // References to an object and to its component are both held, since each must read empty once
    // the scene is unloaded.
    Ref<Recorder> sceneComponent = sceneObject->GetComponent<Recorder>();
    ASSERT_TRUE(sceneObject);

    world.LoadScene("B");
    EXPECT_TRUE(sceneObject) << "the load waits for the end of the frame";
    world.Step(kFrame);

    EXPECT_FALSE(sceneObject);
    EXPECT_FALSE(sceneComponent);
    EXPECT_EQ(world.FindObject("kept"), kept);
    EXPECT_NE(world.FindObject("y"), nullptr);
}

TEST_F(SceneTest, BuilderOrderIsHookOrderAndOnCreatedSeesLaterComponents) {
    world.RegisterScene("S", [this](World& w) {
        SceneObject* first = w.CreateObject("first");
        auto a = MakeRecorder(log, "a");
        // Hooks are held back until the builder has returned, so the first creation hook already
        // finds b and c. They then run in the order of creation, which puts c last although its
        // object sits below the first one.
        a->reactions["Created"] = [this](Recorder& self) {
            log.Add("a finds " + Names(self.GetWorld()->FindAll<Recorder>()));
        };
        first->AddComponent(std::move(a));
        AddRecorder(w.CreateObject("second"), log, "b");
        // Created last, although it sits below the first object.
        AddRecorder(w.CreateObject("child", first), log, "c");
    });
    world.LoadScene("S");
    world.Step(kFrame);

    Entries expected = {"a:Created",   "a finds a,b,c", "a:Activated", "b:Created",
                        "b:Activated", "c:Created",     "c:Activated", "loaded:S"};
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_EQ(Names(world.FindAll<Recorder>()), "a,b,c");
}

TEST_F(SceneTest, LoadRequestedInsideAHookRunsTheRestOfTheFrameFirst) {
    RegisterSingle("A", "x");
    RegisterSingle("B", "y");
    world.LoadScene("A");
    world.Step(kFrame);
    Recorder* x = world.FindFirst<Recorder>();
    ASSERT_NE(x, nullptr);
    // The load is requested in the middle of the frame phase. The old scene stays active, and the
    // remaining components still get their frame hooks before anything is torn down.
    x->reactions["Frame"] = [this](Recorder& self) {
        self.GetWorld()->LoadScene("B");
        log.Note("scene still " + self.GetWorld()->ActiveSceneName());
    };
    // Not made by the scene's builder, but not marked persistent either, so it goes with the old
    // scene. Each object is deactivated and torn down before the next one's turn.
    AddRecorder(world.CreateObject("late"), log, "late");
    log.Clear();
    world.Step(kFrame);

    Entries expected = {"x:Started",     "late:Started",  "x:Frame",     "| scene still A",
                        "late:Frame",    "x:Deactivated", "x:TornDown",  "late:Deactivated",
                        "late:TornDown", "y:Created",     "y:Activated", "loaded:B"};
    EXPECT_EQ(log.Entries(), expected);
}

// A teardown hook that makes a new object must not leave it half alive: it is torn down with
// the scene, and nothing dangles in the world afterwards.
TEST_F(SceneTest, ObjectsMadeByTeardownHooksAreTornDownToo) {
    world.RegisterScene("A", [this](World& w) {
        auto x = MakeRecorder(log, "x");
        // The debris is created and activated while the scene is being torn down. It must go
        // before B is built; the second step would show a start or frame hook if it had stayed
        // behind.
        x->reactions["TornDown"] = [this](Recorder& self) {
            AddRecorder(self.GetWorld()->CreateObject("debris"), log, "debris");
        };
        w.CreateObject("x")->AddComponent(std::move(x));
    });
    RegisterSingle("B", "y");
    world.LoadScene("A");
    world.Step(kFrame);
    log.Clear();
    world.LoadScene("B");
    world.Step(kFrame);
    world.Step(kFrame);

    // clang-format off
    Entries expected = {
        "x:Started", "x:Frame", "x:Deactivated", "x:TornDown",
            "debris:Created", "debris:Activated", "debris:Deactivated", "debris:TornDown",
            "y:Created", "y:Activated", "loaded:B",
        "y:Started", "y:Frame"};
    // clang-format on
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_EQ(world.FindObject("debris"), nullptr);
    EXPECT_EQ(Names(world.FindAll<Recorder>(true)), "y");
}

TEST_F(SceneTest, QuitTearsDownObjectsMadeByTeardownHooks) {
    auto a = MakeRecorder(log, "a");
    a->reactions["TornDown"] = [this](Recorder& self) {
        AddRecorder(self.GetWorld()->CreateObject("debris"), log, "debris");
    };
    world.CreateObject("a")->AddComponent(std::move(a));
    AddRecorder(world.CreateObject("b"), log, "b");
    log.Clear();
    world.Quit();

    // Each component is torn down exactly once, the debris included.
    std::map<std::string, int> tornDown;
    // Only the number of teardowns is compared, so the order among the three is left open.
    // Comparing whole maps catches a missing teardown as well as a repeated one.
    for (const std::string& entry : log.Entries()) {
        if (entry.ends_with(":TornDown")) ++tornDown[entry];
    }
    EXPECT_EQ(tornDown, (std::map<std::string, int>{
                            {"a:TornDown", 1}, {"b:TornDown", 1}, {"debris:TornDown", 1}}));
    EXPECT_EQ(world.RootCount(), 0u);
    EXPECT_TRUE(world.FindAll<Recorder>(true).empty());
}

TEST_F(SceneTest, UnknownSceneIsIgnored) {
    RegisterSingle("A", "x");
    world.LoadScene("A");
    world.Step(kFrame);
    // The current scene must not be torn down for a name that has no builder, so both the active
    // name and the object x stay.
    world.LoadScene("Nowhere");
    world.Step(kFrame);
    EXPECT_EQ(world.ActiveSceneName(), "A");
    EXPECT_NE(world.FindObject("x"), nullptr);
}

// ---- templates -----------------------------------------------------------------------------

const char* kUnitTemplates = R"({"templates": [
  {"name": "Sleeper", "active": false,
   "components": [{"type": "Recorder", "fields": {"name": "root"}}],
   "children": [{"name": "Body", "components": [{"type": "Recorder", "fields": {"name": "body"}}]}]},
  {"name": "Awake",
   "components": [{"type": "Recorder", "fields": {"name": "root"}}],
   "children": [{"name": "Body", "components": [{"type": "Recorder", "fields": {"name": "body"}}]}]}
]})";

class TemplateHookTest : public ::testing::Test {
  protected:
    TemplateHookTest() {
        // The factory gives each recorder this fixture's log, while its name comes from the
        // template's fields. A hook run on a template would therefore show up in the log.
        registry.Register("Recorder", [this] { return std::make_unique<Recorder>(&log, ""); });
        // The document is local to the constructor, so the loaded templates must not depend on it
        // afterwards.
        nlohmann::json doc = nlohmann::json::parse(kUnitTemplates);
        store.LoadDocuments({{"templates/units.json", &doc}}, registry);
    }
    HookLog log;
    ComponentRegistry registry;
    TemplateStore store;
    World world;
};

TEST_F(TemplateHookTest, InactiveTemplateCopyRunsHooksWhenActivated) {
    // The inactive flag is copied with the template, so nothing is logged before the note.
    // Activating the copy then creates and activates the root before it turns to Body.
    SceneObject* copy = world.Instantiate(*store.Find("Sleeper"));
    log.Note("activate");
    copy->SetActive(true);
    log.Note("deactivate");
    copy->SetActive(false);

    Entries expected = {"| activate",     "root:Created", "root:Activated",   "body:Created",
                        "body:Activated", "| deactivate", "root:Deactivated", "body:Deactivated"};
    EXPECT_EQ(log.Entries(), expected);
    EXPECT_FALSE(store.Find("Sleeper")->ActiveSelf()) << "the template keeps its own flag";
}

TEST_F(TemplateHookTest, TemplatesNeverRunHooks) {
    world.Instantiate(*store.Find("Awake"));
    world.RunFrames(3, kFrame);
    // Quitting brings the teardown hooks into the test too, so the copy goes through its whole
    // life while the template stays still.
    world.Quit();
    // One copy: every hook appears once for each of its two components, never for the template.
    size_t created = 0;
    // The comparison adds 1 for each match. One copy has recorders on its root and on Body, which
    // makes 2; hooks on the template would raise the count.
    for (const std::string& entry : log.Entries()) created += entry.ends_with(":Created");
    EXPECT_EQ(created, 2u);
    EXPECT_TRUE(store.Find("Awake")->IsTemplate());
    EXPECT_FALSE(store.Find("Awake")->GetComponent<Recorder>()->HasStarted());
}

}  // namespace
}  // namespace engine::coretest
