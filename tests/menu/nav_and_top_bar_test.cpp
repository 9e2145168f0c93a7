/*
 * Checks the menu's tabs, top bar and arrival screen by driving a loaded menu scene and reading
 * back its objects. Each test boots a profile, opens the menu and then acts, by a simulated
 * pointer press, a direct controller call or a raised event. Results are read from active states,
 * widget texts, saved data and the records of sounds and reports. Boot comes before OpenMenu so
 * that the save hub and level configuration exist when the panels start. Listeners are attached
 * before the action, since they catch only what is raised afterwards.
 */
#include <gtest/gtest.h>

#include "data/key_audio.h"
#include "data/key_save.h"
#include "data/my_audio_volume.h"
#include "data/setting_control.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "menu/bot_nav_control.h"
#include "menu/home_control.h"
#include "menu/my_menu_control.h"
#include "menu/noti_manager.h"
#include "menu/popup_closer.h"
#include "menu/togle_message_panel.h"
#include "menu_test_support.h"

namespace {

using menu_testing::MenuTest;

class NavTest : public MenuTest {
  protected:
    // Both accessors dereference a static instance without a null check, so they are for use after
    // OpenMenu has loaded the scene.
    BotNavControl& Nav() { return *BotNavControl::instant; }
    MyMenuControl& Top() { return *MyMenuControl::_instant; }
    // The enum value doubles as the index into NavScenes, so the two must keep the same order:
    // Shop is 0 and Home is 2.
    bool PanelShown(MenuTab tab) { return Nav().NavScenes[static_cast<size_t>(tab)]->ActiveSelf(); }
    void ListenToTabs() {
        MyEventControl::OnChangeGameTab +=
            HubCallback<int>::Of(this, 2, [this](int tab) { tabs.push_back(tab); });
    }
    // The count covers the whole test, including ticks made while the menu opened, so compare it
    // with a count taken beforehand.
    int Ticks() { return PlayedCount(KeyAudio::MenuUi_selectTik); }
    // The toasts up under the top bar, oldest first.
    std::vector<TogleMessagePanel*> LiveToasts() {
        // Only direct children of the bar are searched. Their child order gives the age order, and
        // inactive ones are skipped, so a toast that has gone is not counted.
        std::vector<TogleMessagePanel*> toasts;
        engine::SceneObject* bar = Top().Owner();
        for (size_t i = 0; i < bar->ChildCount(); ++i) {
            auto* toast = bar->Child(i)->GetComponent<TogleMessagePanel>();
            if (toast != nullptr && bar->Child(i)->ActiveSelf()) toasts.push_back(toast);
        }
        return toasts;
    }
    std::vector<int> tabs;
};

TEST_F(NavTest, TabSwitchShowsOnlyItsPanelAndAnnouncesIt) {
    Boot();
    OpenMenu();
    ListenToTabs();
    ASSERT_TRUE(PanelShown(MenuTab::Home));
    Press(Nav().NavItems[0].Get());  // the Shop tab, by pointer
    EXPECT_EQ(Nav().CurrentNav, 0);
    EXPECT_TRUE(PanelShown(MenuTab::Shop));
    EXPECT_FALSE(PanelShown(MenuTab::Home));
    EXPECT_EQ(tabs, std::vector<int>{0});
    EXPECT_TRUE(Nav().NavItems[0]->NameItem->Owner()->ActiveSelf());
    // Item 2 is Home, the tab the menu opened on, so its label must have gone when Shop's
    // appeared.
    EXPECT_FALSE(Nav().NavItems[2]->NameItem->Owner()->ActiveSelf());
    // The highlight slides under the new tab.
    Seconds(0.6f);
    EXPECT_NEAR(Nav().HoverItem->Position().x, Nav().NavItems[0]->Owner()->Position().x, 0.5f);
    EXPECT_NEAR(Nav().NavItems[0]->ImageIcon->Owner()->LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(Nav().NavItems[2]->ImageIcon->Owner()->LocalScale().x, 0.6f, 1e-3f);
}

// The first switch blocks the next for 0.52 s, every later one for 0.25 s; a blocked tap only
// ticks.
TEST_F(NavTest, DebounceIsLongerAfterTheFirstSwitch) {
    Boot();
    OpenMenu();
    // Taps fall at 0, 0.3, 0.6 and 0.9 s. The one at 0.3 s is inside the first 0.52 s block. The
    // one at 0.6 s passes, which also shows that a blocked tap does not restart the wait. The last
    // comes 0.3 s after that switch, enough for 0.25 s but not for 0.52 s.
    Nav().GoToNav(0);
    Seconds(0.3f);
    Nav().GoToNav(1);
    EXPECT_EQ(Nav().CurrentNav, 0) << "blocked by the first debounce";
    Seconds(0.3f);
    Nav().GoToNav(1);
    EXPECT_EQ(Nav().CurrentNav, 1);
    Seconds(0.3f);
    Nav().GoToNav(2);
    EXPECT_EQ(Nav().CurrentNav, 2) << "0.25 s after a later switch";
}

TEST_F(NavTest, TappingTheCurrentTabOnlyTicks) {
    Boot();
    OpenMenu();
    ListenToTabs();
    const int before = Ticks();
    // The menu opens on tab 2, so this asks for the tab already shown: no event is raised and no
    // debounce begins.
    Nav().GoToNav(2);
    EXPECT_EQ(Ticks(), before + 1);
    EXPECT_TRUE(tabs.empty());
    EXPECT_TRUE(Nav().TouchReady);
}

TEST_F(NavTest, LockedTabsAnswerWithAToastAndStay) {
    Boot();
    OpenMenu();
    ListenToTabs();
    ListenToToasts();
    // The two calls can follow each other without a wait because a refusal leaves touch ready; a
    // debounce would swallow the second toast.
    Nav().GoToNav(3);
    Nav().GoToNav(4);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Unlock At Level 5", "Unlock At Level 8"}));
    EXPECT_EQ(Nav().CurrentNav, 2);
    EXPECT_TRUE(PanelShown(MenuTab::Home));
    EXPECT_TRUE(tabs.empty());
    EXPECT_TRUE(Nav().TouchReady) << "a refused tab starts no debounce";
}

TEST_F(NavTest, FirstGalaxyVisitIsLoggedAndSavedOnce) {
    Boot("late_campaign");
    OpenMenu();
    ASSERT_TRUE(Nav().NewObjGalaxy->ActiveSelf()) << "the galaxy waits to be seen";
    Nav().GoToNav(4);
    EXPECT_EQ(Nav().CurrentNav, 4);
    // This reads the profile back from the save store, so it fails if the flag was set only in
    // memory.
    EXPECT_TRUE(StoredProfile().FirstOpenGalaxy);
    EXPECT_FALSE(Nav().NewObjGalaxy->ActiveSelf());
    // The pauses outlast the debounces, 0.6 s against 0.52 s and then 0.3 s against 0.25 s.
    // Otherwise the second visit would be blocked and the single report would prove nothing.
    Seconds(0.6f);
    Nav().GoToNav(2);
    Seconds(0.3f);
    Nav().GoToNav(4);
    int logged = 0;
    for (const std::string& report : Reports())
        logged += report == "FirstOpenGalaxy=FirstOpenGalaxy";
    EXPECT_EQ(logged, 1);
}

TEST_F(NavTest, OpeningATabHidesItsDot) {
    Boot("late_campaign");
    OpenMenu();
    NotiManager& dots = *NotiManager::Instance;
    // Dot numbers are not tab numbers: dot 4 is cleared by tab 1 and dot 5 by tab 3.
    ASSERT_TRUE(dots.IsDotShown(4));
    ASSERT_TRUE(dots.IsDotShown(5));
    Nav().GoToNav(1);
    EXPECT_FALSE(dots.IsDotShown(4));
    Seconds(0.6f);
    Nav().GoToNav(3);
    EXPECT_FALSE(dots.IsDotShown(5));
    EXPECT_FALSE(Nav().NewObjDiva->ActiveSelf());
}

TEST_F(NavTest, DelayedSwitchWaitsATenthOfASecond) {
    Boot("late_campaign");
    OpenMenu();
    Nav().DelayGoToNav(4);
    // Five frames are about 0.083 s, short of the tenth; two more make about 0.117 s, just past
    // it.
    Frames(5);
    EXPECT_EQ(Nav().CurrentNav, 2);
    Frames(2);
    EXPECT_EQ(Nav().CurrentNav, 4);
}

// ---- the top bar -----------------------------------------------------------------------------

TEST_F(NavTest, WalletRedrawsOnlyWhenAnnounced) {
    GameDataManager& hub = Boot("mid_campaign");
    OpenMenu();
    EXPECT_EQ(Top().CoinTxt->GetText(), "12.34k");
    EXPECT_EQ(Top().GemTxt->GetText(), "260");
    Profile().AllResData.Coins = 1000000;
    Profile().AllResData.Gems = 999;
    // Frames run here so that a bar polling the wallet would be caught; the text must stay stale
    // until the event. After the event no frame runs, so the redraw has to happen within the
    // trigger call.
    Frames(2);
    EXPECT_EQ(Top().CoinTxt->GetText(), "12.34k") << "nothing announced the change";
    hub.SaveGame();
    MyEventControl::TriggerChangeCoinAndRes();
    EXPECT_EQ(Top().CoinTxt->GetText(), "1.00M");
    EXPECT_EQ(Top().GemTxt->GetText(), "999");
}

TEST_F(NavTest, ToastsStackAndGoAfterTwoAndAHalfSeconds) {
    Boot();
    OpenMenu();
    MyEventControl::TriggerShowTogleMessage("first");
    Seconds(1.0f);
    MyEventControl::TriggerShowTogleMessage("second");
    std::vector<TogleMessagePanel*> toasts = LiveToasts();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0]->TxtMes->GetText(), "first");
    EXPECT_EQ(toasts[1]->TxtMes->GetText(), "second");
    EXPECT_LT(toasts[1]->Owner()->Position().y, toasts[0]->Owner()->Position().y)
        << "a later toast sits below the one still up";
    // The first toast is now 2.6 s old and the second 1.6 s, so one remains. Another second brings
    // the second to 2.6 s and clears it too.
    Seconds(1.6f);
    ASSERT_EQ(LiveToasts().size(), 1u) << "the first went 2.5 s after it came";
    Seconds(1.0f);
    EXPECT_TRUE(LiveToasts().empty());
}

