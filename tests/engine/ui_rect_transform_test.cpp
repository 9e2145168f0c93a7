/*
 * Checks how anchors, pivots, offsets and rotation turn into rectangles, and how those map to
 * screen pixels and back. The canvas is 1366 units wide at any screen width, its height follows
 * the aspect, and expected corners are therefore worked out in units and then multiplied by pixels
 * per unit. The parameterised tests repeat this at several screen sizes, the others use the
 * fixture's default screen of 1366 x 768 or resize it on the way. Results are compared through
 * Near, since scaling leaves rounding errors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/ui/ui_components.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::RectTransform;

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected, float tolerance = 0.01f) {
    // Both axes must lie within the tolerance, borders included. A NaN fails every comparison and
    // so ends up in the failure branch.
    if (std::abs(actual.x - expected.x) <= tolerance &&
        std::abs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                         << expected.x << ", " << expected.y << ")";
}

struct ScreenCase {
    const char* name;
    glm::vec2 screen;
};

class RectAtScreenSize : public uitest::UIFixture,
                         public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(RectAtScreenSize, CornersAreScreenPixelsOfTheScaledCanvas) {
    SetScreen(GetParam().screen);
    // This is the inverse of the canvas's scale factor, which counts units per pixel. At a width
    // of 2732 the factor is 0.5 and there are 2 pixels to a unit.
    const float pixelsPerUnit = screen.x / 1366.0f;
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 1366.0f / screen.x);
    EXPECT_FLOAT_EQ(ui::ScaleFactorFor(screen.x), 1366.0f / screen.x);

    // Lower-left anchored, pivot at its own lower-left: 100 x 50 units from the corner.
    RectTransform* low = MakeRect("Low", nullptr, {100, 50}, {200, 100}, {0, 0}, {0, 0});
    // Corners run from lower-left to upper-left, upper-right and lower-right. The box starts at
    // (100, 50) and is 200 x 100, which gives 300 and 150 for the far sides.
    const glm::vec2 lowCorners[4] = {{100, 50}, {100, 150}, {300, 150}, {300, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(glm::vec2(low->WorldCorner(i)), lowCorners[i] * pixelsPerUnit))
            << "corner " << i;
    }
    // Upper-right anchored: its corners follow the screen's top-right, whatever the aspect.
    RectTransform* high = MakeRect("High", nullptr, {-10, -20}, {50, 40}, {1, 1}, {1, 1});
    EXPECT_TRUE(Near(glm::vec2(high->WorldCorner(2)), screen - glm::vec2(10, 20) * pixelsPerUnit));
    // The lower-left corner is the inset plus the size away from the screen's top-right: 10 + 50
    // and 20 + 40, so 60 units on both axes.
    EXPECT_TRUE(Near(glm::vec2(high->WorldCorner(0)), screen - glm::vec2(60, 60) * pixelsPerUnit));
}

TEST_P(RectAtScreenSize, ScreenPointsConvertToLocalPoints) {
    SetScreen(GetParam().screen);
    const float pixelsPerUnit = screen.x / 1366.0f;
    RectTransform* rect = MakeRect("Box", nullptr, {400, 300}, {200, 100});
    struct Probe {
        glm::vec2 units;  // from the canvas's lower-left corner
        glm::vec2 local;  // expected, relative to the centred pivot
        bool inside;
    };
    // The box covers 300..500 x 250..350, so the probes sit one unit inside two opposite corners,
    // and just past the right and lower edges.
    const Probe probes[] = {
        {{400, 300}, {0, 0}, true},    {{301, 251}, {-99, -49}, true}, {{499, 349}, {99, 49}, true},
        {{501, 300}, {101, 0}, false}, {{400, 240}, {0, -60}, false},
    };
    for (const Probe& probe : probes) {
        glm::vec2 local;
        // Conversion has to succeed for points outside the rectangle too; whether a point is
        // inside is a separate question.
        ASSERT_TRUE(rect->ScreenPointToLocal(probe.units * pixelsPerUnit, local));
        EXPECT_TRUE(Near(local, probe.local));
        EXPECT_EQ(rect->ContainsScreenPoint(probe.units * pixelsPerUnit), probe.inside)
            << probe.units.x << ", " << probe.units.y;
    }
}

TEST_P(RectAtScreenSize, LocalPositionFromPixelsTimesScaleLandsOnThatPixel) {
    SetScreen(GetParam().screen);
    // A full-screen layer with its origin at the lower-left corner, as overlays use it.
    RectTransform* layer = MakeRect("Layer", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    // With no size of its own, the layer takes its whole extent from the anchors and so covers the
    // canvas at any size.
    layer->SetAnchors({0, 0}, {1, 1});
    SceneObject* marker = world.CreateObject("Marker", layer->Owner());
    marker->AddComponent<RectTransform>();
    const glm::vec2 pixels[] = {{0, 0}, {321, 123}, {screen.x - 1, screen.y - 1}};
    for (glm::vec2 pixel : pixels) {
        // Pixels times units per pixel gives canvas units. On the 2732 wide screen, pixel (321,
        // 123) becomes (160.5, 61.5), and the world position must come back as (321, 123).
        marker->SetLocalPosition(glm::vec3(pixel * canvas->GetScaleFactor(), 0.0f));
        EXPECT_TRUE(Near(glm::vec2(marker->Position()), pixel));
    }
}

// The last two change the aspect, so the canvas height differs from 768 units: 1024.5 at 1024 x
// 768 and about 576 at 2560 x 1080.
INSTANTIATE_TEST_SUITE_P(Screens, RectAtScreenSize,
                         ::testing::Values(ScreenCase{"Reference", {1366, 768}},
                                           ScreenCase{"Double", {2732, 1536}},
                                           ScreenCase{"FourThree", {1024, 768}},
                                           ScreenCase{"UltraWide", {2560, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

using RectTransformTest = uitest::UIFixture;

// The scale comes from the width alone. A 4:3 screen gets a taller canvas, and its corners still
// meet the edges of the screen.
TEST_F(RectTransformTest, CanvasIsReferenceWideAndAsTallAsTheAspectMakesIt) {
    SetScreen({1024, 768});
    EXPECT_FLOAT_EQ(canvas->CanvasSize().x, 1366.0f);
    EXPECT_FLOAT_EQ(canvas->CanvasSize().y, 1366.0f * 768.0f / 1024.0f);
    EXPECT_TRUE(Near(glm::vec2(canvas->Rect().WorldCorner(0)), {0, 0}));
    EXPECT_TRUE(Near(glm::vec2(canvas->Rect().WorldCorner(2)), {1024, 768}));
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentThroughAResize) {
    RectTransform* panel = MakeRect("Panel", nullptr, {0, 0}, {0, 0});
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsets({10, 20}, {-30, -40});
    // The offsets take 10 + 30 off the width and 20 + 40 off the height.
    EXPECT_TRUE(Near(panel->Size(), {1366 - 40, 768 - 60}));
    // A badge pinned 5 units inside the panel's top-right corner.
    RectTransform* badge = MakeRect("Badge", panel->Owner(), {-5, -5}, {20, 20}, {1, 1}, {1, 1});
    // The panel's corner is inset by 30 and 40, and the badge adds its own 5 on both axes.
    EXPECT_TRUE(Near(glm::vec2(badge->WorldCorner(2)), {1366 - 35, 768 - 45}));

    // After the resize, offsets and anchored positions keep their values in canvas units; the size
    // follows the new canvas and the corners are scaled into pixels by s.
    SetScreen({1024, 768});
    const float s = 1024.0f / 1366.0f;
    const float canvasHeight = 768.0f / s;
    EXPECT_TRUE(Near(panel->Size(), {1366 - 40, canvasHeight - 60}));
    EXPECT_TRUE(Near(panel->OffsetMin(), {10, 20}));
    EXPECT_TRUE(Near(panel->OffsetMax(), {-30, -40}));
    EXPECT_TRUE(Near(glm::vec2(panel->WorldCorner(0)), glm::vec2(10, 20) * s));
    EXPECT_TRUE(
        Near(glm::vec2(panel->WorldCorner(2)), glm::vec2(1024, 768) - glm::vec2(30, 40) * s));
    EXPECT_TRUE(Near(badge->AnchoredPosition(), {-5, -5}));
    EXPECT_TRUE(
        Near(glm::vec2(badge->WorldCorner(2)), glm::vec2(1024, 768) - glm::vec2(35, 45) * s));
}

// A design file places an element by its anchored position, as a designer reads it: a bar 6
// below the top of the screen with a button 20 in from its right end, whatever size the canvas
// had while the file was read.
TEST_F(RectTransformTest, ADesignFilePlacesElementsFromTheirAnchors) {
    ComponentRegistry registry;
    ui::RegisterUIComponents(registry);
    TemplateStore store;
    // The "position" of an element is read as its anchored position. The bar's -6 is thus measured
    // from the top edge, and its width delta of -16 leaves 8 units free at both ends.
    const nlohmann::json document = nlohmann::json::parse(R"({"templates": [
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "position": [0, -6, 0], "components": [{"type": "RectTransform", "fields":
          {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-16, 50]}}],
         "children": [
          {"name": "Button", "position": [-20, -25, 0], "components": [{"type": "RectTransform",
            "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 0.5],
                       "sizeDelta": [40, 30]}}]}]}]}]})");
    store.LoadDocuments({{"hud", &document}}, registry);
    SceneObject* hud = world.Instantiate(*store.Find("Hud"), nullptr);
    ui.Refresh(screen);
    const RectTransform* bar = RectTransform::Of(hud->FindChild("Bar"));
    const RectTransform* button = RectTransform::Of(hud->FindChild("Bar/Button"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Near(glm::vec2(bar->WorldCorner(1)), {8, 768 - 6}));
    // The bar's right end is at 1366 - 8, and the button's pivot, in the middle of its right side,
    // is 20 further in. Vertically the pivot is 25 below the bar's top, and half the height of 30
    // leads up to the corner.
    EXPECT_TRUE(Near(glm::vec2(button->WorldCorner(2)), {1366 - 8 - 20, 768 - 6 - 25 + 15}));
}

TEST_F(RectTransformTest, SizeOfStretchedRectIsSpanPlusDelta) {
    RectTransform* parent = MakeRect("Parent", nullptr, {400, 400}, {300, 200});
    RectTransform* child = MakeRect("Child", parent->Owner(), {0, 0}, {0, 0});
    child->SetAnchors({0.25f, 0}, {0.75f, 1});
    // The anchors span half of 300, and the full height of 200, with nothing added.
    EXPECT_TRUE(Near(child->Size(), {150, 200}));
    child->SetSize({100, 180});
    // Setting a size stores the difference from the anchored span: 100 - 150 and 180 - 200. The
    // delta is kept when the parent grows, so the width becomes 250 - 50.
    EXPECT_TRUE(Near(child->SizeDelta(), {-50, -20}));
    parent->SetSizeDelta({500, 200});
    EXPECT_TRUE(Near(child->Size(), {200, 180}));
}

TEST_F(RectTransformTest, ChangingPivotOrAnchorsKeepsTheAnchoredPosition) {
    RectTransform* rect = MakeRect("Box", nullptr, {50, 60}, {100, 100});
    // The rectangle moves rather than the position: the lower-left corner now sits where the
    // centre was.
    rect->SetPivot({0, 0});
    EXPECT_TRUE(Near(rect->AnchoredPosition(), {50, 60}));
    EXPECT_TRUE(Near(glm::vec2(rect->WorldCorner(0)), {50, 60}));
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_TRUE(Near(rect->AnchoredPosition(), {50, 60}));
    // The same (50, 60) is now counted from the canvas's centre at (683, 384) instead of its
    // lower-left corner.
    EXPECT_TRUE(Near(glm::vec2(rect->WorldCorner(0)), glm::vec2(683 + 50, 384 + 60)));
}

TEST_F(RectTransformTest, ARotatedRectConvertsPointsInItsOwnFrame) {
    RectTransform* rect = MakeRect("Turned", nullptr, {500, 400}, {200, 40});
    rect->Owner()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // Turned a quarter to the left, the long side now runs up the screen.
    EXPECT_TRUE(rect->ContainsScreenPoint({500, 490}));
    // Across its short side the turned box reaches just 20 from the centre, so a point 90 to the
    // right is outside.
    EXPECT_FALSE(rect->ContainsScreenPoint({590, 400}));
    glm::vec2 local;
    ASSERT_TRUE(rect->ScreenPointToLocal({500, 480}, local));
    // 80 up the screen is 80 along the box's own x axis. In the same way its corner at local
    // (-100, -20) turns to (20, -100), which is (520, 300) on the screen.
    EXPECT_TRUE(Near(local, {80, 0}));
    EXPECT_TRUE(Near(glm::vec2(rect->WorldCorner(0)), {520, 300}));
}

// Left covers 50..150 and Right 150..250. The lower bound is included and the upper is not, so x
// 150 belongs to Right and neighbours never both claim a point.
TEST_F(RectTransformTest, SharedEdgeBelongsToOneRectOnly) {
    RectTransform* left = MakeRect("Left", nullptr, {100, 100}, {100, 100});
    RectTransform* right = MakeRect("Right", nullptr, {200, 100}, {100, 100});
    EXPECT_FALSE(left->ContainsScreenPoint({150, 100}));
    EXPECT_TRUE(right->ContainsScreenPoint({150, 100}));
}

}  // namespace
}  // namespace engine
