/*
 * Checks the battle interface helpers against a real engine world: pointer queries, scaling,
 * cloning, layout corners, number text, fades, panels, element wrappers and pointer callbacks. The
 * base fixture builds a world, an interface system and a root canvas, and its helpers place
 * rectangles and images on that canvas. Time and input reach the code by two separate roads:
 * World::Step advances fades and waits, while Mouse hands a pointer frame straight to the
 * interface system. State set on an element is then read back directly, and callbacks are followed
 * through a list of recorded event strings. Because the helpers keep a static host instance,
 * static state is reset around the life of each world.
 */
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/ui/ui.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_item_callback.h"
#include "battle/ui/ui_object.h"
#include "battle/ui/ui_screen.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::SceneObject;
namespace eui = engine::ui;

// A world with the interface system and one root canvas at 1366 x 768, where a canvas unit is
// one screen pixel.
class UIToolkitTest : public ::testing::Test {
  protected:
    UIToolkitTest() {
        // The reset comes before the world is created, so the new world does not start with
        // statics filled in by an earlier test.
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(false);
        world = std::make_unique<engine::World>();
        system = &eui::UISystem::Install(*world);
        canvasObject = world->CreateObject("Canvas");
        canvasObject->AddComponent<eui::Canvas>();
        // Some tests read corners or positions without sending a pointer frame, which is the other
        // place where the screen size is handed over, so the layout gets its size here.
        system->Refresh(kScreen);
    }
    ~UIToolkitTest() override {
        // The world is released by hand because members are destroyed after the destructor body.
        // Left to that order, the world would still be alive while the statics are reset and would
        // be torn down afterwards.
        world.reset();
        engine::StaticState::ResetAll();
        engine::Log::SetStderrEnabled(true);
    }

    // A rectangle anchored at the canvas's lower-left corner, centred on `center`.
    eui::RectTransform* MakeRect(const std::string& name, SceneObject* parent, glm::vec2 center,
                                 glm::vec2 size) {
        // A null parent means the root canvas. With another parent, `center` counts from that
        // parent's lower-left corner instead of the canvas's.
        SceneObject* object = world->CreateObject(name, parent ? parent : canvasObject);
        auto* rect = object->AddComponent<eui::RectTransform>();
        // Both anchors sit on one point, so the size delta is the full size and the anchored
        // position is a plain offset from that corner. With anchors apart, the same two values
        // would depend on the parent's size.
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(center);
        return rect;
    }
    SceneObject* MakeImageObject(const std::string& name, SceneObject* parent, glm::vec2 center) {
        // The fixed size matters to the pointer tests: an element centred on kOver spans x 150 to
        // 250 and y 175 to 225, which leaves kOff well outside.
        eui::RectTransform* rect = MakeRect(name, parent, center, {100.0f, 50.0f});
        rect->Owner()->AddComponent<eui::Image>();
        return rect->Owner();
    }

    // One frame of the mouse as the interface sees it.
    void Mouse(glm::vec2 at, bool down, bool held, bool up) {
        eui::UIInputFrame frame;
        frame.screenSize = kScreen;
        // The mouse is pointer -1. The record takes down, held and up in the same order as the
        // parameters; a press frame sets both down and held, and a release frame sets up alone.
        frame.pointers = {{-1, at, down, held, up}};
        frame.realDeltaTime = 1.0f / 60.0f;
        system->ProcessInput(frame, nullptr);
    }

    // Every value is the length of one frame in real seconds. The world's time scale is set
    // separately, so a paused test passes the same numbers as a running one.
    void StepFrames(const std::vector<float>& frameTimes) {
        for (float frameTime : frameTimes) world->Step(frameTime);
    }

    static constexpr glm::vec2 kScreen{1366.0f, 768.0f};
    static constexpr glm::vec2 kOver{200.0f, 200.0f};
    static constexpr glm::vec2 kOff{900.0f, 600.0f};

    std::unique_ptr<engine::World> world;
    // Borrowed from the world, like canvasObject below; both pointers dangle once the world is
    // reset.
    eui::UISystem* system = nullptr;
    SceneObject* canvasObject = nullptr;
};

// ---- pointer over the interface ----------------------------------------------------------------

struct CursorCase {
    const char* name;
    glm::vec2 mouse;
    std::vector<std::pair<int, glm::vec2>> touches;  // finger id and position, in touch order
    // -1 asks about the first finger if there is one and about the mouse otherwise. Another value
    // names a finger by its touch id.
    int inputID;
    bool expected;
};

class CursorOnUI : public UIToolkitTest, public ::testing::WithParamInterface<CursorCase> {};

// The fingers and the mouse go into the world's Input rather than through Mouse(), because
// IsCursorOnUI takes just an id and has to look the position up itself.
TEST_P(CursorOnUI, AsksAboutTheMouseOrTheFirstFinger) {
    MakeImageObject("Widget", nullptr, kOver);
    engine::Input& input = world->GetInput();
    for (const auto& [id, position] : GetParam().touches) {
        input.Apply(engine::InputEvent::TouchBegin(id, position));
    }
    // After the fingers, so the mouse is where the case puts it.
    input.Apply(engine::InputEvent::Move(GetParam().mouse));
    EXPECT_EQ(UI::IsCursorOnUI(GetParam().inputID), GetParam().expected);
}

