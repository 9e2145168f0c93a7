/*
 * Drives sliders, toggles and input fields with made-up pointer and keyboard frames and checks
 * their state and the events they send. Each fixture builds a widget from an image and child
 * parts, and listeners on it append to vectors that the tests compare, so a missing or extra event
 * shows up as well as a wrong value. Mouse and key helpers run frames through the interface system
 * at once, so results can be read right after the call. Copies made with `Instantiate` are checked
 * for using their own parts and not the original's. The last test covers creating components by
 * type name.
 */
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_components.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::Slider;

// The slider is 200 wide and centred on x 400, so it spans 300 to 500 and half a percent of its
// range is one pixel. The fill sits in an area of its own inside the slider.
class SliderTest : public uitest::UIFixture {
  protected:
    SliderTest() {
        ui::Image* back = MakeImage("Slider", nullptr, {400, 300}, {200, 20});
        slider = back->Owner()->AddComponent<Slider>();
        ui::RectTransform* area = MakeRect("FillArea", back->Owner(), {0, 0}, {0, 0});
        // Stretched anchors with a zero size delta make the area as large as the slider, so fill
        // widths can be worked out from its 200 units.
        area->SetAnchors({0, 0}, {1, 1});
        fill = MakeImage("Fill", area->Owner(), {0, 0}, {0, 0})->Rect();
        slider->SetFillRect(fill);
        slider->ValueChanged().AddListener([this](float value) { fired.push_back(value); });
    }

    Slider* slider = nullptr;
    ui::RectTransform* fill = nullptr;
    std::vector<float> fired;
};

// `fires` is false where the clamped or rounded result equals `min`, the value each case starts
// from.
struct SetCase {
    const char* name;
    float min, max;
    bool whole;
    float set;
    float expected;
    bool fires;
};

// `SliderTest` is a plain fixture, so the parameter comes in through `WithParamInterface` instead
// of `TestWithParam`.
class SliderFromCode : public SliderTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SliderFromCode, SettingTheValueFiresTheChangeEvent) {
    const SetCase& c = GetParam();
    // The maximum goes first because a new slider runs from 0 to 1. Setting a minimum of 2 before
    // it would leave the minimum above the maximum for a moment.
    slider->SetMaxValue(c.max);
    slider->SetMinValue(c.min);
    slider->SetWholeNumbers(c.whole);
    slider->SetValueWithoutNotify(c.min);
    // Drops events that the range changes above may have sent, so that what is counted comes from
    // `SetValue`.
    fired.clear();
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected);
    if (c.fires) {
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_FLOAT_EQ(fired[0], c.expected);
    } else {
        EXPECT_TRUE(fired.empty());
    }
}

