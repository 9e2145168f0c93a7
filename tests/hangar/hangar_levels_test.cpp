// The hangar's level button and rank-up.

#include <cmath>

#include "data/key_audio.h"
#include "data/my_level_config.h"
#include "hangar/popup_rank_up.h"
#include "hangar_test_support.h"
#include "menu/my_menu_control.h"

namespace {

using hangar_testing::HangarTest;

constexpr int kShips = 0;
constexpr int kDrones = 1;

// The coin price of a level (or a rank-up) after `total` levels, for a unit of price rank 0:
// 1250 growing 3.5 % a level, from level 1.
double LevelPrice(int total) {
    return 1250.0 * std::pow(1.035, total - 1);
}

class HangarLevelTest : public HangarTest {
  protected:
    PopupRankUp& RankUp() { return *Hangar().MyPopupRankUp->GetComponent<PopupRankUp>(); }
    void LevelButton() { Tap(Hangar().CurentUpgradeBtn.Get()); }
    void Confirm() { Tap(RankUp().RankUpBtn.Get()); }
};

TEST_F(HangarLevelTest, LevelsUpToTheCapThenOffersTheRankUp) {
    BootWith();
    Profile().AllResData.Coins = 10000;
    OpenGame();
    OpenHangar();
    for (int i = 0; i < 4; ++i) LevelButton();
    const double spent = LevelPrice(0) + LevelPrice(1) + LevelPrice(2) + LevelPrice(3);
    EXPECT_NEAR(Profile().AllResData.Coins, 10000.0 - spent, 0.01);
    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.allSpaceShipInfos[0].RankExp, 4);
    EXPECT_EQ(stored.allSpaceShipInfos[0].TotalLevel, 4);
    EXPECT_NEAR(stored.AllResData.Coins, 10000.0 - spent, 0.01);
    EXPECT_EQ(TextOf(Hangar().CurrenrRankexp), "4/4");
    EXPECT_FLOAT_EQ(Hangar().CurrentExpSlider->FillAmount(), 1.0f);
    EXPECT_TRUE(Shown(Hangar().RankUpObj)) << "a full bar shows the rank-up look";
    EXPECT_FALSE(Shown(Hangar().CurentPriceTxt));
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_touch), 4);

    // The fifth press opens the rank-up popup, filled for rank 0 to 1.
    LevelButton();
    ASSERT_TRUE(Shown(Hangar().MyPopupRankUp));
    EXPECT_EQ(StoredProfile().allSpaceShipInfos[0].RankExp, 4);
    EXPECT_EQ(RankUp()._Type, UnitType::Spaceship);
    EXPECT_EQ(RankUp().UnitID, 0);
    EXPECT_EQ(TextOf(RankUp().RankTxt1), "Rank 0");
    EXPECT_EQ(TextOf(RankUp().RankTxt2), "Rank 1");
    EXPECT_EQ(TextOf(RankUp().Price2), "5");
    EXPECT_EQ(TextOf(RankUp().Price1), "1.38k");  // 1250 x 1.035^3
    EXPECT_EQ(TextOf(RankUp().TitleName), "Aurora Wing");
    EXPECT_EQ(RankUp().ImageTower->Sprite(), "ship_0");
    EXPECT_EQ(RankUp().IconProfrag->Sprite(), "res_profragmentspaceship");
    EXPECT_FALSE(Shown(RankUp().ListStar1[0]));
    EXPECT_TRUE(Shown(RankUp().ListStar2[0]));
    EXPECT_FALSE(Shown(RankUp().ListStar2[1]));
}

TEST_F(HangarLevelTest, CoinsEqualToThePriceAreEnough) {
    BootWith();
    OpenGame();
    OpenHangar();
    const double price = Hangar().GetShipPriceDouble(kShips, 0, 0, 0.035f, 1250);
    EXPECT_NEAR(price, LevelPrice(0), 0.01);
    Profile().AllResData.Coins = price;
    LevelButton();
    EXPECT_EQ(StoredProfile().allSpaceShipInfos[0].RankExp, 1);
    EXPECT_NEAR(StoredProfile().AllResData.Coins, 0.0, 0.01);
}

TEST_F(HangarLevelTest, TooFewCoinsChangeNothing) {
    BootWith();
    Profile().AllResData.Coins = 1000;
    OpenGame();
    OpenHangar();
    ListenToToasts();
    const std::string before = StoredText();
    LevelButton();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough resources!"});
    EXPECT_EQ(StoredText(), before);
    EXPECT_EQ(Profile().allSpaceShipInfos[0].RankExp, 0);
}

TEST_F(HangarLevelTest, NotOwnedUnitsTakeNoLevel) {
    BootWith("chapter_two");
    OpenGame();
    OpenHangar();
    Tap(Row(kShips, 1).Btn.Get());
    ASSERT_EQ(TextOf(Hangar().CurentPriceTxt), "Lock");
    const std::string before = StoredText();
    LevelButton();
    EXPECT_EQ(StoredText(), before);
    EXPECT_EQ(Profile().AllResData.Coins, 5000.0);
}

