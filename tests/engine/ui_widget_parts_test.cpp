#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::Selectable;

// What a widget's own object carries, read afresh from its components.
Selectable::OwnParts FreshOwnParts(const SceneObject& object) {
    Selectable::OwnParts parts;
    for (const auto& component : object.Components()) {
        if (dynamic_cast<const ui::RectTransform*>(component.get()) != nullptr) {
            parts.hasRect = true;
        }
        if (parts.graphic == nullptr) parts.graphic = dynamic_cast<ui::Graphic*>(component.get());
        if (dynamic_cast<const Selectable*>(component.get()) != nullptr) ++parts.selectables;
    }
    return parts;
}

class WidgetPartsTest : public uitest::UIFixture {
  protected:
    void ExpectKeptEqualsFresh(const Selectable& widget, int change) {
        const Selectable::OwnParts fresh = FreshOwnParts(*widget.Owner());
        const Selectable::OwnParts& kept = widget.Own();
        EXPECT_EQ(kept.hasRect, fresh.hasRect) << "after change " << change;
        EXPECT_EQ(kept.graphic, fresh.graphic) << "after change " << change;
        EXPECT_EQ(kept.selectables, fresh.selectables) << "after change " << change;
        ui::Graphic* target = widget.ExplicitTargetGraphic();
        EXPECT_EQ(widget.TargetGraphic(), target != nullptr ? target : fresh.graphic)
            << "after change " << change;
    }
};

// Components come and go on a widget's object in random order, kinds and places; after every
// change, and after every frame that carries out a removal, the widget's kept view of its
// object is what a fresh read of the object's components gives.
TEST_F(WidgetPartsTest, KeptOwnPartsFollowEveryComponentChange) {
    std::mt19937 random(22);
    SceneObject* object = world.CreateObject("Widget", canvasObject);
    auto* widget = object->AddComponent<ui::Button>();
    std::vector<Component*> added;
    for (int change = 0; change < 300; ++change) {
        const int what = std::uniform_int_distribution<int>(0, 6)(random);
        if (what <= 3 || added.empty()) {
            Component* component = nullptr;
            switch (what) {
                case 0:
                    component = object->AddComponent<ui::Image>();
                    break;
                case 1:
                    component = object->AddComponent<ui::Text>();
                    break;
                case 2:
                    component = object->AddComponent<ui::RectTransform>();
                    break;
                default:
                    component = what == 3
                                    ? static_cast<Component*>(object->AddComponent<ui::Slider>())
                                    : object->AddComponent<ui::CanvasGroup>();
                    break;
            }
            added.push_back(component);
        } else {
            const size_t at = std::uniform_int_distribution<size_t>(0, added.size() - 1)(random);
            world.Destroy(added[at]);
            added.erase(added.begin() + static_cast<std::ptrdiff_t>(at));
            ExpectKeptEqualsFresh(*widget, change);  // asked before the removal is carried out
            world.Step(1.0f / 60.0f);
        }
        ExpectKeptEqualsFresh(*widget, change);
        ui.Refresh(screen);
        ExpectKeptEqualsFresh(*widget, change);
    }
}

// A copy of a widget keeps nothing of the original's view: it reads its own object.
TEST_F(WidgetPartsTest, CopyOfAWidgetReadsItsOwnObject) {
    ui::Image* image = MakeImage("Original", nullptr, {200, 200}, {100, 50});
    auto* widget = image->Owner()->AddComponent<ui::Button>();
    ASSERT_EQ(widget->Own().graphic, image);
    SceneObject* copy = world.Instantiate(*image->Owner(), canvasObject);
    auto* copied = copy->GetComponent<ui::Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Own().graphic, copy->GetComponent<ui::Image>());
    EXPECT_EQ(copied->TargetGraphic(), copy->GetComponent<ui::Image>());
    ExpectKeptEqualsFresh(*copied, 0);
}

// A widget that tints nothing is passed over by the refresh; one that gains a graphic is
// tinted from the next refresh on, and one whose graphic goes stops tinting it.
TEST_F(WidgetPartsTest, AWidgetTintsTheGraphicItGains) {
    ui::RectTransform* rect = MakeRect("Bar", nullptr, {200, 200}, {100, 20});
    auto* slider = rect->Owner()->AddComponent<ui::Slider>();
    ui::ColorBlock colors;
    colors.normal = Color(0.2f, 0.4f, 0.6f, 1.0f);
    slider->SetColors(colors);
    ui.Refresh(screen);
    EXPECT_FALSE(slider->Tints());
    auto* image = rect->Owner()->AddComponent<ui::Image>();
    image->SetStateTint(Color(1.0f));
    EXPECT_TRUE(slider->Tints());
    ui.Refresh(screen);
    EXPECT_EQ(image->StateTint(), colors.normal);
    world.Destroy(image);
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(slider->Tints());
    EXPECT_EQ(slider->TargetGraphic(), nullptr);
}

