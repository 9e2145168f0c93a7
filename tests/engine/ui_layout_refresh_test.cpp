/*
 * Applies the same edits to two identical widget trees and compares flat lists of rectangle
 * placements after every refresh. The fixture constructor builds a column with four children and
 * settles it, and Refresh then picks the path by the reference flag. The comparison means
 * something only while both trees get the same calls in the same order, so an edit reaches
 * everything through the fixture it is handed. The nested test puts a row inside the column and
 * edits the row's leaf step by step.
 */
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace engine {
namespace {

using ui::RectTransform;

// Where one element stands: everything a layout writes.
struct Placement {
    // The name ties an entry to its object, so a reordered or reparented child shows up as a
    // different sequence of names.
    std::string name;
    glm::vec3 local;
    glm::vec2 size, anchorMin, anchorMax;
    // Compares floats exactly, without a tolerance: both paths have to arrive at the same values,
    // not merely close ones.
    bool operator==(const Placement&) const = default;
};

// The interface's refresh keeps a layout that found everything in place until something it
// reads changes. Each case changes one such thing on a settled layout, in two twin scenes: one
// refreshed by the interface, one laid out in full at every refresh. They must agree frame by
// frame.
class LayoutRefreshTest : public uitest::UIFixture {
  public:
    using UIFixture::canvasObject;
    using UIFixture::MakeRect;
    using UIFixture::screen;
    using UIFixture::ui;
    using UIFixture::world;

    // The column controls both child sizes, stretches the width and fits its own height to the
    // content. Title and Body get their height from text, Icon from a LayoutElement, and Hidden
    // starts inactive so that a case can switch it on.
    LayoutRefreshTest() {
        group = MakeRect("Group", nullptr, {500, 400}, {400, 300});
        layout = group->Owner()->AddComponent<ui::VerticalLayoutGroup>();
        groups.push_back(layout);
        layout->SetSpacing(6);
        layout->SetControlChildSize(true, true);
        layout->SetChildForceExpand(true, false);
        layout->SetFitToChildren(false, true);
        for (const char* name : {"Title", "Body", "Icon", "Hidden"}) {
            children.push_back(MakeRect(name, group->Owner(), {0, 0}, {10, 10}));
        }
        title = children[0]->Owner()->AddComponent<ui::Text>();
        title->SetFontSize(20);
        title->SetText("Wave 3");
        body = children[1]->Owner()->AddComponent<ui::Text>();
        body->SetFontSize(14);
        body->SetText(std::string(40, 'a') + " " + std::string(40, 'b'));
        icon = children[2]->Owner()->AddComponent<ui::LayoutElement>();
        icon->preferredHeight = 48;
        children[3]->Owner()->SetActive(false);
        // The reference flag is still false here, even for a ReferenceTwin, whose own constructor
        // body runs later. Both scenes therefore start from a layout made by ui.Refresh.
        Settle();
    }

    // One refresh: the interface's, or for the reference twin a full layout of every group in
    // walk order.
    void Refresh() {
        if (!reference) {
            ui.Refresh(screen);
            return;
        }
        // The direct path must pass on the screen size itself, and before the groups: one anchored
        // to the canvas takes its size from there.
        canvas->ApplyScreenSize(screen);
        for (ui::LayoutGroup* each : groups) each->Rebuild(&ui.Measurer());
    }

    // Runs more than one frame so that the interface also sees frames after the first layout, when
    // everything may already be in place.
    void Settle() {
        for (int frame = 0; frame < 3; ++frame) Refresh();
    }

    // Walks the tree depth first from the group, parents before children. Inactive objects are
    // listed too, while a child moved out of the group drops off the list.
    std::vector<Placement> Placements() const {
        std::vector<Placement> all;
        // The lambda receives itself as an argument, because an auto variable cannot be named
        // inside its own initializer.
        auto add = [&all](const auto& self, const SceneObject& object) -> void {
            if (const RectTransform* rect = RectTransform::Of(&object)) {
                all.push_back({object.Name(), object.LocalPosition(), rect->Size(),
                               rect->AnchorMin(), rect->AnchorMax()});
            }
            for (size_t i = 0; i < object.ChildCount(); ++i) self(self, *object.Child(i));
        };
        add(add, *group->Owner());
        return all;
    }

    bool reference = false;
    RectTransform* group = nullptr;
    ui::LayoutGroup* layout = nullptr;
    // Only the reference path reads this list. A test that adds a group must append it here, or
    // the twin never lays it out.
    std::vector<ui::LayoutGroup*> groups;  // in walk order
    // Borrowed pointers in creation order: Title, Body, Icon, Hidden. The order stays when
    // siblings are reordered, and an entry must not be used once its object is destroyed.
    std::vector<RectTransform*> children;
    ui::Text* title = nullptr;
    ui::Text* body = nullptr;
    ui::LayoutElement* icon = nullptr;
};

// An edit written against the fixture, so one function serves both scenes. Names must still differ
// after everything but letters and digits is dropped, since they become test names.
struct Change {
    const char* name;
    std::function<void(LayoutRefreshTest&)> apply;
};

// Each case may settle a first step (a refresh) before the change under test.
const Change kChanges[] = {
    {"text",
     [](LayoutRefreshTest& t) {
         t.title->SetText("Wave 3 of 20: the boss and its escorts are coming down the left road");
     }},
    {"wrapped text", [](LayoutRefreshTest& t) { t.body->SetText(std::string(120, 'c')); }},
    {"font size", [](LayoutRefreshTest& t) { t.title->SetFontSize(40); }},
    {"wrap off", [](LayoutRefreshTest& t) { t.body->SetWrap(false); }},
    {"rich text off",
     [](LayoutRefreshTest& t) {
         // The tags go in and settle first, so the step under test is just the switch that turns
         // them into ordinary text.
         t.title->SetText("<color=#ff0000ff>Wave</color> <color=#00ff00ff>3</color>");
         t.Refresh();
         t.title->SetRichText(false);
     }},
    {"text switched off", [](LayoutRefreshTest& t) { t.body->SetEnabled(false); }},
    {"child activated", [](LayoutRefreshTest& t) { t.children[3]->Owner()->SetActive(true); }},
    {"child deactivated", [](LayoutRefreshTest& t) { t.children[1]->Owner()->SetActive(false); }},
    {"child added",
     [](LayoutRefreshTest& t) {
         t.MakeRect("Extra", t.group->Owner(), {0, 0}, {10, 10})
             ->Owner()
             ->AddComponent<ui::LayoutElement>()
             ->preferredHeight = 20;
     }},
    {"child destroyed", [](LayoutRefreshTest& t) { t.world.Destroy(t.children[0]->Owner()); }},
    {"sibling order", [](LayoutRefreshTest& t) { t.children[2]->Owner()->SetAsFirstSibling(); }},
    {"child moved away",
     [](LayoutRefreshTest& t) {
         // The layout puts the child back, so the final placement equals the first one. The case
         // still counts because it differs from what the edit left.
         t.children[1]->Owner()->SetLocalPosition({3, 4, 0});
     }},
    {"child reparented",
     [](LayoutRefreshTest& t) { t.children[0]->Owner()->SetParent(t.canvasObject); }},
    {"child pivot",
     [](LayoutRefreshTest& t) {
         t.children[2]->SetPivot({0.0f, 1.0f});
     }},
    {"child anchors",
     [](LayoutRefreshTest& t) {
         t.children[2]->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
     }},
    {"child resized",
     [](LayoutRefreshTest& t) {
         // Both axes are controlled, so the next layout replaces 33 x 44 with the column's width
         // and the preferred height of 48.
         t.children[2]->SetSizeDelta({33, 44});
     }},
    {"preferred height", [](LayoutRefreshTest& t) { t.icon->preferredHeight = 64; }},
    {"ignore layout", [](LayoutRefreshTest& t) { t.icon->ignoreLayout = true; }},
    {"element switched off", [](LayoutRefreshTest& t) { t.icon->SetEnabled(false); }},
    {"element added",
     [](LayoutRefreshTest& t) {
         t.children[0]->Owner()->AddComponent<ui::LayoutElement>()->preferredHeight = 90;
     }},
    {"flexible height",
     [](LayoutRefreshTest& t) {
         // A fitted column has no spare height to hand out. A fixed height of 500 creates some,
         // which flexibleHeight can then claim for the icon.
         t.layout->SetFitToChildren(false, false);
         t.group->SetSizeDelta({400, 500});
         t.Refresh();
         t.icon->flexibleHeight = 1;
     }},
    {"flexible width",
     [](LayoutRefreshTest& t) {
         // Forced expansion already stretches the children, so it must be off before flexibleWidth
         // can make a difference.
         t.layout->SetChildForceExpand(false, false);
         t.Refresh();
         t.icon->flexibleWidth = 1;
     }},
    {"group width",
     [](LayoutRefreshTest& t) {
         // Only the width matters here, going from 400 to 250; the fit overwrites the height of
         // 300.
         t.group->SetSizeDelta({250, 300});
     }},
    {"group pivot",
     [](LayoutRefreshTest& t) {
         t.group->SetPivot({0.0f, 0.0f});
     }},
    {"group stretched",
     [](LayoutRefreshTest& t) {
         t.group->SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f});
     }},
    {"screen size",
     [](LayoutRefreshTest& t) {
         // The group is anchored to the canvas first, so that its size depends on the screen. The
         // new size is merely stored, and the next Refresh passes it on.
         t.group->SetAnchors({0.0f, 0.0f}, {0.5f, 1.0f});
         t.Refresh();
         t.screen = {800, 600};
     }},
    {"parent resized",
     [](LayoutRefreshTest& t) {
         ui::RectTransform* holder = t.MakeRect("Holder", nullptr, {600, 400}, {500, 400});
         t.group->Owner()->SetParent(holder->Owner(), false);
         t.group->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
         t.group->SetSizeDelta({0.0f, 0.0f});
         t.Refresh();
         // Nothing on the group itself changes in this step. With anchors from 0 to 1 and no size
         // delta, its width follows Holder from 500 to 300.
         holder->SetSizeDelta({300, 400});
     }},
    {"padding through its reference",
     [](LayoutRefreshTest& t) { t.layout->GetPadding().top = 30; }},
    {"spacing", [](LayoutRefreshTest& t) { t.layout->SetSpacing(1); }},
    {"alignment",
     [](LayoutRefreshTest& t) {
         // Children stretched over the full width leave no room to align in, so the expansion goes
         // off first.
         t.layout->SetChildForceExpand(false, false);
         t.Refresh();
         t.layout->SetAlignment(ui::ChildAlignment::UpperRight);
     }},
    {"force expand", [](LayoutRefreshTest& t) { t.layout->SetChildForceExpand(false, false); }},
    {"size control",
     [](LayoutRefreshTest& t) {
         // With height control off, the icon keeps the height of 5 set by hand. Switching control
         // back on has to restore 48.
         t.layout->SetControlChildSize(true, false);
         t.Refresh();
         t.children[2]->SetSizeDelta({400, 5});
         t.Refresh();
         t.layout->SetControlChildSize(true, true);
     }},
    {"fit off",
     [](LayoutRefreshTest& t) {
         t.layout->SetFitToChildren(false, false);
         t.Refresh();
         t.group->SetSizeDelta({400, 500});
     }},
    {"layout switched off and on",
     [](LayoutRefreshTest& t) {
         t.layout->SetEnabled(false);
         t.Refresh();
         // Resized while the layout is off, after a refresh has seen it off; once it is back on,
         // the 5 x 5 must be replaced.
         t.children[1]->SetSizeDelta({5, 5});
         t.layout->SetEnabled(true);
     }},
};

