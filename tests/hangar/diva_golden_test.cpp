#include <gtest/gtest.h>

#include <filesystem>

#include "../support/golden_image.h"
#include "diva_test_support.h"

namespace {

using hangar_testing::DivaScreenTest;

const engine::Color kBackdrop{0.015f, 0.02f, 0.06f, 1.0f};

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
        return test_support::RenderInterface(UI(), menu_testing::kScreen, kBackdrop);
    }
    static std::filesystem::path Dir() {
        return std::filesystem::path(NG_TEST_SOURCE_DIR) / "golden";
    }
};

TEST_F(DivaGoldenTest, TeamScreen) {
    Boot("divas_team");
    OpenDivas();
    test_support::ExpectGolden(Render(), Dir(), "diva_screen");
}

TEST_F(DivaGoldenTest, DetailPopup) {
    Boot("divas_team");
    OpenDivas();
    Screen().ShowPopupDiva(0, false);
    test_support::ExpectGolden(Render(), Dir(), "diva_detail");
}

TEST_F(DivaGoldenTest, FusionPopupWithTwoPicked) {
    Boot("divas_fusion");
    OpenDivas();
    Screen().ShowFusionPopup();
    Frames(1);
    Screen().SelectFusion(10);
    Screen().SelectFusion(11);
    Screen().ItemScroll->SetVerticalNormalizedPosition(0);
    test_support::ExpectGolden(Render(), Dir(), "diva_fusion");
}

}  // namespace
