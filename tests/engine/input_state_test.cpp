/*
 * Drives Input with known events and checks what it reports for buttons, touches, axes, keys,
 * text, clipboard and screen size. Many tests queue events by frame number on an InputScript, then
 * step a ScriptedWorld, whose InputSystem brings the due events into the world's Input. Others
 * apply events to a bare Input and call BeginFrame or UpdateAxes themselves where a new frame or
 * elapsed time matters. Down, up, pointer movement, wheel and typed text belong to one frame,
 * while held state lasts until a release. The last tests load scripts from JSON, both well formed
 * and malformed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The three primary button answers of one frame, compared together. Down and up are edges that
// last one frame, held is the state after the frame's events, so down and up can both be true
// while held is false.
struct Edges {
    bool down;
    bool held;
    bool up;
    bool operator==(const Edges&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails. It has to stay in the
// namespace of Edges to be found.
std::ostream& operator<<(std::ostream& out, const Edges& e) {
    return out << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}

Edges Primary(const Input& input) {
    return {input.PrimaryDown(), input.PrimaryHeld(), input.PrimaryUp()};
}

// A world whose input is fed by one script, stepped frame by frame.
class ScriptedWorld {
  public:
    // The pointer to the script is taken before the system moves into the world, since the local
    // unique_ptr is empty afterwards. The world then keeps the system alive, so script is valid as
    // long as world is.
    ScriptedWorld() {
        auto system = std::make_unique<InputSystem>();
        script = system->AddSource(std::make_unique<InputScript>());
        world.AddSystem(std::move(system));
    }
    // The first call runs frame 1, the number scripts count from. The result is a reference, not a
    // snapshot, so read it before stepping again.
    Input& Step() {
        world.Step(kFrame);
        return world.GetInput();
    }

    World world;
    InputScript* script = nullptr;
};

struct EdgeCase {
    const char* name;
    std::vector<std::pair<uint64_t, bool>> events;  // frame, press (true) or release
    // Its length also sets how many frames are run.
    std::vector<Edges> expected;                    // per frame from frame 1
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

class PrimaryEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PrimaryEdges, FollowTheScriptFrameByFrame) {
    const EdgeCase& c = GetParam();
    ScriptedWorld scripted;
    // The whole script is queued before the first step. Events of one frame apply in the order
    // they were added, which the case with press and release in frame 1 relies on.
    for (auto [frame, press] : c.events) {
        if (press) {
            scripted.script->Press(frame, {5, 5});
        } else {
            scripted.script->Release(frame, {5, 5});
        }
    }
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(Primary(scripted.Step()), c.expected[i]) << c.name << " frame " << i + 1;
    }
}

// A press at frame 2 and release at frame 4 read as down and held, then held, then up alone, then
// nothing. When both fall in frame 1, both edges still show, so a quick click is not lost.
INSTANTIATE_TEST_SUITE_P(
    InputScript, PrimaryEdges,
    ::testing::Values(EdgeCase{"press then release",
                               {{2, true}, {4, false}},
                               {{false, false, false},
                                {true, true, false},
                                {false, true, false},
                                {false, false, true},
                                {false, false, false}}},
                      EdgeCase{"press and release in one frame",
                               {{1, true}, {1, false}},
                               {{true, false, true}, {false, false, false}}},
                      EdgeCase{"second press while held is the same press",
                               {{1, true}, {2, true}, {3, false}},
                               {{true, true, false}, {false, true, false}, {false, false, true}}},
                      EdgeCase{"release without press does nothing",
                               {{1, false}},
                               {{false, false, false}, {false, false, false}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest allows only letters, digits and underscores here, so "press then release"
        // becomes "press_then_release". Case names must stay distinct after this change. The cast
        // is needed because isalnum is undefined for negative char values.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(InputScriptTest, EventForAPastFrameIsAppliedAtTheNextFrame) {
    ScriptedWorld scripted;
    scripted.Step();
    scripted.Step();
    scripted.script->KeyDown(1, "space");  // frame 1 is already over
    EXPECT_TRUE(scripted.Step().KeyDown("space"));
    // The late event was the only one queued, so applying it leaves the script finished.
    EXPECT_TRUE(scripted.script->Finished());
}

TEST(InputScriptTest, SecondaryButtonAndPointerMovement) {
    ScriptedWorld scripted;
    scripted.script->Move(1, {10, 20})
        .Press(2, {15, 25}, PointerButton::Secondary)
        .Move(2, {18, 30});
    Input& first = scripted.Step();
    EXPECT_EQ(first.PointerPosition(), glm::vec2(10, 20));
    Input& second = scripted.Step();
    EXPECT_TRUE(second.ButtonDown(PointerButton::Secondary));
    EXPECT_FALSE(second.PrimaryHeld());
    EXPECT_EQ(second.PointerPosition(), glm::vec2(18, 30));
    // Movement is measured over the whole frame: (18, 30) - (10, 20) = (8, 10). Counting from the
    // press at (15, 25) would give (3, 5).
    EXPECT_EQ(second.PointerDelta(), glm::vec2(8, 10));
    Input& third = scripted.Step();
    // A frame without movement resets the delta, while the button stays held.
    EXPECT_EQ(third.PointerDelta(), glm::vec2(0, 0));
    EXPECT_TRUE(third.ButtonHeld(PointerButton::Secondary));
}

TEST(InputTouchTest, FirstFingerDrivesThePrimaryButtonAndPointer) {
    ScriptedWorld scripted;
    // Finger 7 lands first and finger 3 joins at frame 2. Finger 7 lifts at frame 3 while finger 3
    // is still down, which tests whether the primary role is passed on.
    scripted.script->TouchBegin(1, 7, {100, 200})
        .TouchMove(2, 7, {110, 190})
        .TouchBegin(2, 3, {400, 300})
        .TouchEnd(3, 7, {112, 188})
        .TouchEnd(4, 3, {400, 300});

    Input& f1 = scripted.Step();
    EXPECT_EQ(Primary(f1), (Edges{true, true, false}));
    EXPECT_EQ(f1.PointerPosition(), glm::vec2(100, 200));
    ASSERT_EQ(f1.TouchCount(), 1);
    EXPECT_TRUE(f1.GetTouch(0).began);
    EXPECT_EQ(f1.GetTouch(0).id, 7);

    Input& f2 = scripted.Step();
    EXPECT_EQ(Primary(f2), (Edges{false, true, false}));
    ASSERT_EQ(f2.TouchCount(), 2);
    // (110, 190) - (100, 200) = (10, -10).
    EXPECT_EQ(f2.GetTouch(0).delta, glm::vec2(10, -10));
    EXPECT_FALSE(f2.GetTouch(0).began);
    EXPECT_TRUE(f2.GetTouch(1).began);
    // The second finger is a touch only: the pointer stays with the first.
    EXPECT_EQ(f2.PointerPosition(), glm::vec2(110, 190));

    Input& f3 = scripted.Step();
    EXPECT_EQ(Primary(f3), (Edges{false, false, true}));
    // A finger that lifts stays listed for that frame, so its end and last position can be read.
    ASSERT_EQ(f3.TouchCount(), 2);
    ASSERT_NE(f3.FindTouch(7), nullptr);
    EXPECT_TRUE(f3.FindTouch(7)->ended);
    EXPECT_EQ(f3.FindTouch(7)->position, glm::vec2(112, 188));

    Input& f4 = scripted.Step();
    // Finger 7 is gone and finger 3 has moved up to index 0. Indexes shift between frames, so
    // follow a finger by its id.
    EXPECT_EQ(f4.TouchCount(), 1);
    EXPECT_EQ(f4.FindTouch(7), nullptr);
    EXPECT_TRUE(f4.GetTouch(0).ended);
    // Finger 3 did not inherit the primary button when finger 7 lifted, so its own end gives no
    // edge.
    EXPECT_EQ(Primary(f4), (Edges{false, false, false}));

    EXPECT_EQ(scripted.Step().TouchCount(), 0);
}

TEST(InputTouchTest, CancelledPrimaryTouchReleasesTheButton) {
    Input input;
    input.Apply(InputEvent::TouchBegin(0, {5, 5}));
    // Starts a second frame, which clears the down edge but keeps the touch and the held button.
    input.BeginFrame();
    // A cancel carries no position. It must still release the button, or the button would stay
    // held with no finger down.
    input.Apply(InputEvent::TouchCancel(0));
    EXPECT_TRUE(input.PrimaryUp());
    EXPECT_TRUE(input.GetTouch(0).canceled);
}

TEST(InputTouchTest, TouchWhileMouseHeldDoesNotTakeThePrimaryButton) {
    Input input;
    // The mouse owns the primary button first, so neither the start nor the end of the touch may
    // change the button or move the pointer.
    input.Apply(InputEvent::Press(PointerButton::Primary, {1, 1}));
    input.BeginFrame();
    input.Apply(InputEvent::TouchBegin(0, {50, 50}));
    input.Apply(InputEvent::TouchEnd(0, {50, 50}));
    EXPECT_TRUE(input.PrimaryHeld());
    EXPECT_FALSE(input.PrimaryUp());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(1, 1));
}

struct AxisCase {
    std::vector<std::string> held;
    float horizontal;
    float vertical;
};

TEST(InputAxisTest, RawKeyAxesFromArrowsAndLetters) {
    // Opposite keys cancel to 0, and two keys for the same side count once: "a" with "left" gives
    // -1, not -2. "D" and "W" show that case does not matter.
    const AxisCase cases[] = {
        {{}, 0, 0},
        {{"left"}, -1, 0},
        {{"D"}, 1, 0},
        {{"left", "right"}, 0, 0},
        {{"a", "left"}, -1, 0},
        {{"W"}, 0, 1},
        {{"down", "right"}, 1, -1},
        {{"s", "up"}, 0, 0},
    };
    for (const AxisCase& c : cases) {
        Input input;
        for (const std::string& key : c.held) input.Apply(InputEvent::KeyDown(key));
        std::string what = ::testing::PrintToString(c.held);
        EXPECT_EQ(input.AxisRaw("Horizontal"), c.horizontal) << what;
        EXPECT_EQ(input.AxisRaw("Vertical"), c.vertical) << what;
        // AxisHeld asks whether a key of the axis is down, not whether the value differs from 0.
        // With "left" and "right" together the raw value is 0, yet the axis is held.
        EXPECT_EQ(input.AxisHeld("Horizontal"),
                  std::any_of(c.held.begin(), c.held.end(),
                              [](const std::string& k) {
                                  std::string n = Input::NormalizeKey(k);
                                  return n == "left" || n == "right" || n == "a" || n == "d";
                              }))
            << what;
    }
}

TEST(InputAxisTest, SmoothedAxisEasesTowardKeysAndBack) {
    Input input;
    input.Apply(InputEvent::KeyDown("right"));
    input.UpdateAxes(0.1f);
    // The axis moves 3 units per second, so 0.1 s gives 0.3.
    EXPECT_NEAR(input.Axis("Horizontal"), 0.3f, 1e-5f);
    input.UpdateAxes(0.5f);
    // 0.3 + 0.5 * 3 = 1.8 is limited to 1.
    EXPECT_FLOAT_EQ(input.Axis("Horizontal"), 1.0f);
    // Turning round starts from rest, not from full right.
    input.Apply(InputEvent::KeyUp("right"));
    input.Apply(InputEvent::KeyDown("left"));
    input.UpdateAxes(0.1f);
    // The value drops to 0 on the change of side and then moves by 0.3. Easing down from 1 would
    // leave it at 0.7.
    EXPECT_NEAR(input.Axis("Horizontal"), -0.3f, 1e-5f);
    input.Apply(InputEvent::KeyUp("left"));
    input.UpdateAxes(0.05f);
    // Without a key it returns at the same rate: -0.3 + 0.05 * 3 = -0.15. The raw axis is already
    // 0.
    EXPECT_NEAR(input.Axis("Horizontal"), -0.15f, 1e-5f);
    EXPECT_EQ(input.AxisRaw("Horizontal"), 0.0f);
}

TEST(InputAxisTest, ScrollWheelReadsOneTenthPerNotchForOneFrame) {
    ScriptedWorld scripted;
    scripted.script->Wheel(1, 1.0f).Wheel(1, 2.0f).Wheel(3, -1.0f);
    // Notches of one frame add up before scaling: (1 + 2) * 0.1 = 0.3.
    EXPECT_NEAR(scripted.Step().Axis("Mouse ScrollWheel"), 0.3f, 1e-6f);
    EXPECT_EQ(scripted.Step().Axis("Mouse ScrollWheel"), 0.0f);
    EXPECT_NEAR(scripted.Step().AxisRaw("Mouse ScrollWheel"), -0.1f, 1e-6f);
}

TEST(InputAxisTest, UnknownAxisReadsZeroAndCustomAxisWorks) {
    Input input;
    // An unknown name is no error and reads as 0.
    EXPECT_EQ(input.AxisRaw("Jump"), 0.0f);
    // The first list pulls the axis toward -1 and the second toward +1, so "e" reads as 1.
    input.SetAxisKeys("Turn", {"q"}, {"e"});
    input.Apply(InputEvent::KeyDown("E"));
    EXPECT_EQ(input.AxisRaw("Turn"), 1.0f);
}

TEST(InputKeyTest, KeyEdgesIgnoreRepeatsAndAnyCase) {
    ScriptedWorld scripted;
    // The three spellings name one key. The second KeyDown acts as a repeat: the key stays held
    // without a new down edge.
    scripted.script->KeyDown(1, "Escape").KeyDown(2, "escape").KeyUp(3, "ESCAPE");
    Input& f1 = scripted.Step();
    EXPECT_TRUE(f1.KeyDown("escape"));
    EXPECT_TRUE(f1.KeyHeld("Escape"));
    EXPECT_TRUE(f1.AnyKeyDown());
    Input& f2 = scripted.Step();
    EXPECT_FALSE(f2.KeyDown("escape"));
    EXPECT_TRUE(f2.KeyHeld("escape"));
    Input& f3 = scripted.Step();
    EXPECT_TRUE(f3.KeyUp("escape"));
    EXPECT_FALSE(f3.KeyHeld("escape"));
    EXPECT_FALSE(scripted.Step().KeyUp("escape"));
}

TEST(InputTextTest, TypedTextCollectsWithinAFrameOnly) {
    ScriptedWorld scripted;
    // Texts of the same frame join in the order they were added, and the next frame starts empty.
    scripted.script->Text(1, "ab").Text(1, "\xc3\xa9").Text(3, "x");
    EXPECT_EQ(scripted.Step().TypedText(), "ab\xc3\xa9");
    EXPECT_EQ(scripted.Step().TypedText(), "");
    EXPECT_EQ(scripted.Step().TypedText(), "x");
}

TEST(InputTextTest, ClipboardInMemoryOrThroughPlatformHooks) {
    Input input;
    // Before hooks are installed, Input keeps the clipboard text itself.
    input.SetClipboardText("code-123");
    EXPECT_EQ(input.ClipboardText(), "code-123");

    std::string system = "from system";
    std::vector<bool> textStates;
    InputPlatformHooks hooks;
    // The hooks capture locals by reference, so input must not call them once this test has ended.
    hooks.getClipboard = [&] { return system; };
    hooks.setClipboard = [&](const std::string& text) { system = text; };
    hooks.setTextInputActive = [&](bool active) { textStates.push_back(active); };
    input.SetPlatformHooks(hooks);
    // With hooks installed the platform's text wins, and "code-123" is no longer returned.
    EXPECT_EQ(input.ClipboardText(), "from system");
    input.SetClipboardText("copied");
    EXPECT_EQ(system, "copied");
    input.StartTextInput();
    EXPECT_TRUE(input.TextInputActive());
    input.StopTextInput();
    // Starting and stopping reach the platform once each, in that order.
    EXPECT_EQ(textStates, (std::vector<bool>{true, false}));
}

TEST(InputInterfaceTest, PointerOverInterfaceAsksTheInstalledQuery) {
    Input input;
    // Without a query the answer is false for any pointer.
    EXPECT_FALSE(input.IsPointerOverInterface(-1));
    std::vector<int> asked;
    input.SetPointerOverInterfaceQuery([&](int id) {
        asked.push_back(id);
        return id == 2;
    });
    EXPECT_FALSE(input.IsPointerOverInterface());
    EXPECT_TRUE(input.IsPointerOverInterface(2));
    // A call without an argument asks about -1. The call made before the query was installed left
    // no entry.
    EXPECT_EQ(asked, (std::vector<int>{-1, 2}));
}

TEST(InputScreenTest, ScreenSizeFromScript) {
    ScriptedWorld scripted;
    // The size already has a value before the first step and before any screen size event.
    EXPECT_EQ(scripted.world.GetInput().ScreenSize(), glm::vec2(1366, 768));
    scripted.script->ScreenSize(1, {800, 600});
    EXPECT_EQ(scripted.Step().ScreenSize(), glm::vec2(800, 600));
}

TEST(InputScriptJsonTest, ReadsEveryEventKind) {
    InputScript script = InputScript::FromJsonText(R"([
        {"frame": 1, "type": "press", "x": 10, "y": 20},
        {"frame": 1, "type": "key_down", "key": "Left"},
        {"frame": 2, "type": "release", "x": 12, "y": 22, "button": "primary"},
        {"frame": 2, "type": "press", "x": 1, "y": 2, "button": "secondary"},
        {"frame": 3, "type": "touch_begin", "id": 4, "x": 5, "y": 6},
        {"frame": 3, "type": "wheel", "notches": 2},
        {"frame": 3, "type": "text", "text": "hi"},
        {"frame": 4, "type": "screen_size", "width": 640, "height": 480}
    ])");
    EXPECT_EQ(script.PendingCount(), 8u);
    EXPECT_EQ(script.LastFrame(), 4u);
    Input input;
    // Feed is called directly, without a world, so the test must call BeginFrame itself to clear
    // the edges of the frame before.
    script.Feed(1, input);
    // The first press names no button and counts as primary.
    EXPECT_TRUE(input.PrimaryDown());
    EXPECT_EQ(input.AxisRaw("Horizontal"), -1.0f);
    input.BeginFrame();
    script.Feed(2, input);
    EXPECT_TRUE(input.PrimaryUp());
    // The secondary press follows the release at (12, 22) in the same frame, so its position is
    // the one that remains.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(1, 2));
    EXPECT_TRUE(input.ButtonDown(PointerButton::Secondary));
    input.BeginFrame();
    script.Feed(3, input);
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_NEAR(input.Axis("Mouse ScrollWheel"), 0.2f, 1e-6f);
    EXPECT_EQ(input.TypedText(), "hi");
    script.Feed(4, input);
    EXPECT_EQ(input.ScreenSize(), glm::vec2(640, 480));
}

TEST(InputScriptJsonTest, MalformedEntryNamesItsIndex) {
    // Each text has one fault: no y, an unknown type, no frame, an unknown button name. The faulty
    // entry comes first, so the message must say "event 0".
    const char* bad[] = {
        R"([{"frame": 1, "type": "press", "x": 1}])",
        R"([{"frame": 1, "type": "fly"}])",
        R"([{"type": "wheel", "notches": 1}])",
        R"([{"frame": 1, "type": "press", "x": 1, "y": 1, "button": "left"}])",
    };
    for (const char* text : bad) {
        try {
            InputScript::FromJsonText(text);
            // Reached only if nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining texts are still tried.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("event 0"), std::string::npos) << error.what();
        }
    }
    // An object in place of the list and text that breaks off both throw the same type as a bad
    // entry, so a caller can catch one type for all of them.
    EXPECT_THROW(InputScript::FromJsonText("{\"frame\": 1}"), std::runtime_error);
    EXPECT_THROW(InputScript::FromJsonText("[1,"), std::runtime_error);
}

}  // namespace
}  // namespace engine