// The first finger displaces the mouse altogether: in FirstFingerOffMouseOver the mouse rests on
// the widget at (200, 200), yet finger 4 at (900, 600) makes the answer false. The last two cases
// hold the same touches and differ in the id alone: -1 looks at finger 4 and misses, 7 looks at
// the second finger and hits.
INSTANTIATE_TEST_SUITE_P(
    Pointers, CursorOnUI,
    ::testing::Values(
        CursorCase{"NoTouchMouseOver", {200, 200}, {}, -1, true},
        CursorCase{"NoTouchMouseOff", {900, 600}, {}, -1, false},
        CursorCase{"FirstFingerOverMouseOff", {900, 600}, {{4, {200, 200}}}, -1, true},
        CursorCase{"FirstFingerOffMouseOver", {200, 200}, {{4, {900, 600}}}, -1, false},
        CursorCase{
            "OnlySecondFingerOver", {900, 600}, {{4, {900, 600}}, {7, {200, 200}}}, -1, false},
        CursorCase{
            "ExplicitIdOfSecondFinger", {900, 600}, {{4, {900, 600}}, {7, {200, 200}}}, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The scene has no UIControl here, so the reference width is the built-in 1366: a screen 683 wide
// gives 1366 / 683 = 2. The height stays at 1080 throughout, so the expected factors depend on
// width alone.
TEST_F(UIToolkitTest, ScaleFactorIsReferenceWidthOverScreenWidth) {
    const std::vector<std::pair<float, float>> cases = {
        {1366.0f, 1.0f}, {683.0f, 2.0f}, {2732.0f, 0.5f}, {1920.0f, 1366.0f / 1920.0f}};
    for (const auto& [width, factor] : cases) {
        world->GetInput().SetScreenSize({width, 1080.0f});
        EXPECT_FLOAT_EQ(UI::GetScaleFactor(), factor) << "width " << width;
    }
}

// A UIControl in the scene replaces the built-in reference width: 1920 / 960 = 2, where 1366 would
// give about 1.42.
TEST_F(UIToolkitTest, ScaleFactorFollowsTheScenesReferenceWidth) {
    auto* settings = world->CreateObject("Controller")->AddComponent<UIControl>();
    settings->scaleReferenceWidth = 1920.0f;
    world->GetInput().SetScreenSize({960.0f, 540.0f});
    EXPECT_FLOAT_EQ(UI::GetScaleFactor(), 2.0f);
}

// ---- host --------------------------------------------------------------------------------------

TEST_F(UIToolkitTest, InitMakesOneHostAndANewOneOnceItIsGone) {
    UI::Init();
    UI* first = UI::instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner()->Name(), "UI_Utility");
    // While the host lives, a second Init has to leave it in place. The count below catches an
    // extra host that was made without being stored in `instance`.
    UI::Init();
    EXPECT_EQ(UI::instance.Get(), first);
    EXPECT_EQ(world->FindAll<UI>().size(), 1u);

    // No frame is stepped between Destroy and Init, so a host that is merely due for destruction
    // must already count as gone. If Init kept it, the helpers would lose their host at the end of
    // the frame.
    world->Destroy(first->Owner());
    UI::Init();
    ASSERT_NE(UI::instance.Get(), nullptr);
    EXPECT_NE(UI::instance.Get(), first);
}

// ---- cloning -----------------------------------------------------------------------------------

struct CloneCase {
    const char* name;
    std::string cloneName;
    // Added to the template's local position, depth included; it is not a position of its own.
    glm::vec3 offset;
    std::string expectedName;
};

class CloneRule : public UIToolkitTest, public ::testing::WithParamInterface<CloneCase> {};

TEST_P(CloneRule, CopyStandsBesideTheTemplateAtItsPlusOffset) {
    // The template sits inside a panel rather than directly on the canvas, so a copy attached to
    // the canvas or to no parent would fail the parent check.
    SceneObject* panel = MakeRect("Panel", nullptr, {683, 384}, {600, 400})->Owner();
    SceneObject* templateObj = MakeImageObject("Template", panel, {10, 20});
    // Three values that are not all equal show that the scale is carried over per axis and not
    // reset to one.
    templateObj->SetLocalScale({2.0f, 3.0f, 1.0f});
    world->CreateObject("Text", templateObj)->AddComponent<eui::Text>();

    SceneObject* copy = UI::Clone(templateObj, GetParam().cloneName, GetParam().offset);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, templateObj);
    EXPECT_EQ(copy->Name(), GetParam().expectedName);
    EXPECT_EQ(copy->Parent(), panel);
    EXPECT_EQ(copy->LocalPosition(), templateObj->LocalPosition() + GetParam().offset);
    EXPECT_EQ(copy->LocalScale(), glm::vec3(2.0f, 3.0f, 1.0f));
    EXPECT_EQ(templateObj->Name(), "Template");
    // The copy must be deep. Had it shared the template's child, changing the text of one element
    // would change the other.
    ASSERT_NE(copy->FindChild("Text"), nullptr);
    EXPECT_NE(copy->FindChild("Text"), templateObj->FindChild("Text"));
}

// An empty name falls back to the template's own, so the copy and the template can then not be
// told apart by name. In GivenNameAndOffset the copy stands 60 units lower in the same parent, as
// a list built downwards from one template needs.
INSTANTIATE_TEST_SUITE_P(
    Names, CloneRule,
    ::testing::Values(CloneCase{"EmptyNameKeepsTemplateName", "", {0, 0, 0}, "Template"},
                      CloneCase{"GivenNameAndOffset", "Button3", {0, -60, 0}, "Button3"},
                      CloneCase{"OffsetInDepth", "Deep", {5, 5, -2}, "Deep"}),
    [](const auto& info) { return std::string(info.param.name); });

// The wrapper must look up its widgets below the copy. Built on the template instead, it would
// still have a valid button and label, but changing them would alter the template, so the owners
// are compared and not just tested for null.
TEST_F(UIToolkitTest, ButtonCloneWrapsTheCopyNotTheTemplate) {
    SceneObject* templateObj = MakeImageObject("Template", nullptr, kOver);
    templateObj->AddComponent<eui::Button>();
    world->CreateObject("Text", templateObj)->AddComponent<eui::Text>();
    UIButton copy = UIButton::Clone(templateObj, "Copy", {0, 40, 0});
    ASSERT_NE(copy.rootObj.Get(), nullptr);
    EXPECT_EQ(copy.rootObj->Name(), "Copy");
    EXPECT_EQ(copy.button->Owner(), copy.rootObj.Get());
    EXPECT_EQ(copy.label->Owner()->Parent(), copy.rootObj.Get());
}

// ---- item index --------------------------------------------------------------------------------

TEST_F(UIToolkitTest, ItemIndexIsThePositionOrZeroWhenAbsent) {
    // The fourth object, "Stranger", is kept out of the three lists below and stands for an
    // element that is not found.
    std::vector<SceneObject*> objects;
    for (const char* name : {"A", "B", "C", "Stranger"}) {
        objects.push_back(MakeImageObject(name, nullptr, kOver));
    }
    std::vector<UIObject> plain;
    std::vector<UIButton> buttons;
    // GetItemIndex has to accept lists of wrappers held by value, lists of a derived wrapper and
    // lists of owning pointers, so the same three objects are stored in each form.
    std::vector<std::unique_ptr<UIButton>> owned;
    for (int i = 0; i < 3; ++i) {
        plain.emplace_back(objects[i]);
        buttons.emplace_back(objects[i]);
        owned.push_back(std::make_unique<UIButton>(objects[i]));
    }
    // Zero is the answer for the first item and also for an absent one, so a caller that must tell
    // them apart has to check membership itself.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
    for (const auto& [object, expected] : cases) {
        EXPECT_EQ(UI::GetItemIndex(objects[object], plain), expected) << object;
        EXPECT_EQ(UI::GetItemIndex(objects[object], buttons), expected) << object;
        EXPECT_EQ(UI::GetItemIndex(objects[object], owned), expected) << object;
    }
    // An empty list gives 0 too, and 0 is then not a valid index into it.
    EXPECT_EQ(UI::GetItemIndex(objects[1], std::vector<UIButton>{}), 0);
}

// ---- corners and pivot -------------------------------------------------------------------------

TEST_F(UIToolkitTest, CornersAreNumberedClockwiseFromBottomLeft) {
    eui::RectTransform* rect = MakeRect("Box", nullptr, {200, 200}, {100, 50});
    // The box is centred on (200, 200) and measures 100 by 50, so its edges lie 50 to the side and
    // 25 up or down: corner 0 is (150, 175), and 1 to 3 go on to upper left, upper right and lower
    // right. z is listed but not compared.
    const std::vector<glm::vec3> expected = {
        {150, 175, 0}, {150, 225, 0}, {250, 225, 0}, {250, 175, 0}};
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec3 point = UI::GetCorner(rect, corner);
        EXPECT_NEAR(point.x, expected[corner].x, 1e-3f) << corner;
        EXPECT_NEAR(point.y, expected[corner].y, 1e-3f) << corner;
    }
}