// A scene to lay out in full at every refresh, beside the fixture's own.
struct ReferenceTwin : LayoutRefreshTest {
    // The twin is a plain local object, so GoogleTest never calls SetUp on it and the scene has to
    // come from the constructors. The empty TestBody is needed because the base declares it pure
    // virtual.
    ReferenceTwin() { reference = true; }
    void TestBody() override {}
};

// Uses WithParamInterface because the fixture already derives from the GoogleTest base class.
class LayoutChangeTest : public LayoutRefreshTest, public ::testing::WithParamInterface<Change> {};

TEST_P(LayoutChangeTest, IsLaidOutInTheFrameItHappens) {
    ReferenceTwin twin;
    EXPECT_EQ(Placements(), twin.Placements());
    const std::vector<Placement> before = twin.Placements();
    GetParam().apply(*this);
    GetParam().apply(twin);
    // Taken after the edit but before any refresh, to tell the edit's own effect from the
    // layout's.
    const std::vector<Placement> changed = twin.Placements();
    // The first frame shows that the change is picked up at once, the later ones that the result
    // holds afterwards.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Refresh();
        twin.Refresh();
        EXPECT_EQ(Placements(), twin.Placements());
    }
    const std::vector<Placement> laidOut = twin.Placements();
    // Either difference is enough. A preferred height of 64 ends away from the start, while a
    // moved child ends where it began but not where the edit put it.
    EXPECT_TRUE(laidOut != before || laidOut != changed) << "the change must matter to the layout";
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 // Test names allow no spaces, so "wrapped text" becomes
                                 // "wrappedtext". The cast matters because isalnum is undefined
                                 // for negative char values.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// A row inside the column, so the column reads the row's content.