// Exactly enough own fragments: only they pay, the pro fragments stay, and the rank-up counts.
TEST_F(HangarLevelTest, RankUpWithOwnFragmentsOnly) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    EXPECT_EQ(Hangar().GetFragmentString(kShips, 0), "<color=#F872E1>4</color>+11/11");
    LevelButton();
    ASSERT_TRUE(Shown(Hangar().MyPopupRankUp));
    EXPECT_EQ(TextOf(RankUp().Price2), "11");
    EXPECT_EQ(TextOf(RankUp().ProFragValueTxt), "4");
    EXPECT_EQ(TextOf(RankUp().NomalFragValueTxt), "11");
    Confirm();
    const UserData stored = StoredProfile();
    const MySpaceShipInfo& ship = stored.allSpaceShipInfos[0];
    EXPECT_EQ(ship.RankLevel, 2);
    EXPECT_EQ(ship.RankExp, 0);
    EXPECT_EQ(ship.TotalLevel, 9);
    EXPECT_EQ(ship.TotalFlagment, 0);
    EXPECT_EQ(stored.AllResData.ProFragmentSpaceShip, 4);
    EXPECT_NEAR(stored.AllResData.Coins, 1000000.0 - LevelPrice(8), 0.01);
    EXPECT_EQ(Tracking().RankUpShipTime, 1);
    EXPECT_FALSE(Shown(Hangar().MyPopupRankUp));
    EXPECT_EQ(PlayedCount(KeyAudio::MenuUi_CollectItem), 1);
    EXPECT_EQ(TextOf(Hangar().CurrenrRankTxt), "Rank 2");
    EXPECT_EQ(TextOf(Hangar().CurrenrRankexp), "0/10");
    for (int star = 0; star < 8; ++star)
        EXPECT_EQ(Shown(Hangar().ListCurrentStarRank[static_cast<size_t>(star)]), star < 2);
}

// 3 own fragments of the 5 needed, 10 pro: own go to 0, pro lose 2, and the rank-up is not
// counted, as the usage record has always done for a rank-up with pro fragments.
TEST_F(HangarLevelTest, RankUpTopsUpFromProFragments) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(kDrones);
    Frames(1);
    ASSERT_EQ(Hangar().CurrentSelectID, 1);
    LevelButton();
    Confirm();
    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.allDroneInfos[1].RankLevel, 1);
    EXPECT_EQ(stored.allDroneInfos[1].TotalFlagment, 0);
    EXPECT_EQ(stored.AllResData.ProFragmentDrone, 8);
    EXPECT_EQ(Tracking().RankUpDroneTime, 0);
}

// The fragment test comes first: short of both, the fragment alarm and no coin toast; the
// popup stays open and nothing changes.
TEST_F(HangarLevelTest, ShortFragmentsKeepThePopupOpen) {
    BootWith("ready_to_rank");
    Profile().allSpaceShipInfos[0].TotalFlagment = 5;
    Profile().AllResData.ProFragmentSpaceShip = 5;
    Profile().AllResData.Coins = 0;
    GameDataManager::GameDataInstance->SaveGame();
    OpenGame();
    OpenHangar();
    ListenToToasts();
    ListenToFragmentAlarm();
    LevelButton();
    const std::string before = StoredText();
    Confirm();
    EXPECT_EQ(fragmentAlarms, 1);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(Shown(Hangar().MyPopupRankUp));
    EXPECT_EQ(StoredText(), before);
    // The top bar opens its buy-fragment popup over the rank-up popup.
    Frames(1);
    EXPECT_TRUE(Shown(MyMenuControl::_instant->NotFragmentPopop));
}

TEST_F(HangarLevelTest, ShortCoinsForTheRankUpChangeNothing) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Profile().AllResData.Coins = Hangar().GetShipPriceDouble(kShips, 0, 0, 0.035f, 1250) - 0.01;
    ListenToToasts();
    LevelButton();
    const std::string before = StoredText();
    Confirm();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough resources!"});
    EXPECT_TRUE(Shown(Hangar().MyPopupRankUp));
    EXPECT_EQ(StoredText(), before);
}

TEST_F(HangarLevelTest, ASecondConfirmRanksUpOnce) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    LevelButton();
    RankUp().RankUpClick();
    RankUp().RankUpClick();
    EXPECT_EQ(StoredProfile().allSpaceShipInfos[0].RankLevel, 2);
    EXPECT_NEAR(StoredProfile().AllResData.Coins, 1000000.0 - LevelPrice(8), 0.01);
}

// Rank 7 to 8, the hangar's last rank: then the price reads "-Max-" and the button says so.
TEST_F(HangarLevelTest, RankEightIsTheLast) {
    BootWith("top_ranks");
    OpenGame();
    OpenHangar();
    LevelButton();
    ASSERT_TRUE(Shown(Hangar().MyPopupRankUp));
    int before = 0;
    int after = 0;
    for (size_t i = 0; i < 8; ++i) {
        before += Shown(RankUp().ListStar1[i]);
        after += Shown(RankUp().ListStar2[i]);
    }
    EXPECT_EQ(before, 7);
    EXPECT_EQ(after, 8);
    Confirm();
    EXPECT_EQ(StoredProfile().allSpaceShipInfos[0].RankLevel, 8);
    EXPECT_EQ(TextOf(Hangar().CurentPriceTxt), "-Max-");
    ListenToToasts();
    const std::string stored = StoredText();
    LevelButton();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"max lv"});
    EXPECT_EQ(StoredText(), stored);
}

// A unit whose design stops at rank 5 is still levelled and ranked up to 8 in the hangar;
// only the rank-up look stops at its design's last rank.
TEST_F(HangarLevelTest, DesignMaxRankOnlyStopsTheRankUpLook) {
    BootWith("ready_to_rank");
    MyLevelConfig::instance->AllSpaceship[0].MaxRank = 1;
    OpenGame();
    OpenHangar();
    EXPECT_FALSE(Shown(Hangar().RankUpObj)) << "rank 1 is this design's last";
    EXPECT_TRUE(Shown(Hangar().CurentPriceTxt));
    LevelButton();
    ASSERT_TRUE(Shown(Hangar().MyPopupRankUp));
    Confirm();
    EXPECT_EQ(StoredProfile().allSpaceShipInfos[0].RankLevel, 2);
}

}  // namespace