TEST_F(NavTest, OnlyTheExactShortageTextOpensTheBuyPopup) {
    Boot();
    OpenMenu();
    // A near match in wording must be treated as an ordinary toast; the popup is tied to the
    // KeyNotRes constant itself.
    MyEventControl::TriggerShowTogleMessage("Not enough resources.");
    EXPECT_FALSE(Top().GemCoinPopup->ActiveSelf());
    MyEventControl::TriggerShowTogleMessage(KeySave::KeyNotRes);
    EXPECT_TRUE(Top().GemCoinPopup->ActiveSelf());
    MyEventControl::TriggerNotEnoughFragment();
    EXPECT_TRUE(Top().NotFragmentPopop->ActiveSelf());
}

TEST_F(NavTest, TheCoinButtonAsksForTheShop) {
    Boot();
    OpenMenu();
    Press(Top().CoinBtn.Get());
    EXPECT_EQ(Nav().CurrentNav, static_cast<int>(MenuTab::Shop));
}

// The phone build's settings button did nothing; it opens the sound settings here.
TEST_F(NavTest, SettingsButtonOpensTheSoundSettings) {
    Boot();
    OpenMenu();
    Press(Top().SettingBtn.Get());
    engine::SceneObject* popup = Top().SettingPopup.Get();
    ASSERT_TRUE(popup->ActiveSelf());
    Frames(1);
    auto* settings = popup->GetComponent<SettingControl>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->sliderVolumeMusic->Value(), 1.0f);
    // Moving the effects slider must reach both the playing sound and the stored volumes, while
    // the music volume keeps its value.
    settings->sliderVolumeSFX->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Sound().CategoryVolume(KeyAudio::categorySFX), 0.3f);
    EXPECT_FLOAT_EQ(MyAudioVolume::Load().SfxVolume, 0.3f);
    EXPECT_FLOAT_EQ(MyAudioVolume::Load().MusicVolume, 1.0f);
}

}  // namespace

