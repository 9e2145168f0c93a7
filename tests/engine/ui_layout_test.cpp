/*
 * Builds small layout groups in code and checks the resulting corners and sizes against numbers
 * worked out from padding, spacing and child sizes. Some tests call Rebuild after their edits,
 * since they run no interface frame; others let MouseMove run the frame that does the layout. One
 * measures a text by itself, without a group. Offset converts world corners into distances from
 * the top-left corner of the rectangle MakeGroup creates, so its results depend on that exact
 * position and size.
 */
#include <gtest/gtest.h>

#include "engine/render/font_text_measurer.h"
#include "engine/ui/fixed_text_measurer.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::RectTransform;

class LayoutTest : public uitest::UIFixture {
  protected:
    // A 400 x 300 group centred at (500, 400): its top-left corner is (300, 550).
    template <class Group>
    Group* MakeGroup() {
        RectTransform* rect = MakeRect("Group", nullptr, {500, 400}, {400, 300});
        return rect->Owner()->AddComponent<Group>();
    }

    // Children start at position zero, so the offsets checked later come from the layout and not
    // from the setup.
    RectTransform* Child(ui::LayoutGroup* group, const std::string& name, glm::vec2 size) {
        return MakeRect(name, group->Owner(), {0, 0}, size);
    }

    // Top-left corner of a child relative to the group's top-left corner, y counting down.
    static glm::vec2 Offset(const RectTransform& child) {
        // World y grows upwards, hence the subtraction from 550: a corner at (307, 545) becomes
        // (7, 5). Both constants belong to MakeGroup's rectangle and must change with it.
        glm::vec3 topLeft = child.WorldCorner(1);
        return {topLeft.x - 300.0f, 550.0f - topLeft.y};
    }
};

TEST_F(LayoutTest, ColumnFollowsSiblingOrderAndSkipsInactiveChildren) {
    auto* group = MakeGroup<ui::VerticalLayoutGroup>();
    group->SetSpacing(10);
    // The first value is the left padding and the third the top, which puts the first child at (7,
    // 5).
    group->SetPadding({7, 0, 5, 0});
    RectTransform* a = Child(group, "A", {50, 30});
    RectTransform* b = Child(group, "B", {60, 40});
    RectTransform* c = Child(group, "C", {70, 50});
    group->Rebuild();
    EXPECT_EQ(Offset(*a), glm::vec2(7, 5));
    // Top padding 5, A's height 30 and one spacing of 10 make 45; B's 40 and another spacing bring
    // C to 95.
    EXPECT_EQ(Offset(*b), glm::vec2(7, 45));
    EXPECT_EQ(Offset(*c), glm::vec2(7, 95));

    b->Owner()->SetActive(false);
    group->Rebuild();
    // Neither B's height nor its spacing counts any more, so C moves up into B's old place.
    EXPECT_EQ(Offset(*c), glm::vec2(7, 45));

    c->Owner()->SetAsFirstSibling();
    group->Rebuild();
    EXPECT_EQ(Offset(*c), glm::vec2(7, 5));
    // A now follows C: 5 + 50 + 10. B is still inactive and takes no room.
    EXPECT_EQ(Offset(*a), glm::vec2(7, 65));
}

TEST_F(LayoutTest, RowSkipsChildrenThatIgnoreLayout) {
    auto* group = MakeGroup<ui::HorizontalLayoutGroup>();
    group->SetSpacing(4);
    RectTransform* a = Child(group, "A", {50, 30});
    RectTransform* loose = Child(group, "Loose", {80, 30});
    loose->Owner()->AddComponent<ui::LayoutElement>()->ignoreLayout = true;
    // A position the row would not choose by itself, so the last check can tell whether the layout
    // touched it.
    loose->SetAnchoredPosition({123, 45});
    RectTransform* b = Child(group, "B", {60, 30});
    group->Rebuild();
    EXPECT_EQ(Offset(*a), glm::vec2(0, 0));
    // A's width of 50 plus a single spacing of 4; the ignored child adds neither width nor
    // spacing.
    EXPECT_EQ(Offset(*b), glm::vec2(54, 0));
    EXPECT_EQ(loose->AnchoredPosition(), glm::vec2(123, 45));
}

