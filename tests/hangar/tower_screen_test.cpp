// The tower screen: rows, frame, buying, levels, rank-ups and ability upgrades.

#include <cmath>

#include "data/key_audio.h"
#include "hangar/my_tower_upgrade_item.h"
#include "hangar/popup_rank_up.h"
#include "hangar/tower_popup_manager.h"
#include "hangar_test_support.h"
#include "menu/home_control.h"
#include "menu/my_menu_control.h"
#include "menu/noti_manager.h"

namespace {

using hangar_testing::HangarTest;

// The coin price of a tower's next level after `total` levels, for price rank `rank`.
double TowerLevelPrice(int total, int rank) {
    // The exponent is one less than the total, so the first level costs less than the base: at
    // rank 0 a total of 0 gives 1250 / 1.035 = 1207.73, and a total of 1 gives exactly 1250.
    return (rank * 550.0 + 1250.0) * std::pow(1.035, total - 1);
}

// The helpers reach into the live screen, so a test opens it before using them. Profile changes
// are made before the game opens, and the results are read from the stored profile or the texts on
// screen.
class TowerScreenTest : public HangarTest {
  protected:
    MyTowerListItem& TowerRow(int i) { return *Towers().AllListItems.at(static_cast<size_t>(i)); }
    // The pointers are a snapshot of the list, so a test that needs a row after buying an upgrade
    // asks for it again.
    std::vector<MyTowerUpgradeItem*> AbilityRows() {
        std::vector<MyTowerUpgradeItem*> out;
        for (const auto& row : Towers().allTowerUpgradeItems) out.push_back(row.Get());
        return out;
    }
    PopupRankUp& RankUp() { return *Towers().MyPopupRankUp->GetComponent<PopupRankUp>(); }
    void LevelButton() { Tap(Towers().RankUpBtn.Get()); }
    // The frame must be visible and less than half a unit from the row, which leaves room for
    // rounding in the positions.
    bool FrameOverRow(int i) {
        return Shown(Towers().WarpBtnUse) && glm::length(Towers().WarpBtnUse->Position() -
                                                         TowerRow(i).Owner()->Position()) < 0.5f;
    }
    void Select(int tower) { Tap(TowerRow(tower).Btn.Get()); }
};

// The first opening shows the tower asked for without frame; a later one places the frame on
// its row; a slot without a tower keeps the last selection.
TEST_F(TowerScreenTest, OpensOnTheTowerOfTheSlotTapped) {
    BootWith();
    OpenGame();
    // The reference is kept through closing and reopening, so this test relies on the screen
    // object being hidden and used again rather than replaced.
    TowerUpgradeControl& towers = OpenTowers(3);
    EXPECT_EQ(towers.CurrentTowerID, 3);
    EXPECT_TRUE(Shown(TowerRow(3).SelectObject));
    EXPECT_FALSE(Shown(TowerRow(0).SelectObject));
    EXPECT_EQ(TextOf(towers.MainTowerName), "Railgun");
    EXPECT_FALSE(Shown(towers.WarpBtnUse));
    EXPECT_EQ(Reports().back(), "show_UpTow_scene=show_UpTow_scene");
    EXPECT_EQ(TextOf(towers.TotalUsedTxt), "4/6");
    Tap(towers.BackBtn.Get());
    EXPECT_FALSE(Shown(towers.Owner()));
    OpenTowers(1);
    EXPECT_EQ(towers.CurrentTowerID, 1);
    EXPECT_TRUE(FrameOverRow(1));
    EXPECT_TRUE(Shown(towers.BtnUnquip)) << "in the line-up";
    EXPECT_TRUE(Shown(towers.BtnInfo));
    Tap(towers.BackBtn.Get());
    OpenTowers(4);  // an empty slot
    // Slot 4 holds no tower, so the selection stays at tower 1 from the opening before.
    EXPECT_EQ(towers.CurrentTowerID, 1);
}

TEST_F(TowerScreenTest, ABottomBarSwitchClosesTheScreen) {
    BootWith();
    OpenGame();
    TowerUpgradeControl& towers = OpenTowers(0);
    Nav().GoToNav(1);
    Frames(1);
    EXPECT_FALSE(Shown(towers.Owner()));
    EXPECT_TRUE(Shown(Hangar().Owner()));
}

TEST_F(TowerScreenTest, TheHangarsTowersButtonOpensIt) {
    BootWith();
    OpenGame();
    OpenHangar();
    // The button is found by its path in the hangar's tree, so renaming either object on that path
    // fails here.
    engine::SceneObject* button = Hangar().Owner()->FindChild("Fleet/Towers");
    ASSERT_NE(button, nullptr);
    Tap(button->GetComponent<engine::ui::Button>());
    ASSERT_TRUE(TowerUpgradeControl::Instance);
    EXPECT_TRUE(Shown(Towers().Owner()));
}

TEST_F(TowerScreenTest, TowerNotOwnedShowsLockedRowsAndNoLevelButton) {
    BootWith();
    OpenGame();
    OpenTowers(0);
    Select(5);
    EXPECT_EQ(TextOf(TowerRow(5).LvTxt), "Lock");
    EXPECT_EQ(TowerRow(5).TowerImage->Sprite(), "lock_tower_missile");
    EXPECT_FALSE(Shown(Towers().RankUpBtn));
    EXPECT_TRUE(Shown(Towers().BtnBuy));
    EXPECT_TRUE(Shown(Towers().BtnLock));
    EXPECT_FALSE(Shown(Towers().BtnInfo));
    // The two purchase tests below rest on this price: 1200 gems just pay it and 1199 do not.
    EXPECT_EQ(TextOf(Towers().PriceTxt), "1200");
    for (MyTowerUpgradeItem* row : AbilityRows()) {
        EXPECT_TRUE(row->IsLocked);
        EXPECT_EQ(TextOf(row->LevelTxt), "Locked");
        EXPECT_EQ(TextOf(row->GoldTxt), "Lock");
    }
}

TEST_F(TowerScreenTest, BuyingATowerLeavesItOutOfTheLineUp) {
    BootWith();
    // Exactly the price, so a single purchase leaves 0.
    Profile().AllResData.Gems = 1200;
    OpenGame();
    OpenTowers(0);
    Select(5);
    Tap(Towers().BtnBuy.Get());
    Tap(Towers().BtnBuy.Get());  // gone by now; a second press buys nothing
    // Calls the handler without going through the button, so the refusal cannot depend on the
    // button being hidden. The tracking and sound counts below would show a second purchase.
    Towers().BuyClick();
    const UserData stored = StoredProfile();
    EXPECT_TRUE(stored.AllTowerInfo[5].IsActive);
    EXPECT_FALSE(stored.AllTowerInfo[5].IsUsed);
    EXPECT_EQ(stored.AllResData.Gems, 0.0);
    EXPECT_EQ(stored.ListTowerUsed, (std::vector<int>{0, 1, 2, 3, -1, -1}));
    EXPECT_EQ(Tracking().BuyTowerTime, 1);
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_Buy), 1);
    // The row of an owned tower outside the line-up reads dashes in place of the \"Lock\" it had
    // before.
    EXPECT_EQ(TextOf(TowerRow(5).LvTxt), "---");
    EXPECT_EQ(TowerRow(5).TowerImage->Sprite(), "tower_missile");
    EXPECT_TRUE(Shown(Towers().BtnUse));
    EXPECT_FALSE(Shown(Towers().BtnBuy));
    EXPECT_TRUE(Shown(Towers().RankUpBtn));
}