namespace {

using menu_testing::MenuTest;

class RoutingTest : public MenuTest {
  protected:
    // Imitates coming back from a battle. The configuration is set before the load because the new
    // scene chooses its screen from it, and OpenMenu must have run earlier, since it registers the
    // scene that is loaded by name here.
    void Return(MyPlayMode exitMode) {
        MyLevelConfig::instance->IsFirstStart = false;
        MyLevelConfig::instance->ExitMode = exitMode;
        World().LoadScene(kMenuSceneName);
        Frames(2);
    }
    bool LevelSelectShown() { return HomeControl::Instant->LevelSelectObj->ActiveSelf(); }
};

TEST_F(RoutingTest, TheFirstArrivalShowsHome) {
    Boot("late_campaign");
    OpenMenu();
    EXPECT_FALSE(LevelSelectShown());
    EXPECT_EQ(BotNavControl::instant->CurrentNav, 2);
}

TEST_F(RoutingTest, ACampaignBattleReturnsToTheLevelSelect) {
    Boot("late_campaign");
    OpenMenu();
    Return(MyPlayMode::Nomal);
    EXPECT_TRUE(LevelSelectShown());
}

TEST_F(RoutingTest, AGalaxyRunReturnsToTheGalaxyTabATenthLater) {
    Boot("late_campaign");
    OpenMenu();
    Return(MyPlayMode::GoldMode);
    EXPECT_EQ(BotNavControl::instant->CurrentNav, 2);
    // Return has already run two frames, about 0.033 s, with Home still current. Six more make
    // about 0.133 s, past the tenth of a second.
    Frames(6);
    EXPECT_EQ(BotNavControl::instant->CurrentNav, 4);
}

}  // namespace

namespace {

TEST_F(NavTest, TheFragmentPopupLeadsToTheShop) {
    Boot();
    OpenMenu();
    int resourceShop = 0;
    MyEventControl::OnOpenResShop +=
        HubCallback<>::Of(this, 4, [&resourceShop] { ++resourceShop; });
    MyEventControl::TriggerNotEnoughFragment();
    engine::SceneObject* popup = Top().NotFragmentPopop.Get();
    ASSERT_TRUE(popup->ActiveSelf());
    Frames(1);
    // One press has three results: the popup closes, the resource shop event is raised exactly
    // once, and the tab changes to Shop.
    Press(popup->GetComponent<PopupNotRes>()->AddBtn.Get());
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(resourceShop, 1);
    EXPECT_EQ(Nav().CurrentNav, static_cast<int>(MenuTab::Shop));
}

}  // namespace
