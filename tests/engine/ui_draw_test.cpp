/*
 * Builds small UI trees, draws them into a DrawList and checks the commands, vertices, colours and
 * clip rectangles recorded there. Elements are placed with y going up from the bottom, while the
 * draw list has y going down from the top, so expected values are written as the screen height,
 * 768 by default, minus y. Vertices() flattens the triangle commands, and Area() and Bounds()
 * reduce them to numbers that don't depend on how a shape was cut into triangles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::Image;

class DrawTest : public uitest::UIFixture {
  protected:
    // Starts from an empty list, so a test can change something and draw again without the earlier
    // commands mixing in.
    DrawList Draw() {
        DrawList list;
        ui.DrawCanvases(list, screen);
        return list;
    }

    // Every vertex of every triangle command, in drawing order.
    static std::vector<DrawVertex> Vertices(const DrawList& list) {
        std::vector<DrawVertex> all;
        for (const DrawCommand& command : list.Commands()) {
            // Clip and text commands are left out.
            if (command.kind != DrawKind::Triangles) continue;
            all.insert(all.end(), command.vertices.begin(), command.vertices.end());
        }
        return all;
    }

    // Adds up half the absolute cross product of two edges per triangle, so winding doesn't
    // matter. Overlapping triangles would count twice, which lets the fill tests notice them.
    static float Area(const std::vector<DrawVertex>& vertices) {
        float area = 0.0f;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            glm::vec2 a = vertices[i].position;
            glm::vec2 b = vertices[i + 1].position;
            glm::vec2 c = vertices[i + 2].position;
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }

    // Packs the result as min x, min y, max x, max y. With no vertices the result is inverted, 1e9
    // for the minimum and -1e9 for the maximum.
    static glm::vec4 Bounds(const std::vector<DrawVertex>& vertices) {
        glm::vec2 low(1e9f);
        glm::vec2 high(-1e9f);
        for (const DrawVertex& v : vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
        return {low, high};
    }
};

TEST_F(DrawTest, SiblingOrderIsDrawOrderAndYIsFlipped) {
    MakeImage("Back", nullptr, {100, 100}, {50, 50}, {1, 0, 0, 1});
    MakeImage("Front", nullptr, {100, 100}, {50, 50}, {0, 1, 0, 1});
    std::vector<DrawVertex> vertices = Vertices(Draw());
    // Two images of two triangles each, at three vertices a triangle.
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_EQ(vertices.front().color, Color(1, 0, 0, 1));
    EXPECT_EQ(vertices.back().color, Color(0, 1, 0, 1));
    // The image spans y 75..125 up from the bottom, so 643..693 down from the top.
    glm::vec4 bounds = Bounds(vertices);
    EXPECT_EQ(bounds, glm::vec4(75, 768 - 125, 125, 768 - 75));
}

TEST_F(DrawTest, CanvasGroupsMultiplyAlphaDownTheHierarchy) {
    Image* outer = MakeImage("Outer", nullptr, {300, 300}, {100, 100}, {1, 1, 1, 0.8f});
    outer->Owner()->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
    Image* inner = MakeImage("Inner", outer->Owner(), {50, 50}, {20, 20});
    auto* innerGroup = inner->Owner()->AddComponent<ui::CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    std::vector<DrawVertex> vertices = Vertices(Draw());
    ASSERT_EQ(vertices.size(), 12u);
    // The outer image has its own 0.8 times its group's 0.5. The inner one has both groups, 0.5 *
    // 0.5, and goes back to 0.5 once its group ignores the parent's.
    EXPECT_FLOAT_EQ(vertices.front().color.a, 0.4f);
    EXPECT_FLOAT_EQ(vertices.back().color.a, 0.25f);
    innerGroup->SetIgnoreParentGroups(true);
    vertices = Vertices(Draw());
    EXPECT_FLOAT_EQ(vertices.back().color.a, 0.5f);
}

TEST_F(DrawTest, InactiveObjectsAndDisabledGraphicsAreNotDrawn) {
    Image* hidden = MakeImage("Hidden", nullptr, {100, 100}, {50, 50});
    // Active itself, but it must vanish along with its inactive parent.
    MakeImage("Child", hidden->Owner(), {0, 0}, {10, 10});
    Image* disabled = MakeImage("Disabled", nullptr, {300, 100}, {50, 50});
    hidden->Owner()->SetActive(false);
    disabled->SetEnabled(false);
    EXPECT_TRUE(Vertices(Draw()).empty());
}

// The meaning of origin depends on the method: in the cases below 0 is left and 1 is right for
// horizontal fills, 0 is bottom and 1 is top for vertical ones, and 0 is bottom and 2 is top for
// radial ones.
struct FillCase {
    const char* name;
    ui::FillMethod method;
    int origin;
    float amount;
    glm::vec4 bounds;  // draw-space min x, min y, max x, max y
};

class FilledImage : public DrawTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, ShowsOnlyTheFilledPart) {
    // 200 x 100 centred at (300, 200): x 200..400, draw-space y 518..618.
    Image* image = MakeImage("Bar", nullptr, {300, 200}, {200, 100});
    image->SetType(ui::ImageType::Filled);
    image->SetFillMethod(GetParam().method);
    image->SetFillOrigin(GetParam().origin);
    image->SetFillAmount(GetParam().amount);
    std::vector<DrawVertex> vertices = Vertices(Draw());
    glm::vec4 bounds = Bounds(vertices);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bounds[i], GetParam().bounds[i], 1e-3f) << i;
    // Bounds alone can't tell a quarter from an eighth of a radial fill, as both cover the same
    // box; the area, a share of 200 * 100, can.
    EXPECT_NEAR(Area(vertices), 20000.0f * GetParam().amount, 0.5f);
}

// Radial fills follow the image's proportions: an eighth from the top runs to the corner, a
// triangle of 100 * 50 / 2 = 2500, which is 0.125 of 20000. The last argument names each test
// after its case, so those names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Fills, FilledImage,
    ::testing::Values(
        FillCase{"FromLeft", ui::FillMethod::Horizontal, 0, 0.25f, {200, 518, 250, 618}},
        FillCase{"FromRight", ui::FillMethod::Horizontal, 1, 0.25f, {350, 518, 400, 618}},
        FillCase{"FromBottom", ui::FillMethod::Vertical, 0, 0.3f, {200, 588, 400, 618}},
        FillCase{"FromTop", ui::FillMethod::Vertical, 1, 0.3f, {200, 518, 400, 548}},
        FillCase{"RadialQuarterFromTop", ui::FillMethod::Radial360, 2, 0.25f, {300, 518, 400, 568}},
        FillCase{"RadialEighthFromTop", ui::FillMethod::Radial360, 2, 0.125f, {300, 518, 400, 568}},
        FillCase{"RadialHalfFromBottom", ui::FillMethod::Radial360, 0, 0.5f, {200, 518, 300, 618}},
        FillCase{"RadialThreeQuarters", ui::FillMethod::Radial360, 2, 0.75f, {200, 518, 400, 618}},
        FillCase{"Full", ui::FillMethod::Radial360, 2, 1.0f, {200, 518, 400, 618}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawTest, HorizontalFillCutsTheTextureToo) {
    Image* image = MakeImage("Bar", nullptr, {300, 200}, {200, 100});
    image->SetSprite("white");
    image->SetType(ui::ImageType::Filled);
    image->SetFillAmount(0.4f);
    std::vector<DrawVertex> vertices = Vertices(Draw());
    float maxU = 0.0f;
    for (const DrawVertex& v : vertices) maxU = std::max(maxU, v.uv.x);
    // The visible part shows the left 0.4 of the texture; a squeezed texture would still reach 1.
    EXPECT_FLOAT_EQ(maxU, 0.4f);
}

TEST_F(DrawTest, PreservedAspectKeepsTheSpriteShape) {
    Image* image = MakeImage("Icon", nullptr, {300, 200}, {100, 100});
    image->SetSpriteSize({64, 32});
    image->SetPreserveAspect(true);
    glm::vec4 bounds = Bounds(Vertices(Draw()));
    // A 64 x 32 sprite in a 100 x 100 box is limited by its width: it becomes 100 x 50, centred,
    // so y runs from 175 to 225.
    EXPECT_EQ(bounds, glm::vec4(250, 768 - 225, 350, 768 - 175));
}

TEST_F(DrawTest, MaskClipsAndCullsItsChildren) {
    Image* view = MakeImage("View", nullptr, {300, 300}, {100, 100});
    view->Owner()->AddComponent<ui::RectMask>();
    MakeImage("Inside", view->Owner(), {50, 50}, {20, 20});
    MakeImage("FarOutside", view->Owner(), {500, 500}, {20, 20});
    DrawList list = Draw();
    std::vector<DrawKind> kinds;
    for (const DrawCommand& command : list.Commands()) kinds.push_back(command.kind);
    // The view's own triangles come before the clip is pushed, so the mask applies to its children
    // only. The push and pop must stay paired around them.
    EXPECT_EQ(kinds, (std::vector<DrawKind>{DrawKind::Triangles, DrawKind::PushClip,
                                            DrawKind::Triangles, DrawKind::PopClip}));
    // A clip rectangle is x, y, width, height, unlike the min and max that Bounds() returns.
    EXPECT_EQ(list.Commands()[1].rect, glm::vec4(250, 768 - 350, 100, 100));
    EXPECT_EQ(list.Commands()[2].vertices.size(), 6u) << "the child outside is not drawn";
}

TEST_F(DrawTest, ButtonTintShowsItsState) {
    Image* image = MakeImage("Button", nullptr, {300, 300}, {100, 50}, {0.5f, 1, 1, 1});
    auto* button = image->Owner()->AddComponent<ui::Button>();
    ui::ColorBlock colors;
    colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    button->SetColors(colors);
    MouseDown({300, 300});
    std::vector<DrawVertex> vertices = Vertices(Draw());
    ASSERT_FALSE(vertices.empty());
    // The tint multiplies the image's own colour channel by channel: red is 0.5 * 0.5 = 0.25,
    // green and blue are 1 * 0.5.
    EXPECT_EQ(vertices[0].color, Color(0.25f, 0.5f, 0.5f, 1));
    MouseUp({300, 300});
    button->SetInteractable(false);
    vertices = Vertices(Draw());
    EXPECT_EQ(vertices[0].color, image->GetColor() * colors.disabled);
}

TEST_F(DrawTest, TextScalesWithTheScreenAndKeepsItsRuns) {
    // Twice the default height, so sizes and positions double: the font goes from 20 to 40, and
    // the label's x from 200..400 to 400..800 and its y from 180..220 to 360..440.
    SetScreen({2732, 1536});
    ui::RectTransform* rect = MakeRect("Label", nullptr, {300, 200}, {200, 40});
    auto* text = rect->Owner()->AddComponent<ui::Text>();
    text->SetText("Wave <color=red>3</color>");
    text->SetFontSize(20);
    text->SetAlignment(TextAlign::Center);
    text->SetVerticalAlign(TextVerticalAlign::Middle);
    text->SetColor({1, 1, 1, 0.5f});
    DrawList list = Draw();
    ASSERT_EQ(list.Size(), 1u);
    const DrawCommand& command = list.Commands()[0];
    EXPECT_EQ(command.kind, DrawKind::Text);
    EXPECT_FLOAT_EQ(command.fontSize, 40.0f);
    EXPECT_EQ(command.rect, glm::vec4(400, 1536 - 440, 400, 80));
    EXPECT_EQ(command.align, TextAlign::Center);
    EXPECT_EQ(command.verticalAlign, TextVerticalAlign::Middle);
    ASSERT_EQ(command.runs.size(), 2u);
    EXPECT_EQ(command.runs[1].text, "3");
    // The colour tag replaces the colour but keeps the text's alpha of 0.5.
    EXPECT_EQ(command.runs[1].color, Color(1, 0, 0, 0.5f));
}

TEST_F(DrawTest, RootCanvasesDrawBySortOrder) {
    MakeImage("Low", nullptr, {100, 100}, {10, 10}, {1, 0, 0, 1});
    SceneObject* topObject = world.CreateObject("Top");
    auto* top = topObject->AddComponent<ui::Canvas>();
    top->SetSortOrder(5);
    SceneObject* overlay = world.CreateObject("High", topObject);
    overlay->AddComponent<ui::RectTransform>()->SetSizeDelta({10, 10});
    overlay->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    // Raises the fixture's canvas above the new one's 5, so the red image is drawn last although
    // it was made first.
    canvas->SetSortOrder(10);
    std::vector<DrawVertex> vertices = Vertices(Draw());
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_EQ(vertices.front().color, Color(0, 0, 1, 1));
    EXPECT_EQ(vertices.back().color, Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace engine
