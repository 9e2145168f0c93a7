#include <gtest/gtest.h>

#include "menu/home_control.h"
#include "menu/level_select_manager.h"
#include "menu_golden.h"
#include "menu_test_support.h"

namespace {

using menu_testing::ExpectLooksAsBefore;
using menu_testing::MenuTest;
using menu_testing::RenderFrame;

// Pictures of the menu at fixed moments: after the pop-ins and fades are over, with the
// profile of a player a few battles into the campaign.
class MenuGoldenTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::Services::SeedRandom(11);
        Boot("mid_campaign");
        OpenMenu();
        // Past the music's fade and the gift's pop-in.
        Seconds(2.5f);
    }
    LevelSelectManager& OpenLevelSelect() {
        HomeControl::Instant->ShowLevelSelect();
        Seconds(1.5f);
        LevelSelectManager& select = *World().FindFirst<LevelSelectManager>();
        select.popupRate->SetActive(false);
        return select;
    }
};

TEST_F(MenuGoldenTest, HomePanel) {
    ExpectLooksAsBefore(RenderFrame(World(), UI()), "home");
}

TEST_F(MenuGoldenTest, LevelSelectOfChapterOne) {
    OpenLevelSelect();
    ExpectLooksAsBefore(RenderFrame(World(), UI()), "level_select_chapter_1");
}

TEST_F(MenuGoldenTest, LevelSelectOfChapterTwo) {
    OpenLevelSelect().NextBtnClick();
    Seconds(1.5f);
    ExpectLooksAsBefore(RenderFrame(World(), UI()), "level_select_chapter_2");
}

TEST_F(MenuGoldenTest, LevelPopup) {
    LevelSelectManager& select = OpenLevelSelect();
    select.ListWarpItem[2]->_AlllevelItem[1]->GoToLevel();
    Frames(1);
    select.BoosterClick(0, 2);
    Seconds(0.5f);
    ExpectLooksAsBefore(RenderFrame(World(), UI()), "level_popup");
}

}  // namespace
