/*
 * Checks the perk panel: the items it generates or finds placed, the details of the selected perk,
 * prices, purchases, and opening and closing. A test writes a small perk table, starts the
 * managers that read it, builds the panel by hand and runs a few frames, after which it clicks as
 * a player would and reads labels, icons and switches. The order matters, because the panel takes
 * its perks from the manager when it starts. Placed trees get a fixture of their own, and the last
 * test builds the panel from a scene document.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_components.h"
#include "battle/core/ability_manager.h"
#include "battle/core/perk.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_perk_screen.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "unit_test_util.h"

namespace {

using engine::SceneObject;
namespace eui = engine::ui;

// A perk tree shown on its own, outside a battle.
class MenuPerkScreen : public UIPerkScreen {
    ENGINE_COMPONENT(MenuPerkScreen)
  protected:
    // Answers for itself without asking the scene's controller, so the panel takes the path used
    // outside a battle even though the fixture's controller exists.
    bool IsGameScene() const override { return false; }
};

// Keeps the warnings and drops other levels. The log holds a pointer to the sink, so a test has to
// remove it before it goes out of scope.
struct WarningLog : engine::LogSink {
    std::vector<std::string> warnings;
    void Write(engine::LogLevel level, std::string_view text) override {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    }
};

// One perk of the test's perk table, as the table's JSON writes it.
std::string PerkEntry(int id, const std::string& name, const std::string& extra = "") {
    // Description and icon are derived from the name: a perk called A gets "A does things" and
    // "icon_A", which the tests expect to read back from the panel.
    std::string entry = R"({"prefabID": )" + std::to_string(id) + R"(, "name": ")" + name +
                        R"(", "desp": ")" + name + R"( does things", "icon": "icon_)" + name +
                        R"(")";
    // The extra text is raw JSON members without a leading comma, such as a cost or a list of
    // prerequisites, and goes in just before the closing brace.
    if (!extra.empty()) entry += ", " + extra;
    return entry + "}";
}

std::string Table(const std::vector<std::string>& entries) {
    std::string list;
    // The comma goes in front of an entry once the list has text, so there is none at the start or
    // the end and an empty list stays valid JSON.
    for (const std::string& entry : entries) list += (list.empty() ? "" : ",") + entry;
    return R"({"rscIcon": "perk_point", "perkList": [)" + list + "]}";
}

// A battle with a perk manager and the perk panel built as a scene would hold it: a canvas, the
// panel with its labels, price item, purchase and close buttons, and a template item (icon
// "Image", lock mark "ImageAlt") under an item parent.
class PerkPanelTest : public battle_testing::UnitTest {
  protected:
    struct ManagerSetup {
        // Perk points in hand when the battle starts.
        int points;
        // Prices are charged to the battle's resources when set, and to the perk points otherwise.
        bool useRscManagerForCost;
        // Prefab ids, not list positions, of perks owned from the start without payment.
        std::vector<int> preBought;
    };
    static ManagerSetup Points(int points, std::vector<int> preBought = {}) {
        return {points, false, std::move(preBought)};
    }
    // With no perk points at all, a purchase that succeeds must have been paid from the resources.
    static ManagerSetup PricedInResources() { return {0, true, {}}; }

    void SetUp() override {
        UnitTest::SetUp();
        canvas = World().CreateObject("Canvas");
        canvas->AddComponent<eui::Canvas>();
        // The battle's input controller, which says whether the scene is a battle.
        controller = Add<UIControl>("Controller");
    }

    // The managers must exist before the panel starts. A test that needs its own resource table
    // writes it before calling this, since RscManager is created here.
    void StartManagers(const std::vector<std::string>& perks, const ManagerSetup& setup) {
        WriteContent("DB/PerkDB", Table(perks));
        // The perk table is kept in static data that outlives a test. Dropping it after the new
        // content is written makes the next access read this test's perks.
        Perk_DB::ResetStatic();
        Add<RscManager>("Rsc");
        Add<AbilityManager>("Abilities");
        // The callback sets the fields that PerkManager works from at its start: the points, the
        // kind of price and the perks already owned.
        manager = AddConfigured<PerkManager>("Perks", [&](PerkManager& m) {
            m.rsc = setup.points;
            m.useRscManagerForCost = setup.useRscManagerForCost;
            m.purchasedPrefabIDList = setup.preBought;
        });
    }

    SceneObject* Rect(const std::string& name, SceneObject* parent) {
        SceneObject* object = World().CreateObject(name, parent);
        object->AddComponent<eui::RectTransform>();
        return object;
    }
    eui::Text* Label(const std::string& name, SceneObject* parent) {
        return Rect(name, parent)->AddComponent<eui::Text>();
    }
    eui::Image* Picture(const std::string& name, SceneObject* parent) {
        return Rect(name, parent)->AddComponent<eui::Image>();
    }
    // The child called "Text" carries the label, as the buttons of a scene do.
    SceneObject* MakeButton(const std::string& name, SceneObject* parent) {
        SceneObject* object = Rect(name, parent);
        object->AddComponent<eui::Image>();
        object->AddComponent<eui::Button>();
        Label("Text", object);
        return object;
    }
    // The panel finds the two pictures by the names of these children: "Image" becomes the item's
    // icon and "ImageAlt" the lock shown over it.
    SceneObject* MakeItem(const std::string& name, SceneObject* parent) {
        SceneObject* object = Rect(name, parent);
        object->AddComponent<eui::Button>();
        Picture("Image", object);
        Picture("ImageAlt", object);
        return object;
    }

    // `extra` may place items; when it places none the panel gets one template item.
    template <class Panel = UIPerkScreen>
    Panel* MakePanel(const std::function<void(UIPerkScreen&)>& extra = {}) {
        // The elements are made first and then handed to the panel through its fields. The
        // pointers stay in the fixture, so tests can check a label without going through the
        // panel.
        panelObj = Rect("PerkPanel", canvas);
        itemParent = Rect("Items", panelObj);
        marker = Rect("Highlight", panelObj);
        count = Label("Count", panelObj);
        name = Label("Name", panelObj);
        desp = Label("Desp", panelObj);
        reason = Label("Unavailable", panelObj);
        costItem = Rect("Cost", panelObj);
        Picture("Image", costItem);
        Label("Text", costItem);
        purchase = MakeButton("Purchase", panelObj);
        close = MakeButton("Close", panelObj);

        // The panel object is switched off while the component is added, so the component does not
        // wake before its references are filled. It is switched on again once the fields and items
        // are complete.
        panelObj->SetActive(false);
        Panel* made = panelObj->AddComponent<Panel>();
        made->selectHighlightT = eui::RectTransform::Of(marker);
        made->lbPerkCount = count;
        made->lbPerkName = name;
        made->lbPerkDesp = desp;
        made->lbPerkUnavailable = reason;
        // One entry serves perk points. With resource prices the panel copies it until there is
        // one entry for each kind of resource.
        made->costItemList = {UIObject()};
        made->costItemList[0].rootObj = costItem;
        made->buttonPurchase.rootObj = purchase;
        made->buttonClose.rootObj = close;
        // Runs before the panel wakes, so a caller can still change the layout mode, place items
        // or add a layout group.
        if (extra) extra(*made);
        if (made->itemList.empty()) {
            made->itemList.emplace_back();
            made->itemList[0].rootObj = MakeItem("Item", itemParent);
        }
        panelObj->SetActive(true);
        // Stored as the base type, so the helpers below also work for MenuPerkScreen.
        panel = made;
        return made;
    }

    void Start(const std::vector<std::string>& perks) { Start(perks, Points(0)); }
    void Start(const std::vector<std::string>& perks, const ManagerSetup& setup) {
        StartManagers(perks, setup);
        MakePanel();
        // The panel starts in the first of these frames and refreshes its list a frame later; the
        // third leaves room for the layout to settle.
        World().RunFrames(3, kFrame);
    }

    // Clicks as the pointer would: only an active, interactable button answers.
    static void Click(SceneObject* object) {
        // A fatal assertion leaves just this helper. The test is marked as failed but carries on
        // after the call.
        ASSERT_NE(object, nullptr);
        if (object->ActiveInHierarchy()) object->GetComponent<eui::Button>()->Click();
    }
    // The index counts the panel's items, which in a placed tree need not follow the order of the
    // perks.
    void ClickItem(int idx) { Click(panel->itemList[static_cast<size_t>(idx)].rootObj.Get()); }
    bool LockShown(int idx) const {
        // Asks for the whole hierarchy, so a lock reads as hidden while the panel is closed. Open
        // the panel before relying on the answer.
        return panel->itemList[static_cast<size_t>(idx)].image2->Owner()->ActiveInHierarchy();
    }
    // Reads the button's own switch, which makes sense even while the panel is hidden.
    bool PurchaseShown() const { return purchase->ActiveSelf(); }
    std::string Price(size_t entry = 0) const {
        return panel->costItemList[entry].label->GetText();
    }
    void RealSeconds(float seconds, float frame = 0.05f) {
        // Steps the world frame by frame, with the panel's fades following real time. The small
        // allowance absorbs rounding in the sum: 0.15 seconds at 0.05 a frame should be three
        // steps, and a total that falls just short of 0.15 would otherwise add a fourth.
        for (float t = 0.0f; t + 1e-4f < seconds; t += frame) World().Step(frame);
    }

    // The world owns the objects behind these pointers; the fixture merely remembers them.
    SceneObject* canvas = nullptr;
    SceneObject* panelObj = nullptr;
    SceneObject* itemParent = nullptr;
    SceneObject* marker = nullptr;
    SceneObject* costItem = nullptr;
    SceneObject* purchase = nullptr;
    SceneObject* close = nullptr;
    eui::Text* count = nullptr;
    eui::Text* name = nullptr;
    eui::Text* desp = nullptr;
    eui::Text* reason = nullptr;
    PerkManager* manager = nullptr;
    UIPerkScreen* panel = nullptr;
    UIControl* controller = nullptr;
};

// ---- generated items ---------------------------------------------------------------------------

TEST_F(PerkPanelTest, CopiesTheTemplateOncePerPerkInListOrder) {
    // The prefab ids are out of order on purpose. Items must follow the table, so perk 40 comes
    // first and not perk 10.
    Start({PerkEntry(40, "A"), PerkEntry(10, "B"), PerkEntry(30, "C"), PerkEntry(20, "D"),
           PerkEntry(50, "E")});
    ASSERT_EQ(panel->itemList.size(), 5u);
    // The template itself serves as the first item and keeps its name; the copies add their index
    // to it.
    const std::vector<std::string> names = {"Item", "Item1", "Item2", "Item3", "Item4"};
    const std::vector<std::string> icons = {"icon_A", "icon_B", "icon_C", "icon_D", "icon_E"};
    for (size_t i = 0; i < names.size(); ++i) {
        const UIPerkItem& item = panel->itemList[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(item.rootObj->Name(), names[i]);
        EXPECT_EQ(item.rootObj->Parent(), itemParent);
        // Nothing lays the items out here, so the copies stay where the template is.
        EXPECT_EQ(item.rootObj->LocalPosition(), panel->itemList[0].rootObj->LocalPosition());
        EXPECT_EQ(item.linkedPerkIdx, static_cast<int>(i));
        EXPECT_EQ(item.image->Sprite(), icons[i]);
        EXPECT_NE(item.image2, nullptr);
        if (i > 0) {
            EXPECT_NE(item.rootObj.Get(), panel->itemList[0].rootObj.Get());
        }
    }
}

TEST_F(PerkPanelTest, EachItemSelectsItsOwnPerk) {
    Start({PerkEntry(1, "A", R"("cost": 1)"), PerkEntry(2, "B", R"("cost": 2)"),
           PerkEntry(3, "C", R"("cost": 3)")});
    UIPerkScreen::Show();
    // Clicking out of order, and not starting with the perk already selected, shows that each
    // button carries its own index. Item 2 must give the name C and the price 3.
    for (int idx : {2, 0, 1}) {
        ClickItem(idx);
        const std::string perkName = std::string(1, static_cast<char>('A' + idx));
        EXPECT_EQ(panel->selectedIdx, idx);
        EXPECT_EQ(name->GetText(), perkName);
        EXPECT_EQ(desp->GetText(), perkName + " does things");
        EXPECT_EQ(Price(), std::to_string(idx + 1));
    }
}

TEST_F(PerkPanelTest, StartSelectsTheFirstPerkAndShowsThePerkPointIcon) {
    Start({PerkEntry(7, "Ten", R"("cost": 10)"), PerkEntry(8, "Other", R"("cost": 3)")});
    // The selection is a position in the list, so it is 0 although the first perk's id is 7.
    EXPECT_EQ(panel->selectedIdx, 0);
    EXPECT_EQ(name->GetText(), "Ten");
    EXPECT_EQ(panel->costItemList.size(), 1u);
    EXPECT_EQ(Price(), "10");
    EXPECT_EQ(panel->costItemList[0].image->Sprite(), "perk_point");
}

TEST_F(PerkPanelTest, MarkerSitsAtTheSelectedItemsCorner) {
    Start({PerkEntry(1, "A"), PerkEntry(2, "B")});
    // Moved after the panel has started, so the marker has to read the item's place at the moment
    // of the click.
    panel->itemList[1].rootObj->SetLocalPosition({100.0f, 50.0f, 0.0f});
    UIPerkScreen::Show();
    ClickItem(1);
    // The marker goes 35 to the left of the item and 35 above it: 100 - 35 = 65 and 50 + 35 = 85.
    EXPECT_EQ(marker->LocalPosition(), glm::vec3(65.0f, 85.0f, 0.0f));
}

// Generated items take their places from their row's layout; the marker set at the start must
// find the first item where the row put it, not where its copy was made.
TEST_F(PerkPanelTest, MarkerFindsTheFirstItemInItsLaidOutRow) {
    StartManagers({PerkEntry(1, "A"), PerkEntry(2, "B"), PerkEntry(3, "C")}, Points(0));
    MakePanel([this](UIPerkScreen&) {
        auto* row = itemParent->AddComponent<eui::HorizontalLayoutGroup>();
        row->SetPadding({30.0f, 0.0f, 10.0f, 0.0f});
        row->SetSpacing(10.0f);
    });
    World().RunFrames(3, kFrame);
    const glm::vec3 first = panel->itemList[0].rootObj->LocalPosition();
    // Makes sure that the row really moved the item. At the origin, a marker placed before the
    // layout ran would pass the next check too.
    EXPECT_NE(first, glm::vec3(0.0f));
    EXPECT_EQ(marker->LocalPosition(), first + glm::vec3(-35.0f, 35.0f, 0.0f));
}

// ---- status ------------------------------------------------------------------------------------

TEST_F(PerkPanelTest, ItemsShowWhetherTheirPerkIsOpenBoughtOrLockedAndWhy) {
    // One perk for each state: open, missing a prerequisite, too early a wave, too few purchases,
    // and already owned. The second setup value gives perk 5 away at the start.
    Start({PerkEntry(1, "Root"), PerkEntry(2, "Branch", R"("prereq": [1])"),
           PerkEntry(3, "Late", R"("minWave": 2)"), PerkEntry(4, "Veteran", R"("minPerkCount": 3)"),
           PerkEntry(5, "Gift")},
          Points(5, {5}));
    UIPerkScreen::Show();
    struct Case {
        int idx;
        bool lock;
        std::string reason;
        bool purchasable;
    };
    const Case cases[] = {
        {0, false, "", true},
        {1, true, "require Root", false},
        {2, true, "available after wave 2", false},
        {3, true, "available after 3 perks has been purchased", false},
        {4, false, "", false},  // bought free at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idx);
        EXPECT_EQ(LockShown(c.idx), c.lock);
        // The reason and the purchase button describe the selected perk, so the item has to be
        // clicked first, while the lock can be read without selecting it.
        ClickItem(c.idx);
        EXPECT_EQ(reason->GetText(), c.reason);
        EXPECT_EQ(PurchaseShown(), c.purchasable);
    }
    // The free perk is counted, which makes one purchase and leaves the Veteran perk two short of
    // its three.
    EXPECT_EQ(count->GetText(), "Purchased Perk: 1");
}

TEST_F(PerkPanelTest, FirstOpeningExplainsTheLockOfThePerkSelectedAtStart) {
    Start({PerkEntry(1, "Late", R"("minWave": 4)")});
    // No item is clicked, so opening the panel must itself fill in the reason for the perk that
    // was selected at the start.
    UIPerkScreen::Show();
    EXPECT_EQ(reason->GetText(), "available after wave 4");
    EXPECT_FALSE(PurchaseShown());
}

// ---- purchase ----------------------------------------------------------------------------------

TEST_F(PerkPanelTest, PurchaseSpendsPointsAndRefreshesEveryItem) {
    // A chain of three perks with prices 4, 3 and 1. From 10 points the first purchase leaves 6
    // and the second 3.
    Start({PerkEntry(1, "Root", R"("cost": 4)"),
           PerkEntry(2, "Branch", R"("prereq": [1], "cost": 3)"),
           PerkEntry(3, "Far", R"("prereq": [2], "cost": 1)")},
          Points(10));
    UIPerkScreen::Show();
    EXPECT_EQ(count->GetText(), "Purchased Perk: 0");
    EXPECT_TRUE(LockShown(1));
    ASSERT_TRUE(PurchaseShown());
    Click(purchase);
    EXPECT_EQ(PerkManager::GetRsc(), 6);
    EXPECT_TRUE(PerkManager::GetPerkFromList(0)->IsPurchased());
    EXPECT_FALSE(PurchaseShown());
    EXPECT_FALSE(LockShown(0));
    EXPECT_FALSE(LockShown(1));  // its prerequisite was just bought
    // Its prerequisite is Branch, which has become available but is not bought yet.
    EXPECT_TRUE(LockShown(2));
    EXPECT_EQ(count->GetText(), "Purchased Perk: 1");
    // The labels stay as they were until another perk is selected.
    EXPECT_EQ(name->GetText(), "Root");

    // Root is still selected and now owned, so there is nothing to buy until another item is
    // clicked.
    EXPECT_FALSE(PurchaseShown());
    ClickItem(1);
    ASSERT_TRUE(PurchaseShown());
    Click(purchase);
    EXPECT_EQ(PerkManager::GetRsc(), 3);
    // Buying Branch opens the last link of the chain, though its own item was not touched.
    EXPECT_FALSE(LockShown(2));
    EXPECT_EQ(count->GetText(), "Purchased Perk: 2");
}

TEST_F(PerkPanelTest, RefusedPurchaseLeavesThePanelAsItWas) {
    Start({PerkEntry(1, "Dear", R"("cost": 5)")}, Points(2));
    battle_testing::EventRecorder recorder;
    recorder.Attach();
    UIPerkScreen::Show();
    // The price of 5 exceeds the 2 points, yet the button is shown: it depends on whether the perk
    // is available, not on whether it can be paid for.
    ASSERT_TRUE(PurchaseShown());
    Click(purchase);
    // The refusal reaches the player as a message, and the checks below show that neither points
    // nor perk nor panel changed.
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Insufficient Resource"}));
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_FALSE(PerkManager::GetPerkFromList(0)->IsPurchased());
    EXPECT_TRUE(PurchaseShown());
    EXPECT_EQ(count->GetText(), "Purchased Perk: 0");
    EXPECT_EQ(Price(), "5");
}

TEST_F(PerkPanelTest, PurchaseOfALockedSelectionBuysNothing) {
    Start({PerkEntry(1, "Root"), PerkEntry(2, "Branch", R"("prereq": [1])")}, Points(5));
    UIPerkScreen::Show();
    ClickItem(1);
    // A hidden button is no protection against a call from code, so the purchase itself has to
    // refuse a perk whose prerequisite is missing.
    panel->OnPurchaseButton();  // the hidden button, clicked from code
    EXPECT_FALSE(PerkManager::GetPerkFromList(1)->IsPurchased());
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 0);
}

TEST_F(PerkPanelTest, CountIncludesPerksHandedOutFree) {
    Start({PerkEntry(1, "Gift"), PerkEntry(2, "Wave", R"("autoUnlockOnWave": 1)"),
           PerkEntry(3, "Bought", R"("cost": 1)")},
          Points(1, {1}));
    UIPerkScreen::Show();
    // One perk was handed out by the setup and the other through its unlock wave of 1. Both count
    // before a wave has been announced in this test.
    EXPECT_EQ(count->GetText(), "Purchased Perk: 2");
    ClickItem(2);
    Click(purchase);
    // The single point pays for the third perk, and the paid purchase adds to the free ones.
    EXPECT_EQ(count->GetText(), "Purchased Perk: 3");
}

// ---- prices in battle resources ----------------------------------------------------------------

TEST_F(PerkPanelTest, ResourcePricesHaveOneEntryPerKindRoundedAwayFromZero) {
    // Written before Start, because the number of resource kinds decides how many price entries
    // the panel makes.
    WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Gem", "Ore"}));
    // 1.4999999 is 1.5 at seven digits, so it rounds up; halves go away from zero.
    Start({PerkEntry(1, "Mixed", R"("costRsc": [2.5, 1.4999999, 0.4])")}, PricedInResources());
    ASSERT_EQ(panel->costItemList.size(), 3u);
    const std::vector<std::string> icons = {"icon_Gold", "icon_Gem", "icon_Ore"};
    const std::vector<std::string> prices = {"3", "2", "0"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Copies of the price entry keep the template's name, unlike perk items, which are
        // numbered.
        EXPECT_EQ(panel->costItemList[i].rootObj->Name(), "Cost");
        EXPECT_EQ(panel->costItemList[i].rootObj->Parent(), panelObj);
        EXPECT_EQ(panel->costItemList[i].image->Sprite(), icons[i]);
        EXPECT_EQ(Price(i), prices[i]);
    }
    // The second entry must be a separate object, or the three prices would overwrite each other
    // in one label.
    EXPECT_NE(panel->costItemList[1].rootObj.Get(), costItem);
}

TEST_F(PerkPanelTest, ResourcePricedPurchasePaysFromTheStock) {
    WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Gem"}));
    StartManagers({PerkEntry(1, "Costly", R"("costRsc": [30, 2])")}, PricedInResources());
    MakePanel();
    World().RunFrames(3, kFrame);
    // The stock is raised before it is noted down. The test then compares differences, 30 and 2,
    // and does not depend on what the battle starts with.
    RscManager::GainRsc(std::vector<int>{50, 5});
    const std::vector<int> before = RscManager::GetResourceList();
    UIPerkScreen::Show();
    Click(purchase);
    EXPECT_TRUE(PerkManager::GetPerkFromList(0)->IsPurchased());
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{before[0] - 30, before[1] - 2}));
}

// ---- opening and closing -----------------------------------------------------------------------

TEST_F(PerkPanelTest, WaitsHiddenInABattleAndPausesItWhileOpen) {
    Start({PerkEntry(1, "A")});
    // The fixture switched the panel on when it was built, so the panel hid itself while starting.
    EXPECT_FALSE(panelObj->ActiveSelf());
    World().SetTimeScale(3.0f);
    UIPerkScreen::Show();
    EXPECT_TRUE(panelObj->ActiveSelf());
    EXPECT_EQ(World().TimeScale(), 0.0f);
    const double gameTime = World().Clock().gameTime;
    // Three steps of 0.05 seconds end inside the quarter-second fade, so alpha lies between its
    // limits; the two steps further down complete it.
    RealSeconds(0.15f);
    const float midway = panel->canvasGroup->Alpha();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    RealSeconds(0.1f);
    EXPECT_FLOAT_EQ(panel->canvasGroup->Alpha(), 1.0f);
    // Five steps have passed in real time while the game clock stood still, so the fade cannot
    // depend on battle time.
    EXPECT_EQ(World().Clock().gameTime, gameTime);

    Click(close);
    EXPECT_EQ(World().TimeScale(), 3.0f);
    // Closing counts at once, for the speed as well as for IsOpen; the object stays active until
    // the fade out ends.
    EXPECT_FALSE(panel->IsOpen());
    RealSeconds(0.25f);
    EXPECT_FALSE(panelObj->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->canvasGroup->Alpha(), 0.0f);
}

TEST_F(PerkPanelTest, SecondOpeningDoesNotLoseTheBattleSpeed) {
    Start({PerkEntry(1, "A")});
    World().SetTimeScale(2.0f);
    UIPerkScreen::Show();
    // This call finds the battle already stopped. Remembering that 0 in place of the 2 would leave
    // the battle frozen after Hide.
    UIPerkScreen::Show();
    UIPerkScreen::Hide();
    EXPECT_EQ(World().TimeScale(), 2.0f);
}

TEST_F(PerkPanelTest, ClosingAPanelThatWasNeverOpenedKeepsThePause) {
    Start({PerkEntry(1, "A")});
    World().SetTimeScale(0.0f);  // another panel holds the battle
    // A panel that has not been opened holds no speed to give back, so it must leave the time
    // scale alone.
    UIPerkScreen::Hide();
    EXPECT_EQ(World().TimeScale(), 0.0f);
}

TEST_F(PerkPanelTest, SelectionSurvivesClosingAndOpening) {
    Start({PerkEntry(1, "A"), PerkEntry(2, "B"), PerkEntry(3, "C")});
    UIPerkScreen::Show();
    ClickItem(2);
    UIPerkScreen::Hide();
    // Longer than the fade, so the panel is switched off completely before it is opened again.
    RealSeconds(0.3f);
    UIPerkScreen::Show();
    // Opening refreshes the panel but must not fall back to the first perk, as its start does.
    EXPECT_EQ(panel->selectedIdx, 2);
    EXPECT_EQ(name->GetText(), "C");
}

TEST_F(PerkPanelTest, LockOpenedWhileClosedShowsOnTheNextOpening) {
    Start({PerkEntry(1, "Late", R"("minWave": 1)"), PerkEntry(2, "Other")});
    UIPerkScreen::Show();
    EXPECT_TRUE(LockShown(0));
    UIPerkScreen::Hide();
    // The wave arrives while the panel is closed. The perk's state changes in the manager, and the
    // next Show has to read it again; reaching the wave named by minWave is enough.
    Vornex::OnNewWave(1);
    UIPerkScreen::Show();
    EXPECT_FALSE(LockShown(0));
}

TEST_F(PerkPanelTest, WithoutAPerkManagerThePanelNeverShows) {
    // The managers are left out on purpose. The panel must hide itself at its start, and Show must
    // neither reveal it nor stop the battle.
    MakePanel();
    World().RunFrames(2, kFrame);
    EXPECT_FALSE(panelObj->ActiveSelf());
    UIPerkScreen::Show();
    EXPECT_FALSE(panelObj->ActiveSelf());
    EXPECT_EQ(World().TimeScale(), 1.0f);
}

TEST_F(PerkPanelTest, OutsideABattleItIsShownFromTheStartAndCannotBeClosed) {
    StartManagers({PerkEntry(1, "Root"), PerkEntry(2, "Branch", R"("prereq": [1])")}, Points(0));
    MakePanel<MenuPerkScreen>();
    World().Step(kFrame);  // the panel's start
    EXPECT_TRUE(panelObj->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->canvasGroup->Alpha(), 1.0f);
    // The start frame shows the panel but does not count the purchases yet, so the label is still
    // empty here.
    EXPECT_EQ(count->GetText(), "");
    World().Step(kFrame);  // one frame later the list is refreshed
    EXPECT_TRUE(LockShown(1));
    EXPECT_EQ(count->GetText(), "Purchased Perk: 0");
    Click(close);
    // Longer than a fade out would take, so a close that had been accepted would show by now.
    RealSeconds(0.3f);
    EXPECT_TRUE(panelObj->ActiveSelf());
    EXPECT_EQ(World().TimeScale(), 1.0f);
}

// The scene's own setting decides, as it does for the status bar.
TEST_F(PerkPanelTest, SceneMarkedAsNoBattleShowsThePanelFromTheStart) {
    // Set before the panel is made, since the panel decides at its start whether to wait hidden.
    // This is the plain panel class, so the answer comes from the controller.
    controller->isGameScene = false;
    StartManagers({PerkEntry(1, "Root")}, Points(0));
    MakePanel();
    World().Step(kFrame);  // the panel's start
    EXPECT_TRUE(panelObj->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->canvasGroup->Alpha(), 1.0f);
}

// ---- placed tree -------------------------------------------------------------------------------

class PlacedTreeTest : public PerkPanelTest {
  protected:
    // Items for the perks `pids`, in that order, each with both connector lines, the base line
    // switched off in the scene.
    void StartTree(const std::vector<int>& pids, const ManagerSetup& setup) {
        // Root has list position 0 and Branch position 1, while their prefab ids are 10 and 20, so
        // an id cannot be mistaken for a position.
        StartManagers({PerkEntry(10, "Root", R"("cost": 1)"),
                       PerkEntry(20, "Branch", R"("prereq": [10], "cost": 1)")},
                      setup);
        MakePanel([&](UIPerkScreen& p) {
            // Tells the panel to keep the items it is given, matching each to a perk by prefab id,
            // and not to generate one for each perk.
            p.customLayout = true;
            for (size_t i = 0; i < pids.size(); ++i) {
                SceneObject* item = MakeItem("Node" + std::to_string(i), itemParent);
                // Items stand 100 apart, so a line that loses its item's place can be noticed.
                item->SetLocalPosition({100.0f * static_cast<float>(i), 0.0f, 0.0f});
                Rect("ConnectorBase", item)->SetActive(false);
                Rect("Connector", item);
                p.itemList.emplace_back();
                p.itemList.back().rootObj = item;
                // The id may name a perk that the table lacks; one test uses this to get an item
                // without a perk.
                p.itemList.back().linkedPerkPID = pids[i];
            }
        });
        World().RunFrames(3, kFrame);
    }
};

TEST_F(PlacedTreeTest, ItemsFindTheirPerksByPrefabIdAndLinesGoBeneath) {
    StartTree({20, 10}, Points(5));
    ASSERT_EQ(panel->itemList.size(), 2u);
    // The first item asks for perk 20, which is second in the table, so its index is 1 and the two
    // items cross over.
    EXPECT_EQ(panel->itemList[0].linkedPerkIdx, 1);
    EXPECT_EQ(panel->itemList[1].linkedPerkIdx, 0);
    EXPECT_EQ(panel->itemList[0].image->Sprite(), "icon_Branch");
    EXPECT_EQ(panel->itemList[0].rootObj->Name(), "Node0");
    // Item after item the lines went first among the items' siblings, base line ahead.
    std::vector<std::string> order;
    // Siblings that come earlier are drawn first, so lines placed ahead of the items lie beneath
    // them.
    for (size_t i = 0; i < itemParent->ChildCount(); ++i) {
        order.push_back(itemParent->Child(i)->Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ConnectorBase", "Connector", "ConnectorBase",
                                               "Connector", "Node0", "Node1"}));
    EXPECT_EQ(panel->itemList[1].connector->Parent(), itemParent);
    // The line has left its item for the items' parent and has taken on the item's position, so it
    // stays at x = 100.
    EXPECT_EQ(panel->itemList[1].connector->LocalPosition(), glm::vec3(100.0f, 0.0f, 0.0f));
}

TEST_F(PlacedTreeTest, ConnectorShowsOnceItsPerkIsBoughtAndTheBaseLineIsLeftAlone) {
    StartTree({10, 20}, Points(5));
    UIPerkScreen::Show();
    const UIPerkItem& root = panel->itemList[0];
    EXPECT_FALSE(root.connector->ActiveSelf());
    EXPECT_FALSE(root.connectorB->ActiveSelf());
    ClickItem(0);
    Click(purchase);
    // The line belongs to the perk that was bought, not to the one it opens: Branch is unlocked
    // now, but its own line stays hidden.
    EXPECT_TRUE(root.connector->ActiveSelf());
    EXPECT_FALSE(root.connectorB->ActiveSelf());
    EXPECT_FALSE(panel->itemList[1].connector->ActiveSelf());
    EXPECT_FALSE(LockShown(1));
}

TEST_F(PlacedTreeTest, ItemWithoutItsPerkIsSwitchedOffAndSkipped) {
    WarningLog log;
    engine::Log::AddSink(&log);
    StartTree({99, 10}, Points(5));
    // Removed straight after the start, which is when the panel matches its items, so the log
    // holds just the warnings of that step.
    engine::Log::RemoveSink(&log);
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"No perk with matching prefab found"}));
    EXPECT_FALSE(panel->itemList[0].rootObj->ActiveSelf());
    // An index of -1 marks an item without a perk, and code that uses the index has to test for it
    // first.
    EXPECT_EQ(panel->itemList[0].linkedPerkIdx, -1);
    // Selected at the start, it shows nothing to buy; opening and buying still work.
    EXPECT_FALSE(PurchaseShown());
    UIPerkScreen::Show();
    // The perkless item is still selected. The purchase must notice that and not look up position
    // -1 in the perk list.
    panel->OnPurchaseButton();
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 0);
    // One item without a perk must not spoil the others: the second is selected and bought as
    // usual.
    ClickItem(1);
    Click(purchase);
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 1);
}

TEST_F(PlacedTreeTest, GeneratedLayoutLooksForNoConnectors) {
    StartManagers({PerkEntry(1, "A")}, Points(0));
    MakePanel([&](UIPerkScreen& p) {
        SceneObject* item = MakeItem("Item", itemParent);
        // The name matches a connector line, but customLayout is not switched on, so the panel
        // must leave this child alone.
        Rect("Connector", item);
        p.itemList.emplace_back();
        p.itemList.back().rootObj = item;
    });
    World().RunFrames(2, kFrame);
    EXPECT_EQ(panel->itemList[0].connector, nullptr);
}

// ---- scene data --------------------------------------------------------------------------------

// The panel as a scene file holds it: every element named by its path from the panel.
constexpr const char* kPanelTemplate = R"({"templates": [
  {"name": "PerkPanel", "components": [
     {"type": "RectTransform"},
     {"type": "UIPerkScreen", "fields": {
       "customLayout": false,
       "itemList": [{"rootObj": "Scroll/Items/Item"}],
       "selectHighlightT": "Scroll/Items/Highlight",
       "lbPerkCount": "Count", "lbPerkName": "Name", "lbPerkDesp": "Desp",
       "lbPerkUnavailable": "Unavailable",
       "costItemList": [{"rootObj": "Cost"}],
       "buttonPurchase": {"rootObj": "Purchase"}, "buttonClose": {"rootObj": "Close"},
       "perkListParent": "Scroll/Items"}}],
   "children": [
     {"name": "Scroll", "components": [
        {"type": "RectTransform"}, {"type": "RectMask"},
        {"type": "ScrollView", "fields": {"content": "Scroll/Items", "viewport": "Scroll",
                                          "horizontal": true, "vertical": false}}],
      "children": [
       {"name": "Items", "components": [{"type": "RectTransform"},
                                        {"type": "HorizontalLayoutGroup"}], "children": [
         {"name": "Highlight", "components": [
            {"type": "RectTransform"}, {"type": "Image"},
            {"type": "LayoutElement", "fields": {"ignoreLayout": true}}]},
         {"name": "Item", "components": [{"type": "RectTransform"}, {"type": "Button"}],
          "children": [
           {"name": "Image", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
           {"name": "ImageAlt", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]},
     {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "Desp", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "Unavailable", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
     {"name": "Cost", "components": [{"type": "RectTransform"}], "children": [
       {"name": "Image", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
     {"name": "Purchase", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
     {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}
]})";

TEST_F(PerkPanelTest, ASceneFileHoldsThePanelByElementPaths) {
    StartManagers({PerkEntry(1, "A", R"("cost": 2)"), PerkEntry(2, "B", R"("minWave": 3)")},
                  Points(5));
    // The component types have to be known before the document is loaded, because it refers to
    // them by name.
    engine::ComponentRegistry registry;
    eui::RegisterUIComponents(registry);
    RegisterBattleComponents(registry);
    engine::TemplateStore store;
    const nlohmann::json document = nlohmann::json::parse(kPanelTemplate);
    store.LoadDocuments({{"perk_panel", &document}}, registry);
    // Here the paths in the document supply the references that MakePanel fills in by hand, so a
    // broken path would show up in the checks below.
    SceneObject* made = World().Instantiate(*store.Find("PerkPanel"), canvas);
    World().RunFrames(3, kFrame);

    UIPerkScreen* loaded = made->GetComponent<UIPerkScreen>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(UIPerkScreen::instance.Get(), loaded);
    // The document places one item and the table has two perks, so the panel must have copied the
    // item.
    ASSERT_EQ(loaded->itemList.size(), 2u);
    EXPECT_EQ(loaded->itemList[1].rootObj->Name(), "Item1");
    EXPECT_EQ(loaded->itemList[1].rootObj->Parent(), made->FindChild("Scroll/Items"));
    EXPECT_EQ(loaded->lbPerkName->GetText(), "A");
    EXPECT_EQ(loaded->costItemList[0].label->GetText(), "2");
    // Like a panel built by hand, it waits hidden in a battle until Show is called.
    EXPECT_FALSE(made->ActiveSelf());

    UIPerkScreen::Show();
    EXPECT_TRUE(loaded->itemList[1].image2->Owner()->ActiveSelf());
    loaded->itemList[1].rootObj->GetComponent<eui::Button>()->Click();
    // Selecting the second perk gives its wave as the reason, which proves that the copied button
    // works and that the label was bound.
    EXPECT_EQ(loaded->lbPerkUnavailable->GetText(), "available after wave 3");
    made->FindChild("Close")->GetComponent<eui::Button>()->Click();
    // The battle ran at normal speed before Show, so closing gives back 1.
    EXPECT_EQ(World().TimeScale(), 1.0f);
    EXPECT_FALSE(loaded->IsOpen());
}

}  // namespace
