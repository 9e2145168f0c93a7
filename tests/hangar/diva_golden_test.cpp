#include <gtest/gtest.h>

#include "../menu/menu_golden.h"
#include "diva_test_support.h"

namespace {

using hangar_testing::DivaScreenTest;

// The Diva screen's pictures, drawn by the software renderer with a seeded random source so the
// slots' breathing stands where it stood.
class DivaGoldenTest : public DivaScreenTest {
  protected:
    void SetUp() override {
        DivaScreenTest::SetUp();
        engine::Services::Set(std::make_unique<engine::SeededRandom>(11u));
    }
    engine::Image Render() {
        // The bottom bar's highlight has slid under the tab.
        Seconds(0.6f);
        return menu_testing::RenderFrame(World(), UI());
    }
};

TEST_F(DivaGoldenTest, TeamScreen) {
    Boot("divas_team");
    OpenDivas();
    menu_testing::ExpectLooksAsBefore(Render(), "diva_screen");
}

TEST_F(DivaGoldenTest, DetailPopup) {
    Boot("divas_team");
    OpenDivas();
    Screen().ShowPopupDiva(0, false);
    menu_testing::ExpectLooksAsBefore(Render(), "diva_detail");
}

TEST_F(DivaGoldenTest, FusionPopupWithTwoPicked) {
    Boot("divas_fusion");
    OpenDivas();
    Screen().ShowFusionPopup();
    Frames(1);
    Screen().SelectFusion(10);
    Screen().SelectFusion(11);
    Screen().ItemScroll->SetVerticalNormalizedPosition(0);
    menu_testing::ExpectLooksAsBefore(Render(), "diva_fusion");
}

}  // namespace