void AddNestedRow(LayoutRefreshTest& t) {
    RectTransform* inner = t.MakeRect("Inner", t.group->Owner(), {0, 0}, {10, 10});
    auto* row = inner->Owner()->AddComponent<ui::HorizontalLayoutGroup>();
    row->SetControlChildSize(true, true);
    // Appended after the outer column, which keeps parents ahead of their children when the twin
    // rebuilds.
    t.groups.push_back(row);
    RectTransform* leaf = t.MakeRect("Leaf", inner->Owner(), {0, 0}, {10, 10});
    auto* element = leaf->Owner()->AddComponent<ui::LayoutElement>();
    element->preferredWidth = 30;
    element->preferredHeight = 30;
    t.Settle();
}

TEST_F(LayoutRefreshTest, ANestedGroupFollowsItsOwnChildren) {
    ReferenceTwin twin;
    AddNestedRow(*this);
    AddNestedRow(twin);
    EXPECT_EQ(Placements(), twin.Placements());
    // Each change deep in the row, then a frame, in both scenes; the row's new size must reach
    // the column in that frame.
    const std::vector<std::function<void(SceneObject&)>> changes = {
        [](SceneObject& row) {
            row.FindChild("Leaf")->GetComponent<ui::LayoutElement>()->preferredHeight = 80;
        },
        [](SceneObject& row) {
            auto* label = row.FindChild("Leaf")->AddComponent<ui::Text>();
            label->SetText("a label wide enough to widen the row");
            // Switched off so that the leaf's size comes from its new text instead of the fixed 30
            // x 80.
            row.FindChild("Leaf")->GetComponent<ui::LayoutElement>()->SetEnabled(false);
        },
        [](SceneObject& row) {
            row.FindChild("Leaf")->GetComponent<ui::Text>()->SetText("shorter");
        },
        [](SceneObject& row) { row.FindChild("Leaf")->SetActive(false); },
    };
    // The steps build on each other: the third needs the text that the second one added. Each gets
    // a single refresh, so a row size arriving a frame late fails.
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<Placement> before = twin.Placements();
        changes[i](*group->Owner()->FindChild("Inner"));
        changes[i](*twin.group->Owner()->FindChild("Inner"));
        Refresh();
        twin.Refresh();
        EXPECT_EQ(Placements(), twin.Placements());
        // Guards against a step that moves nothing, for which the comparison above would pass
        // trivially.
        EXPECT_NE(before, twin.Placements());
    }
}

}  // namespace
}  // namespace engine
