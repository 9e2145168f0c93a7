// The hangar's tabs, rows, action frames, equipping and buying.

#include "data/key_audio.h"
#include "hangar/hangar_purchase.h"
#include "hangar/my_tower_list_item.h"
#include "hangar/tower_popup_manager.h"
#include "hangar_test_support.h"
#include "menu/my_menu_control.h"
#include "menu/noti_manager.h"

namespace {

using hangar_testing::HangarTest;

constexpr int kShips = 0;
constexpr int kDrones = 1;
constexpr int kPilots = 2;

TEST_F(HangarTest, OpensOnTheEquippedShip) {
    BootWith();
    OpenGame();
    SpaceShipSceneManager& hangar = OpenHangar();
    EXPECT_EQ(hangar.currentTabSelect, kShips);
    EXPECT_EQ(hangar.CurrentSelectID, 0);
    EXPECT_EQ(TextOf(hangar.MainSpaceshipName), "Aurora Wing");
    ASSERT_EQ(hangar.allSpaceShipItem.size(), 4u);
    ASSERT_EQ(hangar.allDroneItem.size(), 4u);
    ASSERT_EQ(hangar.allPilotItem.size(), 4u);
    // Owned ship: its picture and the check mark; the others locked.
    EXPECT_EQ(Row(kShips, 0).ImgSpaceship->Sprite(), "ship_0");
    EXPECT_TRUE(Shown(Row(kShips, 0).CheckUsedIcon));
    EXPECT_FALSE(Shown(Row(kShips, 0).LockIcon));
    EXPECT_EQ(Row(kShips, 1).ImgSpaceship->Sprite(), "lock_ship_1");
    EXPECT_TRUE(Shown(Row(kShips, 1).LockIcon));
    EXPECT_EQ(TextOf(Row(kPilots, 2).NameTxt), "Mira Quell");
    EXPECT_TRUE(Shown(hangar.ScrollRectSpacehip));
    EXPECT_FALSE(Shown(hangar.ScrollRectDrone));
    // The first opening places no frame; a row click does.
    EXPECT_FALSE(Shown(hangar.SelectObjectSpaceShip));
    EXPECT_TRUE(Reports().size() > 0);
    EXPECT_EQ(Reports().back(), "show_ship_scene=show_ship_scene");
}

TEST_F(HangarTest, ReopeningReturnsToTheShipTab) {
    BootWith();
    OpenGame();
    OpenHangar();
    Tap(Hangar().TabDroneBtn.Get());
    Tap(Row(kDrones, 2).Btn.Get());
    ASSERT_TRUE(FrameOver(kDrones, 2));
    Seconds(0.6f);
    Nav().GoToNav(2);
    Seconds(0.3f);
    OpenHangar();
    EXPECT_EQ(Hangar().currentTabSelect, kShips);
    EXPECT_TRUE(Shown(Hangar().ScrollRectSpacehip));
    EXPECT_FALSE(Shown(Hangar().ScrollRectDrone));
    EXPECT_TRUE(Shown(Row(kShips, 0).SelectObject));
    EXPECT_TRUE(FrameOver(kShips, 0)) << "the equipped ship's frame is in place";
    EXPECT_TRUE(Shown(Frame(kShips).BtnUnquip));
    EXPECT_FALSE(Shown(Frame(kShips).BtnUse));
}

TEST_F(HangarTest, TheShownTabOnlyTicks) {
    BootWith();
    OpenGame();
    OpenHangar();
    Tap(Row(kShips, 2).Btn.Get());
    const int ticks = PlayedCount(KeyAudio::MenuUi_selectTik);
    Hangar().SelectTap(kShips);
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_selectTik), ticks + 1);
    EXPECT_EQ(Hangar().CurrentSelectID, 2);
    EXPECT_TRUE(FrameOver(kShips, 2));
}

