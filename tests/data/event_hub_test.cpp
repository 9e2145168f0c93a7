/*
 * Subscribes callbacks to the static events of MyEventControl, raises the events through its
 * Trigger functions and checks who ran, in which order and with what argument. A callback is
 * identified by its target together with a method, or with a number when it wraps a lambda, and
 * unsubscribing goes by that identity. The events are shared by the whole process, so the fixture
 * resets the static state around each test. Listeners write into one list, which makes the order
 * across several of them visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/my_event_control.h"
#include "engine/core/static_state.h"

namespace {

// A listener as a screen would be: methods subscribed with the object as target.
struct Screen {
    // Points to the list of the fixture, which both screens share, so the list has to outlive the
    // screen.
    std::vector<std::string>* calls;
    std::string name;

    void Redraw() { calls->push_back(name + " redraw"); }
    void Toast(std::string text) { calls->push_back(name + " toast " + text); }
    void Other() { calls->push_back(name + " other"); }
};

class EventHubTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::StaticState::ResetAll(); }
    // The screens are members of the fixture and are destroyed after this step, so the hub has to
    // drop the callbacks that point to them now.
    void TearDown() override { engine::StaticState::ResetAll(); }

    std::vector<std::string> calls;
    Screen top{&calls, "top"};
    Screen shop{&calls, "shop"};
};

TEST_F(EventHubTest, ARaiseWithoutListenersDoesNothing) {
    MyEventControl::TriggerChangeCoinAndRes();
    MyEventControl::TriggerShowTogleMessage("x");
    MyEventControl::TriggerChangeGameTab(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventHubTest, ListenersRunInSubscriptionOrderWithTheTextUnchanged) {
    MyEventControl::OnTogleMessage += HubCallback<std::string>::Of(&top, &Screen::Toast);
    MyEventControl::OnTogleMessage += HubCallback<std::string>::Of(&shop, &Screen::Toast);
    // The trailing space would expose any trimming on the way to the listeners.
    MyEventControl::TriggerShowTogleMessage("Not enough resources! ");
    EXPECT_EQ(calls, (std::vector<std::string>{"top toast Not enough resources! ",
                                               "shop toast Not enough resources! "}));
}

TEST_F(EventHubTest, TheSameCallbackTwiceRunsTwiceAndOneUnsubscribeLeavesOne) {
    const auto redraw = HubCallback<>::Of(&top, &Screen::Redraw);
    MyEventControl::OnChangeCoinAndRes += redraw;
    MyEventControl::OnChangeCoinAndRes += redraw;
    MyEventControl::TriggerChangeCoinAndRes();
    EXPECT_EQ(calls.size(), 2u);
    // This callback is built anew and still matches, since equality looks at target and method and
    // not at which copy was subscribed.
    MyEventControl::OnChangeCoinAndRes -= HubCallback<>::Of(&top, &Screen::Redraw);
    calls.clear();
    MyEventControl::TriggerChangeCoinAndRes();
    EXPECT_EQ(calls, std::vector<std::string>{"top redraw"});
}

TEST_F(EventHubTest, OnlyACallbackWithTheSameTargetAndMethodIsRemoved) {
    MyEventControl::OnNewTower += HubCallback<>::Of(&top, &Screen::Redraw);
    MyEventControl::OnNewTower += HubCallback<>::Of(&shop, &Screen::Redraw);
    // An unsubscribe without a match changes nothing. Sharing only the target, as here, or only
    // the method, as the callback of shop does below, is not enough for a match.
    MyEventControl::OnNewTower -= HubCallback<>::Of(&top, &Screen::Other);  // never subscribed
    MyEventControl::OnNewTower -= HubCallback<>::Of(&top, &Screen::Redraw);
    MyEventControl::OnNewTower -= HubCallback<>::Of(&top, &Screen::Redraw);  // gone already
    MyEventControl::TriggerNewTower();
    EXPECT_EQ(calls, std::vector<std::string>{"shop redraw"});
}

TEST_F(EventHubTest, TheLastEqualCallbackIsTheOneRemoved) {
    int order = 0;
    std::vector<int> seen;
    // A lambda has no method to compare, so the key takes that role. The tag is not part of the
    // identity and only tells which callback ran.
    auto make = [&](int key, int tag) {
        return HubCallback<>::Of(&order, key, [&seen, tag] { seen.push_back(tag); });
    };
    MyEventControl::OnOpenGemShop += make(1, 10);
    MyEventControl::OnOpenGemShop += make(2, 20);
    MyEventControl::OnOpenGemShop += make(1, 30);  // equal to the first (same target and key)
    // Key 1 matches the callbacks tagged 10 and 30, and the later one goes. Removing the earlier
    // one would leave 20 and 30 instead.
    MyEventControl::OnOpenGemShop -= make(1, 0);
    MyEventControl::TriggerOnOpenGemShop();
    EXPECT_EQ(seen, (std::vector<int>{10, 20}));
}

TEST_F(EventHubTest, ChangesMadeDuringARaiseOnlyReachLaterRaises) {
    const auto other = HubCallback<>::Of(&shop, &Screen::Other);
    // A raise works through the listeners as they stood when it began. The callback added here is
    // therefore silent in the first raise, while the removed Redraw still runs once.
    MyEventControl::OnNewAngel += HubCallback<>::Of(&top, 1, [&] {
        calls.push_back("first");
        MyEventControl::OnNewAngel += other;
        MyEventControl::OnNewAngel -= HubCallback<>::Of(&top, &Screen::Redraw);
    });
    MyEventControl::OnNewAngel += HubCallback<>::Of(&top, &Screen::Redraw);
    MyEventControl::TriggerNewAngel();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "top redraw"}));
    calls.clear();
    // Both changes show now. The first listener also subscribes the other callback a second time
    // during this raise, which only a third raise would reveal.
    MyEventControl::TriggerNewAngel();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "shop other"}));
}

TEST_F(EventHubTest, EveryEventRaisesItsOwnListeners) {
    std::vector<std::string> raised;
    // The address of the event serves as the target, so each subscription has its own identity
    // with the same key 0. The name is captured by value because the parameter is gone once this
    // helper returns.
    auto listen = [&](HubEvent<>& event, const char* name) {
        event += HubCallback<>::Of(&event, 0, [&raised, name] { raised.push_back(name); });
    };
    listen(MyEventControl::OnGameStart, "start");
    listen(MyEventControl::OnGameVictory, "victory");
    listen(MyEventControl::OnGameLose, "lose");
    listen(MyEventControl::OnSelectSpaceShip, "ship");
    listen(MyEventControl::OnNotEnoughResources, "res");
    listen(MyEventControl::OnNotEnoughFragment, "frag");
    listen(MyEventControl::OnCloseAbilityUpgrade, "close");
    listen(MyEventControl::OnSpawnRandomTower, "spawn");
    listen(MyEventControl::OnUpgradeRandomTower, "upgrade");
    listen(MyEventControl::OnOpenChapChest, "chest");
    listen(MyEventControl::OnOpenResShop, "resshop");
    listen(MyEventControl::OnNewShip, "newship");
    listen(MyEventControl::OnFirstOpenGame, "first");
    // Both start at values that the triggers below do not pass, so a change proves that the
    // argument arrived.
    int tab = -1;
    bool shown = false;
    MyEventControl::OnChangeGameTab += HubCallback<int>::Of(&tab, 0, [&](int t) { tab = t; });
    MyEventControl::OnShowInfoTower += HubCallback<bool>::Of(&shown, 0, [&](bool s) { shown = s; });

    // The triggers run in the order of the subscriptions above. One that raised a different event
    // would put a wrong, repeated or missing name into the list, which matters because some names
    // differ, such as TriggerCloseAbility for OnCloseAbilityUpgrade.
    MyEventControl::TriggerGameStart();
    MyEventControl::TriggerGameVictory();
    MyEventControl::TriggerGameLose();
    MyEventControl::TriggerSelectSpaceShip();
    MyEventControl::TriggerNotEnoughResources();
    MyEventControl::TriggerNotEnoughFragment();
    MyEventControl::TriggerCloseAbility();
    MyEventControl::TriggerOnSpawnRandomTower();
    MyEventControl::TriggerOnUpgradeRandomTower();
    MyEventControl::TriggerOpenChapChest();
    MyEventControl::TriggerOpenResShop();
    MyEventControl::TriggerNewShip();
    MyEventControl::TriggerFirstOpenGame();
    MyEventControl::TriggerChangeGameTab(4);
    MyEventControl::TriggerShowInfoTower(true);
    EXPECT_EQ(raised, (std::vector<std::string>{"start", "victory", "lose", "ship", "res", "frag",
                                                "close", "spawn", "upgrade", "chest", "resshop",
                                                "newship", "first"}));
    EXPECT_EQ(tab, 4);
    EXPECT_TRUE(shown);
}

struct ShopPanel : Screen {};

TEST_F(EventHubTest, AnInheritedMethodSubscribesAndUnsubscribesByItsObject) {
    // The inner braces initialize the Screen base of the aggregate.
    ShopPanel panel{{&calls, "panel"}};
    MyEventControl::OnNewShip += HubCallback<>::Of(&panel, &Screen::Redraw);
    MyEventControl::OnNewShip += HubCallback<>::Of(&top, &Screen::Redraw);
    // The method belongs to Screen but the object is a ShopPanel, and both calls must arrive at
    // the same target for the removal to work. The callback of top stays, although it uses the
    // same method.
    MyEventControl::OnNewShip -= HubCallback<>::Of(&panel, &Screen::Redraw);
    MyEventControl::TriggerNewShip();
    EXPECT_EQ(calls, std::vector<std::string>{"top redraw"});
}

TEST_F(EventHubTest, TheProgramResetEmptiesTheHub) {
    MyEventControl::OnChangeCoinAndRes += HubCallback<>::Of(&top, &Screen::Redraw);
    engine::StaticState::ResetAll();
    MyEventControl::TriggerChangeCoinAndRes();
    EXPECT_TRUE(calls.empty());
    // The empty call list shows that nobody ran, and the count that no callback is still held.
    EXPECT_EQ(MyEventControl::OnChangeCoinAndRes.ListenerCount(), 0u);
}

}  // namespace
