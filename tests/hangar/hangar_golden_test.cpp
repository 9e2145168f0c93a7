// How the hangar, the tower screen and their popups look, pixel for pixel.

#include "hangar/popup_rank_up.h"
#include "hangar/spaceship_ability_item.h"
#include "hangar_test_support.h"

namespace {

using hangar_testing::HangarTest;

// Every tween (tab arrow, scrolling, glows) has settled after a second.
constexpr float kSettle = 1.0f;

// Brings the menu scene to one fixed state per test, lets it settle and compares the rendered
// frame with a stored picture. The hangar tests share OpenOnRow, which boots on a fixture, opens
// the hangar, switches tab and clicks a row; the popup tests then open their popup and settle
// again. The tower test takes its own path through the home panel.
class HangarGoldenTest : public HangarTest {
  protected:
    void OpenOnRow(int tab, int row) {
        BootWith("ready_to_rank");
        OpenGame();
        OpenHangar();
        Hangar().SelectTap(tab);
        Frames(1);
        Row(tab, row).BtnClick();
        Seconds(kSettle);
    }
};

TEST_F(HangarGoldenTest, ShipsTab) {
    OpenOnRow(0, 1);
    // Stops the test before ExpectGolden, which may write a new reference picture, so a frame
    // lying over the wrong row cannot become the reference.
    ASSERT_TRUE(FrameOver(0, 1));
    ExpectGolden("hangar_ships");
}

TEST_F(HangarGoldenTest, DronesTab) {
    OpenOnRow(1, 1);
    ExpectGolden("hangar_drones");
}

TEST_F(HangarGoldenTest, PilotsTab) {
    OpenOnRow(2, 0);
    ExpectGolden("hangar_pilots");
}

TEST_F(HangarGoldenTest, RankUpPopup) {
    OpenOnRow(0, 0);
    Hangar().CurrentClickUpgrade();
    Seconds(kSettle);
    ASSERT_TRUE(Shown(Hangar().MyPopupRankUp));
    ExpectGolden("hangar_rank_up");
}

TEST_F(HangarGoldenTest, AbilityPopup) {
    OpenOnRow(0, 0);
    Hangar().AbilityClick(0, 1, static_cast<int>(UnitType::Spaceship));
    Seconds(kSettle);
    ASSERT_TRUE(Shown(PopupHost().popupAbilityUp));
    ExpectGolden("hangar_ability");
}

TEST_F(HangarGoldenTest, TowerScreenWithTheLineUp) {
    BootWith("ready_to_rank");
    OpenGame();
    OpenTowers(1);
    Towers().ClickShowinfoTower(1);
    Seconds(kSettle);
    ASSERT_TRUE(Shown(Towers().WarpBtnUse));
    ExpectGolden("tower_screen");
}

}  // namespace
