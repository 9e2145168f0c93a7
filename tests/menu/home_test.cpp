/*
 * Checks the home tab: the line-up of towers, ship and drone, the idle gift, the premium gift and
 * the music's fade-in. The fixture's helpers write the gift flags and back-dated times into the
 * store between Boot and OpenMenu, because home works out what it offers as it opens. Tests then
 * press buttons or call the same handlers directly. Payments are read from the live profile, the
 * stored one or both, the stored one showing that the reward was also saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/key_save.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menu/bot_nav_control.h"
#include "menu/home_control.h"
#include "menu/item_level_reward.h"
#include "menu/list_tower_item_home.h"
#include "menu_test_support.h"

namespace {

using menu_testing::MenuTest;
using menu_testing::Now;

// Stands in for the hangar's tower screen: it only records the tower it was given.
class FakeTowerScreen : public TowerUpgradeScreenBase {
    ENGINE_COMPONENT(FakeTowerScreen)
};

class HomeTest : public MenuTest {
  protected:
    HomeControl& Home() { return *HomeControl::Instant; }
    // Walks the list's children in their sibling order, so index 0 is the first slot on screen,
    // and skips children without the slot component. Call it again after home is rebuilt, since
    // the pointers belong to the old slots.
    std::vector<ListTowerItemHome*> Slots() {
        std::vector<ListTowerItemHome*> slots;
        engine::SceneObject* list = Home().WarpList.Get();
        for (size_t i = 0; i < list->ChildCount(); ++i) {
            if (auto* slot = list->Child(i)->GetComponent<ListTowerItemHome>())
                slots.push_back(slot);
        }
        return slots;
    }
    bool CollectShown() { return Home().CollectDailyBtn->Owner()->ActiveSelf(); }
    // Joins the coin text and the gem text with a space, for example "x5250 x30", so one
    // comparison covers both.
    std::string Gift() { return Home().GiftText->GetText() + " " + Home().GiftGemText->GetText(); }
    // Back-dates the last collection by the given hours. A negative value puts it in the future:
    // -24 stores a date one day ahead, as if the clock had been set back. Call it after Boot and
    // before OpenMenu.
    void SetIdleGift(bool collectedBefore, double hoursAgo) {
        Store().PutBool(KeySave::FirstCollect, collectedBefore);
        Store().PutDateTime(KeySave::DailyGiftDate, Now().AddSeconds(-hoursAgo * 3600.0));
    }
    // Always marks a first collection as done, since a profile without that flag is offered its
    // first gift whatever the date says.
    void SetPremium(double hoursAgo) {
        Store().PutBool(KeySave::FirstPremiumCollect, true);
        Store().PutDateTime(KeySave::DailyPremiumGiftDate, Now().AddSeconds(-hoursAgo * 3600.0));
    }
    PopupCollectPremium& Premium() { return *Home()._PopupCollect; }
    // Gives the texts of the visible reward cells in list order. Hidden cells are skipped, so the
    // size is the number the player has been shown.
    std::vector<std::string> PremiumCells() {
        std::vector<std::string> cells;
        engine::SceneObject* list = Premium().warpItem.Get();
        for (size_t i = 0; i < list->ChildCount(); ++i) {
            auto* cell = list->Child(i)->GetComponent<itemLevelReward>();
            if (cell != nullptr && list->Child(i)->ActiveSelf())
                cells.push_back(cell->ValueTxt->GetText());
        }
        return cells;
    }
    // Every reward cell lies inside the popup's dialog, so none hangs over its edge.
    void ExpectCellsInsideTheDialog() {
        engine::SceneObject* list = Premium().warpItem.Get();
        // The list's parent is the dialog itself. Corner 0 gives the left edge and corner 2 the
        // right edge, and only the horizontal extent is compared.
        const auto dialog = engine::ui::RectTransform::Of(list->Parent())->WorldCorners();
        for (size_t i = 0; i < list->ChildCount(); ++i) {
            const auto cell = engine::ui::RectTransform::Of(list->Child(i))->WorldCorners();
            EXPECT_GE(cell[0].x, dialog[0].x) << "cell " << i;
            EXPECT_LE(cell[2].x, dialog[2].x) << "cell " << i;
        }
    }
};

TEST_F(HomeTest, LineUpShowsTheSixSlotsShipAndDrone) {
    Boot();
    OpenMenu();
    const MyLevelConfig& config = *MyLevelConfig::instance;
    const std::vector<ListTowerItemHome*> slots = Slots();
    ASSERT_EQ(slots.size(), 6u);
    // A new profile fields towers 0 to 3 in the first four slots, so slot index and tower ID agree
    // here; the rebuild test below uses an order where they differ.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slots[i]->towerID, i);
        EXPECT_EQ(slots[i]->TowerThump->Sprite(), config.AllTowerLv1[static_cast<size_t>(i)].icon);
        EXPECT_FALSE(slots[i]->LockIcon->ActiveSelf());
    }
    // The last two slots are empty: the lock shows, and both the tower picture and the slot's own
    // image are off.
    for (int i = 4; i < 6; ++i) {
        EXPECT_TRUE(slots[i]->LockIcon->ActiveSelf());
        EXPECT_FALSE(slots[i]->TowerThump->Owner()->ActiveSelf());
        EXPECT_FALSE(slots[i]->WarpItem->GetComponent<engine::ui::Image>()->Enabled());
    }
    EXPECT_EQ(Home().MainSpaceShipImage->Sprite(), config.AllSpaceship[0].icon);
    EXPECT_FALSE(Home().mainDroneImage->Owner()->ActiveSelf()) << "no drone on a new profile";
}

// Until their screens are built, the quests and the galaxy answer with a toast; the ship opens
// the hangar tab.
TEST_F(HomeTest, TheHomeButtonsLeadOnOrSayWhatIsComing) {
    Boot();
    OpenMenu();
    ListenToToasts();
    Seconds(0.6f);
    Press(Home().QuestBtn.Get());
    Press(Home().GalaxyBtn.Get());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Daily quests are on their way!",
                                                  "The galaxy runs are on their way!"}));
    // Tab 1 is the hangar. In these tests 0 is the shop and 2 is home.
    Press(Home().MainTowerBtn.Get());
    EXPECT_EQ(BotNavControl::instant->CurrentNav, 1);
}

TEST_F(HomeTest, ReturningHomeRebuildsTheLineUp) {
    Boot();
    OpenMenu();
    // The list runs in slot order and -1 marks an empty slot. Putting 5 before 4 shows that the
    // line-up keeps the player's order instead of sorting by ID.
    Profile().ListTowerUsed = {5, 4, -1, -1, -1, -1};
    Profile().allDroneInfos[2].IsUsed = true;
    BotNavControl::instant->GoToNav(0);
    Seconds(0.6f);
    // The profile was changed while home was already built, so only the return to the tab can
    // bring the new towers and drone in. The count of six below shows that the old slots do not
    // linger.
    BotNavControl::instant->GoToNav(2);
    Frames(1);
    const std::vector<ListTowerItemHome*> slots = Slots();
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0]->towerID, 5);
    EXPECT_EQ(slots[1]->towerID, 4);
    EXPECT_TRUE(slots[2]->LockIcon->ActiveSelf());
    EXPECT_TRUE(Home().mainDroneImage->Owner()->ActiveSelf());
    EXPECT_EQ(Home().mainDroneImage->Sprite(), MyLevelConfig::instance->AllDrone[2].icon);
}

TEST_F(HomeTest, TappingASlotPunchesItAndOpensTheTowerScreenOnItsTower) {
    Boot();
    OpenMenu();
    engine::SceneObject* screen = World().CreateObject("TowerScreen");
    // The screen starts hidden so that its later active state can only come from the tap.
    screen->SetActive(false);
    auto* fake = screen->AddComponent<FakeTowerScreen>();
    // Two owners need the fake: home hands it the tower's ID, while the navigation shows the
    // object that holds it.
    Home()._towerUpgradeControl = fake;
    BotNavControl::instant->PopupUpgrade = screen;
    ListTowerItemHome* slot = Slots()[2];
    Press(slot);
    EXPECT_TRUE(screen->ActiveSelf());
    EXPECT_EQ(fake->CurrentTowerID, 2);
    // A few frames in, the punch has the slot below full size; after 0.3 s more it must be back at
    // exactly 1.
    Frames(3);
    EXPECT_LT(slot->WarpItem->LocalScale().x, 1.0f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(slot->WarpItem->LocalScale().x, 1.0f);
    // An empty slot opens the screen without changing its tower.
    Slots()[5]->BtnClick();
    EXPECT_EQ(fake->CurrentTowerID, 2);
}

// ---- the idle gift ---------------------------------------------------------------------------

struct IdleCase {
    // Becomes part of the gtest name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    bool collectedBefore;
    // Hours since the last collection, negative for a date in the future. It has no effect when
    // collectedBefore is false.
    double hoursAgo;
    int stars;
    const char* shown;
    bool button;
};

class IdleGiftTest : public HomeTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleGiftTest, GrowsWithTimeAndStarsUpToTwoDays) {
    const IdleCase& c = GetParam();
    Boot();
    Profile().TotalStarCollect = c.stars;
    // Without an earlier collection nothing is written, so the first case meets a store with
    // neither the flag nor the date.
    if (c.collectedBefore) SetIdleGift(true, c.hoursAgo);
    OpenMenu();
    EXPECT_EQ(Gift(), c.shown);
    EXPECT_EQ(CollectShown(), c.button);
}

// A day is worth 8500 coins and 60 gems, and time counts up to two days, so three days give 17000
// and 120. Half a day gives 4250 coins, and the 40 stars bring the other 1000; the gems ignore
// stars. Ten minutes are 1/144 of a day: 8500 / 144 is 59 once the fraction is dropped, and the
// gems come to 0. A future date gives negative amounts, and the button stays hidden. The very
// first gift is a fixed 3000 and 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleGiftTest,
    ::testing::Values(IdleCase{"FirstEver", false, 0, 0, "x3000 x100", true},
                      IdleCase{"HalfADay", true, 12, 40, "x5250 x30", true},
                      IdleCase{"ThreeDaysCapped", true, 72, 0, "x17000 x120", true},
                      IdleCase{"TenMinutes", true, 1.0 / 6.0, 0, "x59 x0", false},
                      IdleCase{"ClockSetBack", true, -24, 0, "x-8500 x-60", false}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

TEST_F(HomeTest, AnUndatedCollectionStartsTheClockAndOffersNothing) {
    Boot();
    // The flag is set but no date is stored. Opening home then writes the current time as the
    // date, so the gift grows from there instead of from an empty date.
    Store().PutBool(KeySave::FirstCollect, true);
    OpenMenu();
    EXPECT_FALSE(CollectShown());
    EXPECT_EQ(Store().ReadDateTime(KeySave::DailyGiftDate), Now());
}

// The gift pays what it showed once: a second press before the button goes pays nothing.
TEST_F(HomeTest, CollectingTheIdleGiftPaysOnce) {
    Boot();
    Profile().TotalStarCollect = 40;
    SetIdleGift(true, 12);
    OpenMenu();
    ListenToToasts();
    Press(Home().CollectDailyBtn.Get());
    // Calls the handler directly because the button may already be hidden. The balance, the single
    // toast and the tracking count of 1 all show that this call did nothing.
    Home().collectDailyGift();
    const UserData stored = StoredProfile();
    EXPECT_DOUBLE_EQ(stored.AllResData.Coins, 5250);
    EXPECT_DOUBLE_EQ(stored.AllResData.Gems, 30);
    EXPECT_EQ(Gift(), "x0 x0");
    EXPECT_FALSE(CollectShown());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Collected!"});
    EXPECT_EQ(Store().ReadBool(KeySave::FirstCollect), true);
    EXPECT_EQ(Store().ReadDateTime(KeySave::DailyGiftDate), Now());
    EXPECT_EQ(GameDataManager::_TrackingData().CollectDailyGiftTime, 1);
}

// ---- the premium gift ------------------------------------------------------------------------

TEST_F(HomeTest, TheFirstPremiumGiftPaysOneDayOfItsOffer) {
    Boot();
    OpenMenu();
    EXPECT_TRUE(Home().HintCollect->ActiveSelf());
    Press(Home().premiumSubBtn.Get());
    ASSERT_TRUE(Premium().Owner()->ActiveSelf());
    EXPECT_FALSE(Premium().CollectBtn->Owner()->ActiveSelf()) << "the reveal runs first";
    // Ten cells at 0.14 s each take 1.4 s, so the button must still be hidden at 1.3 s and shown
    // at 1.5 s.
    Seconds(1.3f);
    EXPECT_FALSE(Premium().CollectBtn->Owner()->ActiveSelf());
    Seconds(0.2f);
    ASSERT_TRUE(Premium().CollectBtn->Owner()->ActiveSelf()) << "after 10 cells x 0.14 s";
    // The cells run in a fixed order: coins, gems, four boosters at 1 each, then four fragment
    // kinds at 2 each. The wallet checks below sample both groups of four.
    EXPECT_EQ(PremiumCells(), (std::vector<std::string>{"x2500", "x30", "x1", "x1", "x1", "x1",
                                                        "x2", "x2", "x2", "x2"}));
    Seconds(0.5f);
    Press(Premium().CollectBtn.Get());
    ExpectCellsInsideTheDialog();
    const AllResourceData wallet = StoredProfile().AllResData;
    EXPECT_DOUBLE_EQ(wallet.Coins, 2500);
    EXPECT_DOUBLE_EQ(wallet.Gems, 30);
    EXPECT_EQ(wallet.StartPowerUp4, 1);
    EXPECT_EQ(wallet.ProFragmentPilot, 2);
    EXPECT_FALSE(Premium().Owner()->ActiveSelf());
    EXPECT_FALSE(Home().HintCollect->ActiveSelf());
    EXPECT_EQ(Store().ReadBool(KeySave::FirstPremiumCollect), true);
    EXPECT_EQ(Store().ReadDateTime(KeySave::DailyPremiumGiftDate), Now());
}

TEST_F(HomeTest, ThePremiumGiftPaysWholeDaysElapsed) {
    Boot();
    // Only whole days count: 3.6 days pay three times the daily offer, so 3 x 2500 = 7500 coins
    // and 3 of a booster, and the 0.6 is dropped.
    SetPremium(3.6 * 24);
    OpenMenu();
    EXPECT_TRUE(Home().HintCollect->ActiveSelf());
    Home().PremiumClick();
    Seconds(2.0f);
    EXPECT_EQ(PremiumCells().front(), "x7500");
    Premium().CollectBtnClick();
    EXPECT_DOUBLE_EQ(Profile().AllResData.Coins, 7500);
    EXPECT_EQ(Profile().AllResData.StartPowerUp1, 3);
}

TEST_F(HomeTest, APremiumGiftNotDueSaysWhen) {
    Boot();
    // 20 of the 24 hours have gone by, which leaves the 4 that the toast names.
    SetPremium(20);
    OpenMenu();
    ListenToToasts();
    EXPECT_FALSE(Home().HintCollect->ActiveSelf());
    Home().PremiumClick();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Reward available in 4 hours!"});
    EXPECT_FALSE(Premium().Owner()->ActiveSelf());
}

TEST_F(HomeTest, AnUndatedPremiumCollectionWaitsAFullDay) {
    Boot();
    Store().PutBool(KeySave::FirstPremiumCollect, true);
    OpenMenu();
    ListenToToasts();
    // Opening the menu dates the collection to now, so the wait that follows is the full 24 hours,
    // not a gift counted from an empty date.
    EXPECT_EQ(Store().ReadDateTime(KeySave::DailyPremiumGiftDate), Now());
    Home().PremiumClick();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Reward available in 24 hours!"});
}

// A popup closed during its reveal (another popup, the gem shop) pays nothing; opened again it
// pays once, and a second collection pays nothing more.
TEST_F(HomeTest, APremiumGiftClosedMidRevealPaysOnceLater) {
    Boot();
    OpenMenu();
    Home().PremiumClick();
    // Half a second is well inside the 1.4 s reveal, so some cells are out but the reward cannot
    // have been collected yet.
    Seconds(0.5f);
    Premium().Owner()->SetActive(false);
    Frames(2);
    EXPECT_DOUBLE_EQ(Profile().AllResData.Coins, 0);
    EXPECT_TRUE(Home().HintCollect->ActiveSelf());
    Home().PremiumClick();
    Seconds(2.0f);
    // Exactly ten cells: any left from the interrupted reveal would raise the count.
    ASSERT_EQ(PremiumCells().size(), 10u) << "the cells of the first opening are gone";
    Premium().CollectBtnClick();
    Premium().CollectBtnClick();
    EXPECT_DOUBLE_EQ(Profile().AllResData.Coins, 2500);
    EXPECT_DOUBLE_EQ(StoredProfile().AllResData.Coins, 2500);
}

// ---- the music -------------------------------------------------------------------------------

TEST_F(HomeTest, TheMusicFadesInToFullVolume) {
    Boot();
    OpenMenu();
    // Checked right after opening, while the fade has barely begun.
    EXPECT_LT(Sound().MasterVolume(), 0.3f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(Sound().MasterVolume(), 1.0f);
    EXPECT_TRUE(Home().AudioFaded());
}

// Hidden before the fade ends, the panel would leave the game quiet for the rest of the run.
TEST_F(HomeTest, LeavingHomeMidFadeGivesFullVolume) {
    Boot();
    OpenMenu();
    BotNavControl::instant->GoToNav(0);
    // No frame passes after the tab change, so leaving home must set the volume itself and cannot
    // leave it to a later update.
    EXPECT_FLOAT_EQ(Sound().MasterVolume(), 1.0f);
}

}  // namespace