// Buttons in a tree of panels with canvas groups; the groups, the panels' activity and the
// buttons' own flags change at random. After every change the refresh tints each button as
// its own state, worked out afresh through its groups, says it should.
TEST_F(WidgetPartsTest, RefreshTintsEveryWidgetAsItsFreshStateSays) {
    std::mt19937 random(7);
    ui::ColorBlock colors;
    colors.normal = Color(1.0f, 0.0f, 0.0f, 1.0f);
    colors.highlighted = Color(0.0f, 1.0f, 0.0f, 1.0f);
    colors.pressed = Color(0.0f, 0.0f, 1.0f, 1.0f);
    colors.disabled = Color(0.5f, 0.5f, 0.5f, 0.5f);
    const Color untouched(0.1f, 0.2f, 0.3f, 0.4f);
    std::vector<SceneObject*> panels{canvasObject};
    std::vector<ui::CanvasGroup*> groups;
    for (int i = 0; i < 8; ++i) {
        SceneObject* parent =
            panels[std::uniform_int_distribution<size_t>(0, panels.size() - 1)(random)];
        ui::RectTransform* panel = MakeRect("Panel", parent, {400, 300}, {600, 400});
        panels.push_back(panel->Owner());
        groups.push_back(panel->Owner()->AddComponent<ui::CanvasGroup>());
        if (i % 3 == 0) groups.push_back(panel->Owner()->AddComponent<ui::CanvasGroup>());
    }
    std::vector<ui::Button*> buttons;
    for (int i = 0; i < 24; ++i) {
        SceneObject* parent =
            panels[std::uniform_int_distribution<size_t>(0, panels.size() - 1)(random)];
        ui::Image* image = MakeImage("Button", parent, {100.0f + 30.0f * i, 200}, {20, 20});
        auto* button = image->Owner()->AddComponent<ui::Button>();
        button->SetColors(colors);
        if (i % 4 == 0) groups.push_back(image->Owner()->AddComponent<ui::CanvasGroup>());
        buttons.push_back(button);
    }
    auto pick = [&random](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    for (int change = 0; change < 400; ++change) {
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0: {
                ui::CanvasGroup* group = groups[pick(groups.size())];
                group->SetInteractable(!group->Interactable());
                break;
            }
            case 1: {
                ui::CanvasGroup* group = groups[pick(groups.size())];
                group->SetIgnoreParentGroups(!group->IgnoreParentGroups());
                break;
            }
            case 2: {
                ui::CanvasGroup* group = groups[pick(groups.size())];
                group->SetEnabled(!group->Enabled());
                break;
            }
            case 3: {
                SceneObject* panel = panels[1 + pick(panels.size() - 1)];
                panel->SetActive(!panel->ActiveSelf());
                break;
            }
            default: {
                ui::Button* button = buttons[pick(buttons.size())];
                button->SetInteractable(!button->Interactable());
                break;
            }
        }
        for (ui::Button* button : buttons) button->TargetGraphic()->SetStateTint(untouched);
        ui.Refresh(screen);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const ui::Button& button = *buttons[i];
            Color expected = untouched;
            if (button.Owner()->ActiveInHierarchy()) {
                expected = button.CurrentState() == ui::SelectionState::Disabled ? colors.disabled
                                                                                 : colors.normal;
            }
            EXPECT_EQ(button.TargetGraphic()->StateTint(), expected)
                << "button " << i << " after change " << change;
        }
    }
}

struct KeyCase {
    const char* name;
    std::vector<std::string> heldBefore;  // keys that went down in an earlier frame
    std::vector<std::string> downNow;     // keys that go down in the frame read
    bool backspace, submit, cancel, paste;
};

class KeyboardRead : public ::testing::TestWithParam<KeyCase> {};

// The interface's keyboard frame: keys held from before answer nothing by themselves, a
// paste needs its key to go down under a held command key.
TEST_P(KeyboardRead, ReadsTheKeysThatWentDown) {
    const KeyCase& c = GetParam();
    Input input;
    input.BeginFrame();
    for (const std::string& key : c.heldBefore) input.Apply(InputEvent::KeyDown(key));
    input.BeginFrame();
    for (const std::string& key : c.downNow) input.Apply(InputEvent::KeyDown(key));
    const ui::KeyboardInput keys = ui::ReadInputFrame(input, 1.0f / 60.0f).keyboard;
    EXPECT_EQ(keys.backspace, c.backspace);
    EXPECT_EQ(keys.submit, c.submit);
    EXPECT_EQ(keys.cancel, c.cancel);
    EXPECT_EQ(keys.paste, c.paste);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardRead,
    ::testing::Values(
        KeyCase{"nothing", {}, {}, false, false, false, false},
        KeyCase{"heldonly", {"backspace", "left ctrl", "v"}, {}, false, false, false, false},
        KeyCase{"paste", {"left ctrl"}, {"v"}, false, false, false, true},
        KeyCase{"pastewithgui", {"right gui"}, {"V"}, false, false, false, true},
        KeyCase{"vwithoutcommand", {}, {"v"}, false, false, false, false},
        KeyCase{"keypadenter", {}, {"keypad enter", "backspace"}, true, true, false, false},
        KeyCase{"escape", {"return"}, {"escape"}, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
