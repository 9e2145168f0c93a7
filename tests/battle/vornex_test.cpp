/*
 * Checks how the static event slots of Vornex keep, call and drop their listeners, and how it
 * works out a world scale. A listener subscribes as a pair of object and member function; a raise
 * such as OnNewWave then calls the pairs, which append to a log that the tests compare entry by
 * entry, order included. The slots are static, so an entry outlives the test body that added it
 * unless something clears the slot, and the checks count on finding the slots empty when they
 * start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/core/vornex.h"
#include "battle/field/unit_tower.h"
#include "battle_test_util.h"
#include "engine/services/log.h"

namespace {

using battle_testing::BattleTest;

// A listener that writes its name into a shared call log; some can act on the hub mid-raise.
struct Listener {
    std::string name;
    std::vector<std::string>* calls;
    Listener* toUnsubscribe = nullptr;
    Listener* toSubscribe = nullptr;

    void OnWave(int wave) {
        calls->push_back(name + ":" + std::to_string(wave));
        // This runs while the raise that called OnWave is still going, so the slot changes in the
        // middle of its own round of calls.
        if (toUnsubscribe != nullptr) {
            Vornex::onNewWaveE.Unsubscribe(toUnsubscribe, &Listener::OnWave);
        }
        if (toSubscribe != nullptr) Vornex::onNewWaveE.Subscribe(toSubscribe, &Listener::OnWave);
    }
    void OnOtherWave(int wave) { calls->push_back(name + "-other:" + std::to_string(wave)); }
};

class VornexTest : public BattleTest {
  protected:
    // One log serves a, b and c, so it shows who ran before whom and not just how often each was
    // called.
    std::vector<std::string> calls;
    Listener a{"a", &calls};
    Listener b{"b", &calls};
    Listener c{"c", &calls};
};

TEST_F(VornexTest, RaiseWithoutListenersDoesNothingAndReportsNothing) {
    // The capture has to exist before the first raise, or a line logged by that raise would be
    // missed.
    engine::LogCapture log;
    Vornex::OnNewWave(1);
    Vornex::OnGameOver(true);
    Vornex::OnNewTower(nullptr);
    Vornex::PopupMessage("Insufficient Resources");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(VornexTest, ListenersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::onNewWaveE.Subscribe(&b, &Listener::OnWave);
    // An equal entry is added again rather than merged, so a now holds two places in the order and
    // one Unsubscribe would free only one of them.
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::OnNewWave(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
}

TEST_F(VornexTest, UnsubscribeRemovesTheMostRecentEqualEntryOnly) {
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::onNewWaveE.Subscribe(&b, &Listener::OnWave);
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::onNewWaveE.Unsubscribe(&a, &Listener::OnWave);
    Vornex::OnNewWave(2);
    // Removing the first entry instead would have called b before a.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST_F(VornexTest, EqualityNeedsTheSameObjectAndTheSameRoutine) {
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnOtherWave);
    // b was never subscribed, so no entry matches on both object and routine, and a's entry has to
    // survive.
    Vornex::onNewWaveE.Unsubscribe(&b, &Listener::OnWave);       // other object
    Vornex::onNewWaveE.Unsubscribe(&a, &Listener::OnOtherWave);  // other routine
    Vornex::OnNewWave(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3"}));
}

TEST_F(VornexTest, ARaiseCallsTheListenersAsTheyStoodWhenItBegan) {
    // a takes b out and puts c in from inside the raise.
    a.toUnsubscribe = &b;
    // The slot holds a, b when the raise begins. During a's call it becomes a, c, yet b still runs
    // and c does not.
    a.toSubscribe = &c;
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::onNewWaveE.Subscribe(&b, &Listener::OnWave);
    Vornex::OnNewWave(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1"}));

    calls.clear();
    // With both pointers cleared, the second raise leaves the slot alone and simply shows what the
    // first one left behind.
    a.toUnsubscribe = nullptr;
    a.toSubscribe = nullptr;
    Vornex::OnNewWave(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST_F(VornexTest, AListenerThatUnsubscribesItselfFinishesTheRaise) {
    // If the raise walked the live list, removing a at index 0 would move b into its place and the
    // next step would pass b over.
    a.toUnsubscribe = &a;
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    Vornex::onNewWaveE.Subscribe(&b, &Listener::OnWave);
    Vornex::OnNewWave(1);
    Vornex::OnNewWave(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

// A component that listens while active, as the battle's listeners do.
class TowerWatcher : public engine::Component {
    ENGINE_COMPONENT(TowerWatcher)
  public:
    std::vector<UnitTower*> seen;
    int calls = 0;
    void OnNewTower(UnitTower* tower) {
        ++calls;
        seen.push_back(tower);
    }

  protected:
    // Subscribing here and unsubscribing with the same pair in OnDeactivated keeps one entry per
    // active spell.
    void OnActivated() override { Vornex::onNewTowerE.Subscribe(this, &TowerWatcher::OnNewTower); }
    void OnDeactivated() override {
        Vornex::onNewTowerE.Unsubscribe(this, &TowerWatcher::OnNewTower);
    }
};

TEST_F(VornexTest, ComponentListenersFollowTheirActivityAndAcceptNoTower) {
    auto* watcher = Add<TowerWatcher>("Watcher");
    Vornex::OnNewTower(nullptr);  // a removal announces no tower
    ASSERT_EQ(watcher->seen.size(), 1u);
    EXPECT_EQ(watcher->seen[0], nullptr);

    watcher->Owner()->SetActive(false);
    Vornex::OnNewTower(nullptr);
    EXPECT_EQ(watcher->calls, 1);
    // A count of 0 shows that the entry was taken out, not just passed over during the raise.
    EXPECT_EQ(Vornex::onNewTowerE.Count(), 0u);
}

// Skipping an owner that is gone keeps a forgotten unsubscribe from calling freed memory.
class CarelessWatcher : public engine::Component {
    ENGINE_COMPONENT(CarelessWatcher)
  public:
    std::vector<std::string>* calls = nullptr;
    void OnWave(int) { calls->push_back("careless"); }
};

TEST_F(VornexTest, AListenerWhoseObjectIsGoneIsSkipped) {
    auto* careless = Add<CarelessWatcher>("Careless");
    careless->calls = &calls;
    Vornex::onNewWaveE.Subscribe(careless, &CarelessWatcher::OnWave);
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    World().Destroy(careless->Owner());
    // The frame is stepped before the raise, so that the raise meets an entry whose object has
    // already gone.
    StepFrames(1);
    Vornex::OnNewWave(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:4"}));
}

TEST_F(VornexTest, SlotsAreEmptyAgainAfterAStaticReset) {
    Vornex::onNewWaveE.Subscribe(&a, &Listener::OnWave);
    // a is still alive here, so the empty log must come from the cleared slot and not from
    // skipping a dead object.
    engine::StaticState::ResetAll();
    Vornex::OnNewWave(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(VornexTest, WorldScaleMultipliesEveryAncestorsLocalScale) {
    engine::SceneObject* grand = World().CreateObject("Grand");
    engine::SceneObject* parent = World().CreateObject("Parent", grand);
    engine::SceneObject* child = World().CreateObject("Child", parent);
    child->SetLocalScale({2.0f, 2.0f, 2.0f});
    parent->SetLocalScale({0.5f, 1.0f, 3.0f});
    // Per axis: 2 x 0.5 x 1 = 1, 2 x 1 x 1 = 2 and 2 x 3 x 1 = 6, with grand still at scale 1.
    // These factors are exact in binary, so plain equality holds.
    EXPECT_EQ(Vornex::GetWorldScale(*child), glm::vec3(1.0f, 2.0f, 6.0f));

    grand->SetLocalScale({4.0f, 0.5f, 1.0f});
    EXPECT_EQ(Vornex::GetWorldScale(*child), glm::vec3(4.0f, 1.0f, 6.0f));
    EXPECT_EQ(Vornex::GetWorldScale(*grand), glm::vec3(4.0f, 0.5f, 1.0f));
}

}  // namespace
