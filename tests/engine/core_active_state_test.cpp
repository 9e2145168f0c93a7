/*
 * Stress-tests active state in a World by making random changes to a tree of objects and comparing
 * the engine's answers with a slow, plain calculation. Change makes one edit, ExpectAgreement
 * checks the tickers after it, and PlainWalk then predicts which tickers the next frame should
 * visit. World::Step fills steps and frames through the Ticker hooks, and both lists must equal
 * the prediction, order included. The random generator is seeded from the test parameter, so a
 * failing seed can be run again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core_test_support.h"

namespace engine::coretest {
namespace {

// Notes each of its step and frame hooks in a shared list, by its own number.
class Ticker : public Component {
    ENGINE_COMPONENT(Ticker)
  public:
    // Both lists belong to the fixture. The hooks use them with no null check, so they must be set
    // before the ticker's first frame.
    std::vector<int>* steps = nullptr;
    std::vector<int>* frames = nullptr;
    int number = 0;

  protected:
    void OnPhysicsStep() override { steps->push_back(number); }
    void OnFrame() override { frames->push_back(number); }
};

// The plain answer, from the owner's own flags.
bool PlainActiveAndEnabled(const Component& component) {
    return component.Enabled() && component.Owner() != nullptr &&
           component.Owner()->ActiveInHierarchy() && !component.IsDestroyed();
}

// Objects and tickers switched on and off, moved between parents, copied, added to and destroyed
// at random between frames: after every change each component's own answer agrees with its
// owner's flags, and each frame's step and frame hooks visit exactly the tickers a plain walk in
// creation order finds active and enabled.
class ActiveStateTest : public ::testing::TestWithParam<unsigned> {
  protected:
    World world;
    std::vector<int> steps;
    std::vector<int> frames;
    std::vector<Ref<SceneObject>> objects;
    int nextNumber = 0;
    std::mt19937 random{GetParam()};

    // With the fixed step as long as the frame, each Step call runs one physics step, so steps can
    // be compared with the same prediction as frames.
    void SetUp() override { world.SetFixedStep(kFrame); }

    // The count must be above 0, because count - 1 would otherwise wrap to a huge upper bound.
    // Callers test for an empty list first.
    size_t Pick(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    }
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }

    void AddTicker(SceneObject* object) {
        auto* ticker = object->AddComponent<Ticker>();
        ticker->steps = &steps;
        ticker->frames = &frames;
        ticker->number = nextNumber++;
    }

    // Leaves out handles that have emptied and objects marked for destruction but still present,
    // so Change does not pick something on its way out.
    std::vector<SceneObject*> LiveObjects() {
        std::vector<SceneObject*> live;
        for (const Ref<SceneObject>& ref : objects) {
            if (SceneObject* object = ref.Get(); object != nullptr && !object->IsDestroyed()) {
                live.push_back(object);
            }
        }
        return live;
    }

    std::vector<Ticker*> AllTickers() { return world.FindAll<Ticker>(true); }

    void Change() {
        std::vector<SceneObject*> live = LiveObjects();
        std::vector<Ticker*> tickers = AllTickers();
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        // With no live object left a new root is forced, so the Pick calls on live further down
        // have something to choose from.
        if (live.empty() || kind == 0) {
            SceneObject* parent = !live.empty() && Chance(60) ? live[Pick(live.size())] : nullptr;
            SceneObject* object = world.CreateObject("Node", parent);
            objects.emplace_back(object);
            AddTicker(object);
            return;
        }
        SceneObject* object = live[Pick(live.size())];
        switch (kind) {
            case 1:
            case 2:
                object->SetActive(!object->ActiveSelf());
                break;
            case 3:
                if (!tickers.empty()) {
                    Ticker* ticker = tickers[Pick(tickers.size())];
                    ticker->SetEnabled(!ticker->Enabled());
                }
                break;
            case 4: {
                SceneObject* parent = Chance(25) ? nullptr : live[Pick(live.size())];
                // Moving an object under itself or its own descendant would make a loop in the
                // tree, so such a draw changes nothing.
                if (parent == object || (parent != nullptr && parent->IsDescendantOf(object))) {
                    break;
                }
                object->SetParent(parent, Chance(50));
                break;
            }
            case 5:
                // A destroy waits for the end of the frame, so later changes before the next Step
                // run with marked objects or tickers still in the world.
                if (Chance(50)) {
                    world.Destroy(object);
                } else if (!tickers.empty()) {
                    world.Destroy(tickers[Pick(tickers.size())]);
                }
                break;
            case 6: {
                SceneObject* parent = Chance(50) ? live[Pick(live.size())] : nullptr;
                SceneObject* copy = world.Instantiate(*object, parent);
                objects.emplace_back(copy);
                // Fresh numbers let the lists tell a copied ticker from its source. The list
                // pointers are not set here, so the test relies on Instantiate carrying them over.
                for (Ticker* ticker : copy->GetComponentsInChildren<Ticker>(true)) {
                    ticker->number = nextNumber++;
                }
                break;
            }
            case 7:
                AddTicker(object);
                break;
            default: {
                SceneObject* child = world.CreateObject("Leaf", object);
                objects.emplace_back(child);
                AddTicker(child);
                break;
            }
        }
    }

    // A failing ASSERT leaves only this helper, not the test, so the caller has to ask
    // HasFatalFailure and return.
    void ExpectAgreement() {
        for (Ticker* ticker : AllTickers()) {
            ASSERT_EQ(ticker->IsActiveAndEnabled(), PlainActiveAndEnabled(*ticker))
                << "ticker " << ticker->number;
            ASSERT_EQ(ticker->OwnerActive(), ticker->Owner()->ActiveInHierarchy())
                << "ticker " << ticker->number;
        }
    }

    std::vector<int> PlainWalk() {
        std::vector<int> expected;
        for (Ticker* ticker : AllTickers()) {
            if (PlainActiveAndEnabled(*ticker)) expected.push_back(ticker->number);
        }
        return expected;
    }
};

TEST_P(ActiveStateTest, VisitsMatchAPlainWalkThroughRandomChanges) {
    for (int frame = 0; frame < 150; ++frame) {
        const int changes = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 0; i < changes; ++i) {
            Change();
            ExpectAgreement();
            if (HasFatalFailure()) return;
        }
        // The prediction is taken before Step, from the state the hooks will meet. The agreement
        // check after Step covers the state left once the frame's destroys are done.
        const std::vector<int> expected = PlainWalk();
        steps.clear();
        frames.clear();
        world.Step(kFrame);
        ASSERT_EQ(steps, expected) << "frame " << frame;
        ASSERT_EQ(frames, expected) << "frame " << frame;
        ExpectAgreement();
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(AllTickers().size(), 20u);  // the run built a world worth walking
}

INSTANTIATE_TEST_SUITE_P(Seeds, ActiveStateTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace engine::coretest