TEST_F(TowerScreenTest, TooFewGemsBuyNoTower) {
    BootWith();
    // One gem short, which pins the comparison at its boundary.
    Profile().AllResData.Gems = 1199;
    OpenGame();
    OpenTowers(0);
    ListenToToasts();
    Select(5);
    const std::string before = StoredText();
    Tap(Towers().BtnBuy.Get());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough resources!"});
    EXPECT_EQ(StoredText(), before);
}

// Four levels fill rank 0's bar; the fifth press opens the rank-up, paid here partly with pro
// fragments (2 own of 5, 4 pro) and still counted.
TEST_F(TowerScreenTest, LevelsThenRanksUp) {
    BootWith("ready_to_rank");
    // Both counters go back to zero: CurrentTowerLevel fills the rank's bar, while TotalLevel sets
    // the price.
    Profile().AllTowerInfo[1].CurrentTowerLevel = 0;
    Profile().AllTowerInfo[1].TotalLevel = 0;
    OpenGame();
    OpenTowers(1);
    for (int i = 0; i < 4; ++i) LevelButton();
    // The four prices are 1207.73, 1250, 1293.75 and 1339.03, or 5090.51 together. The tolerance
    // covers rounding in the powers.
    EXPECT_NEAR(Profile().AllResData.Coins,
                1e6 - TowerLevelPrice(0, 0) - TowerLevelPrice(1, 0) - TowerLevelPrice(2, 0) -
                    TowerLevelPrice(3, 0),
                0.01);
    EXPECT_EQ(StoredProfile().AllTowerInfo[1].CurrentTowerLevel, 4);
    EXPECT_EQ(TextOf(Towers().RankExpTxt), "4/4");
    EXPECT_TRUE(Shown(Towers().RankUpTxt));
    EXPECT_FALSE(Shown(Towers().RankPriceTxt));
    // With the bar at 4/4 this press opens the popup; the coins are taken only when the rank-up is
    // confirmed.
    LevelButton();
    ASSERT_TRUE(Shown(Towers().MyPopupRankUp));
    EXPECT_EQ(RankUp()._Type, UnitType::Tower);
    EXPECT_EQ(TextOf(RankUp().Price2), "5");
    EXPECT_EQ(TextOf(RankUp().NomalFragValueTxt), "2");
    EXPECT_EQ(TextOf(RankUp().ProFragValueTxt), "4");
    // Read before the confirmation, so the difference below is the price of the rank-up alone.
    const double coins = Profile().AllResData.Coins;
    Tap(RankUp().RankUpBtn.Get());
    const UserData stored = StoredProfile();
    const MyTowerInfo& blaster = stored.AllTowerInfo[1];
    EXPECT_EQ(blaster.RankLevel, 1);
    EXPECT_EQ(blaster.CurrentTowerLevel, 0);
    // The rank-up counts as a level of its own: the total goes from 4 to 5 while the level within
    // the rank starts again at 0.
    EXPECT_EQ(blaster.TotalLevel, 5);
    EXPECT_EQ(blaster.TotalFlagment, 0);
    // Of the 5 fragments needed the tower's own 2 go first and the pro stock gives the other 3,
    // leaving 4 - 3 = 1.
    EXPECT_EQ(stored.AllResData.ProFragmentTower, 1);
    // The fifth level is still priced at the old rank, with 4 levels behind it: 1250 x 1.035^3 =
    // 1385.90.
    EXPECT_NEAR(stored.AllResData.Coins, coins - TowerLevelPrice(4, 0), 0.01);
    EXPECT_EQ(Tracking().RankUpTowerTime, 1);
    EXPECT_FALSE(Shown(Towers().MyPopupRankUp));
    EXPECT_EQ(TextOf(Towers().RankLevel), "1");
    EXPECT_TRUE(Shown(Towers().ListStarActive[0]));
    EXPECT_FALSE(Shown(Towers().ListStarActive[1]));
    // Rank 1 opens the third ability.
    EXPECT_FALSE(AbilityRows()[2]->IsLocked);
}

