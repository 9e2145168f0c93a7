#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/offscreen_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "render_test_support.h"
#include "support/golden.h"
#include "test_paths.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using rendertest::PixelIs;

// Half the reference size: a canvas unit is half a pixel.
constexpr int kWidth = 683;
constexpr int kHeight = 384;
const Color kBackdrop{0.06f, 0.08f, 0.16f, 1.0f};
const Color kButtonColor{0.2f, 0.7f, 0.35f, 1.0f};
const Color kFillColor{1.0f, 0.8f, 0.1f, 1.0f};
const Color kTrackColor{0.3f, 0.3f, 0.35f, 1.0f};

std::filesystem::path GoldenPath() {
    return std::filesystem::path(NG_TEST_SOURCE_DIR) / "golden" / "widgets.png";
}

class GoldenWidgets : public uitest::UIFixture {
  protected:
    GoldenWidgets() {
        SetScreen({kWidth, kHeight});
        BuildScene();
    }

    void BuildScene() {
        ui::RectTransform* backdrop = MakeRect("Backdrop", nullptr, {0, 0}, {0, 0});
        backdrop->SetAnchors({0, 0}, {1, 1});
        backdrop->Owner()->AddComponent<ui::Image>()->SetColor(kBackdrop);

        // A card with a round icon and a cooldown dial.
        ui::Image* card =
            MakeImage("Card", nullptr, {260, 470}, {400, 300}, {0.14f, 0.2f, 0.34f, 1});
        card->SetSprite("square");
        ui::Image* icon =
            MakeImage("Icon", card->Owner(), {110, 170}, {140, 140}, {1, 0.59f, 0.2f, 1});
        icon->SetSprite("circle");
        ui::Image* dial =
            MakeImage("Dial", card->Owner(), {290, 170}, {140, 140}, {0.4f, 0.8f, 1, 1});
        dial->SetType(ui::ImageType::Filled);
        dial->SetFillMethod(ui::FillMethod::Radial360);
        dial->SetFillOrigin(2);
        dial->SetFillAmount(0.62f);
        ui::Image* meter =
            MakeImage("Meter", card->Owner(), {200, 50}, {340, 24}, {0.9f, 0.3f, 0.3f, 1});
        meter->SetType(ui::ImageType::Filled);
        meter->SetFillAmount(0.35f);

        // A button with a centred label.
        ui::Image* face = MakeImage("Play", nullptr, {900, 560}, {320, 110}, kButtonColor);
        face->SetSprite("square");
        face->Owner()->AddComponent<ui::Button>();
        ui::RectTransform* labelRect = MakeRect("Text", face->Owner(), {0, 0}, {0, 0});
        labelRect->SetAnchors({0, 0}, {1, 1});
        auto* label = labelRect->Owner()->AddComponent<ui::Text>();
        label->SetText("PLAY");
        label->SetFontSize(56);
        label->SetAlignment(TextAlign::Center);
        label->SetVerticalAlign(TextVerticalAlign::Middle);

        // A slider at 0.6 with a fill and a round handle.
        ui::Image* track = MakeImage("Volume", nullptr, {900, 330}, {500, 36}, kTrackColor);
        slider = track->Owner()->AddComponent<ui::Slider>();
        ui::RectTransform* fillArea = MakeRect("FillArea", track->Owner(), {0, 0}, {0, 0});
        fillArea->SetAnchors({0, 0}, {1, 1});
        ui::Image* fill = MakeImage("Fill", fillArea->Owner(), {0, 0}, {0, 0}, kFillColor);
        slider->SetFillRect(fill->Rect());
        ui::RectTransform* handleArea = MakeRect("HandleArea", track->Owner(), {0, 0}, {0, 0});
        handleArea->SetAnchors({0, 0}, {1, 1});
        ui::Image* handle =
            MakeImage("Handle", handleArea->Owner(), {0, 0}, {60, 60}, {1, 1, 1, 1});
        handle->SetSprite("circle");
        slider->SetHandleRect(handle->Rect());
        // The handle stretches over the track's height; 24 more makes it as tall as wide.
        handle->Rect()->SetSizeDelta({60, 24});
        slider->SetValue(0.6f);

        // A toggle that is on.
        ui::Image* box =
            MakeImage("Toggle", nullptr, {680, 180}, {60, 60}, {0.85f, 0.85f, 0.9f, 1});
        auto* toggle = box->Owner()->AddComponent<ui::Toggle>();
        ui::Image* mark =
            MakeImage("Check", box->Owner(), {30, 30}, {36, 36}, {0.1f, 0.5f, 0.2f, 1});
        toggle->SetCheckMark(mark);
        toggle->SetIsOn(true);

        // A wrapped caption with colour tags.
        ui::RectTransform* captionRect = MakeRect("Caption", nullptr, {260, 160}, {400, 160});
        auto* caption = captionRect->Owner()->AddComponent<ui::Text>();
        caption->SetText("Wave <color=#ff9632>3</color> of 10: <color=red>boss</color> ahead");
        caption->SetFontSize(40);
    }

    Image Render() {
        OffscreenRenderer renderer(kWidth, kHeight);
        EXPECT_TRUE(renderer.Valid());
        ui.SetTextMeasurer(&renderer.Measurer());
        DrawList list;
        ui.DrawCanvases(list, screen);
        renderer.BeginFrame(Color(0, 0, 0, 1));
        renderer.Draw(list);
        Image image = renderer.ReadPixels();
        renderer.EndFrame();
        ui.SetTextMeasurer(nullptr);
        return image;
    }

    ui::Slider* slider = nullptr;
};

TEST_F(GoldenWidgets, SceneLooksAsItDid) {
    Image image = Render();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // The picture must show the scene before it can become the reference: the backdrop, the
    // button face beside its label, the slider's fill left of the handle and its bare track
    // right of it.
    EXPECT_TRUE(PixelIs(image, 2, 2, kBackdrop));
    EXPECT_TRUE(PixelIs(image, 385, 384 - 280, kButtonColor));
    EXPECT_TRUE(PixelIs(image, 400, 384 - 165, kFillColor));
    EXPECT_TRUE(PixelIs(image, 560, 384 - 165, kTrackColor));

    EXPECT_TRUE(golden::MatchesGolden(image, GoldenPath().parent_path(), "widgets"));
}

TEST_F(GoldenWidgets, AChangedWidgetShowsInThePicture) {
    Image before = Render();
    slider->SetValue(0.2f);
    Image after = Render();
    // The fill right of 20 % goes back to the bare track.
    EXPECT_TRUE(PixelIs(before, 400, 384 - 165, kFillColor));
    EXPECT_TRUE(PixelIs(after, 400, 384 - 165, kTrackColor));
}

}  // namespace
}  // namespace engine