// Corner numbers match those of GetCorner, so corner 1, the upper left, becomes pivot (0, 1).
// Numbers outside 0 to 3, here 4 and -1, must leave the pivot as it was.
TEST_F(UIToolkitTest, SetPivotPutsThePivotOnTheNamedCornerOnly) {
    const std::vector<std::pair<int, glm::vec2>> cases = {
        {0, {0, 0}}, {1, {0, 1}}, {2, {1, 1}}, {3, {1, 0}}, {4, {0.3f, 0.7f}}, {-1, {0.3f, 0.7f}}};
    for (const auto& [corner, pivot] : cases) {
        eui::RectTransform* rect = MakeRect("Box", nullptr, {200, 200}, {100, 50});
        // The starting pivot matches none of the four corners, so an untouched pivot cannot pass
        // for a set one. A new rectangle is made per case for the same reason.
        rect->SetPivot({0.3f, 0.7f});
        UI::SetPivot(corner, rect);
        EXPECT_EQ(rect->Pivot(), pivot) << corner;
    }
}

// ---- text --------------------------------------------------------------------------------------

TEST(UIText, IntToStringGroupsDigitsByThree) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-5, "-5"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(UI::IntToString(value), text) << value;
}

// Empty text still gets both tags, so the result is never an empty string and cannot be used to
// test whether there was any text.
TEST(UIText, ColorWrapsInTheHighlightTag) {
    EXPECT_EQ(UI::Color("Fire"), "<color=#ff9632ff>Fire</color>");
    EXPECT_EQ(UI::Color(""), "<color=#ff9632ff></color>");
}