TEST_F(HangarTest, TabSwitchSelectsTheEquippedUnitAndColoursTheTabs) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(kDrones);
    EXPECT_EQ(Hangar().CurrentSelectID, 1) << "the equipped Frost Drone";
    EXPECT_EQ(TextOf(Hangar().MainSpaceshipName), "Frost Drone");
    EXPECT_TRUE(Shown(Hangar().ScrollRectDrone));
    EXPECT_FALSE(Shown(Hangar().ScrollRectSpacehip));
    auto face = [](engine::ui::Button* tab) {
        return tab->Owner()->GetComponent<engine::ui::Image>()->GetColor();
    };
    EXPECT_NEAR(face(Hangar().TabDroneBtn.Get()).b, 186 / 255.0f, 1e-4f);
    EXPECT_NEAR(face(Hangar().TabSpaceShipBtn.Get()).b, 89 / 255.0f, 1e-4f);
    // The arrow slides under the drone tab.
    Seconds(0.7f);
    EXPECT_NEAR(Hangar().SelectArrow->Position().x, Hangar().TabDroneBtn->Owner()->Position().x,
                0.5f);
}

// Buying with exactly the price succeeds and leaves nothing; the unit is owned, not equipped,
// and the frame now offers Info and Use.
TEST_F(HangarTest, BuyWithExactlyThePrice) {
    BootWith("chapter_two");
    OpenGame();
    OpenHangar();
    ListenToToasts();
    Tap(Hangar().TabDroneBtn.Get());
    Tap(Row(kDrones, 0).Btn.Get());
    ASSERT_TRUE(Shown(Frame(kDrones).BtnBuy));
    EXPECT_EQ(TextOf(Frame(kDrones).PriceTxt), "600");
    Tap(Frame(kDrones).BtnBuy.Get());
    EXPECT_EQ(Profile().AllResData.Gems, 0.0);
    EXPECT_TRUE(Profile().allDroneInfos[0].IsActive);
    EXPECT_FALSE(Profile().allDroneInfos[0].IsUsed);
    EXPECT_EQ(Tracking().BuyDroneTime, 1);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_EQ(Row(kDrones, 0).TowerImage->Sprite(), "drone_0");
    EXPECT_FALSE(Shown(Row(kDrones, 0).LockIcon));
    EXPECT_TRUE(Shown(Frame(kDrones).Btninfo));
    EXPECT_TRUE(Shown(Frame(kDrones).BtnUse));
    EXPECT_FALSE(Shown(Frame(kDrones).BtnBuy));
    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.AllResData.Gems, 0.0);
    EXPECT_TRUE(stored.allDroneInfos[0].IsActive);
}

TEST_F(HangarTest, TooFewGemsChangeNothing) {
    BootWith("chapter_two");
    OpenGame();
    OpenHangar();
    ListenToToasts();
    const std::string before = StoredText();
    Tap(Hangar().TabPilotBtn.Get());
    Tap(Row(kPilots, 0).Btn.Get());  // 2500 gems
    Tap(Frame(kPilots).BtnBuy.Get());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough resources!"});
    EXPECT_EQ(Profile().AllResData.Gems, 600.0);
    EXPECT_FALSE(Profile().allPilotInfos[0].IsActive);
    EXPECT_EQ(StoredText(), before);
    EXPECT_EQ(Tracking().BuyPilotTime, 0);
    EXPECT_TRUE(Shown(Frame(kPilots).BtnBuy)) << "still for sale";
    // The top bar answers that toast with its not-enough popup.
    Frames(1);
    EXPECT_TRUE(Shown(MyMenuControl::_instant->GemCoinPopup));
}

// A second press that arrives before the frame has changed buys nothing more.
TEST_F(HangarTest, DoublePressBuysOnce) {
    BootWith("chapter_two");
    Profile().AllResData.Gems = 1200;
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(kDrones);
    Hangar().ShowFrameSelectTower(kDrones, 0);
    Frame(kDrones).ClickHandle(BgUseSpaceship::kBuy);
    Frame(kDrones).ClickHandle(BgUseSpaceship::kBuy);
    EXPECT_EQ(Profile().AllResData.Gems, 600.0);
    EXPECT_EQ(Tracking().BuyDroneTime, 1);
    EXPECT_EQ(StoredProfile().AllResData.Gems, 600.0);
}

