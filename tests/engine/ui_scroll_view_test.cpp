/*
 * Checks how a vertical scroll view moves its content through normalized positions, drags, the
 * wheel and inertia. The content's anchored y is the measure throughout: 0 shows the top, and the
 * largest value is the content's height minus the viewport's 200, which makes 800 with the default
 * content. Tests change the view or send pointer frames and then read that offset. Gliding and
 * pulling back take place while frames run, so those tests keep sending moves away from the list.
 */
#include <gtest/gtest.h>

#include "engine/ui/scroll_view.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::RectTransform;

// A 300 x 200 viewport centred at (400, 300) with content pinned at its top.
class ScrollViewTest : public uitest::UIFixture {
  protected:
    ScrollViewTest() {
        ui::Image* frame = MakeImage("View", nullptr, {400, 300}, {300, 200});
        view = frame->Owner()->AddComponent<ui::ScrollView>();
        view->SetViewport(frame->Rect());
        content = MakeRect("Content", frame->Owner(), {0, 0}, {300, 1000}, {0.5f, 1}, {0.5f, 1});
        view->SetContent(content);
    }

    // Sends equally spaced moves with the button held, the last of them exactly at the end point,
    // and then releases there. The steps give the view several frames in which to follow the
    // pointer.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
        MouseDown(from);
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the division from being done in whole numbers, which would leave the
            // pointer at the start until the last step.
            MouseMove(from + (to - from) * (static_cast<float>(i) / steps), true);
        }
        MouseUp(to);
    }

    ui::ScrollView* view = nullptr;
    RectTransform* content = nullptr;
};

struct PositionCase {
    float contentHeight;
    float normalized;
    float contentOffset;  // how far the content's top sits above the viewport's top
};

class NormalizedPosition : public ScrollViewTest,
                           public ::testing::WithParamInterface<PositionCase> {};

TEST_P(NormalizedPosition, MapsToTheHiddenPartOfTheContent) {
    const PositionCase& c = GetParam();
    content->SetSizeDelta({300, c.contentHeight});
    view->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(content->AnchoredPosition().y, c.contentOffset, 1e-3f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), c.normalized, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, NormalizedPosition,
    ::testing::Values(PositionCase{1000, 1.0f, 0}, PositionCase{1000, 0.0f, 800},
                      PositionCase{1000, 0.5f, 400}, PositionCase{600, 0.25f, 300},
                      PositionCase{201, 0.0f, 1}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so the fraction is written as
        // a whole percentage, as in Height600At25Percent.
        return "Height" + std::to_string(static_cast<int>(info.param.contentHeight)) + "At" +
               std::to_string(static_cast<int>(info.param.normalized * 100)) + "Percent";
    });

// 150 in a viewport of 200 leaves nothing hidden, so neither a set position nor a drag may shift
// the content.
TEST_F(ScrollViewTest, ContentNoTallerThanTheViewportDoesNotMove) {
    content->SetSizeDelta({300, 150});
    view->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
    Drag({400, 300}, {400, 360});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f);
}

TEST_F(ScrollViewTest, DragFollowsThePointerAndStopsAtTheEnds) {
    // Without inertia the content stops at the release, which makes the distances exact.
    view->SetInertia(false);
    Drag({400, 250}, {400, 370});
    EXPECT_NEAR(content->AnchoredPosition().y, 120.0f, 1e-3f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1.0f - 120.0f / 800.0f, 1e-4f);
    // These drags add up to 5 * 185 on top of the earlier 120, well past the limit, so the offset
    // must stop at 800.
    Drag({400, 210}, {400, 395});
    Drag({400, 210}, {400, 395});
    Drag({400, 210}, {400, 395});
    Drag({400, 210}, {400, 395});
    Drag({400, 210}, {400, 395});
    EXPECT_NEAR(content->AnchoredPosition().y, 800.0f, 1e-3f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    Drag({400, 390}, {400, 210});
    // Dragging down by 180 counts from the limit at once, 800 - 180, so the surplus from before
    // was not stored.
    EXPECT_NEAR(content->AnchoredPosition().y, 620.0f, 1e-3f);
}

TEST_F(ScrollViewTest, WheelScrollsBySensitivityAndStopsAtTheTop) {
    view->SetScrollSensitivity(25);
    MouseMove({400, 300});
    Frame({{-1, {400, 300}, false, false, false}}, -3.0f);
    EXPECT_NEAR(content->AnchoredPosition().y, 75.0f, 1e-3f);
    // Scrolling back by 10 * 25 would pass the top by 175, so the offset is held at 0.
    Frame({{-1, {400, 300}, false, false, false}}, 10.0f);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(ScrollViewTest, AFlungListGlidesOnAndSlowsDown) {
    MouseDown({400, 210});
    for (int i = 1; i <= 3; ++i) MouseMove({400, 210.0f + 20.0f * i}, true);
    MouseUp({400, 270});
    const float released = content->AnchoredPosition().y;
    EXPECT_GT(view->Velocity().y, 0.0f);
    std::vector<float> steps;
    float last = released;
    for (int frame = 0; frame < 600; ++frame) {
        // The pointer is up and off the list, so whatever movement is recorded here comes from the
        // remaining velocity.
        MouseMove({900, 700});
        steps.push_back(content->AnchoredPosition().y - last);
        last = content->AnchoredPosition().y;
    }
    EXPECT_GT(last, released + 10.0f);
    EXPECT_LE(last, 800.0f);
    EXPECT_GT(steps[0], steps[30]) << "the glide slows down";
    EXPECT_EQ(view->Velocity(), glm::vec2(0.0f)) << "and comes to rest";
}

TEST_F(ScrollViewTest, ShrunkContentIsPulledBackInside) {
    view->SetVerticalNormalizedPosition(0.0f);
    content->SetSizeDelta({300, 500});
    // With 500 units of content just 300 are hidden, so the old offset of 800 is out of range. The
    // move runs the frame that corrects it.
    MouseMove({900, 700});
    EXPECT_NEAR(content->AnchoredPosition().y, 300.0f, 1e-3f);
}

TEST_F(ScrollViewTest, PositionChangesAreReported) {
    std::vector<float> seen;
    view->PositionChanged().AddListener(
        [&seen](glm::vec2 position) { seen.push_back(position.y); });
    view->SetVerticalNormalizedPosition(0.5f);
    // Setting the same position again changes nothing and must not be reported a second time.
    view->SetVerticalNormalizedPosition(0.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
