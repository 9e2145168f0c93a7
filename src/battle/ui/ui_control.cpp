/*
 * Turns the pointer's presses and releases on the battlefield into selecting, building and ability
 * targeting, and answers other code's questions about the control settings. OnFrame runs the
 * press, the release, the secondary button and the node hover in that order, then notes whether
 * the cursor is over the interface for the next frame's release to read. An ability can be armed
 * in AbilityManager or in pendingAbilityIdx, depending on the target mode, and
 * InTargetSelectionMode covers both. The settings are read through static methods that fall back
 * to fixed answers when no control is live. Events for new towers, new abilities and the end of
 * the game are passed on to the screens that show them.
 */
#include "battle/ui/ui_control.h"

#include "battle/core/ability_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/ext/space_ship_move.h"
#include "battle/field/select_control.h"
#include "battle/field/select_info.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_ability_button.h"
#include "battle/ui/ui_build_button.h"
#include "battle/ui/ui_game_over_screen.h"
#include "battle/ui/ui_tower_select.h"
#include "data/my_level_config.h"
#include "engine/core/fields.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/log.h"

engine::Ref<UIControl> UIControl::instance;
// -1 means nothing is armed here. Being static it outlives the scene's control, so it needs the
// reset registered below.
int UIControl::pendingAbilityIdx = -1;

namespace {

// Runs during static initialisation and gives StaticState a callback that empties both statics, so
// neither a stale control nor an armed index carries over once it is called.
const bool kRegistered = [] {
    engine::StaticState::Register("UIControl", [] {
        UIControl::instance = nullptr;
        UIControl::pendingAbilityIdx = -1;
    });
    return true;
}();

constexpr const char* kFreeFormWarning =
    "PointNBuild mode is not supported when using FreeFormMode in TowerManager, changed to "
    "DragNDrop instead";

glm::vec3 PointerOf(const engine::Input& input) {
    return glm::vec3(input.PointerPosition(), 0.0f);
}

// The selected node and the menu opened for it are dropped together, so no node stays selected
// without its menu.
void CloseBuildMenuAndNode() {
    SelectControl::ClearNode();
    UIBuildButton::Hide(false);
}

void CloseTowerPanel() {
    SelectControl::ClearUnit();
    UITowerSelect::Hide(false);
}

}  // namespace

// ---- settings --------------------------------------------------------------------------------

UIControl* UIControl::Live() {
    // A control marked destroyed counts as absent, which sends the getters below to their fallback
    // answers.
    UIControl* control = instance.Get();
    return control != nullptr && !control->IsDestroyed() ? control : nullptr;
}

bool UIControl::IsGameScene() {
    const UIControl* control = Live();
    return control != nullptr && control->isGameScene;
}

bool UIControl::InTouchMode() {
    const UIControl* control = Live();
    return control != nullptr && control->touchMode;
}

bool UIControl::UsePointNBuildMode() {
    const UIControl* control = Live();
    // Point-and-build is the answer without a control. UseDragNDropMode negates this call, so
    // exactly one of the two modes holds at any moment.
    return control == nullptr || control->buildMode == _BuildMode::PointNBuild;
}

bool UIControl::UseDragNDropMode() {
    return !UsePointNBuildMode();
}

bool UIControl::DisableCameraDragOnDragNDrop() {
    const UIControl* control = Live();
    // Unlike most of the switches here, this one is on when no control is live.
    return control == nullptr || control->disableCameraDragOnDragNDrop;
}

bool UIControl::UsePieMenuForBuild() {
    const UIControl* control = Live();
    return control != nullptr && control->usePieMenuForBuild;
}

bool UIControl::UseDragNDropTgtMode() {
    const UIControl* control = Live();
    // Drag-and-drop targeting is the fallback, and UseSelectNDeployTgtMode is its negation, so
    // SelectAbility without a control goes to AbilityManager.
    return control == nullptr || control->targetMode == _TargetMode::DragNDrop;
}

bool UIControl::UseSelectNDeployTgtMode() {
    return !UseDragNDropTgtMode();
}

bool UIControl::AlwaysShowHPOverlay() {
    const UIControl* control = Live();
    return control != nullptr && control->alwaysShowHPOverlay;
}

bool UIControl::ShowTextOverlay() {
    const UIControl* control = Live();
    return control != nullptr && control->showTextOverlay;
}

float UIControl::GetScaleReferenceWidth() {
    const UIControl* control = Live();
    return control != nullptr ? control->scaleReferenceWidth : kDefaultReferenceWidth;
}

bool UIControl::InTargetSelectionMode() {
    return AbilityManager::InTargetSelectionMode() || pendingAbilityIdx >= 0;
}

// ---- ability selection -----------------------------------------------------------------------

void UIControl::SelectAbility(int idx) {
    // In this mode AbilityManager holds the selection from now on. In the other mode the index
    // goes to pendingAbilityIdx, after the delay in the routine below.
    if (UseDragNDropTgtMode()) {
        AbilityManager::SelectAbility(idx);
        return;
    }
    if (UIControl* control = Live()) control->StartRoutine(control->_SelectAbility(idx));
}