// The chapter lock reads the furthest chapter reached: a unit is for sale from the chapter it
// names on, one chapter earlier it is locked.
TEST_F(HangarTest, ChapterLockFollowsTheFurthestChapter) {
    BootWith("chapter_two");  // chapter index 1 reached
    OpenGame();
    OpenHangar();
    Tap(Row(kShips, 1).Btn.Get());  // unlocks at chapter 2
    EXPECT_EQ(TextOf(Frame(kShips).LockTxt), "Chapter 2");
    EXPECT_TRUE(Shown(Frame(kShips).BtnLock));
    EXPECT_FALSE(Shown(Frame(kShips).BtnBuy));
    Hangar().SetUnlockItem(kShips, 1);
    EXPECT_FALSE(Profile().allSpaceShipInfos[1].IsActive) << "no Buy button, no purchase";
    Hangar().SelectTap(kDrones);
    Frames(1);
    Tap(Row(kDrones, 0).Btn.Get());  // unlocks at chapter 1
    EXPECT_EQ(TextOf(Frame(kDrones).LockTxt), "Lock");
    EXPECT_TRUE(Shown(Frame(kDrones).BtnBuy));
}

// Replaying an early chapter does not lock again what the campaign has opened.
TEST_F(HangarTest, ReplayingAnEarlyChapterKeepsUnitsOpen) {
    BootWith("replayed_chapter");
    ASSERT_EQ(Profile().currentSelectChapter, 0);
    OpenGame();
    OpenHangar();
    Tap(Row(kShips, 1).Btn.Get());  // chapter 2
    EXPECT_TRUE(Shown(Frame(kShips).BtnBuy));
    EXPECT_EQ(TextOf(Frame(kShips).LockTxt), "Lock");
    Tap(Frame(kShips).BtnBuy.Get());
    EXPECT_TRUE(StoredProfile().allSpaceShipInfos[1].IsActive);
    EXPECT_EQ(StoredProfile().AllResData.Gems, 4200.0);
    Tap(Row(kShips, 2).Btn.Get());  // chapter 5: beyond chapter 4
    EXPECT_EQ(TextOf(Frame(kShips).LockTxt), "Chapter 5");
}

TEST_F(HangarTest, EquippingMovesTheCheckMark) {
    BootWith("ready_to_rank");  // Frost Drone equipped
    Profile().allDroneInfos[0].IsActive = true;
    OpenGame();
    OpenHangar();
    Tap(Hangar().TabDroneBtn.Get());
    Tap(Row(kDrones, 0).Btn.Get());
    ASSERT_TRUE(Shown(Frame(kDrones).BtnUse));
    Tap(Frame(kDrones).BtnUse.Get());
    int used = 0;
    for (const MyDroneInfo& drone : StoredProfile().allDroneInfos) used += drone.IsUsed;
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(StoredProfile().allDroneInfos[0].IsUsed);
    EXPECT_TRUE(Shown(Row(kDrones, 0).CheckUsedIcon));
    EXPECT_FALSE(Shown(Row(kDrones, 1).CheckUsedIcon));
    EXPECT_EQ(Hangar().CurrentImageDroneUse->Sprite(), "drone_0");
    EXPECT_EQ(TextOf(Hangar().DroneRankTxt), "0");
    EXPECT_TRUE(Shown(Frame(kDrones).BtnUnquip)) << "the frame offers Unequip now";
}

// A drone or pilot can be taken off; the ship stays, a battle needs one.
TEST_F(HangarTest, UnequipTakesOffDronesButNotTheShip) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Tap(Row(kShips, 0).Btn.Get());
    Tap(Frame(kShips).BtnUnquip.Get());
    EXPECT_TRUE(StoredProfile().allSpaceShipInfos[0].IsUsed);
    Hangar().SelectTap(kDrones);
    Frames(1);
    Tap(Row(kDrones, 1).Btn.Get());
    Tap(Frame(kDrones).BtnUnquip.Get());
    EXPECT_FALSE(StoredProfile().allDroneInfos[1].IsUsed);
    EXPECT_FALSE(Shown(Row(kDrones, 1).CheckUsedIcon));
    EXPECT_FALSE(Shown(Hangar().CurrentImageDroneUse));
    EXPECT_TRUE(Shown(Frame(kDrones).BtnUse));
}