// 12 is clamped to 10 and differs from the start at 0, so it fires. -3 is clamped to 2, where the
// slider already stands, and 0.4 rounds back to 0, so neither of those sends an event.
INSTANTIATE_TEST_SUITE_P(
    Values, SliderFromCode,
    ::testing::Values(SetCase{"Inside", 0, 10, false, 5, 5, true},
                      SetCase{"AboveMax", 0, 10, false, 12, 10, true},
                      SetCase{"BelowMinAtMin", 2, 10, false, -3, 2, false},
                      SetCase{"WholeRoundsDown", 0, 10, true, 2.4f, 2, true},
                      SetCase{"WholeRoundsToSame", 0, 10, true, 0.4f, 0, false},
                      SetCase{"NegativeRange", -5, 5, false, 1.5f, 1.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliderTest, QuietSetChangesTheValueWithoutTheEvent) {
    slider->SetValueWithoutNotify(0.3f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.3f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(SliderTest, FillStretchesToTheValue) {
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.25f);
    // A quarter of the 200-unit area.
    EXPECT_NEAR(fill->Size().x, 50.0f, 0.01f);
    slider->SetDirection(ui::SliderDirection::RightToLeft);
    // Measured from the right, the same 0.25 fills from 1 - 0.25 = 0.75 to 1.
    EXPECT_FLOAT_EQ(fill->AnchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
}

TEST_F(SliderTest, PressAndDragSetTheValueUnderThePointer) {
    // The slider spans x 300..500.
    MouseDown({450, 300});
    // (450 - 300) / 200 = 0.75, and for the drag below (352 - 300) / 200 = 0.26.
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f);
    MouseMove({352, 305}, true);
    EXPECT_NEAR(slider->Value(), 0.26f, 1e-4f);
    // The pointer is now past the right end at 500. The drag still holds and the value stops at 1.
    MouseMove({700, 305}, true);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    MouseUp({700, 305});
    // One event each for the press and the two moves; releasing at the same spot adds none.
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(SliderTest, ACopyMovesItsOwnFill) {
    SceneObject* copy = world.Instantiate(*slider->Owner(), canvasObject);
    auto* copySlider = copy->GetComponent<Slider>();
    ASSERT_NE(copySlider->FillRect(), nullptr);
    EXPECT_EQ(copySlider->FillRect()->Owner()->Name(), "Fill");
    // A link to a part inside the copied tree must lead to the copied part. Otherwise moving the
    // copy would also move the original's fill, which the checks below rule out.
    EXPECT_NE(copySlider->FillRect(), fill);
    EXPECT_EQ(copySlider->ValueChanged().ListenerCount(), 0u) << "listeners belong to the original";
    copySlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(copySlider->FillRect()->AnchorMax().x, 0.5f);
    EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.0f);
    EXPECT_TRUE(fired.empty());
}

class ToggleTest : public uitest::UIFixture {
  protected:
    ui::Toggle* MakeToggle(const std::string& name, glm::vec2 at) {
        ui::Image* box = MakeImage(name, nullptr, at, {40, 40});
        auto* toggle = box->Owner()->AddComponent<ui::Toggle>();
        // The mark is centred in the 40 x 40 box, as its position counts from the box's lower-left
        // corner.
        toggle->SetCheckMark(MakeImage(name + "Mark", box->Owner(), {20, 20}, {20, 20}));
        return toggle;
    }
};

TEST_F(ToggleTest, ClickFlipsAndReports) {
    ui::Toggle* toggle = MakeToggle("Sound", {100, 100});
    std::vector<bool> seen;
    toggle->ValueChanged().AddListener([&seen](bool on) { seen.push_back(on); });
    // The mark is hidden through its show alpha, 0 when off and 1 when on.
    EXPECT_EQ(toggle->CheckMark()->ShowAlpha(), 0.0f);
    MouseClick({100, 100});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(toggle->CheckMark()->ShowAlpha(), 1.0f);
    MouseClick({100, 100});
    EXPECT_FALSE(toggle->IsOn());
    // The quiet set must leave no third entry in `seen`.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    SceneObject* holder = world.CreateObject("Tabs", canvasObject);
    auto* group = holder->AddComponent<ui::ToggleGroup>();
    ui::Toggle* first = MakeToggle("First", {100, 100});
    ui::Toggle* second = MakeToggle("Second", {200, 100});
    first->SetGroup(group);
    second->SetGroup(group);
    first->SetIsOn(true);
    // The click turns the second on, and the group turns the first off in response.
    MouseClick({200, 100});
    EXPECT_TRUE(second->IsOn());
    EXPECT_FALSE(first->IsOn());
    MouseClick({200, 100});
    EXPECT_TRUE(second->IsOn()) << "the one that is on cannot be clicked off";
    group->SetAllowSwitchOff(true);
    MouseClick({200, 100});
    EXPECT_FALSE(second->IsOn());
    // With switching off allowed, the group may end up with no toggle on.
    EXPECT_FALSE(group->AnyOn());
}

// The box spans x 250 to 550 and y 280 to 320, so a click at (400, 300) focuses it. The three
// vectors keep changes, submits and ends apart, since one key can cause more than one kind of
// event.
class InputFieldTest : public uitest::UIFixture {
  protected:
    InputFieldTest() {
        ui::Image* box = MakeImage("Code", nullptr, {400, 300}, {300, 40});
        field = box->Owner()->AddComponent<ui::InputField>();
        ui::RectTransform* label = MakeRect("Text", box->Owner(), {0, 0}, {0, 0});
        label->SetAnchors({0, 0}, {1, 1});
        shown = label->Owner()->AddComponent<ui::Text>();
        field->SetTextComponent(shown);
        placeholder = MakeImage("Hint", box->Owner(), {150, 20}, {300, 40});
        field->SetPlaceholder(placeholder);
        field->ValueChanged().AddListener(
            [this](const std::string& text) { changes.push_back(text); });
        field->Submitted().AddListener(
            [this](const std::string& text) { submits.push_back(text); });
        field->EditEnded().AddListener([this](const std::string& text) { ends.push_back(text); });
    }

    // The whole string arrives in a single frame, so it makes one change event, not one per
    // character.
    void Type(const std::string& text) {
        ui::KeyboardInput keys;
        keys.typedText = text;
        Keys(keys);
    }
    // Takes a pointer to the flag to set, so one helper serves every editing key. Each call is one
    // frame with one press.
    void Press(bool ui::KeyboardInput::*key) {
        ui::KeyboardInput keys;
        keys.*key = true;
        Keys(keys);
    }

    ui::InputField* field = nullptr;
    ui::Text* shown = nullptr;
    ui::Image* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> submits;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, PressFocusesAndStartsTextEntry) {
    EXPECT_TRUE(placeholder->Enabled());
    Type("ignored");
    EXPECT_EQ(field->GetText(), "") << "keys reach only a focused field";
    MouseClick({400, 300});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(textEntry.starts, 1);
    Type("AB12");
    EXPECT_EQ(field->GetText(), "AB12");
    EXPECT_EQ(shown->GetText(), "AB12");
    // The hint shows while the field is empty and is switched off once it has text.
    EXPECT_FALSE(placeholder->Enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"AB12"}));
}

TEST_F(InputFieldTest, CaretEditsAndCharacterLimit) {
    field->SetCharacterLimit(5);
    MouseClick({400, 300});
    Type("abcdefg");
    EXPECT_EQ(field->GetText(), "abcde");
    // The caret moves from 5 to 3, so backspace removes the "c" and leaves it at 2. Four of five
    // places are then taken, so "X" goes in there and "Y" is dropped.
    Press(&ui::KeyboardInput::left);
    Press(&ui::KeyboardInput::left);
    Press(&ui::KeyboardInput::backspace);
    EXPECT_EQ(field->GetText(), "abde");
    Type("XY");
    EXPECT_EQ(field->GetText(), "abXde") << "only one character had room";
    Press(&ui::KeyboardInput::home);
    Press(&ui::KeyboardInput::del);
    EXPECT_EQ(field->GetText(), "bXde");
    // Delete removes the character after the caret, so the caret stays at the start.
    EXPECT_EQ(field->CaretPosition(), 0u);
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacter) {
    MouseClick({400, 300});
    // The accented letter takes two bytes in UTF-8. Removing just one would leave a broken
    // character behind.
    Type("n\xC3\xA9");  // "né"
    Press(&ui::KeyboardInput::backspace);
    EXPECT_EQ(field->GetText(), "n");
}

TEST_F(InputFieldTest, PasteComesFromTheClipboard) {
    textEntry.clipboard = "CODE\n42";
    MouseClick({400, 300});
    Press(&ui::KeyboardInput::paste);
    EXPECT_EQ(field->GetText(), "CODE42") << "one line: line breaks are dropped";
}

TEST_F(InputFieldTest, ContentTypeFiltersWhatIsTyped) {
    field->SetContentType(ui::ContentType::IntegerNumber);
    MouseClick({400, 300});
    // The leading minus is kept, while the letter and the second minus are dropped.
    Type("-1a2-3");
    EXPECT_EQ(field->GetText(), "-123");
}

TEST_F(InputFieldTest, ReturnSubmitsAndEndsTheEdit) {
    MouseClick({400, 300});
    Type("hello");
    Press(&ui::KeyboardInput::submit);
    // Return sends both events with the same text, then gives up focus and selection.
    EXPECT_EQ(submits, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"hello"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(textEntry.stops, 1);
    EXPECT_EQ(ui.Selected(), nullptr);
}

TEST_F(InputFieldTest, EscapePutsBackTheTextTheEditStartedWith) {
    // Set before the click, so "old" is the text the edit starts with and the one cancel restores.
    // `EditEnded` then reports the restored text, and nothing is submitted.
    field->SetTextWithoutNotify("old");
    MouseClick({400, 300});
    Type("er");
    EXPECT_EQ(field->GetText(), "older");
    Press(&ui::KeyboardInput::cancel);
    EXPECT_EQ(field->GetText(), "old");
    EXPECT_TRUE(submits.empty());
    EXPECT_EQ(ends, (std::vector<std::string>{"old"}));
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
    MouseClick({400, 300});
    Type("x");
    MouseClick({1000, 700});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(textEntry.stops, 1);
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
}

// The original is in the middle of an edit when it is copied. The text goes along, but focus and
// caret position do not.
TEST_F(InputFieldTest, CopyOfAFocusedFieldIsNotFocused) {
    MouseClick({400, 300});
    Type("abc");
    SceneObject* copy = world.Instantiate(*field->Owner(), canvasObject);
    auto* copied = copy->GetComponent<ui::InputField>();
    EXPECT_EQ(copied->GetText(), "abc");
    EXPECT_FALSE(copied->IsFocused());
    EXPECT_EQ(copied->CaretPosition(), 0u);
    EXPECT_EQ(copied->TextComponent()->Owner()->Parent(), copy) << "it shows through its own label";
}

TEST_F(InputFieldTest, DisabledFieldDoesNotFocus) {
    field->SetInteractable(false);
    MouseClick({400, 300});
    EXPECT_FALSE(field->IsFocused());
    // A field that cannot be used must not start text entry either.
    EXPECT_EQ(textEntry.starts, 0);
}

TEST(UIComponentsTest, EveryWidgetIsMadeByItsOwnTypeName) {
    ComponentRegistry registry;
    ui::RegisterUIComponents(registry);
    const std::vector<std::string> names = registry.TypeNames();
    // The count has to be updated whenever a component is added to or taken out of
    // `RegisterUIComponents`.
    EXPECT_EQ(names.size(), 17u);
    for (const std::string& name : names) {
        std::unique_ptr<Component> component = registry.Create(name);
        ASSERT_NE(component, nullptr) << name;
        // The name used to create a component must match the one it reports, or a name taken from
        // a component could not be used to create another.
        EXPECT_EQ(component->TypeName(), name);
    }
}

}  // namespace
}  // namespace engine