// ---- real-time fades and waits -----------------------------------------------------------------

struct FadeCase {
    const char* name;
    // 0 is a paused game. Fades run on real time, so the expected result is the same at 0 as at 1.
    float timeScale;
    std::vector<float> frames;  // the last frame completes the 0.25 s
};

class FadeTiming : public UIToolkitTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTiming, ReachesFullAlphaInTheFrameThatCompletesTheDuration) {
    // A long frame before the fade starts must not count toward it.
    world->Step(0.2f);
    world->SetTimeScale(GetParam().timeScale);
    auto* group =
        MakeRect("Panel", nullptr, kOver, {10, 10})->Owner()->AddComponent<eui::CanvasGroup>();
    // A visible starting alpha makes the jump to 0 observable. The jump happens inside FadeIn
    // itself, since no frame is stepped before the check.
    group->SetAlpha(0.6f);
    UI::FadeIn(group, 0.25f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);  // a fade in starts from 0, whatever the alpha was

    const std::vector<float>& frames = GetParam().frames;
    float previous = 0.0f;
    // Covers the frames before the last one. Alpha must rise strictly in each and stay below 1,
    // which catches both a stalled fade and one that ends early. `frames` may not be empty,
    // because back() is called on it afterwards.
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        world->Step(frames[i]);
        EXPECT_GT(group->Alpha(), previous) << "frame " << i;
        EXPECT_LT(group->Alpha(), 1.0f) << "frame " << i;
        previous = group->Alpha();
    }
    world->Step(frames.back());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

