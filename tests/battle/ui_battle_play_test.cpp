/*
 * Plays battles through scripted pointer and touch input and checks how the build menu, the build
 * bar, the tower panel, the ability bar and the tooltip answer. A typical test starts a battle,
 * presses places worked out from field nodes and interface elements, and then compares the widgets
 * with what the tower, ability and selection managers report. Widgets and managers are reached
 * through static instances, so the battle has to be started before a helper touches them. Buttons
 * are matched to towers and abilities by list position, and construction, sales and cooldowns need
 * frames or seconds to be run before their results can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include "battle/core/ability.h"
#include "battle/core/ability_manager.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/ui_ability_button.h"
#include "battle/ui/ui_build_button.h"
#include "battle/ui/ui_tooltip.h"
#include "battle/ui/ui_tower_select.h"
#include "battle_input_util.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

using battle_testing::BattleInputTest;

// The straight run's middle platform, and free nodes on it away from the path.
constexpr const char* kCrossing = "Crossing";
// Two separate free nodes let a test occupy one and still press an empty one. The mine test fills
// nodes 0 to 3, which leaves both of these free.
constexpr int kNode = 10;
constexpr int kOtherNode = 14;

// Adds to the input fixture the way from a tower or ability ID to its button. Buttons are looked
// up again on each call, because the menu's offer changes with the node and with the towers
// already built.
class BattlePlayTest : public BattleInputTest {
  protected:
    // These accessors dereference the instances unchecked, so they may be used only once a battle
    // is running.
    UIBuildButton& Menu() const { return *UIBuildButton::instance; }
    UITowerSelect& Panel() const { return *UITowerSelect::instance; }
    UIAbilityButton& Bar() const { return *UIAbilityButton::instance; }

    // The menu's buttons that are shown, with the cost each reads.
    std::vector<std::string> ShownCosts() const {
        // Inactive buttons are skipped. The costs keep the menu's order, but an index into this
        // result need not match the same index in buildButtons.
        std::vector<std::string> costs;
        for (const UIButton& button : Menu().buildButtons) {
            if (button.rootObj->ActiveSelf()) costs.push_back(button.label->GetText());
        }
        return costs;
    }
    int ShownButtonCount() const { return static_cast<int>(ShownCosts().size()); }
    // Searches the offer for the currently selected node, where entry i belongs to button i. Null
    // means that the tower is not offered there, which the mine limit test relies on.
    engine::SceneObject* MenuButtonFor(int prefabID) const {
        const auto& list = Menu().sInfo.buildableList;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->prefabID == prefabID)
                return Menu().buildButtons[i].rootObj.Get();
        }
        return nullptr;
    }

    // Builds tower `prefabID` on a node by pointer, as a player does: the node, then its button.
    UnitTower* BuildByPointer(const std::string& platform, int node, int prefabID) {
        ClickNode(platform, node);
        // EXPECT is used here because gtest's ASSERT macros need a function returning void. That
        // is also why a missing button is handled by an explicit return, which gives the caller
        // null.
        EXPECT_TRUE(UIBuildButton::IsActive()) << "no menu at node " << node;
        engine::SceneObject* button = MenuButtonFor(prefabID);
        EXPECT_NE(button, nullptr) << "no button for tower " << prefabID;
        if (button == nullptr) return nullptr;
        ClickElement(button);
        return TowerOn(platform, node);
    }

    // Turns a prefab ID into a position in the ability list, which is also the position of its
    // button and the index GetAbility takes. With IDs 1, 3 and 6 in the list, 3 gives 1. An ID not
    // in the list gives -1.
    int AbilityIndex(int prefabID) const {
        const std::vector<Ability>& list = AbilityManager::GetAbilityList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].prefabID == prefabID) return static_cast<int>(i);
        }
        return -1;
    }
    engine::SceneObject* AbilityButton(int prefabID) const {
        const int i = AbilityIndex(prefabID);
        // The check must come before the cast, since -1 as size_t would become a huge index.
        return i >= 0 ? Bar().abilityButtons[static_cast<size_t>(i)].rootObj.Get() : nullptr;
    }
};

// Plasma Barrage needs a point on the field; Meteor Shower fires at once.
constexpr int kTargeted = 1;
// Both constants are prefab IDs, not bar positions, and have to go through AbilityIndex before
// they reach the ability manager.
constexpr int kUntargeted = 3;

TEST_F(BattlePlayTest, APressOnAFreeNodeOffersWhatMayBeBuiltThere) {
    StartBattle();
    EXPECT_FALSE(UIBuildButton::IsActive());
    ClickNode(kCrossing, kNode);
    ASSERT_TRUE(UIBuildButton::IsActive());
    // The offer is asked for directly rather than written down as a number, so the test follows
    // changes in the tower table. It is taken while the field is still empty.
    const SelectInfo expected = SelectInfo::Node(Platform(kCrossing), kNode);
    ASSERT_FALSE(expected.buildableList.empty());
    EXPECT_EQ(ShownButtonCount(), static_cast<int>(expected.buildableList.size()));
    EXPECT_EQ(ShownCosts().front(), "50") << "the gold extractor comes first";

    // Four mines are the most a battle takes; the fifth node offers no mine.
    for (int node : {0, 1, 2, 3}) ASSERT_NE(BuildByPointer(kCrossing, node, 7), nullptr);
    ClickNode(kCrossing, kOtherNode);
    ASSERT_TRUE(UIBuildButton::IsActive());
    EXPECT_EQ(MenuButtonFor(7), nullptr);
    // The expected list dates from before the mines were built, so exactly one entry fewer means
    // that the mine alone has dropped out.
    EXPECT_EQ(ShownButtonCount(), static_cast<int>(expected.buildableList.size()) - 1);
}

TEST_F(BattlePlayTest, ATowerButtonBuildsOnTheNodeAndSpendsTheStock) {
    StartBattle();
    const int before = Gold();
    UnitTower* tower = BuildByPointer(kCrossing, kNode, 1);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->prefabID, 1);
    EXPECT_EQ(Gold(), before - 60);
    EXPECT_FALSE(UIBuildButton::IsActive());
    // The 60 gold are already gone while the tower is still going up, so payment falls at the
    // start of construction and not at its end.
    EXPECT_TRUE(tower->InConstruction());
}

TEST_F(BattlePlayTest, TooFewResourcesBuildNothingAndSayWhy) {
    StartBattle();
    // Leaves 30 gold whatever the battle starts with, which is less than the 60 that tower 1
    // costs. A stock of 200, for instance, would spend 170.
    RscManager::SpendRsc(std::vector<int>{Gold() - 30});
    battle_testing::EventRecorder events;
    events.Attach();
    ClickNode(kCrossing, kNode);
    ClickElement(MenuButtonFor(1));
    EXPECT_EQ(TowerOn(kCrossing, kNode), nullptr);
    EXPECT_EQ(Gold(), 30);
    EXPECT_EQ(events.messages, std::vector<std::string>{"Insufficient resources"});
    EXPECT_TRUE(UIBuildButton::IsActive()) << "the menu stays open";
}

TEST_F(BattlePlayTest, APressOnATowerOpensItsPanel) {
    StartBattle();
    UnitTower* tower = BuildByPointer(kCrossing, kNode, 1);
    ASSERT_NE(tower, nullptr);
    ClickNode(kCrossing, kNode);
    EXPECT_TRUE(Panel().showing);
    EXPECT_EQ(Panel().sTower.Get(), tower);
    EXPECT_EQ(Panel().lbTowerName->GetText(), "Blaster Turret lvl-1");
    EXPECT_EQ(SelectControl::GetSelectedUnit(), tower);
    // Under construction the panel offers neither upgrade nor sale; both come when it is built.
    EXPECT_FALSE(Panel().buttonSell.rootObj->ActiveSelf());
    // The panel stays open during the wait and is not pressed again, so it has to notice the end
    // of construction by itself.
    Seconds(2.0f);
    EXPECT_TRUE(Panel().buttonSell.rootObj->ActiveSelf());
    EXPECT_TRUE(Panel().upgradeButtons[0].rootObj->ActiveSelf());
    EXPECT_FALSE(Panel().upgradeButtons[1].rootObj->ActiveSelf());
}

TEST_F(BattlePlayTest, UpgradeAndSellActOnTheFirstPressWithTheirCosts) {
    StartBattle();
    UnitTower* tower = BuildByPointer(kCrossing, kNode, 1);
    ASSERT_NE(tower, nullptr);
    Seconds(2.0f);
    ClickNode(kCrossing, kNode);
    // Read before the press, because the upgrade changes the tower. The cast drops any fraction,
    // so the label is compared with a whole number.
    const int upgradeCost = static_cast<int>(tower->GetUpgradeCost(0)[0]);
    EXPECT_EQ(Panel().upgradeButtons[0].label->GetText(), std::to_string(upgradeCost));
    const int before = Gold();
    ClickElement(Panel().upgradeButtons[0].rootObj.Get());
    EXPECT_EQ(Gold(), before - upgradeCost);
    EXPECT_TRUE(tower->InConstruction());
    EXPECT_FALSE(Panel().showing);
    Seconds(3.0f);
    EXPECT_EQ(tower->GetDisplayLevel(), 2);

    // The upgrade closed the panel, so the tower has to be pressed again before its sell button
    // can be reached.
    ClickNode(kCrossing, kNode);
    // The refund is read while the tower still stands, since after the sale the pointer may no
    // longer be valid.
    const int refund = static_cast<int>(tower->GetSellValue()[0]);
    EXPECT_EQ(Panel().buttonSell.label->GetText(), std::to_string(refund));
    const int beforeSale = Gold();
    ClickElement(Panel().buttonSell.rootObj.Get());
    // A sale takes time like construction does, so the gold and the empty node are checked only
    // after it has had time to finish.
    Seconds(2.0f);
    EXPECT_EQ(Gold(), beforeSale + refund);
    EXPECT_EQ(TowerOn(kCrossing, kNode), nullptr);
}

TEST_F(BattlePlayTest, AnAimedAbilityFiresAtTheNextReleaseOnTheField) {
    StartBattle();
    const int idx = AbilityIndex(kTargeted);
    ASSERT_GE(idx, 0);
    AbilityManager::GainRsc(100);
    ClickElement(AbilityButton(kTargeted));
    EXPECT_EQ(AbilityManager::pendingTgtAbilityIdx, idx);
    EXPECT_TRUE(Bar().buttonClearSelect.rootObj->ActiveSelf());
    Seconds(0.3f);
    ClickNode(kCrossing, kNode);
    // An index of -1 means that no ability waits for a target. A cancelled aim would look the
    // same, so the cooldown on the next line is what proves that the ability fired.
    EXPECT_EQ(AbilityManager::pendingTgtAbilityIdx, -1);
    EXPECT_TRUE(AbilityManager::GetAbility(idx)->OnCooldown());
    EXPECT_FALSE(Bar().buttonClearSelect.rootObj->ActiveSelf());
    // The press aimed the ability; it did not open the build menu as well.
    EXPECT_FALSE(UIBuildButton::IsActive());
}

TEST_F(BattlePlayTest, InSelectAndDeployModeTheNextReleaseOnTheFieldFires) {
    StartBattle(0, [](UIControl& c) { c.targetMode = UIControl::_TargetMode::SelectNDeploy; });
    const int idx = AbilityIndex(kTargeted);
    AbilityManager::GainRsc(100);
    ClickElement(AbilityButton(kTargeted));
    // The release on the button itself arms it, one frame later; it does not fire.
    Frames(1);
    // In this mode the waiting ability is held by UIControl::pendingAbilityIdx, not by the ability
    // manager's pendingTgtAbilityIdx that the other aiming tests read.
    EXPECT_EQ(UIControl::pendingAbilityIdx, idx);
    EXPECT_FALSE(AbilityManager::GetAbility(idx)->OnCooldown());
    ClickNode(kCrossing, kNode);
    EXPECT_EQ(UIControl::pendingAbilityIdx, -1);
    EXPECT_TRUE(AbilityManager::GetAbility(idx)->OnCooldown());
    EXPECT_FALSE(UIBuildButton::IsActive());
}

TEST_F(BattlePlayTest, AReleaseOverAPanelNeverReachesTheField) {
    StartBattle();
    const int idx = AbilityIndex(kTargeted);
    AbilityManager::GainRsc(100);
    ClickElement(AbilityButton(kTargeted));
    Seconds(0.3f);
    // Pressed over the field, let go over the ability bar: nothing fires, the aim stays.
    const glm::vec2 node = NodePixel(kCrossing, kNode);
    // The release lands on another ability's button, because a click on the armed one's own button
    // would itself drop the aim.
    const glm::vec2 bar = Centre(AbilityButton(kUntargeted));
    // A plain click presses and releases in one place, so this gesture is scripted step by step:
    // move at f, press at f + 1, move to the bar at f + 2, release at f + 3. Nothing happens until
    // Frames(4) plays the four frames.
    const uint64_t f = NextFrame();
    Script().Move(f, node);
    Script().Press(f + 1, node);
    Script().Move(f + 2, bar);
    Script().Release(f + 3, bar);
    Frames(4);
    EXPECT_FALSE(AbilityManager::GetAbility(idx)->OnCooldown());
    EXPECT_EQ(AbilityManager::pendingTgtAbilityIdx, idx);
}

TEST_F(BattlePlayTest, APressOnAPanelOpensNothingOnTheFieldUnderIt) {
    StartBattle();
    // The top bar lies over the far end of the field.
    const glm::vec2 overBar(300.0f, 740.0f);
    // The open menu serves as the probe: a press elsewhere on the field can close it, so finding
    // it still open shows that the bar kept the press.
    ClickNode(kCrossing, kNode);
    ASSERT_TRUE(UIBuildButton::IsActive());
    Click(overBar);
    EXPECT_TRUE(UIBuildButton::IsActive()) << "the press did not reach the field";
}

TEST_F(BattlePlayTest, TheSecondaryButtonClearsEverySelection) {
    StartBattle();
    UnitTower* tower = BuildByPointer(kCrossing, kNode, 1);
    ClickNode(kCrossing, kNode);
    ASSERT_TRUE(Panel().showing);
    AbilityManager::GainRsc(100);
    ClickElement(AbilityButton(kTargeted));
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
    // One secondary click has to drop both the waiting ability and the selected tower. It is made
    // over a free node, where a primary press would have fired the ability.
    Click(NodePixel(kCrossing, kOtherNode), engine::PointerButton::Secondary);
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(Panel().showing);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(Bar().buttonClearSelect.rootObj->ActiveSelf());
    EXPECT_NE(tower, nullptr);

    // The build menu gets its own round, because with an ability armed the press on the node would
    // fire that ability instead of opening the menu.
    ClickNode(kCrossing, kOtherNode);
    ASSERT_TRUE(UIBuildButton::IsActive());
    Click(NodePixel(kCrossing, kOtherNode), engine::PointerButton::Secondary);
    EXPECT_FALSE(UIBuildButton::IsActive());
}

TEST_F(BattlePlayTest, InTouchModeAnAbilityWithoutTargetFiresOnTheSecondTap) {
    StartBattle(0, [](UIControl& c) { c.touchMode = true; });
    const int idx = AbilityIndex(kUntargeted);
    AbilityManager::GainRsc(100);
    const glm::vec2 button = Centre(AbilityButton(kUntargeted));
    // Finger ids need not start at 0.
    Tap(7, button);
    // The first tap only marks the button and shows its tooltip. The index remembers which button
    // was marked, so that a second tap on it fires, and it returns to -1 afterwards.
    EXPECT_EQ(Bar().touchModeButtonIdx, idx);
    EXPECT_TRUE(UITooltip::IsShown());
    EXPECT_FALSE(AbilityManager::GetAbility(idx)->OnCooldown());
    Tap(7, button);
    EXPECT_TRUE(AbilityManager::GetAbility(idx)->OnCooldown());
    EXPECT_EQ(Bar().touchModeButtonIdx, -1);
    EXPECT_FALSE(UITooltip::IsShown());
}

// The first finger's own id decides whether a touch is over the interface.
TEST_F(BattlePlayTest, ATouchOnAPanelWithAnyFingerIdStaysOffTheField) {
    StartBattle(0, [](UIControl& c) { c.touchMode = true; });
    ClickNode(kCrossing, kNode);
    ASSERT_TRUE(UIBuildButton::IsActive());
    // A finger on the top bar: over the interface, so the open menu stays.
    Tap(5, glm::vec2(300.0f, 740.0f));
    EXPECT_TRUE(UIBuildButton::IsActive());
    // Elsewhere on the field it closes.
    Tap(5, NodePixel(kCrossing, 20));
    EXPECT_FALSE(UIBuildButton::IsActive());
}

}  // namespace

namespace {

// ---- the permanent build bar ------------------------------------------------------------------

class BuildBarTest : public BattlePlayTest {
  protected:
    // The battle is already running when a test of this class begins, with the bar in place of the
    // node menu, so the tests must not start it again.
    void SetUp() override {
        BattlePlayTest::SetUp();
        StartBattle(0, [](UIControl& c) { c.buildMode = UIControl::_BuildMode::DragNDrop; });
    }
    // Reads the bar's own list instead of the selected node's offer, because in this mode a tower
    // is picked before any node is chosen.
    engine::SceneObject* BarButton(int prefabID) const {
        const auto& list = Menu().buildableList;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->prefabID == prefabID)
                return Menu().buildButtons[i].rootObj.Get();
        }
        return nullptr;
    }
    // Picks the tower from the bar and carries it over node `node` long enough for the drag
    // to follow the pointer.
    void PickAndCarry(int prefabID, int node) {
        ClickElement(BarButton(prefabID));
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);
        const glm::vec2 target = NodePixel(kCrossing, node);
        for (int i = 0; i < 12; ++i) {
            // The x offset alternates between 0 and 1 pixel, so the pointer really moves in each
            // of the twelve frames while staying over the same node.
            Script().Move(NextFrame(), target + glm::vec2(static_cast<float>(i % 2), 0.0f));
            Frames(1);
        }
    }
};

TEST_F(BuildBarTest, ADraggedTowerDroppedOnANodeIsBuiltAndPaid) {
    EXPECT_TRUE(UIBuildButton::IsActive()) << "the bar stays for the whole battle";
    const int before = Gold();
    PickAndCarry(1, kNode);
    // The click on the bar has already been released, so the tower is carried without a button
    // held down. This second click is what drops it.
    Click(NodePixel(kCrossing, kNode));
    ASSERT_NE(TowerOn(kCrossing, kNode), nullptr);
    EXPECT_EQ(Gold(), before - 60);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
}

// A drop over the interface puts the tower back, and the controller works again afterwards.
TEST_F(BuildBarTest, ADragLetGoOverAPanelEndsAndSpendsNothing) {
    const int before = Gold();
    PickAndCarry(1, kNode);
    // Let go over the top bar, which lies over the far end of the field.
    Click(glm::vec2(300.0f, 740.0f));
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(TowerOn(kCrossing, kNode), nullptr);
    EXPECT_EQ(Gold(), before);
    Seconds(0.3f);
    // The tower in hand must be gone right after the drop, but the phase is checked only after 0.3
    // seconds have passed.
    EXPECT_FALSE(TowerManager::InDragNDropPhase());

    PickAndCarry(1, kOtherNode);
    Click(NodePixel(kCrossing, kOtherNode));
    ASSERT_NE(TowerOn(kCrossing, kOtherNode), nullptr);
    Seconds(2.0f);
    // The controller takes presses again: the tower opens its panel.
    ClickNode(kCrossing, kOtherNode);
    EXPECT_TRUE(Panel().showing);
}

// The bar counts a type the way the tower manager keeps its counters: by type ID.
TEST_F(BuildBarTest, ATypeAtItsLimitIsGreyedByItsTypeId) {
    // The entry in the bar's own list is altered, not a placed tower, so that the bar sees the new
    // type ID and limit.
    UnitTower* missile = nullptr;
    for (const auto& tower : Menu().buildableList) {
        if (tower && tower->prefabID == 5) missile = tower.Get();
    }
    ASSERT_NE(missile, nullptr);
    // Missile batteries share the blaster's counter here, one at a time.
    missile->SetTypeID(1);
    missile->limitInScene = 1;
    const auto interactable = [&](int prefabID) {
        return BarButton(prefabID)->GetComponent<engine::ui::Button>()->Interactable();
    };
    EXPECT_TRUE(interactable(5));
    PickAndCarry(1, kNode);
    Click(NodePixel(kCrossing, kNode));
    ASSERT_NE(TowerOn(kCrossing, kNode), nullptr);
    // The shared counter goes from 0 to 1 with the blaster just built, which reaches the missile's
    // limit of 1. The blaster's own limit was not touched, so its button stays usable.
    EXPECT_FALSE(interactable(5));
    EXPECT_TRUE(interactable(1));
    // A press on the greyed button starts nothing and says nothing.
    ClickElement(BarButton(5));
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
}

// ---- the ability bar --------------------------------------------------------------------------

TEST_F(BattlePlayTest, PressingTheArmedAbilityAgainDisarmsIt) {
    StartBattle();
    AbilityManager::GainRsc(100);
    ClickElement(AbilityButton(kTargeted));
    ASSERT_TRUE(AbilityManager::InTargetSelectionMode());
    ClickElement(AbilityButton(kTargeted));
    EXPECT_FALSE(AbilityManager::InTargetSelectionMode());
    EXPECT_FALSE(Bar().buttonClearSelect.rootObj->ActiveSelf());
}

TEST_F(BattlePlayTest, AnAbilityNotReadySaysWhy) {
    StartBattle();
    battle_testing::EventRecorder events;
    events.Attach();
    AbilityManager::SpendRsc(AbilityManager::GetRsc());
    ClickElement(AbilityButton(kUntargeted));
    AbilityManager::GainRsc(100);
    // The first of these two presses fires and raises no message; the second runs into the
    // cooldown it started.
    ClickElement(AbilityButton(kUntargeted));
    ClickElement(AbilityButton(kUntargeted));
    Ability& ability = *AbilityManager::GetAbility(AbilityIndex(kUntargeted));
    // Clearing the cooldown by hand removes that reason for refusal. The limit of 1 is then
    // already used up by the one shot fired above, so the last press can only fail on the limit.
    ability.currentCD = 0.0f;
    ability.useLimit = 1;
    ClickElement(AbilityButton(kUntargeted));
    // The texts are compared letter for letter: the ability bar says "resource", while a refused
    // tower says "resources".
    EXPECT_EQ(events.messages,
              (std::vector<std::string>{"Insufficient resource", "Ability is on cooldown",
                                        "Use limit exceeded"}));
}

TEST_F(BattlePlayTest, UseLimitTextAndTheSpentMarkFollowTheUses) {
    StartBattle();
    const int idx = AbilityIndex(kUntargeted);
    Ability& ability = *AbilityManager::GetAbility(idx);
    ability.useLimit = 3;
    AbilityManager::GainRsc(200);
    UIButton& button = Bar().abilityButtons[static_cast<size_t>(idx)];
    for (int use = 1; use <= 3; ++use) {
        // Without this reset the second and third presses would be refused by the cooldown and the
        // count would stand still.
        ability.currentCD = 0.0f;
        ClickElement(button.rootObj.Get());
        // The label reads uses left over the limit: 2/3 after the first press, 1/3 after the
        // second, 0/3 after the third. It must be right straight after the click, while the spent
        // mark below is given two frames.
        EXPECT_EQ(button.label->GetText(), std::to_string(3 - use) + "/3");
    }
    Frames(2);
    EXPECT_TRUE(button.image2->Owner()->ActiveSelf()) << "spent";
}

TEST_F(BattlePlayTest, TheCooldownSliderFollowsTheCooldownAndRestsFull) {
    StartBattle();
    const int idx = AbilityIndex(kUntargeted);
    AbilityManager::GainRsc(100);
    engine::ui::Slider& slider = *Bar().cooldownSlider[static_cast<size_t>(idx)];
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    ClickElement(AbilityButton(kUntargeted));
    Seconds(1.0f);
    const Ability& ability = *AbilityManager::GetAbility(idx);
    ASSERT_TRUE(ability.OnCooldown());
    EXPECT_FLOAT_EQ(slider.Value(), ability.GetCDRatio());
    // Equal values alone would also hold if both still stood at the resting value of 1. This bound
    // shows that the slider has really left it.
    EXPECT_LT(slider.Value(), 0.5f);
}

// A touch selection reset has no button of its own: the tooltip goes, also while another
// ability waits for its target.
TEST_F(BattlePlayTest, AResetTouchSelectionTakesTheTooltipAway) {
    StartBattle(0, [](UIControl& c) { c.touchMode = true; });
    AbilityManager::GainRsc(100);
    Tap(3, Centre(AbilityButton(kUntargeted)));
    ASSERT_TRUE(UITooltip::IsShown());
    UIAbilityButton::ClearTouchModeSelect();
    EXPECT_FALSE(UITooltip::IsShown());

    // The argument is a position in the ability list, not a prefab ID such as kTargeted.
    AbilityManager::SelectAbility(0);
    Tap(3, Centre(AbilityButton(kUntargeted)));
    ASSERT_TRUE(UITooltip::IsShown());
    UIAbilityButton::ClearTouchModeSelect();
    EXPECT_FALSE(UITooltip::IsShown());
}

// ---- the build menu ---------------------------------------------------------------------------

TEST_F(BattlePlayTest, APressInTheFrameTheMenuOpensBuildsNothing) {
    StartBattle();
    UIBuildButton::Show(SelectInfo::Node(Platform(kCrossing), kNode), false);
    // Click is called on the button itself, because pointer input would need frames to run and the
    // menu would no longer be in its opening frame. The same call works one frame later, so only
    // the timing makes the difference.
    Menu().buildButtons[1].button->Click();
    EXPECT_EQ(TowerOn(kCrossing, kNode), nullptr);
    Frames(1);
    Menu().buildButtons[1].button->Click();
    EXPECT_NE(TowerOn(kCrossing, kNode), nullptr);
}

TEST_F(BattlePlayTest, HoveringAButtonShowsItsCostAndAPreviewOnTheNode) {
    StartBattle();
    ClickNode(kCrossing, kNode);
    MoveTo(Centre(MenuButtonFor(2)));
    ASSERT_TRUE(UITooltip::IsShown());
    EXPECT_EQ(UITooltip::instance->labelName->GetText(), "Cryo Projector");
    EXPECT_EQ(UITooltip::instance->rscItemList[0].label->GetText(), "70");
    EXPECT_TRUE(UITooltip::instance->labelDesp->Owner()->ActiveSelf());
    // Hovering puts a sample tower in the selection, so a selected unit is not always a built one.
    // IsPreview tells the two apart.
    const Unit* preview = SelectControl::GetSelectedUnit();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsPreview());
    MoveTo(NodePixel(kCrossing, kNode));
    EXPECT_FALSE(UITooltip::IsShown());
}

// ---- the tower panel ----------------------------------------------------------------------------

TEST_F(BattlePlayTest, TheTargetModeButtonCyclesThroughTheFiveModes) {
    StartBattle();
    UnitTower* tower = BuildByPointer(kCrossing, kNode, 1);
    Seconds(2.0f);
    ClickNode(kCrossing, kNode);
    // Random is the last mode, so the first press tests the wrap back to the first one. The mode
    // is set on the tower with the panel already open, so the button has to step from the tower's
    // present value.
    tower->targetMode = Unit::_TargetMode::Random;
    engine::SceneObject* button = Panel().buttonTargetMode.rootObj.Get();
    ClickElement(button);
    EXPECT_EQ(tower->targetMode, Unit::_TargetMode::NearestToDestination);
    EXPECT_EQ(Panel().buttonTargetMode.label->GetText(), "Nearest To Goal");
    ClickElement(button);
    EXPECT_EQ(Panel().buttonTargetMode.label->GetText(), "Nearest");
}

TEST_F(BattlePlayTest, HoveringSellShowsTheRefundWithoutADescription) {
    StartBattle();
    BuildByPointer(kCrossing, kNode, 1);
    Seconds(2.0f);
    ClickNode(kCrossing, kNode);
    MoveTo(Centre(Panel().buttonSell.rootObj.Get()));
    ASSERT_TRUE(UITooltip::IsShown());
    EXPECT_EQ(UITooltip::instance->labelName->GetText(), "Sell Blaster Turret");
    // The build buttons use this same tooltip with a description, so the label has to be switched
    // off here or an old text could remain.
    EXPECT_FALSE(UITooltip::instance->labelDesp->Owner()->ActiveSelf());
    EXPECT_EQ(UITooltip::instance->rscItemList[0].label->GetText(), "30");
}

}  // namespace

namespace {

// ---- the ring layout --------------------------------------------------------------------------

// Angles counted counter-clockwise from straight below the node's raised point.
glm::vec3 OnRing(float radius, float degrees) {
    // With y pointing up, 0 degrees gives (0, -radius) and 90 degrees gives (radius, 0). A radius
    // of 126 at 60 degrees gives about (109.1, -63).
    const float a = glm::radians(degrees);
    return {radius * std::sin(a), -radius * std::cos(a), 0.0f};
}

TEST_F(BattlePlayTest, TheRingLeavesItsGapBelowTheNode) {
    StartBattle(0, [](UIControl& c) { c.usePieMenuForBuild = true; });
    UIBuildButton& menu = Menu();
    const glm::vec3 P(600.0f, 400.0f, 0.0f);
    // Sine and cosine in float leave small rounding errors, so positions count as equal within a
    // hundredth of a unit.
    const auto near = [](const glm::vec3& a, const glm::vec3& b) {
        return glm::length(a - b) < 0.01f;
    };
    std::vector<glm::vec3> got = menu.PiePositions(P, 1, 1.0f);
    ASSERT_EQ(got.size(), 1u);
    // One or two buttons do not follow the ring formula: a single one sits 240 straight above, and
    // a pair sits 240 to either side, raised by 10.
    EXPECT_TRUE(near(got[0], P + glm::vec3(0, 240, 0)));
    got = menu.PiePositions(P, 2, 1.0f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(near(got[0], P + glm::vec3(240, 10, 0)));
    EXPECT_TRUE(near(got[1], P + glm::vec3(-240, 10, 0)));
    // Three buttons are larger: radius 0.35 x 3 x 120.
    got = menu.PiePositions(P, 3, 1.0f);
    ASSERT_EQ(got.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(near(got[k], P + OnRing(126.0f, 60.0f + 120.0f * k))) << k;
    }
    got = menu.PiePositions(P, 4, 1.0f);
    ASSERT_EQ(got.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        // Four buttons stand at 60, 140, 220 and 300 degrees, 80 apart, which leaves 120 degrees
        // open around the bottom. The radius of 112 equals 0.35 x 4 x 80.
        EXPECT_TRUE(near(got[k], P + OnRing(112.0f, 60.0f + 80.0f * k))) << k;
    }
}

}  // namespace

namespace {

TEST_F(BuildBarTest, TheDragLabelSaysWhereATowerCannotGo) {
    engine::SceneObject* label = World().FindObject("DnDOverlay")->FindChild("Label");
    ASSERT_NE(label, nullptr);
    PickAndCarry(1, 4);  // a node no tower may stand on
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->GetText(), "Invalid Pos");
    // Nothing was dropped since the first pick, so the bar is clicked with a tower already in
    // hand, and the helper requires that one is in hand afterwards too.
    PickAndCarry(1, kNode);
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->GetText(), "");
    Click(NodePixel(kCrossing, kNode));
    Seconds(0.3f);
    EXPECT_FALSE(label->ActiveSelf()) << "no drag, no label";
}

// Point-and-build needs grid nodes; with free placement the controller takes the bar instead.
TEST_F(BattlePlayTest, FreePlacementTurnsPointAndBuildIntoTheBar) {
    // The capture has to exist before the battle starts, because the warning is logged during the
    // start.
    engine::LogCapture log;
    // The callback leaves the controller alone and uses the tower manager instead, which must
    // therefore already exist when the callback runs.
    StartBattle(0, [](UIControl&) { TowerManager::instance->freeFormMode = true; });
    EXPECT_TRUE(UIControl::UseDragNDropMode());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "PointNBuild mode is not supported when using FreeFormMode in "
                             "TowerManager, changed to DragNDrop instead"));
}

TEST_F(BattlePlayTest, ATurretWithALimitedFieldOfViewGetsADirectionSlider) {
    StartBattle();
    UnitTower* tower = BuildByPointer(kCrossing, kNode, 1);
    Seconds(2.0f);
    ClickNode(kCrossing, kNode);
    EXPECT_FALSE(Panel().targetDirObj->ActiveSelf()) << "a full circle needs no direction";
    tower->targetingFov = 90.0f;
    tower->targetingDir = 30.0f;
    // The field of view was changed behind the panel's back, so the tower is pressed again to make
    // the panel read it.
    ClickNode(kCrossing, kNode);
    ASSERT_TRUE(Panel().targetDirObj->ActiveSelf());
    EXPECT_FLOAT_EQ(Panel().sliderTargetDir->Value(), 30.0f);
    // The value now travels the other way: before, the slider took the tower's 30 degrees, and
    // here moving the slider has to write 135 to both the tower and the label.
    Panel().sliderTargetDir->SetValue(135.0f);
    EXPECT_FLOAT_EQ(tower->targetingDir, 135.0f);
    EXPECT_EQ(Panel().lbTargetDir->GetText(), "135");
}

}  // namespace