// The press that touched the ability button must not be taken for the target: the ability is
// armed one frame after the first release, which is that press's own.
engine::Routine UIControl::_SelectAbility(int idx) {
    while (!GetWorld()->GetInput().PrimaryUp()) co_await engine::NextFrame{};
    // If the release is seen in frame 10, the index is set in frame 11. HandleRelease in frame 10
    // therefore finds nothing armed, whether it runs before or after this routine.
    co_await engine::NextFrame{};
    pendingAbilityIdx = idx;
}

void UIControl::ClearSelectedAbility() {
    // Clears both places an ability can be armed in, so callers need not know the target mode;
    // AbilityManager is asked to clear only while it is selecting.
    pendingAbilityIdx = -1;
    if (AbilityManager::InTargetSelectionMode()) AbilityManager::ClearSelect();
}

// ---- hub handlers ----------------------------------------------------------------------------

void UIControl::OnNewBuildable(UnitTower* tower) {
    UIBuildButton::NewBuildable(tower);
}

void UIControl::OnReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton::ReplaceBuildable(idx, tower);
}

void UIControl::OnNewAbility(Ability* ability) {
    UIAbilityButton::NewAbility(ability);
}

void UIControl::OnGameOver(bool playerWon) {
    UIGameOverScreen::Show(playerWon);
}

// ---- life cycle ------------------------------------------------------------------------------

void UIControl::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "isGameScene", isGameScene);
    Field(v, "touchMode", touchMode);
    Field(v, "buildMode", buildMode);
    Field(v, "disableCameraDragOnDragNDrop", disableCameraDragOnDragNDrop);
    Field(v, "dragNDropOffset", dragNDropOffset);
    Field(v, "usePieMenuForBuild", usePieMenuForBuild);
    Field(v, "targetMode", targetMode);
    Field(v, "alwaysShowHPOverlay", alwaysShowHPOverlay);
    Field(v, "showTextOverlay", showTextOverlay);
    Field(v, "scaleReferenceWidth", scaleReferenceWidth);
}

void UIControl::OnCreated() {
    (void)kRegistered;
    instance = this;
    // The galaxy runs show no damage numbers; the configuration outlives the battle scene, so
    // its play mode is known by the time the scene's components are created.
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config != nullptr && MyLevelConfig::IsGalaxyMode(config->_PlayMode)) {
        showTextOverlay = false;
    }
}

void UIControl::OnStarted() {
    if (isGameScene && TowerManager::UseFreeFormMode() && buildMode == _BuildMode::PointNBuild) {
        engine::Log::Warning(kFreeFormWarning);
        // Written to the setting itself, so later calls of UsePointNBuildMode report
        // drag-and-drop.
        buildMode = _BuildMode::DragNDrop;
    }
}

void UIControl::OnActivated() {
    // These four subscriptions must match the four in OnDeactivated; one left over there would go
    // on calling a switched-off control.
    Vornex::onNewBuildableE.Subscribe(this, &UIControl::OnNewBuildable);
    Vornex::onNewAbilityE.Subscribe(this, &UIControl::OnNewAbility);
    Vornex::onGameOverE.Subscribe(this, &UIControl::OnGameOver);
    Vornex::onReplaceBuildableE.Subscribe(this, &UIControl::OnReplaceBuildable);
}

void UIControl::OnDeactivated() {
    Vornex::onNewBuildableE.Unsubscribe(this, &UIControl::OnNewBuildable);
    Vornex::onNewAbilityE.Unsubscribe(this, &UIControl::OnNewAbility);
    Vornex::onGameOverE.Unsubscribe(this, &UIControl::OnGameOver);
    Vornex::onReplaceBuildableE.Unsubscribe(this, &UIControl::OnReplaceBuildable);
}

// ---- the frame -------------------------------------------------------------------------------

int UIControl::PointerId() const {
    const engine::Input& input = GetWorld()->GetInput();
    // The first finger's own id: finger ids are handed out by the platform and need not start
    // at 0, and asking about a finger that is not down would test nothing.
    return input.TouchCount() > 0 ? input.GetTouch(0).id : -1;
}

bool UIControl::PlayerShipTakesThePress() const {
    const MyGameControl* control = MyGameControl::instance.Get();
    // While the player's ship is selected, HandlePress leaves presses alone, so they neither open
    // menus nor change the selection.
    return control != nullptr && control->IsSelectSpaceShip;
}