TEST_F(LayoutTest, ControlledAndExpandedChildrenShareTheRow) {
    auto* group = MakeGroup<ui::HorizontalLayoutGroup>();
    group->SetPadding({10, 10, 20, 20});
    group->SetSpacing(5);
    group->SetControlChildSize(true, true);
    group->SetChildForceExpand(true, true);
    RectTransform* children[3] = {Child(group, "A", {10, 10}), Child(group, "B", {20, 10}),
                                  Child(group, "C", {30, 10})};
    children[0]->Owner()->AddComponent<ui::LayoutElement>()->preferredWidth = 40;
    for (int frame = 0; frame < 2; ++frame) {
        group->Rebuild();
        // 380 wide inside the padding, 10 of it spacing: A asks for 40, the plain rectangles
        // for nothing, and the remaining 330 is shared evenly. Their own sizes do not count,
        // so a second layout gives the same.
        const float widths[3] = {150, 110, 110};
        // The left edges run 10, 165, 280. The last child ends at 390, which leaves exactly the
        // right padding of 10.
        float x = 10;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(children[i]->Size().x, widths[i], 1e-3f);
            // The group's 300 less 20 of padding above and below; forced expansion stretches every
            // child to it.
            EXPECT_NEAR(children[i]->Size().y, 260.0f, 1e-3f);
            EXPECT_NEAR(Offset(*children[i]).x, x, 1e-3f);
            EXPECT_NEAR(Offset(*children[i]).y, 20.0f, 1e-3f);
            x += widths[i] + 5;
        }
    }
}

TEST_F(LayoutTest, ControlledChildrenShrinkWithTheirGroup) {
    auto* group = MakeGroup<ui::HorizontalLayoutGroup>();
    group->SetControlChildSize(true, false);
    group->SetChildForceExpand(true, false);
    RectTransform* a = Child(group, "A", {10, 10});
    RectTransform* b = Child(group, "B", {10, 10});
    group->Rebuild();
    EXPECT_FLOAT_EQ(a->Size().x, 200.0f);
    group->GetComponent<RectTransform>()->SetSizeDelta({100, 300});
    group->Rebuild();
    // The width is worked out afresh from the group, 100 / 2, so the 200 written by the previous
    // layout does not hold the children wide.
    EXPECT_FLOAT_EQ(a->Size().x, 50.0f);
    // The narrowed group's left edge is at 450, 150 right of where it was.
    EXPECT_FLOAT_EQ(Offset(*b).x, 150.0f + 50.0f);
}

// The two children fill 200 of the 400 units across, and A fills 50 of the 300 down, leaving 200
// and 250 spare. Centring takes half of each, (100, 125), and the lower right takes all. B is
// checked only across, because its height of 20 gives it a different vertical offset.
TEST_F(LayoutTest, AlignmentPlacesChildrenInTheSpareRoom) {
    struct Case {
        ui::ChildAlignment alignment;
        glm::vec2 first;  // offset of the first child
    };
    const Case cases[] = {{ui::ChildAlignment::UpperLeft, {0, 0}},
                          {ui::ChildAlignment::MiddleCenter, {100, 125}},
                          {ui::ChildAlignment::LowerRight, {200, 250}}};
    auto* group = MakeGroup<ui::HorizontalLayoutGroup>();
    RectTransform* a = Child(group, "A", {100, 50});
    RectTransform* b = Child(group, "B", {100, 20});
    for (const Case& c : cases) {
        group->SetAlignment(c.alignment);
        group->Rebuild();
        EXPECT_EQ(Offset(*a), c.first) << static_cast<int>(c.alignment);
        EXPECT_EQ(Offset(*b).x, c.first.x + 100);
    }
}

TEST_F(LayoutTest, FittedColumnGrowsWithItsChildren) {
    auto* group = MakeGroup<ui::VerticalLayoutGroup>();
    group->SetFitToChildren(false, true);
    group->SetSpacing(10);
    group->SetPadding({0, 0, 4, 6});
    RectTransform* rect = group->GetComponent<RectTransform>();
    for (int i = 0; i < 5; ++i) Child(group, "Row" + std::to_string(i), {100, 40});
    group->Rebuild();
    // Comes to 250, so the fit first shrinks the group from its initial 300; spacing counts
    // between rows only, four times for five rows.
    EXPECT_FLOAT_EQ(rect->Size().y, 4 + 5 * 40 + 4 * 10 + 6);
    rect->Owner()->Child(0)->SetActive(false);
    group->Rebuild();
    // One row and one spacing fewer give 200, so a fitted height also follows a child being
    // switched off.
    EXPECT_FLOAT_EQ(rect->Size().y, 4 + 4 * 40 + 3 * 10 + 6);
}