// With nothing of the kind equipped the tab has no selection (-1) and the panel shows unit 0:
// the frame's buttons act on nothing, the level button on the unit shown.
TEST_F(HangarTest, TabWithNothingEquippedActsOnNoIndexMinusOne) {
    BootWith("chapter_two");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(kDrones);
    ASSERT_EQ(Hangar().CurrentSelectID, -1);
    EXPECT_EQ(TextOf(Hangar().MainSpaceshipName), "Scout Drone");
    EXPECT_FALSE(Shown(Hangar().SelectObjectDrone));
    const std::string before = StoredText();
    for (int code = BgUseSpaceship::kUse; code <= BgUseSpaceship::kInfo; ++code)
        Hangar().BtnInfoClickHandle(kDrones, code);
    Hangar().CurrentClickUpgrade();  // drone 0 is not owned
    EXPECT_EQ(StoredText(), before);
    EXPECT_EQ(Profile().AllResData.Gems, 600.0);
    EXPECT_FALSE(Shown(PopupHost().popupTowerInfo));
    // Owned but resting, drone 0 takes the level the panel offers.
    Profile().allDroneInfos[0].IsActive = true;
    Hangar().ShowCurrentSelectSpaceShip(kDrones, -1);
    Tap(Hangar().CurentUpgradeBtn.Get());
    EXPECT_EQ(StoredProfile().allDroneInfos[0].RankExp, 1);
}

// A unit granted elsewhere is marked new until its row is clicked; the click clears the flag
// in the saved profile.
TEST_F(HangarTest, ClickingANewRowClearsItsBadge) {
    BootWith("chapter_two");
    // Granted by a chest, say: owned and new.
    for (auto* unit : {&Profile().allDroneInfos[2], &Profile().allDroneInfos[3]}) {
        unit->IsActive = true;
        unit->IsNew = true;
    }
    Profile().allSpaceShipInfos[3].IsActive = true;
    Profile().allSpaceShipInfos[3].IsNew = true;
    GameDataManager::GameDataInstance->SaveGame();
    OpenGame();
    ASSERT_TRUE(NotiManager::Instance->IsShipNoti);
    OpenHangar();
    EXPECT_TRUE(Shown(Hangar().ListTabNoti[1])) << "the drone tab's dot";
    EXPECT_FALSE(Shown(Hangar().ListTabNoti[2]));
    EXPECT_TRUE(Shown(Row(kShips, 3).NewObject));
    EXPECT_FALSE(Shown(Row(kShips, 3).LockIcon));
    Tap(Row(kShips, 3).Btn.Get());
    EXPECT_FALSE(Shown(Row(kShips, 3).NewObject));
    EXPECT_FALSE(StoredProfile().allSpaceShipInfos[3].IsNew);
    Tap(Hangar().TabDroneBtn.Get());
    EXPECT_FALSE(Shown(Hangar().ListTabNoti[1])) << "opening the tab hides its dot";
    EXPECT_TRUE(StoredProfile().allDroneInfos[2].IsNew) << "until its row is clicked";
    EXPECT_TRUE(Shown(Row(kDrones, 3).NewObject));
}

TEST_F(HangarTest, InfoOpensTheUnitInfoPopup) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(kPilots);
    Frames(1);
    Tap(Row(kPilots, 0).Btn.Get());
    Tap(Frame(kPilots).Btninfo.Get());
    ASSERT_TRUE(Shown(PopupHost().popupTowerInfo));
    auto* info = PopupHost().popupTowerInfo->GetComponent<TowerPopupManager>();
    EXPECT_EQ(info->CurrentTowerID, 0);
    EXPECT_EQ(TextOf(info->TowerName), "Kaia Voss");
}

TEST_F(HangarTest, ShopGrantGivesTheRowItsPictureOnly) {
    BootWith();
    OpenGame();
    OpenHangar();
    Hangar().BuyUnlock(kPilots, 1);
    EXPECT_EQ(Row(kPilots, 1).PilotImage->Sprite(), "pilot_1");
    EXPECT_FALSE(Profile().allPilotInfos[1].IsActive);
    const std::string before = Row(kDrones, 1).TowerImage->Sprite();
    Hangar().BuyUnlock(3, 1);
    EXPECT_EQ(Row(kDrones, 1).TowerImage->Sprite(), before);
}

// The fleet's cards open their tab on the equipped unit.
TEST_F(HangarTest, FleetCardOpensItsTab) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Tap(Hangar().CurrentPilotBtn.Get());
    EXPECT_EQ(Hangar().currentTabSelect, kPilots);
    Seconds(0.1f);
    EXPECT_TRUE(FrameOver(kPilots, 0));
    EXPECT_EQ(Hangar().CurrentImagePiloteUse->Sprite(), "pilot_0");
}

}  // namespace