// TenthsPaused overshoots: 0.1 + 0.1 = 0.2 is still short of 0.25, and the third frame reaches
// 0.3, where alpha must be held at 1. Fifteen sixtieths make 0.25 on paper, but a float sum may
// land slightly beside it, and the fade must still finish in the fifteenth frame and not in a
// sixteenth.
INSTANTIATE_TEST_SUITE_P(Frames, FadeTiming,
                         ::testing::Values(FadeCase{"EvenFrames", 1.0f, {0.125f, 0.125f}},
                                           FadeCase{"EvenFramesPaused", 0.0f, {0.125f, 0.125f}},
                                           FadeCase{"TenthsPaused", 0.0f, {0.1f, 0.1f, 0.1f}},
                                           FadeCase{"UnevenPaused", 0.0f, {0.05f, 0.15f, 0.05f}},
                                           FadeCase{"SixtiethsPaused", 0.0f,
                                                    std::vector<float>(15, 1.0f / 60.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

// FadeOut sets alpha to 1 before the first frame, ignoring the 0.2 it finds. After 0.25 of 0.5 s
// it stands at 0.5 with the panel still active; the object passed last is switched off in the
// frame that brings alpha to 0.
TEST_F(UIToolkitTest, FadeOutFromAnyAlphaEndsAtZeroAndDeactivates) {
    SceneObject* panel = MakeRect("Panel", nullptr, kOver, {10, 10})->Owner();
    auto* group = panel->AddComponent<eui::CanvasGroup>();
    group->SetAlpha(0.2f);
    UI::FadeOut(group, 0.5f, panel);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    StepFrames({0.25f});
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_TRUE(panel->ActiveSelf());
    StepFrames({0.25f});
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(UIToolkitTest, FadeBetweenValuesTouchesNoObject) {
    SceneObject* panel = MakeRect("Panel", nullptr, kOver, {10, 10})->Owner();
    auto* group = panel->AddComponent<eui::CanvasGroup>();
    // The arguments after the group are duration, start and end. Halfway from 0.8 to 0 is 0.4, and
    // reaching 0 does not switch the panel off: that belongs to FadeOut, which is given the
    // object.
    UI::Fade(group, 0.5f, 0.8f, 0.0f);
    StepFrames({0.25f});
    EXPECT_FLOAT_EQ(group->Alpha(), 0.4f);
    StepFrames({0.25f});
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(UIToolkitTest, FadeWithoutDurationEndsOnTheNextFrame) {
    auto* group =
        MakeRect("Panel", nullptr, kOver, {10, 10})->Owner()->AddComponent<eui::CanvasGroup>();
    // A zero or negative duration leaves no time to divide by, so the start value is applied at
    // once and the end value on the next step. The second pass begins at alpha 1 from the first,
    // so its check for 0 shows that the start value is written again.
    for (float duration : {0.0f, -1.0f}) {
        UI::Fade(group, duration, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(group->Alpha(), 0.0f) << duration;
        StepFrames({1.0f / 60.0f});
        EXPECT_FLOAT_EQ(group->Alpha(), 1.0f) << duration;
    }
}

TEST_F(UIToolkitTest, FadeOfADestroyedGroupStopsQuietly) {
    SceneObject* panel = MakeRect("Panel", nullptr, kOver, {10, 10})->Owner();
    auto* group = panel->AddComponent<eui::CanvasGroup>();
    UI::FadeIn(group, 0.5f, panel);
    // The panel goes away before the fade has seen a single frame. The routine must notice that
    // its group is gone and end; the count of running routines shows that it was not left waiting.
    world->Destroy(panel);
    StepFrames({0.1f, 0.1f, 0.5f});
    EXPECT_EQ(world->FindObject("Panel"), nullptr);
    EXPECT_EQ(world->Routines().RunningCount(), 0u);
}

// The routine keeps the raw pointer across the wait, so the int behind it must live until the
// routine has resumed. The mark is added after the wait, which makes the count show when it ended.
engine::Routine WaitThenMark(float seconds, int* marks) {
    co_await UI::WaitForRealSeconds(seconds);
    ++*marks;
}

TEST_F(UIToolkitTest, RealSecondsWaitGoesOnWhilePaused) {
    world->SetTimeScale(0.0f);
    // Init must come first: the routine is started on the host, and `instance` holds none until
    // then.
    UI::Init();
    int marks = 0;
    UI::instance->StartRoutine(WaitThenMark(0.3f, &marks));
    // Two frames give 0.2 s, short of 0.3, so nothing may be marked yet; the third completes the
    // wait although game time stands still.
    StepFrames({0.1f, 0.1f});
    EXPECT_EQ(marks, 0);
    StepFrames({0.1f});
    EXPECT_EQ(marks, 1);
}

// ---- panels ------------------------------------------------------------------------------------

class UIScreenTest : public UIToolkitTest {
  protected:
    // The panel is placed off centre on purpose, so that the move to the centre made by UIScreen
    // can be seen. UIScreen is added while the object is still active, and the requested state is
    // set last.
    UIScreen* MakePanel(bool active = true) {
        eui::RectTransform* rect = MakeRect("Panel", nullptr, {300, 200}, {400, 300});
        auto* screen = rect->Owner()->AddComponent<UIScreen>();
        rect->Owner()->SetActive(active);
        return screen;
    }
    SceneObject* Panel(UIScreen* screen) { return screen->thisObj.Get(); }
};

// No frame is stepped here: adding the component alone has to find or make the canvas group, set
// alpha to 0 and move the panel from (300, 200) to anchored position (0, 0). The object stays
// active, so an invisible panel is not the same as a hidden one.
TEST_F(UIScreenTest, NewPanelIsActiveInvisibleAndCentred) {
    UIScreen* screen = MakePanel();
    ASSERT_NE(screen->canvasGroup.Get(), nullptr);
    EXPECT_EQ(screen->canvasGroup.Get(), screen->Owner()->GetComponent<eui::CanvasGroup>());
    EXPECT_EQ(screen->thisObj.Get(), screen->Owner());
    EXPECT_EQ(screen->rectT.Get(), eui::RectTransform::Of(screen->Owner()));
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
    EXPECT_EQ(screen->rectT->AnchoredPosition(), glm::vec2(0.0f));
    EXPECT_TRUE(screen->Owner()->ActiveSelf());
}

// A group added by hand beforehand must be reused. With a second one on the object, fades could
// act on one group while other code holds the other.
TEST_F(UIScreenTest, PanelKeepsTheCanvasGroupItHas) {
    eui::RectTransform* rect = MakeRect("Panel", nullptr, {300, 200}, {400, 300});
    auto* own = rect->Owner()->AddComponent<eui::CanvasGroup>();
    auto* screen = rect->Owner()->AddComponent<UIScreen>();
    EXPECT_EQ(screen->canvasGroup.Get(), own);
    std::vector<eui::CanvasGroup*> groups;
    rect->Owner()->GetComponents(groups);
    EXPECT_EQ(groups.size(), 1u);
}

TEST_F(UIScreenTest, InstantShowAndHide) {
    UIScreen* screen = MakePanel();
    // Both pointer flags are cleared first, so the checks after _Show prove that it turns them
    // back on rather than finding them on.
    screen->canvasGroup->SetInteractable(false);
    screen->canvasGroup->SetBlocksPointer(false);
    screen->Owner()->SetActive(false);

    // A leading true asks for an instant change, and the duration is then not waited for: the
    // results are checked without a step.
    screen->_Show(true, 0.25f);
    EXPECT_TRUE(Panel(screen)->ActiveSelf());
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 1.0f);
    EXPECT_TRUE(screen->canvasGroup->Interactable());
    EXPECT_TRUE(screen->canvasGroup->BlocksPointer());

    screen->_Hide(true, 0.25f);
    EXPECT_FALSE(Panel(screen)->ActiveSelf());
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
    // Hiding leaves the pointer flags as they were.
    EXPECT_TRUE(screen->canvasGroup->Interactable());
    EXPECT_TRUE(screen->canvasGroup->BlocksPointer());
}

TEST_F(UIScreenTest, FadedShowActivatesAtOnceAndFadesInOnRealTime) {
    UIScreen* screen = MakePanel();
    screen->Owner()->SetActive(false);
    screen->canvasGroup->SetInteractable(false);
    world->SetTimeScale(0.0f);
    // A lone float is a fade time. It must reach the float overload, because converted to bool it
    // would be true and ask for an instant show.
    screen->_Show(0.25f);
    EXPECT_TRUE(Panel(screen)->ActiveSelf());
    EXPECT_TRUE(screen->canvasGroup->Interactable());
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
    // 0.125 of 0.25 s is half the fade, so alpha is 0.5 even with the time scale at 0.
    StepFrames({0.125f});
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.5f);
    StepFrames({0.125f});
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 1.0f);
    EXPECT_TRUE(Panel(screen)->ActiveSelf());
}

TEST_F(UIScreenTest, FadedHideOfAnActivePanelAtZeroFlashesFullThenFadesOut) {
    UIScreen* screen = MakePanel();
    ASSERT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
    // The fade-out starts from 1 whatever the alpha is, so a panel that is active but invisible
    // appears in full for a moment before it fades.
    screen->_Hide(0.25f);
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 1.0f);
    EXPECT_TRUE(Panel(screen)->ActiveSelf());
    StepFrames({0.125f});
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.5f);
    EXPECT_TRUE(Panel(screen)->ActiveSelf());
    StepFrames({0.125f});
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
    EXPECT_FALSE(Panel(screen)->ActiveSelf());
}

// Opened again while it fades out, a panel stays open: the old fade is over and cannot switch
// it off at its end (a paused battle would stand still with no panel to resume from).
TEST_F(UIScreenTest, ShowingDuringAFadeOutEndsTheFadeOut) {
    UIScreen* screen = MakePanel();
    screen->_Show(true, 0.25f);
    screen->_Hide(0.25f);
    StepFrames({0.1f});
    screen->_Show(0.25f);
    // After 0.1 s the old fade-out had 0.15 s left, so it would have switched the panel off in the
    // second of these frames. The four together last 0.4 s, which also outlasts the new fade-in.
    StepFrames({0.1f, 0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(Panel(screen)->ActiveSelf());
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 1.0f);
    // And hiding during the fade-in hides for good.
    screen->_Show(0.25f);
    StepFrames({0.1f});
    screen->_Hide(0.25f);
    // Long enough to outlast both the interrupted fade-in and the new fade-out, so a fade-in that
    // was still running would show up as a panel with alpha above 0.
    StepFrames({0.1f, 0.1f, 0.1f, 0.1f});
    EXPECT_FALSE(Panel(screen)->ActiveSelf());
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
}

TEST_F(UIScreenTest, FadedHideOfAnInactivePanelShowsNothing) {
    UIScreen* screen = MakePanel();
    screen->Owner()->SetActive(false);
    // An inactive panel has nothing to fade, so it must not be activated for the sake of the
    // animation. The loop looks before each step, which covers the moment right after the call,
    // and its 0.4 s run past the fade time.
    screen->_Hide(false, 0.25f);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(Panel(screen)->ActiveInHierarchy()) << frame;
        StepFrames({0.1f});
    }
    EXPECT_FLOAT_EQ(screen->canvasGroup->Alpha(), 0.0f);
    EXPECT_FALSE(Panel(screen)->ActiveInHierarchy());
}

// ---- wrappers ----------------------------------------------------------------------------------

TEST_F(UIToolkitTest, ObjectInitOnAMissingElementWarnsAndFillsNothing) {
    SceneObject* doomed = MakeImageObject("Doomed", nullptr, kOver);
    // The child gives the wrapper something it could find. The empty fields below therefore show
    // that an object due for destruction is treated like a missing one, not that it had nothing to
    // offer.
    world->CreateObject("Image", doomed)->AddComponent<eui::Image>();
    world->Destroy(doomed);  // destruction is requested; the object lives to the frame's end
    // The cast gives both list elements one type, without which the braced list has no type to
    // deduce.
    for (SceneObject* root : {static_cast<SceneObject*>(nullptr), doomed}) {
        // A new capture per pass keeps the warning for the null root from satisfying the check for
        // the doomed one.
        engine::LogCapture log;
        UIButton wrapper(root);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Unassgined rootObj"));
        EXPECT_EQ(wrapper.rootT.Get(), nullptr);
        EXPECT_EQ(wrapper.rectT.Get(), nullptr);
        EXPECT_EQ(wrapper.image.Get(), nullptr);
        EXPECT_EQ(wrapper.label.Get(), nullptr);
        EXPECT_EQ(wrapper.canvasG.Get(), nullptr);
        EXPECT_EQ(wrapper.button.Get(), nullptr);
        EXPECT_EQ(wrapper.itemCallback.Get(), nullptr);
    }
}

// Children are matched by name: the image on the root itself and the one on "Icon" are passed
// over. Of the two children named "Text" the later one is kept, and neither that duplicate nor the
// extra child causes a log line.
TEST_F(UIToolkitTest, ObjectFindsImageAndTextChildrenTheLaterOneWinning) {
    SceneObject* root = MakeImageObject("Root", nullptr, kOver);
    root->AddComponent<eui::CanvasGroup>();
    auto* image = world->CreateObject("Image", root)->AddComponent<eui::Image>();
    world->CreateObject("Text", root)->AddComponent<eui::Text>();
    auto* laterText = world->CreateObject("Text", root)->AddComponent<eui::Text>();
    world->CreateObject("Icon", root)->AddComponent<eui::Image>();

    engine::LogCapture log;
    UIObject wrapper(root);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(wrapper.rootT.Get(), root);
    EXPECT_EQ(wrapper.rectT.Get(), eui::RectTransform::Of(root));
    EXPECT_EQ(wrapper.image.Get(), image);
    EXPECT_EQ(wrapper.label.Get(), laterText);
    // Only a button wrapper takes the canvas group.
    EXPECT_EQ(wrapper.canvasG.Get(), nullptr);

    // The setters write through the widgets found above, so the values are read from the child
    // components and not from the wrapper.
    wrapper.SetLabel("42");
    wrapper.SetImage("icon_fire");
    EXPECT_EQ(laterText->GetText(), "42");
    EXPECT_EQ(image->Sprite(), "icon_fire");
}

// Each of the six optional children left out in turn: only its field stays empty.
TEST_F(UIToolkitTest, ButtonInitLeavesEachMissingChildEmpty) {
    const std::vector<std::string> names = {"TextAlt", "TextAlt2", "ImageAlt",
                                            "Hovered", "Disabled", "Highlight"};
    // Maps a child name to the matching wrapper field. The fields differ in type, so they are
    // returned through their common base; a name not tested for, here "Highlight", falls through
    // to the last line.
    auto field = [](const UIButton& b, const std::string& name) -> const engine::Object* {
        if (name == "TextAlt") return b.label2.Get();
        if (name == "TextAlt2") return b.lable3.Get();
        if (name == "ImageAlt") return b.image2.Get();
        if (name == "Hovered") return b.hovered.Get();
        if (name == "Disabled") return b.disabled.Get();
        return b.highlight.Get();
    };
    for (const std::string& missing : names) {
        SceneObject* root = MakeImageObject("Button", nullptr, kOver);
        auto* widget = root->AddComponent<eui::Button>();
        for (const std::string& name : names) {
            if (name == missing) continue;
            SceneObject* child = world->CreateObject(name, root);
            // rfind at position 0 tests for a prefix: TextAlt and TextAlt2 get a text, the other
            // four an image. A child with the wrong kind of component would leave its field empty
            // and fail the test.
            if (name.rfind("Text", 0) == 0) {
                child->AddComponent<eui::Text>();
            } else {
                child->AddComponent<eui::Image>();
            }
        }
        UIButton button(root);
        EXPECT_EQ(button.button.Get(), widget) << missing;
        for (const std::string& name : names) {
            const engine::Object* found = field(button, name);
            if (name == missing) {
                EXPECT_EQ(found, nullptr) << name;
            } else {
                ASSERT_NE(found, nullptr) << name << " without " << missing;
                // The cast is unchecked and relies on each of these fields holding a component.
                // Comparing the owner's name catches a field filled from a neighbour, such as
                // TextAlt from TextAlt2 when TextAlt is the one left out.
                EXPECT_EQ(static_cast<const engine::Component*>(found)->Owner()->Name(), name);
            }
        }
    }
}

// The canvas group and the button are both optional on the root. Unlike UIScreen, which adds a
// group when there is none, the wrapper leaves the element as it found it.
TEST_F(UIToolkitTest, ButtonInitTakesTheCanvasGroupButNeverAddsOne) {
    SceneObject* bare = MakeImageObject("Bare", nullptr, kOver);
    UIButton withoutGroup(bare);
    EXPECT_EQ(withoutGroup.canvasG.Get(), nullptr);
    EXPECT_EQ(withoutGroup.button.Get(), nullptr);
    EXPECT_EQ(bare->GetComponent<eui::CanvasGroup>(), nullptr);

    SceneObject* grouped = MakeImageObject("Grouped", nullptr, kOver);
    auto* group = grouped->AddComponent<eui::CanvasGroup>();
    UIButton withGroup(grouped);
    EXPECT_EQ(withGroup.canvasG.Get(), group);
}

TEST_F(UIToolkitTest, ReInitOnAnotherElementForgetsTheOldWidgets) {
    SceneObject* first = MakeImageObject("First", nullptr, kOver);
    world->CreateObject("Hovered", first)->AddComponent<eui::Image>();
    world->CreateObject("Text", first)->AddComponent<eui::Text>();
    SceneObject* second = MakeImageObject("Second", nullptr, kOff);
    UIButton button(first);
    ASSERT_NE(button.hovered.Get(), nullptr);
    // Changing the root does not refresh the other fields; Init has to follow. The old children
    // are still alive, so their references would not go empty by themselves, and Init must clear
    // what the new element lacks.
    button.rootObj = second;
    button.Init();
    EXPECT_EQ(button.hovered.Get(), nullptr);
    EXPECT_EQ(button.label.Get(), nullptr);
    EXPECT_EQ(button.rootT.Get(), second);
}

// ---- pointer callbacks -------------------------------------------------------------------------

class ItemCallbackTest : public UIToolkitTest {
  protected:
    // The event name is captured by value, since the argument may be a temporary. `this` is
    // captured as well, so the callback may run only while the fixture exists. An entry reads like
    // "enter:Build1".
    Callback Record(const std::string& event) {
        return [this, event](SceneObject* object) {
            events.push_back(event + ":" + (object ? object->Name() : "null"));
        };
    }
    // Hover, press, release and leave one element.
    void HoverPressReleaseLeave(glm::vec2 at) {
        // Starting off the element makes the second frame a real entry, and ending there produces
        // the exit. A run can thus yield enter, down, up and exit, and a following run begins from
        // outside again.
        Mouse(kOff, false, false, false);
        Mouse(at, false, false, false);
        Mouse(at, true, true, false);
        Mouse(at, false, false, true);
        Mouse(kOff, false, false, false);
    }

    // Grows over the whole test and is not cleared between runs, so later checks in a test compare
    // the full list so far.
    std::vector<std::string> events;
};

TEST_F(ItemCallbackTest, EachPointerEventCallsItsCallbackWithTheElement) {
    SceneObject* root = MakeImageObject("Build1", nullptr, kOver);
    root->AddComponent<eui::Button>();
    UIButton button(root);
    // SetCallback takes enter and exit, SetClickCallback down and up. Both work on one callback
    // component, so the second call must not drop what the first one set.
    button.SetCallback(Record("enter"), Record("exit"));
    button.SetClickCallback(Record("down"), Record("up"));
    ASSERT_NE(button.itemCallback.Get(), nullptr);
    EXPECT_EQ(button.itemCallback.Get(), root->GetComponent<UIItemCallback>());

    HoverPressReleaseLeave(kOver);
    EXPECT_EQ(events, (std::vector<std::string>{"enter:Build1", "down:Build1", "up:Build1",
                                                "exit:Build1"}));
}

TEST_F(ItemCallbackTest, UnsetCallbacksDoNothing) {
    SceneObject* root = MakeImageObject("Plain", nullptr, kOver);
    UIObject item(root);
    // The null exit callback and the click callbacks that were never set must be skipped when
    // their events arrive, which leaves "enter" as the sole entry.
    item.SetCallback(Record("enter"), nullptr);
    HoverPressReleaseLeave(kOver);
    EXPECT_EQ(events, std::vector<std::string>{"enter:Plain"});

    // A callback component with nothing set takes every event without effect.
    SceneObject* bare = MakeImageObject("Bare", nullptr, kOff + glm::vec2(-300, 0));
    bare->AddComponent<UIItemCallback>();
    HoverPressReleaseLeave(kOff + glm::vec2(-300, 0));
    EXPECT_EQ(events, std::vector<std::string>{"enter:Plain"});
}

TEST_F(ItemCallbackTest, StaticSetCallbackFindsTheExistingComponent) {
    SceneObject* root = MakeImageObject("Slot", nullptr, kOver);
    auto* existing = root->AddComponent<UIItemCallback>();
    // Set before UI::SetCallback so that the "down" entry proves the old component was kept along
    // with its callback. There is no "up" entry because none was set.
    existing->SetDownCallback(Record("down"));
    UI::SetCallback(root, Record("enter"), Record("exit"));
    std::vector<UIItemCallback*> all;
    root->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
    HoverPressReleaseLeave(kOver);
    EXPECT_EQ(events, (std::vector<std::string>{"enter:Slot", "down:Slot", "exit:Slot"}));
}

// A copy takes over the sound settings but not the callbacks, which were bound to the template.
// Its thisObj must point to the copy, or its events would be reported for the wrong element.
TEST_F(ItemCallbackTest, CopyOfAnElementDoesNotCallTheTemplatesCallbacks) {
    SceneObject* templateObj = MakeImageObject("Template", nullptr, kOver);
    UIButton templateButton(templateObj);
    templateButton.SetClickCallback(Record("down"), nullptr);
    templateButton.SetSound("hover_clip", "press_clip");

    UIButton copy = UIButton::Clone(templateObj, "Copy", {300, 0, 0});
    auto* copied = copy.rootObj->GetComponent<UIItemCallback>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->useCustomAudioClip);
    EXPECT_EQ(copied->enterClip, "hover_clip");
    EXPECT_EQ(copied->thisObj.Get(), copy.rootObj.Get());

    // The copy stands at (500, 200) and spans x 450 to 550, clear of the template's 150 to 250, so
    // this run touches the copy alone. The second run shows that the template still answers.
    HoverPressReleaseLeave(kOver + glm::vec2(300, 0));
    EXPECT_TRUE(events.empty());
    HoverPressReleaseLeave(kOver);
    EXPECT_EQ(events, std::vector<std::string>{"down:Template"});
}

TEST_F(ItemCallbackTest, SoundSettingsNeedTheCallbackComponent) {
    SceneObject* root = MakeImageObject("Item", nullptr, kOver);
    UIObject item(root);
    item.SetSound("a", "b");  // no callback component yet: nothing to set
    EXPECT_EQ(root->GetComponent<UIItemCallback>(), nullptr);

    // Even with two null callbacks this call creates the component, which is what gives the sound
    // settings a place to go.
    item.SetCallback(nullptr, nullptr);
    item.SetSound("hover", "press");
    // The two flags stand for enter and down. With true and false the enter clip is cleared while
    // the press clip set a line earlier stays.
    item.DisableSound(true, false);
    EXPECT_TRUE(item.itemCallback->useCustomAudioClip);
    EXPECT_EQ(item.itemCallback->enterClip, "");
    EXPECT_EQ(item.itemCallback->downClip, "press");
}

}  // namespace
