/*
 * Feeds simulated mouse and finger input to widgets on a test canvas and checks which of them
 * react, and how. Tests place buttons or panels with the fixture's helpers, send pointer frames
 * through MouseDown, MouseMove, MouseUp, MouseClick or Frame, then compare listener tallies,
 * selection states or tints. The order of frames matters, because a click depends on where the
 * press began as well as where it ended. The later part puts the same buttons inside a scroll
 * view, where clipping and dragging compete with clicking.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::Button;

// Filled in by the listeners that MakeButton attaches. They hold a reference, so an instance has
// to stay alive for as long as pointer events are sent to its button.
struct Counts {
    int clicks = 0;
    int downs = 0;
    int ups = 0;
    int enters = 0;
    int exits = 0;
};

class PointerTest : public uitest::UIFixture {
  protected:
    // Builds a 100 x 50 image and puts the button on the same object, so the image's area is what
    // the pointer hits. Centred on kA, for example, it covers 150..250 x 175..225.
    Button* MakeButton(const std::string& name, glm::vec2 center, Counts& counts,
                       SceneObject* parent = nullptr) {
        ui::Image* image = MakeImage(name, parent, center, {100, 50});
        auto* button = image->Owner()->AddComponent<Button>();
        button->Clicked().AddListener([&counts] { ++counts.clicks; });
        button->PointerPressed().AddListener([&counts] { ++counts.downs; });
        button->PointerReleased().AddListener([&counts] { ++counts.ups; });
        button->PointerEntered().AddListener([&counts] { ++counts.enters; });
        button->PointerExited().AddListener([&counts] { ++counts.exits; });
        return button;
    }

    // The two button centres are 300 apart and a button is 100 wide, so A ends at x 250 and B
    // starts at x 450. kEmpty lies clear of both.
    const glm::vec2 kA{200, 200};
    const glm::vec2 kB{500, 200};
    const glm::vec2 kEmpty{900, 600};
};

struct ClickCase {
    const char* name;
    std::vector<glm::vec2> path;  // press at the first point, move through, release at the last
    int clicksOnA;
    int clicksOnB;
};

class ClickRule : public PointerTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickRule, ClickNeedsReleaseOverThePressedButton) {
    Counts a;
    Counts b;
    MakeButton("A", kA, a);
    MakeButton("B", kB, b);
    const auto& path = GetParam().path;
    MouseDown(path.front());
    // Sends the interior points alone, so a two-point path has no move and the release itself
    // arrives at the new place. Writing i + 1 < size avoids subtracting from an unsigned size. A
    // path needs at least one point for front and back to be valid.
    for (size_t i = 1; i + 1 < path.size(); ++i) MouseMove(path[i], true);
    MouseUp(path.back());
    EXPECT_EQ(a.clicks, GetParam().clicksOnA);
    EXPECT_EQ(b.clicks, GetParam().clicksOnB);
}

// What counts is the button under the press and the one under the release, not the points between.
// In LeftAndCameBack the pointer passes over empty space, but (210, 205) is again inside A's
// 150..250 x 175..225, so the click still happens.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClickRule,
    ::testing::Values(ClickCase{"ReleasedOnIt", {{200, 200}, {200, 200}}, 1, 0},
                      ClickCase{"SmallWobble", {{200, 200}, {205, 203}, {204, 202}}, 1, 0},
                      ClickCase{"ReleasedOverNothing", {{200, 200}, {900, 600}}, 0, 0},
                      ClickCase{"ReleasedOverAnotherButton", {{200, 200}, {500, 200}}, 0, 0},
                      ClickCase{"PressedElsewhereReleasedOnIt", {{900, 600}, {200, 200}}, 0, 0},
                      ClickCase{"LeftAndCameBack", {{200, 200}, {900, 600}, {210, 205}}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTest, ReleaseElsewhereStillLetsThePressedButtonGo) {
    Counts a;
    Button* button = MakeButton("A", kA, a);
    MouseDown(kA);
    EXPECT_EQ(a.downs, 1);
    EXPECT_TRUE(button->IsPointerDown());
    // The release goes to the button that took the press although the pointer is no longer over
    // it. Otherwise the button would stay down for good.
    MouseUp(kEmpty);
    EXPECT_EQ(a.ups, 1);
    EXPECT_EQ(a.clicks, 0);
    EXPECT_FALSE(button->IsPointerDown());
}

// Switching a button off stops the click and fixes its state at Disabled, while enter, down and up
// are still reported to listeners.
TEST_F(PointerTest, DisabledButtonTakesRawEventsButNoClick) {
    Counts a;
    Button* button = MakeButton("A", kA, a);
    button->SetInteractable(false);
    MouseMove(kA);
    MouseClick(kA);
    EXPECT_EQ(a.enters, 1);
    EXPECT_EQ(a.downs, 1);
    EXPECT_EQ(a.ups, 1);
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(button->CurrentState(), ui::SelectionState::Disabled);
}

TEST_F(PointerTest, CanvasGroupThatIsNotInteractableSwitchesButtonsBelowOff) {
    Counts a;
    ui::RectTransform* panel = MakeRect("Panel", nullptr, {683, 384}, {1366, 768});
    auto* group = panel->Owner()->AddComponent<ui::CanvasGroup>();
    // The panel fills the canvas, so its lower-left corner is the canvas's.
    MakeButton("A", kA, a, panel->Owner());
    // Toggling the same group off and on shows that the flag alone stops the first click. If the
    // panel or the layout were in the way, the second click would fail too.
    group->SetInteractable(false);
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 0);
    group->SetInteractable(true);
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(PointerTest, EnterAndExitFireOnceAsThePointerCrossesTheEdge) {
    Counts a;
    Button* button = MakeButton("A", kA, a);
    auto* image = button->GetComponent<ui::Image>();
    // Starting outside makes the next move a real crossing of the edge.
    MouseMove(kEmpty);
    MouseMove(kA);
    // (210, 200) is still inside the button, so this second move must not count as another enter.
    MouseMove(kA + glm::vec2(10, 0));
    EXPECT_EQ(a.enters, 1);
    EXPECT_EQ(button->CurrentState(), ui::SelectionState::Highlighted);
    EXPECT_EQ(image->StateTint(), button->Colors().highlighted);
    MouseDown(kA);
    EXPECT_EQ(image->StateTint(), button->Colors().pressed);
    MouseUp(kA);
    // Leaving after the release lets the tint fall back from highlighted to normal, as no press is
    // holding it.
    MouseMove(kEmpty);
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(image->StateTint(), button->Colors().normal);
}

TEST_F(PointerTest, CopyOfAPressedButtonStartsAtRest) {
    Counts a;
    Button* button = MakeButton("A", kA, a);
    // The copy is taken in the middle of a press, so that any pointer state carried over from the
    // original would show up in it.
    MouseDown(kA);
    ASSERT_EQ(button->CurrentState(), ui::SelectionState::Pressed);
    SceneObject* copy = world.Instantiate(*button->Owner(), canvasObject);
    // The copy starts on top of its source, so it is moved to kB before it gets a press of its
    // own.
    copy->GetComponent<ui::RectTransform>()->SetAnchoredPosition(kB);
    auto* copied = copy->GetComponent<Button>();
    EXPECT_FALSE(copied->IsPointerInside());
    EXPECT_FALSE(copied->IsPointerDown());
    MouseDown(kB);
    EXPECT_EQ(copied->CurrentState(), ui::SelectionState::Pressed);
    MouseUp(kEmpty);
    EXPECT_EQ(copied->CurrentState(), ui::SelectionState::Normal);
}

TEST_F(PointerTest, LaterSiblingIsOnTopAndTakesTheClick) {
    Counts under;
    Counts over;
    Button* first = MakeButton("Under", kA, under);
    // Over is shifted by 20 and covers x 170..270, while Under covers 150..250. A click at x 210
    // therefore lies on both, and sibling order decides who gets it.
    MakeButton("Over", kA + glm::vec2(20, 0), over);
    MouseClick(kA + glm::vec2(10, 0));
    EXPECT_EQ(over.clicks, 1);
    EXPECT_EQ(under.clicks, 0);
    // Reordering the siblings swaps who is on top without moving anything, so the same click now
    // goes to the other button and the first tally stays at 1.
    first->Owner()->SetAsLastSibling();
    MouseClick(kA + glm::vec2(10, 0));
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(over.clicks, 1);
}

TEST_F(PointerTest, PressOnAChildGraphicReachesTheButtonAbove) {
    Counts a;
    Button* button = MakeButton("A", kA, a);
    MakeImage("Icon", button->Owner(), {0, 0}, {40, 40});
    // The icon is centred on the button's lower-left corner (150, 175), so it covers
    // 130..170 x 155..195: this point is on the icon but outside the button itself.
    ASSERT_FALSE(button->GetComponent<ui::RectTransform>()->ContainsScreenPoint({140, 160}));
    // The icon has no button of its own, so the press climbs to its parent. The hit on the child
    // is enough, even where the parent's own rectangle does not reach.
    MouseClick({140, 160});
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(PointerTest, PanelOnTopHidesTheButtonUnlessItsGroupLetsThePointerThrough) {
    Counts a;
    MakeButton("A", kA, a);
    ui::Image* panel = MakeImage("Panel", nullptr, {683, 384}, {1366, 768}, {0, 0, 0, 0});
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 0) << "a transparent graphic still takes the pointer";
    auto* group = panel->Owner()->AddComponent<ui::CanvasGroup>();
    // With blocking off the panel is passed over in the hit test, and the button behind it gets
    // the click.
    group->SetBlocksPointer(false);
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 1);
}

// A group that does not block affects the objects below it as well, unless a nearer group cuts the
// inheritance.
TEST_F(PointerTest, GroupIgnoringItsParentsTakesThePointerBelowAPassThroughPanel) {
    ui::RectTransform* panel = MakeRect("Panel", nullptr, {683, 384}, {1366, 768});
    panel->Owner()->AddComponent<ui::CanvasGroup>()->SetBlocksPointer(false);
    Counts a;
    Button* button = MakeButton("A", kA, a, panel->Owner());
    auto* own = button->Owner()->AddComponent<ui::CanvasGroup>();
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 0);
    // From here the button's own group decides alone, and it still blocks the pointer.
    own->SetIgnoreParentGroups(true);
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 1);
    // A disabled group no longer shields the button, so the panel's pass-through setting applies
    // again and the tally stays at 1.
    own->SetEnabled(false);
    MouseClick(kA);
    EXPECT_EQ(a.clicks, 1);
}

// When several widgets tint one graphic, the one latest in canvas order has the last word.
TEST_F(PointerTest, WidgetsSharingATargetTintItInTheOrderOfTheCanvas) {
    Counts counts;
    ui::Image* shared = MakeImage("Shared", nullptr, kEmpty, {10, 10});
    // The later sibling's widget is made first, so the order they become known in is not the
    // order the canvas holds them in.
    ui::RectTransform* later = MakeRect("Later", nullptr, kB, {10, 10});
    ui::RectTransform* earlier = MakeRect("Earlier", nullptr, kA, {10, 10});
    earlier->Owner()->SetAsFirstSibling();
    auto* last = later->Owner()->AddComponent<Button>();
    auto* first = earlier->Owner()->AddComponent<Button>();
    ui::ColorBlock blue;
    blue.normal = Color(0.0f, 0.0f, 1.0f, 1.0f);
    ui::ColorBlock red;
    red.normal = Color(1.0f, 0.0f, 0.0f, 1.0f);
    last->SetColors(blue);
    first->SetColors(red);
    last->SetTargetGraphic(shared);
    first->SetTargetGraphic(shared);
    // The pointer rests at (1000, 600), clear of the 10 x 10 rectangles, so both widgets are in
    // their normal state and just their order decides the tint.
    MouseMove(kEmpty + glm::vec2(100, 0));
    EXPECT_EQ(shared->StateTint(), blue.normal);
    later->Owner()->SetAsFirstSibling();
    // The position is unchanged; the move is there to run a frame in which the tints are applied
    // in the new order.
    MouseMove(kEmpty + glm::vec2(100, 0));
    EXPECT_EQ(shared->StateTint(), red.normal);
}

struct OverCase {
    const char* name;
    bool blocks;
    float alpha;
    bool raycastTarget;
    bool active;
    glm::vec2 pointer;
    bool over;
};

class PointerOverInterface : public PointerTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(PointerOverInterface, AnswersThroughTheInput) {
    const OverCase& c = GetParam();
    ui::Image* panel = MakeImage("Panel", nullptr, {300, 300}, {200, 200});
    panel->SetRaycastTarget(c.raycastTarget);
    auto* group = panel->Owner()->AddComponent<ui::CanvasGroup>();
    group->SetBlocksPointer(c.blocks);
    group->SetAlpha(c.alpha);
    panel->Owner()->SetActive(c.active);

    // Raw events go into the world's input and one step is run by hand, because the question is
    // asked of the input object as well as of the UI.
    Input& input = world.GetInput();
    input.SetScreenSize(screen);
    input.Apply(InputEvent::Move(c.pointer));
    world.Step(1.0f / 60.0f);
    // Pointer id -1 stands for the mouse. Both ways of asking must agree.
    EXPECT_EQ(input.IsPointerOverInterface(-1), c.over);
    EXPECT_EQ(ui.IsPointerOverInterface(-1), c.over);
}

// Alpha plays no part in the answer: a blocking group at alpha 0 still counts, and a half-faded
// one without blocking does not. The panel spans 200..400 both ways, so x 450 is beside it.
INSTANTIATE_TEST_SUITE_P(
    Groups, PointerOverInterface,
    ::testing::Values(OverCase{"BlockingGroup", true, 1.0f, true, true, {300, 300}, true},
                      OverCase{"BlockingInvisibleGroup", true, 0.0f, true, true, {300, 300}, true},
                      OverCase{"NonBlockingGroup", false, 1.0f, true, true, {300, 300}, false},
                      OverCase{
                          "FadedGroupWithoutBlock", false, 0.5f, true, true, {300, 300}, false},
                      OverCase{"NotARaycastTarget", true, 1.0f, false, true, {300, 300}, false},
                      OverCase{"InactivePanel", true, 1.0f, true, false, {300, 300}, false},
                      OverCase{"BesideThePanel", true, 1.0f, true, true, {450, 300}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer belongs to one finger id, so a finger on the panel does not make the other one count
// as over it.
TEST_F(PointerTest, PointerOverInterfaceIsAskedPerFinger) {
    MakeImage("Panel", nullptr, {300, 300}, {200, 200});
    Input& input = world.GetInput();
    input.SetScreenSize(screen);
    input.Apply(InputEvent::TouchBegin(3, {300, 300}));
    input.Apply(InputEvent::TouchBegin(4, {900, 600}));
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(input.IsPointerOverInterface(3));
    EXPECT_FALSE(input.IsPointerOverInterface(4));
    EXPECT_FALSE(input.IsPointerOverInterface(7)) << "no such finger";
}

TEST_F(PointerTest, TapsOfTwoFingersClickTheirOwnButtons) {
    Counts a;
    Counts b;
    MakeButton("A", kA, a);
    MakeButton("B", kB, b);
    // The three flags mean pressed, held and released in this frame. A touch begins with true,
    // true, false, continues with false, true, false and ends with false, false, true.
    Frame({{0, kA, true, true, false}, {1, kB, true, true, false}});
    // Finger 0 lifts while finger 1 stays down and drifts by 3, which must neither click B early
    // nor spoil its later tap.
    Frame({{0, kA, false, false, true}, {1, kB + glm::vec2(3, 0), false, true, false}});
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 0);
    Frame({{1, kB, false, false, true}});
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(a.exits, 1) << "a lifted finger leaves what it touched";
}

TEST_F(PointerTest, RawCallbacksGetTheirObject) {
    ui::Image* image = MakeImage("Tile", nullptr, kA, {100, 50});
    auto* callbacks = image->Owner()->AddComponent<ui::PointerCallbacks>();
    std::vector<std::string> seen;
    // Makes a listener that notes the event's label and the object's name. The label is kept as a
    // pointer, which is fine for the string literals passed in here.
    auto record = [&seen](const char* what) {
        return [&seen, what](SceneObject* object) {
            seen.push_back(std::string(what) + ":" + object->Name());
        };
    };
    callbacks->Enter().AddListener(record("enter"));
    callbacks->Down().AddListener(record("down"));
    callbacks->Up().AddListener(record("up"));
    callbacks->Exit().AddListener(record("exit"));
    MouseMove(kA);
    MouseClick(kA);
    MouseMove(kEmpty);
    // Comparing the whole list checks the order and also that no event came twice, such as a
    // second enter when the click follows the move.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter:Tile", "down:Tile", "up:Tile", "exit:Tile"}));
}

// A 200 x 200 list with 1000 units of content, holding one button in view and one below the
// viewport's lower edge.
class ScrollingListTest : public PointerTest {
  protected:
    ScrollingListTest() {
        ui::Image* frame = MakeImage("List", nullptr, {300, 300}, {200, 200});
        view = frame->Owner()->AddComponent<ui::ScrollView>();
        view->SetViewport(frame->Rect());
        // Anchor and pivot are both at the top centre, so an anchored y of 0 lines the content's
        // top up with the viewport's, and a larger y scrolls towards the end.
        content = MakeRect("Content", frame->Owner(), {0, 0}, {200, 1000}, {0.5f, 1}, {0.5f, 1});
        view->SetContent(content);
        // A button at the top of the list and one far below the viewport.
        top = MakeButton("Top", {0, 0}, topCounts, content->Owner());
        top->GetComponent<ui::RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
        top->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -50});
        hidden = MakeButton("Hidden", {0, 0}, hiddenCounts, content->Owner());
        hidden->GetComponent<ui::RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Anchored to the content's top at y 400, an offset of -300 puts this button at y 100. The
        // one at -50 lands at 350.
        hidden->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -300});
    }

    ui::ScrollView* view = nullptr;
    ui::RectTransform* content = nullptr;
    Button* top = nullptr;
    Button* hidden = nullptr;
    // The tallies are members because the listeners attached in the constructor refer to them
    // throughout the test.
    Counts topCounts;
    Counts hiddenCounts;
    // The viewport spans 200..400 both ways; the top button sits at y 350, the hidden one at
    // y 100, below the viewport.
    const glm::vec2 kTopButton{300, 350};
    const glm::vec2 kHiddenButton{300, 100};
};

// Once the list starts to follow the pointer, the button is let go early and the later real
// release must not reach it again.
TEST_F(ScrollingListTest, DraggingTheListReleasesTheButtonWithoutAClick) {
    MouseDown(kTopButton);
    MouseMove(kTopButton + glm::vec2(0, 20), true);
    MouseMove(kTopButton + glm::vec2(0, 40), true);
    EXPECT_EQ(topCounts.ups, 1) << "the list took the press over";
    // The content has moved by the full 40 since the press, with nothing lost before the drag was
    // recognised.
    EXPECT_NEAR(content->AnchoredPosition().y, 40.0f, 0.01f);
    MouseUp(kTopButton + glm::vec2(0, 40));
    EXPECT_EQ(topCounts.clicks, 0);
    EXPECT_EQ(topCounts.ups, 1);
}

TEST_F(ScrollingListTest, ButtonOutsideTheViewportCannotBePressed) {
    MouseClick(kHiddenButton);
    EXPECT_EQ(hiddenCounts.clicks, 0);
    EXPECT_FALSE(ui.HitTest(kHiddenButton));
    // Scrolled into view, the same button works.
    content->SetAnchoredPosition({0, 200});
    MouseClick({300, 300});
    EXPECT_EQ(hiddenCounts.clicks, 1);
}

TEST_F(ScrollingListTest, WheelOverTheListScrollsIt) {
    MouseMove(kTopButton);
    // A negative wheel value moves towards the end of the list, so -2 raises the content by twice
    // the sensitivity.
    Frame({{-1, kTopButton, false, false, false}}, -2.0f);
    EXPECT_NEAR(content->AnchoredPosition().y, 2 * view->ScrollSensitivity(), 0.01f);
    Frame({{-1, kEmpty, false, false, false}}, -2.0f);
    EXPECT_NEAR(content->AnchoredPosition().y, 2 * view->ScrollSensitivity(), 0.01f)
        << "the wheel away from the list does nothing to it";
}

}  // namespace
}  // namespace engine