TEST_F(LayoutTest, WrappedTextGetsItsMeasuredHeight) {
    auto* group = MakeGroup<ui::VerticalLayoutGroup>();
    group->SetControlChildSize(true, true);
    group->SetChildForceExpand(true, false);
    RectTransform* label = Child(group, "Label", {10, 10});
    auto* text = label->Owner()->AddComponent<ui::Text>();
    text->SetFontSize(20);
    // 60 characters at 10 units each need two lines of the 400-unit column.
    text->SetText(std::string(29, 'a') + " " + std::string(30, 'b'));
    ui::FixedTextMeasurer measurer;
    // Text can be sized only with a measurer. Its height has to be taken at the 400 units the
    // column assigns, not at the label's starting width of 10.
    group->Rebuild(&measurer);
    EXPECT_FLOAT_EQ(label->Size().x, 400.0f);
    EXPECT_FLOAT_EQ(label->Size().y, 2 * measurer.LineHeight(20));
}

TEST_F(LayoutTest, PreferredHeightWrapsAtTheRectangleWidthWithTheGameFont) {
    RectTransform* rect = MakeRect("Label", nullptr, {300, 300}, {1000, 40});
    auto* text = rect->Owner()->AddComponent<ui::Text>();
    text->SetFontSize(24);
    text->SetText("Towers on the <color=red>left</color> path take double damage");
    FontTextMeasurer font;
    // At 1000 units the sentence fits on one line; this height is the yardstick for the unwrapped
    // case below.
    const float oneLine = text->PreferredHeight(font);
    EXPECT_NEAR(oneLine, font.LineHeight(24), 1.0f);
    rect->SetSizeDelta({150, 40});
    const float narrow = text->PreferredHeight(font);
    // A lower bound instead of an exact count, since where the lines break depends on the widths
    // of the real font's glyphs.
    EXPECT_GE(narrow, 3.0f * font.LineHeight(24) - 1.0f);
    text->SetWrap(false);
    // Without wrapping, the rectangle's 150 units no longer matter: the height is one line again
    // and the preferred width runs past the rectangle.
    EXPECT_FLOAT_EQ(text->PreferredHeight(font), oneLine);
    EXPECT_GT(text->PreferredWidth(font), 150.0f);
}

TEST_F(LayoutTest, TheInterfaceSystemLaysOutEveryFrame) {
    auto* group = MakeGroup<ui::VerticalLayoutGroup>();
    RectTransform* a = Child(group, "A", {50, 30});
    RectTransform* b = Child(group, "B", {50, 30});
    // The pointer position is irrelevant. The move runs an interface frame, and that frame has to
    // do the layout, as Rebuild is not called here.
    MouseMove({0, 0});
    EXPECT_EQ(Offset(*b), glm::vec2(0, 30));
    a->Owner()->SetActive(false);
    MouseMove({0, 0});
    EXPECT_EQ(Offset(*b), glm::vec2(0, 0));
}

TEST_F(LayoutTest, OuterGroupSizesItsInnerGroupBeforeTheInnerOneLaysOut) {
    RectTransform* outer = MakeRect("Outer", nullptr, {500, 400}, {400, 300});
    RectTransform* inner = MakeRect("Inner", outer->Owner(), {0, 0}, {10, 10});
    RectTransform* leaf = MakeRect("Leaf", inner->Owner(), {0, 0}, {1, 1});
    // The inner group becomes known first; the walk order must still win.
    auto* innerGroup = inner->Owner()->AddComponent<ui::VerticalLayoutGroup>();
    innerGroup->SetControlChildSize(true, true);
    innerGroup->SetChildForceExpand(true, true);
    auto* outerGroup = outer->Owner()->AddComponent<ui::HorizontalLayoutGroup>();
    outerGroup->SetControlChildSize(true, true);
    outerGroup->SetChildForceExpand(true, true);
    MouseMove({0, 0});
    // The inner group must grow from 10 x 10 before it lays out its leaf. In the opposite order
    // the leaf would be sized for the old rectangle and lag a frame behind.
    EXPECT_EQ(inner->Size(), glm::vec2(400, 300));
    EXPECT_EQ(leaf->Size(), glm::vec2(400, 300));
}

}  // namespace
}  // namespace engine