TEST_F(TowerScreenTest, ShortFragmentsKeepTheTowerPopupOpen) {
    BootWith("ready_to_rank");
    // With the tower's own 2 this makes 4 of the 5 needed, one short.
    Profile().AllResData.ProFragmentTower = 2;
    OpenGame();
    OpenTowers(1);
    ListenToFragmentAlarm();
    LevelButton();
    // Taken with the popup already open, so it covers only the refused confirmation.
    const std::string before = StoredText();
    Tap(RankUp().RankUpBtn.Get());
    EXPECT_EQ(fragmentAlarms, 1);
    EXPECT_TRUE(Shown(Towers().MyPopupRankUp));
    EXPECT_EQ(StoredText(), before);
}

// A tower at its design's last rank takes no more levels.
TEST_F(TowerScreenTest, TheLastRankTakesNoLevels) {
    BootWith("top_ranks");
    OpenGame();
    OpenTowers(3);
    ListenToToasts();
    EXPECT_EQ(TextOf(Towers().RankPriceTxt), "-Max-");
    EXPECT_FALSE(Shown(Towers().RankUpTxt));
    const std::string before = StoredText();
    LevelButton();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Reached maximum Rank"});
    EXPECT_EQ(StoredText(), before);
    int stars = 0;
    // Shown counts as 0 or 1 here, so the sum is the number of lit stars.
    for (const auto& star : Towers().ListStarActive) stars += Shown(star);
    EXPECT_EQ(stars, 8);
}

