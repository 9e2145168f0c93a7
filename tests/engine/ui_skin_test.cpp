/*
 * Builds skins from JSON text, applies them to widgets, and draws panels off screen to check
 * single pixels. A skin text goes through `ReadSkin` into `Skin::FromJson`, and `Apply` then
 * writes the chosen style into a widget's components and named children. Mistakes in the text are
 * expected to throw `AssetError` while it is read, whereas an unknown style name at `Apply` only
 * logs a warning. In the drawing half, widgets fill a `DrawList`, an offscreen renderer draws it,
 * and the tests look at the pixels read back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/offscreen_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/skin.h"
#include "engine/ui/skin_style.h"
#include "engine/ui/text.h"
#include "render_test_support.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using rendertest::PixelIs;

// "confirm" overrides just the image colour, so its radius 8, border, highlight and label colour
// have to come from "button". "gold" has three numbers and "edge" four, which covers colours
// without and with their own alpha. "slider" styles nothing on the widget itself, just its child
// named "Fill".
constexpr const char* kSkin = R"({
  "palette": {"ink": [0.1, 0.2, 0.3], "edge": [0.9, 0.9, 1.0, 0.5], "gold": [1, 0.8, 0.2]},
  "styles": {
    "button": {"image": {"color": "$ink", "cornerRadius": 8, "borderWidth": 1,
                         "borderColor": "$edge"},
               "selectable": {"colors": {"highlighted": [1.3, 1.3, 1.3, 1]}},
               "label": {"color": "$gold"}},
    "confirm": {"extends": "button", "image": {"color": [0.1, 0.5, 0.2, 1]}},
    "slider": {"children": {"Fill": {"image": {"cornerRadius": 3}}}}
  }})";

// The path is a label for error messages; the text is parsed from memory. `SkinErrors` expects
// messages to begin with this same path, so the two must change together.
ui::Skin ReadSkin(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text);
    return ui::Skin::FromJson(FieldReader(document, "ui/skin.json"));
}

class SkinTest : public uitest::UIFixture {
  protected:
    // The label child must be called "Text", because the style test looks it up by that name. The
    // face is returned, and callers reach the button through its owner.
    ui::Image* MakeButton() {
        ui::Image* face = MakeImage("Button", nullptr, {200, 200}, {160, 48});
        face->Owner()->AddComponent<ui::Button>();
        ui::RectTransform* label = MakeRect("Text", face->Owner(), {0, 0}, {0, 0});
        label->Owner()->AddComponent<ui::Text>()->SetText("Go");
        return face;
    }
};

TEST_F(SkinTest, AStyleSetsTheWidgetsAndTheirLabels) {
    ui::Skin skin = ReadSkin(kSkin);
    ui::Image* face = MakeButton();
    skin.Apply(*face->Owner(), "confirm");
    // Its own colour, the rest from the style it extends, palette names resolved.
    EXPECT_EQ(face->GetColor(), Color(0.1f, 0.5f, 0.2f, 1.0f));
    EXPECT_FLOAT_EQ(face->CornerRadius(), 8.0f);
    EXPECT_EQ(face->BorderColor(), Color(0.9f, 0.9f, 1.0f, 0.5f));
    // A highlight of 1.3 brightens the graphic, so it has to come through without being clamped to
    // 1.
    EXPECT_EQ(face->Owner()->GetComponent<ui::Button>()->Colors().highlighted,
              Color(1.3f, 1.3f, 1.3f, 1.0f));
    // "gold" gives no alpha, and the colour comes out with alpha 1.
    EXPECT_EQ(face->Owner()->FindChild("Text")->GetComponent<ui::Text>()->GetColor(),
              Color(1.0f, 0.8f, 0.2f, 1.0f));
}

TEST_F(SkinTest, AStyleReachesTheNamedPartsOfAWidget) {
    ui::Skin skin = ReadSkin(kSkin);
    ui::Image* track = MakeImage("Track", nullptr, {200, 200}, {160, 20});
    ui::Image* fill = MakeImage("Fill", track->Owner(), {0, 0}, {0, 0});
    skin.Apply(*track->Owner(), "slider");
    EXPECT_FLOAT_EQ(fill->CornerRadius(), 3.0f);
    // The radius of 3 belongs to the "Fill" entry alone, so the track keeps 0.
    EXPECT_FLOAT_EQ(track->CornerRadius(), 0.0f);
}

TEST_F(SkinTest, AnUnknownStyleChangesNothingAndSaysSo) {
    // The capture has to exist before `Apply` logs the warning looked for below.
    LogCapture log;
    ui::Skin skin = ReadSkin(kSkin);
    ui::Image* face = MakeButton();
    skin.Apply(*face->Owner(), "fancy");
    EXPECT_FLOAT_EQ(face->CornerRadius(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Skin has no style 'fancy' (on Button)"));
}

// `complaint` is a piece of the expected message, so the wording around it may change freely.
struct BadSkin {
    const char* text;
    const char* complaint;
};

class SkinErrors : public ::testing::TestWithParam<BadSkin> {};

// A typo in the skin stops the program when the skin is read, naming the file and the place.
TEST_P(SkinErrors, NameTheFileAndTheField) {
    try {
        ReadSkin(GetParam().text);
        // Reached only when the read did not throw.
        FAIL() << "no error";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().complaint), std::string::npos)
            << error.what();
        // `rfind` with position 0 can match at index 0 only, which makes this a "starts with"
        // check.
        EXPECT_EQ(std::string(error.what()).rfind("ui/skin.json", 0), 0u) << error.what();
    }
}

// In order: a misspelt field, an unknown palette name, a missing parent style, two styles
// extending each other, an unknown section, and a colour with too few numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinErrors,
    ::testing::Values(BadSkin{R"({"styles": {"a": {"image": {"cornerRadus": 3}}}})", "cornerRadus"},
                      BadSkin{R"({"styles": {"a": {"image": {"color": "$nope"}}}})", "'$nope'"},
                      BadSkin{R"({"styles": {"a": {"extends": "b"}}})", "no style named 'b'"},
                      BadSkin{R"({"styles": {"a": {"extends": "b"}, "b": {"extends": "a"}}})",
                              "circle"},
                      BadSkin{R"({"styles": {"a": {"shiny": {}}}})", "shiny"},
                      BadSkin{R"({"palette": {"x": [1, 2]}, "styles": {}})", "3 or 4 numbers"}));

// The shipped skin is read like any design file, and a widget that names a style gets it when
// it is made.
TEST_F(SkinTest, ASkinStyleComponentStylesItsWidgetWhenMade) {
    ASSERT_TRUE(ui::Skin::Shipped()->HasStyle("button"));
    SceneObject* object = world.CreateObject("Styled", canvasObject);
    // The object stays inactive while it is put together, so the style name is already set when
    // activation applies it. The radius is still 0 just before that.
    object->SetActive(false);
    object->AddComponent<ui::RectTransform>();
    auto* image = object->AddComponent<ui::Image>();
    object->AddComponent<ui::Button>();
    object->AddComponent<ui::SkinStyle>()->style = "button";
    EXPECT_FLOAT_EQ(image->CornerRadius(), 0.0f);
    object->SetActive(true);
    // Asks for more than zero rather than exact values, so the shipped design can change without
    // breaking this test.
    EXPECT_GT(image->CornerRadius(), 0.0f);
    EXPECT_GT(image->BorderWidth(), 0.0f);
}

// ---- drawing ---------------------------------------------------------------------------------

class PanelDrawing : public uitest::UIFixture {
  protected:
    PanelDrawing() { SetScreen({200, 120}); }

    // The screen set in the constructor and the renderer share the size 200 x 120, so a canvas
    // position lands on the expected pixel. The texture is registered before the draw that may use
    // it, and the pixels are read before the frame ends.
    Image Render() {
        OffscreenRenderer renderer(200, 120);
        EXPECT_TRUE(renderer.Valid());
        renderer.Textures().Register("quad", Quadrants());
        DrawList list;
        ui.DrawCanvases(list, screen);
        renderer.BeginFrame(kBackdrop);
        renderer.Draw(list);
        Image image = renderer.ReadPixels();
        renderer.EndFrame();
        return image;
    }

    // 8 x 8: red corners of 2 x 2, green edges, blue middle.
    static Image Quadrants() {
        Image image(8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Columns 0, 1, 6 and 7 count as edge, and 2 to 5 as middle; rows work the same
                // way.
                const bool edgeX = x < 2 || x >= 6;
                const bool edgeY = y < 2 || y >= 6;
                image.Set(x, y,
                          edgeX && edgeY   ? Color(1, 0, 0, 1)
                          : edgeX || edgeY ? Color(0, 1, 0, 1)
                                           : Color(0, 0, 1, 1));
            }
        }
        return image;
    }

    const Color kBackdrop{0.0f, 0.0f, 0.0f, 1.0f};
};

// Canvas units are screen pixels at this size only when the screen is the reference width; the
// fixture's 200-pixel screen makes one unit 200/1366 of a pixel, so sizes here are scaled.
constexpr float kUnits = 1366.0f / 200.0f;

TEST_F(PanelDrawing, RoundedCornersFadeAndTheBorderLiesInside) {
    ui::Image* panel = MakeImage("Panel", nullptr, glm::vec2(100, 60) * kUnits,
                                 glm::vec2(160, 80) * kUnits, Color(0.2f, 0.4f, 0.6f, 1.0f));
    panel->SetCornerRadius(12 * kUnits);
    panel->SetBorderWidth(2 * kUnits);
    panel->SetBorderColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    const Image image = Render();
    // The panel spans x 20..180, y 20..100 (from the top).
    EXPECT_TRUE(PixelIs(image, 100, 60, Color(0.2f, 0.4f, 0.6f, 1.0f)));
    EXPECT_TRUE(PixelIs(image, 100, 20, Color(1, 1, 1, 1), 30));  // the top border
    // The arc's centre is 12 pixels in, at (32, 32). The middle of this pixel is about 14.8 away
    // from it, beyond the radius of 12.
    EXPECT_TRUE(PixelIs(image, 21, 21, kBackdrop));               // cut away by the corner
    // Somewhere on the corner's arc a pixel is neither backdrop nor border: the edge fades.
    bool faded = false;
    for (int d = 0; d < 12 && !faded; ++d) {
        const glm::ivec4 p = image.Pixel(20 + d, 20 + d);
        faded = p.r > 20 && p.r < 230;
    }
    EXPECT_TRUE(faded);
}

TEST_F(PanelDrawing, AShadeRunsFromTopToBottom) {
    ui::Image* panel = MakeImage("Panel", nullptr, glm::vec2(100, 60) * kUnits,
                                 glm::vec2(160, 80) * kUnits, Color(1.0f, 1.0f, 1.0f, 1.0f));
    panel->SetBottomTint(Color(0.2f, 0.2f, 0.2f, 1.0f));
    const Image image = Render();
    // A straight blend from 1.0 to 0.2 over 80 rows gives about 249 at row 22 and 55 at row 98, so
    // both bounds leave some room.
    EXPECT_GT(image.Pixel(100, 22).r, 230);
    EXPECT_LT(image.Pixel(100, 98).r, 70);
}

TEST_F(PanelDrawing, NineSliceKeepsItsCornersAtTheirSize) {
    ui::Image* sliced =
        MakeImage("Sliced", nullptr, glm::vec2(100, 60) * kUnits, glm::vec2(100, 40) * kUnits);
    sliced->SetSprite("quad");
    sliced->SetSpriteSize({8, 8});
    sliced->SetType(ui::ImageType::Sliced);
    // Two sprite pixels on each side, at 4 screen pixels each, make the 8-pixel corners.
    sliced->SetSliceBorder({2, 2, 2, 2});
    sliced->SetSliceScale(4 * kUnits);  // a sprite pixel is 4 screen pixels
    const Image image = Render();
    // x 50..150, y 40..80: 8-pixel corners, edges between them, the middle inside.
    EXPECT_TRUE(PixelIs(image, 53, 43, Color(1, 0, 0, 1)));
    EXPECT_TRUE(PixelIs(image, 146, 76, Color(1, 0, 0, 1)));
    EXPECT_TRUE(PixelIs(image, 100, 43, Color(0, 1, 0, 1)));
    // x 53 lies in the left strip, 50 to 58, and y 60 lies between the corner rows, which end at
    // 48 and start again at 72.
    EXPECT_TRUE(PixelIs(image, 53, 60, Color(0, 1, 0, 1)));
    EXPECT_TRUE(PixelIs(image, 100, 60, Color(0, 0, 1, 1)));
}

}  // namespace
}  // namespace engine
