// The unit list row's buy glow and the rank-up popup's confirm button.

#include "hangar/my_tower_list_item.h"
#include "hangar/popup_rank_up.h"
#include "hangar_test_support.h"

namespace {

using hangar_testing::HangarTest;

TEST_F(HangarTest, BuyGlowGoesOutAfterOneSecond) {
    BootWith("chapter_two");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(1);
    Frames(1);
    Tap(Row(1, 0).Btn.Get());
    Tap(Frame(1).BtnBuy.Get());
    ASSERT_TRUE(Shown(Row(1, 0).BuyFx));
    Hangar().ShowFrameSelectTower(1, 0);  // a redraw meanwhile
    Seconds(0.9f);
    EXPECT_TRUE(Shown(Row(1, 0).BuyFx));
    Seconds(0.2f);
    EXPECT_FALSE(Shown(Row(1, 0).BuyFx));
}

// A tab switch ends the row's routines; the glow goes out with the row rather than staying.
TEST_F(HangarTest, BuyGlowGoesOutWhenItsTabCloses) {
    BootWith("chapter_two");
    OpenGame();
    OpenHangar();
    Hangar().SelectTap(1);
    Frames(1);
    Tap(Row(1, 0).Btn.Get());
    Tap(Frame(1).BtnBuy.Get());
    Hangar().SelectTap(0);
    Hangar().SelectTap(1);
    Frames(2);
    EXPECT_FALSE(Shown(Row(1, 0).BuyFx));
}

TEST_F(HangarTest, RankUpPopupNeedsItsOpenerAndAKnownKind) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenHangar();
    Hangar().CurrentClickUpgrade();
    PopupRankUp& popup = *Hangar().MyPopupRankUp->GetComponent<PopupRankUp>();
    const std::string before = StoredText();
    popup._Type = static_cast<UnitType>(4);
    popup.RankUpClick();
    EXPECT_EQ(StoredText(), before);
    popup._Type = UnitType::Spaceship;
    popup.parrent.Clear();
    popup.RankUpClick();
    EXPECT_EQ(StoredText(), before);
    EXPECT_TRUE(Shown(Hangar().MyPopupRankUp));
}

}  // namespace