// The Blaster's attack: 4 % a level, and what it gives now; the row flashes when bought.
TEST_F(TowerScreenTest, AbilityUpgradeRaisesItsRow) {
    BootWith();
    Profile().AllResData.Coins = 1000;
    OpenGame();
    OpenTowers(1);
    MyTowerUpgradeItem* attack = AbilityRows()[0];
    EXPECT_EQ(TextOf(attack->AddValueTxt), "+4%");
    EXPECT_EQ(TextOf(attack->CurrentValueTxt), "+0%");
    EXPECT_EQ(TextOf(attack->LevelTxt), "0/50");
    EXPECT_EQ(TextOf(attack->GoldTxt), "323");  // 350 / 1.085
    EXPECT_EQ(TextOf(AbilityRows()[1]->CurrentValueTxt), "-0%") << "the cooldown goes down";
    Tap(attack->BtnUp.Get());
    EXPECT_EQ((*StoredProfile().AllTowerInfo[1].TowerAbilities)[0].AbilityLevel, 1);
    // The label rounds to 323, but the charge is the unrounded 322.58.
    EXPECT_NEAR(StoredProfile().AllResData.Coins, 1000.0 - 350.0 / 1.085, 0.01);
    attack = AbilityRows()[0];
    EXPECT_EQ(TextOf(attack->LevelTxt), "1/50");
    EXPECT_EQ(TextOf(attack->CurrentValueTxt), "+4%");
    // The next price is the last one times 1.085, which brings 322.58 to 350.
    EXPECT_EQ(TextOf(attack->GoldTxt), "350");
    EXPECT_TRUE(Shown(attack->ParFxUp));
    EXPECT_FALSE(Shown(AbilityRows()[1]->ParFxUp));
}

TEST_F(TowerScreenTest, AbilityAtItsCapOrLockedSellsNothing) {
    BootWith();
    // Far more coins than an upgrade costs, so the refusals below come from the cap and the lock
    // rather than from the balance.
    Profile().AllResData.Coins = 1e9;
    (*Profile().AllTowerInfo[1].TowerAbilities)[0].AbilityLevel = 50;
    OpenGame();
    OpenTowers(1);
    ListenToToasts();
    EXPECT_EQ(TextOf(AbilityRows()[0]->GoldTxt), "-Max-");
    const std::string before = StoredText();
    Tap(AbilityRows()[0]->BtnUp.Get());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Reached maximum level"});
    MyTowerUpgradeItem* locked = AbilityRows()[2];  // opens at rank 1
    EXPECT_TRUE(locked->IsLocked);
    EXPECT_EQ(TextOf(locked->GoldTxt), "Rank1");
    EXPECT_EQ(TextOf(locked->LevelTxt), "Locked");
    EXPECT_FALSE(Shown(locked->AddValueTxt));
    Tap(locked->BtnUp.Get());
    // Asks for the locked ability directly, past its button, so the lock has to hold in the
    // upgrade itself as well as on the row.
    Towers().UpgradeAbiltity(1, 2);
    EXPECT_EQ(StoredText(), before);
}

TEST_F(TowerScreenTest, InfoShowsTheTower) {
    BootWith();
    OpenGame();
    OpenTowers(0);
    // The screen opened on tower 0; choosing another shows that the popup follows the selection
    // and not the opening slot.
    Select(2);
    Tap(Towers().BtnInfo.Get());
    ASSERT_TRUE(Shown(PopupHost().popupTowerInfo));
    auto* info = PopupHost().popupTowerInfo->GetComponent<TowerPopupManager>();
    EXPECT_EQ(TextOf(info->TowerName), "Cryo Projector");
}

TEST_F(TowerScreenTest, ClickingANewTowerClearsItsFlagAndTheDot) {
    BootWith();
    Profile().AllTowerInfo[4].IsNew = true;
    Profile().AllTowerInfo[4].IsActive = true;
    // The stored copy now holds the flag as true, so the last check can pass only if the click was
    // written out.
    GameDataManager::GameDataInstance->SaveGame();
    OpenGame();
    // Asserted first, because the later check that the dot is gone would mean nothing if it had
    // not been lit.
    ASSERT_TRUE(NotiManager::Instance->IsDotShown(2));
    OpenTowers(0);
    EXPECT_FALSE(NotiManager::Instance->IsDotShown(2)) << "opening the screen hides its dot";
    // The dot goes when the screen opens, but the row keeps its own mark until it is clicked.
    EXPECT_TRUE(Shown(TowerRow(4).NewObject));
    Select(4);
    EXPECT_FALSE(Shown(TowerRow(4).NewObject));
    EXPECT_FALSE(StoredProfile().AllTowerInfo[4].IsNew);
}

}  // namespace