void UIControl::OnFrame() {
    if (!isGameScene) return;
    // A dragged tower owns the pointer until it is dropped; the release that drops it must not
    // also count as a tap on the field.
    if (TowerManager::InDragNDropPhase()) {
        TowerManager::SetDragNDropOffset(dragNDropOffset);
        // wasCursorOnUI is not updated during the drag and keeps its value from the last frame
        // before it.
        return;
    }
    HandlePress();
    HandleRelease();
    HandleSecondaryButton();
    // Hovering stops while the build menu is open; otherwise moving the pointer from the node to a
    // button would clear or change the selected node.
    if (UsePointNBuildMode() && !UIBuildButton::IsActive()) HoverNode();
    // Has to come last: HandleRelease needs the previous frame's answer. Once a finger has lifted
    // it may no longer be counted, and PointerId would then give -1 instead of the finger that was
    // over a button.
    wasCursorOnUI = UI::IsCursorOnUI(PointerId());
}

void UIControl::HandlePress() {
    if (!GetWorld()->GetInput().PrimaryDown()) return;
    if (UI::IsCursorOnUI(PointerId())) return;
    // While an ability is armed the press is ignored and its release does the work in
    // HandleRelease.
    if (PlayerShipTakesThePress() || InTargetSelectionMode()) return;
    OnCursorDown();
}

void UIControl::HandleRelease() {
    if (!GetWorld()->GetInput().PrimaryUp() || wasCursorOnUI) return;
    if (AbilityManager::InTargetSelectionMode()) {
        // -1 tells the call that AbilityManager holds the selection itself; the branch below
        // passes an explicit index.
        OnCursorDownAbilityTargetMode(-1);
    } else if (pendingAbilityIdx >= 0) {
        OnCursorDownAbilityTargetMode(pendingAbilityIdx);
        // Cleared whether or not the target was valid, so one release uses up the aim and a missed
        // target means arming the ability again.
        pendingAbilityIdx = -1;
    } else {
        // A release on the field with nothing armed drops the ability bar's selection, such as a
        // first tap waiting for its second.
        UIAbilityButton::ClearSelect();
    }
}

void UIControl::HandleSecondaryButton() {
    // There is no interface check here, so the secondary button cancels even with the cursor over
    // a button.
    if (!GetWorld()->GetInput().ButtonDown(engine::PointerButton::Secondary)) return;
    UIAbilityButton::ClearSelect();
    // In drag-and-drop mode the build menu is the permanent bar, and hiding it here would take it
    // away from the player.
    if (UsePointNBuildMode()) CloseBuildMenuAndNode();
    CloseTowerPanel();
}

void UIControl::HoverNode() const {
    // Without a tower manager there are no build platforms to point at.
    if (!TowerManager::instance) return;
    BuildPlatform* platform = nullptr;
    int nodeID = -1;
    if (TowerManager::GetPointedNode(PointerOf(GetWorld()->GetInput()), platform, nodeID)) {
        SelectControl::SelectNode(platform, nodeID);
    } else {
        // Moving off the nodes drops the highlighted one, so the selection follows the pointer.
        SelectControl::ClearNode();
    }
}

void UIControl::OnCursorDown() {
    const SelectInfo info =
        TowerManager::GetSelectInfo(PointerOf(GetWorld()->GetInput()), -1, 1.0f);
    UnitTower* tower = info.GetTower();
    const bool pointNBuild = UsePointNBuildMode();

    // Tested before invalidPoint, so these units react to a press even where the point itself is
    // not valid. One without a move component still closes the open panels.
    if (tower != nullptr && (tower->IsSpaceship || tower->IsDrone || tower->IsGalaxyTower)) {
        // The player's own units move instead of opening the tower panel.
        if (spaceShipMove* move = tower->Owner()->GetComponent<spaceShipMove>()) move->Setselect();
        SelectControl::ClearUnit();
        SelectControl::ClearNode();
        UITowerSelect::Hide(false);
        UIBuildButton::Hide(false);
        return;
    }

    if (!info.invalidPoint) {
        // A tower wins over its node: its panel opens and the build menu closes, so the two are
        // not open together.
        if (tower != nullptr) {
            SelectControl::SelectUnit(tower);
            UITowerSelect::Show(tower, false);
            if (pointNBuild) CloseBuildMenuAndNode();
            return;
        }
        // An empty list opens no menu; such a press falls through to the closing calls at the end.
        if (pointNBuild && info.AvailableForBuild() && !info.buildableList.empty()) {
            UIBuildButton::Show(info, false);
            SelectControl::SelectNode(info.platform.Get(), info.nodeID);
            CloseTowerPanel();
            return;
        }
    }

    // Reached for an invalid point, bare ground or a node with nothing to build. The press then
    // counts as a click away and closes what was open.
    if (pointNBuild) CloseBuildMenuAndNode();
    CloseTowerPanel();
}

void UIControl::OnCursorDownAbilityTargetMode(int idx) {
    // The target is checked first, and the same idx is passed on to ActivateAbility with the
    // position found, so -1 keeps its meaning in both calls. An invalid target fires nothing and
    // is just logged.
    const TargetingInfo info =
        AbilityManager::OnCursorDown(GetWorld()->GetInput().PointerPosition(), idx);
    if (info.valid) {
        AbilityManager::ActivateAbility(idx, info.pos);
    } else {
        engine::Log::Info("target not valid");
    }
}
