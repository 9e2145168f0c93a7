/*
 * Makes the build buttons once from the scene's template and refills them for whatever node or
 * mode is in force. Show stores the node in sInfo, rewrites the buttons from it and places the
 * ring before the fade starts; a press then runs through OnPress, which hands the tower to
 * TowerManager. A button index is resolved through TowerOfButton, because the node's list and the
 * permanent bar's list are two different vectors. The public static calls find the menu through
 * Live and leave it alone when there is none, so callers need no check of their own.
 */
#include "battle/ui/ui_build_button.h"

#include <string>

#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/field/camera_control.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_manager.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_ability_button.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_number_text.h"
#include "battle/ui/ui_tooltip.h"
#include "battle/ui/ui_tower_select.h"
#include "data/my_event_control.h"
#include "engine/audio/sound_player.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"

engine::Ref<UIBuildButton> UIBuildButton::instance;

namespace {

constexpr const char* kOpenClip = "MenuUi_touch";
constexpr const char* kButtonName = "Button";
constexpr const char* kPieMarkerName = "PiePosDummy";
constexpr const char* kShortOfResources = "Insufficient resources";
const glm::vec3 kTooltipOffset{0.0f, 0.25f, 0.0f};

// Shows just the first entry of the cost, and an empty cost reads as 0.
std::string CostText(const UnitTower& tower) {
    const std::vector<float> cost = tower.GetCost(-1);
    return ui_number_text::NoDecimals(cost.empty() ? 0.0f : cost[0]);
}

// Without a world this gives 0.0, so a menu whose showTime is also 0.0 sees no time passed and
// OnPress refuses the press.
double GameTime() {
    const engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().gameTime : 0.0;
}

// An empty icon name switches the image's object off, so a button without an icon shows no blank
// image; a later call with a name switches it on again.
void ShowIcon(UIButton& button, const std::string& icon) {
    engine::ui::Image* image = button.image.Get();
    if (image == nullptr) return;
    image->Owner()->SetActive(!icon.empty());
    image->SetSprite(icon);
}

}  // namespace

// ---- static access ---------------------------------------------------------------------------

UIBuildButton* UIBuildButton::Live() {
    // The reference can still lead to a menu that is already marked destroyed, so both conditions
    // are tested before anything is called on it.
    UIBuildButton* menu = instance.Get();
    return menu != nullptr && !menu->IsDestroyed() ? menu : nullptr;
}

void UIBuildButton::Show(const SelectInfo& info, bool /*instant*/) {
    // Played before the menu is looked up, so the sound is heard even when there is no menu to
    // open.
    engine::SoundPlayer::Current().Play(kOpenClip);
    UIBuildButton* menu = Live();
    if (menu == nullptr) return;
    // OnPress measures from this stamp: a press at the same game time as the opening gives a
    // difference of 0 and is ignored.
    menu->showTime = GameTime();
    menu->sInfo = info;
    // LayOutPie does nothing until this is set, since before the first Show sInfo describes no
    // node.
    menu->hasSInfo_ = true;
    MyEventControl::TriggerShowInfoTower(true);
    // Reads sInfo, so it has to follow the assignment above.
    menu->RefreshDisplay();
    if (engine::ui::Image* ring = menu->CircleSelect.Get()) {
        ring->Owner()->SetActive(UIControl::UsePieMenuForBuild());
    }
    // Laid out before the first frame it is seen in, not one frame late.
    if (UIControl::UsePieMenuForBuild()) menu->LayOutPie();
    menu->_Show(kFadeDuration);
}

void UIBuildButton::Hide(bool /*instant*/) {
    UIBuildButton* menu = Live();
    // UIControl calls Hide on many presses that have no menu open; leaving here keeps those calls
    // from sending another tower-info event or starting another fade.
    if (menu == nullptr || !menu->Owner()->ActiveInHierarchy()) return;
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
    MyEventControl::TriggerShowInfoTower(false);
    menu->UIScreen::_Hide(true, 0.0f);
}

bool UIBuildButton::IsActive() {
    const UIBuildButton* menu = Live();
    return menu != nullptr && menu->Owner()->ActiveInHierarchy();
}

void UIBuildButton::NewBuildable(UnitTower* tower) {
    UIBuildButton* menu = Live();
    if (menu == nullptr || tower == nullptr) return;
    // The number of existing buttons is the new button's index: with four buttons the new one
    // becomes index 4. The refreshed list below must have the new tower at that same index for the
    // pair to match.
    menu->AddButton(static_cast<int>(menu->buildButtons.size()), tower->icon, CostText(*tower));
    menu->buildableList = TowerManager::GetBuildableList();
}

void UIBuildButton::ReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton* menu = Live();
    if (menu == nullptr || tower == nullptr) return;
    const auto index = static_cast<size_t>(idx);
    // The index has to exist in both vectors, as they are filled separately. A negative idx has
    // become a huge size_t by now, but the first test already rejects it.
    if (idx < 0 || index >= menu->buildableList.size() || index >= menu->buildButtons.size()) {
        return;
    }
    menu->buildableList[index] = tower;
    ShowIcon(menu->buildButtons[index], tower->icon);
    menu->buildButtons[index].SetLabel(CostText(*tower));
}

// ---- buttons ---------------------------------------------------------------------------------

void UIBuildButton::AddButton(int i, const std::string& icon, const std::string& text) {
    std::string name = kButtonName;
    name += std::to_string(i);
    buildButtons.push_back(UIButton::Clone(buttonPrefab.Get(), name));
    UIButton& button = buildButtons.back();
    button.SetActive(true);
    button.Init();
    // Passes the index rather than the button reference, because a later push_back may move the
    // vector's elements.
    BindButton(button, i);
    ShowIcon(button, icon);
    button.SetLabel(text);
}

// The callbacks hold a reference to the menu and test it when they run, so an event arriving after
// the menu is gone does nothing. Touch and build mode are read once, here; a button keeps the
// bindings it got at creation even if the settings change later.
void UIBuildButton::BindButton(UIButton& button, int i) {
    engine::Ref<UIBuildButton> self(this);
    const bool touch = UIControl::InTouchMode();
    if (touch && UIControl::UseDragNDropMode()) {
        // A finger drags the tower out of the bar the moment it touches the button.
        button.SetClickCallback(
            [self, i](engine::SceneObject* obj) {
                if (!self) return;
                self->OnPress(i);
                self->OnHover(obj);
            },
            nullptr);
    } else if (engine::ui::Button* widget = button.button.Get()) {
        widget->Clicked().AddListener([self, i] {
            if (self) self->OnPress(i);
        });
    }
    // In touch mode with point-and-build no hover callbacks are attached, so touching a button
    // builds without first bringing up the tooltip or the sample tower.
    if (!(touch && UIControl::UsePointNBuildMode())) {
        button.SetCallback(
            [self](engine::SceneObject* obj) {
                if (self) self->OnHover(obj);
            },
            [self](engine::SceneObject* obj) {
                if (self) self->OnExit(obj);
            });
    }
}

// The permanent bar follows buildableList, while a menu opened at a node follows that node's own
// list. An index past the end gives null: with two towers on offer, button 2 has no tower.
UnitTower* UIBuildButton::TowerOfButton(int i) const {
    const auto& list = UIControl::UseDragNDropMode() ? buildableList : sInfo.buildableList;
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return nullptr;
    return list[static_cast<size_t>(i)].Get();
}

void UIBuildButton::RefreshDisplay() {
    for (size_t i = 0; i < buildButtons.size(); ++i) {
        UIButton& button = buildButtons[i];
        // Buttons are reused rather than rebuilt. With six buttons and four towers on offer,
        // buttons 0 to 3 are rewritten and shown while 4 and 5 are switched off; an empty entry
        // hides its button too but keeps its index.
        if (i >= sInfo.buildableList.size() || !sInfo.buildableList[i]) {
            button.SetActive(false);
            continue;
        }
        const UnitTower& tower = *sInfo.buildableList[i];
        ShowIcon(button, tower.icon);
        button.SetLabel(CostText(tower));
        button.SetActive(true);
    }
}

// The limit is counted by type ID, the key the tower manager keeps its counters by, so a branch
// tower standing on the field counts against its base type.
void UIBuildButton::RefreshAvailability() {
    for (size_t i = 0; i < buildButtons.size() && i < buildableList.size(); ++i) {
        const UnitTower* tower = buildableList[i].Get();
        engine::ui::Button* widget = buildButtons[i].button.Get();
        if (tower == nullptr || widget == nullptr) continue;
        widget->SetInteractable(
            TowerManager::CheckTowerCounterLimit(tower->GetTypeID(), tower->limitInScene));
    }
}

void UIBuildButton::OnNewTower(UnitTower* /*tower*/) {
    // Heard between OnActivated and OnDeactivated; OnStarted makes the first availability pass
    // itself. Point-and-build skips the work because its towers are picked per node.
    if (UIControl::UseDragNDropMode()) RefreshAvailability();
}

void UIBuildButton::OnHover(engine::SceneObject* obj) {
    const int i = UI::GetItemIndex(obj, buildButtons);
    const UnitTower* tower = TowerOfButton(i);
    // Covers an object that resolves to no usable index as well as a button whose entry is empty.
    if (tower == nullptr) return;
    const glm::vec3 corner = UI::GetCorner(buildButtons[static_cast<size_t>(i)].rectT.Get(), 1);
    if (UIControl::UsePointNBuildMode() && UIControl::UsePieMenuForBuild()) {
        UITooltip::Show(*tower);
    } else {
        UITooltip::Show(*tower, corner, 0, kTooltipOffset);
    }
    if (UIControl::UsePointNBuildMode()) TowerManager::ShowSampleTower(tower->prefabID, sInfo);
}

// The object is not used, which lets OnPress call this with null to take down the tooltip and the
// sample tower.
void UIBuildButton::OnExit(engine::SceneObject* /*obj*/) {
    UITooltip::Hide();
    if (UIControl::UsePointNBuildMode()) TowerManager::HideSampleTower();
}

void UIBuildButton::OnPress(int i) {
    // The press that opened the menu, or one while the battle stands still right after, is not
    // a choice yet.
    if (!(GameTime() - showTime > 0.0)) return;
    if (i < 0 || static_cast<size_t>(i) >= buildButtons.size()) return;
    const engine::ui::Button* widget = buildButtons[static_cast<size_t>(i)].button.Get();
    // The touch drag path arrives through SetClickCallback and not through the widget's Clicked
    // event, so the greyed state is tested here as well. A button without a widget counts as
    // pressable.
    if (widget != nullptr && !widget->Interactable()) return;
    UnitTower* tower = TowerOfButton(i);
    if (tower == nullptr) return;

    // Done before the cost check, so an armed ability is dropped even when the tower turns out to
    // be too expensive.
    if (UIControl::UseDragNDropMode()) UIAbilityButton::ClearSelect();
    if (!RscManager::HasSufficientRsc(tower->GetCost(-1))) {
        GameControl::InvalidAction(kShortOfResources);
        return;
    }
    if (UIControl::UsePointNBuildMode()) {
        // Builds first, while sInfo still names the node, and then clears the node selection and
        // closes the menu.
        TowerManager::BuildTower(*tower, sInfo.platform.Get(), sInfo.nodeID, true, false, -1);
        SelectControl::ClearNode();
        OnExit(nullptr);
        Hide(false);
        TowerManager::HideSampleTower();
        return;
    }
    // The tower panel and its selection are closed before the drag begins, so the new tower does
    // not start out beside another tower's panel.
    SelectControl::ClearUnit();
    UITowerSelect::Hide(false);
    TowerManager::CreateDragNDropTower(*tower);
}

// ---- pie layout ------------------------------------------------------------------------------

const std::vector<glm::vec3>& UIBuildButton::PiePositions(const glm::vec3& P, int count,
                                                          float scaleFactor) {
    // Kept between frames: the ring is laid out every frame while the menu is open.
    std::vector<glm::vec3>& positions = piePositions_;
    positions.clear();
    float size = kPieButtonSize;
    // A single button sits straight above the node: 3 * 80 = 240 units at a scale factor of 1.
    if (count == 1) {
        positions.push_back(P + scaleFactor * glm::vec3(0.0f, 3.0f * size, 0.0f));
        return positions;
    }
    // Two buttons go 240 units to the right and left at a scale factor of 1. A count of 0 lands
    // here too and still yields two positions, which show nothing because RefreshDisplay has
    // hidden the buttons.
    if (count <= 2) {
        positions.push_back(P + scaleFactor * glm::vec3(3.0f * size, 10.0f, 0.0f));
        positions.push_back(P + scaleFactor * glm::vec3(-3.0f * size, 10.0f, 0.0f));
        return positions;
    }
    // The radius below grows with the count, so three buttons would come out tight: 0.35 * 3 * 80
    // = 84 units. Raising size to 120 gives 126, against 112 for four buttons at the normal size.
    if (count == 3) size += size / 2.0f;
    engine::SceneObject* marker = piePosDummyT.Get();
    if (marker == nullptr) {
        marker = GetWorld()->CreateObject(kPieMarkerName, Owner());
        piePosDummyT = marker;
    }
    // With a gap, the first and last button sit at its two edges, so the arc has count - 1 steps:
    // four buttons are (360 - 120) / 3 = 80 degrees apart, at 60, 140, 220 and 300 degrees from
    // straight down. Without a gap the circle closes, and dividing by count keeps the last button
    // off the first. The count is at least 3 here, so the division is sound.
    const float step = kPieCutoff > 0.0f ? (360.0f - kPieCutoff) / static_cast<float>(count - 1)
                                         : 360.0f / static_cast<float>(count);
    // The loop leaves the marker turned, so position and starting angle are set again on each
    // call.
    marker->SetLocalPosition(P);
    marker->SetLocalRotation(engine::Euler(0.0f, 0.0f, kPieCutoff / 2.0f));
    const glm::vec3 spoke(0.0f, -0.35f * static_cast<float>(count) * size, 0.0f);
    for (int k = 0; k < count; ++k) {
        // Through the world and back, so the ring is measured in the menu's own units at every
        // screen width.
        positions.push_back(Owner()->InverseTransformPoint(marker->TransformPoint(spoke)));
        marker->SetLocalRotation(marker->LocalRotation() * engine::Euler(0.0f, 0.0f, step));
    }
    // This is the menu's own buffer, so the result holds until the next call.
    return positions;
}

void UIBuildButton::LayOutPie() {
    if (!hasSInfo_) return;
    // An enabled layout group would arrange the buttons in its row again and undo the ring
    // positions.
    if (engine::ui::HorizontalLayoutGroup* row = buttonLayoutGroup.Get()) row->SetEnabled(false);
    const engine::Camera* cam = CameraControl::GetMainCam();
    if (cam == nullptr) return;
    const float f = UI::GetScaleFactor();
    // Projects a point one unit above the node and scales it from screen pixels to interface
    // units. The depth left in z is dropped so the buttons stay in the menu's plane.
    glm::vec3 P = cam->WorldToScreen(sInfo.GetPos() + glm::vec3(0.0f, 1.0f, 0.0f)) * f;
    P.z = 0.0f;
    const std::vector<glm::vec3>& positions =
        PiePositions(P, static_cast<int>(sInfo.buildableList.size()), f);
    for (size_t k = 0; k < positions.size() && k < buildButtons.size(); ++k) {
        buildButtons[k].rootObj->SetLocalPosition(positions[k]);
    }
    // The ring marker is placed separately from the buttons, at the node itself and not the raised
    // point, and in its parent's space. If the conversion fails it stays where it was.
    engine::ui::Image* ring = CircleSelect.Get();
    const engine::ui::RectTransform* parent =
        ring != nullptr ? engine::ui::RectTransform::Of(ring->Owner()->Parent()) : nullptr;
    if (parent == nullptr) return;
    const glm::vec3 node = cam->WorldToScreen(sInfo.GetPos());
    glm::vec2 local(0.0f);
    if (parent->ScreenPointToLocal(glm::vec2(node.x, node.y), local)) {
        ring->Owner()->SetLocalPosition(glm::vec3(local, 0.0f));
    }
}

void UIBuildButton::OnFrame() {
    // Repeated each frame so that the ring stays on its node while the camera moves.
    if (UIControl::UsePointNBuildMode() && UIControl::UsePieMenuForBuild()) LayOutPie();
}

// ---- life cycle ------------------------------------------------------------------------------

void UIBuildButton::Visit(engine::FieldVisitor& v) {
    UIScreen::Visit(v);
    engine::Field(v, "buttonLayoutGroup", buttonLayoutGroup);
    engine::Field(v, "buildButtons", buildButtons);
    engine::Field(v, "CircleSelect", CircleSelect);
    engine::Field(v, "canvas", canvas);
}

void UIBuildButton::OnCreated() {
    UIScreen::OnCreated();
    // The menu can be found from here on, although its buttons do not exist until OnStarted.
    instance = this;
}

void UIBuildButton::OnStarted() {
    if (!buildButtons.empty()) {
        buttonPrefab = buildButtons.front().rootObj;
        if (engine::SceneObject* prefab = buttonPrefab.Get()) prefab->SetActive(false);
    }
    // Removes the template from the list; left in, it would take index 0 and shift each button one
    // place away from its tower.
    buildButtons.clear();
    buildableList = TowerManager::GetBuildableList();
    if (buttonPrefab) {
        // An empty entry still gets a button, without icon or text, so button i and element i stay
        // paired.
        for (size_t i = 0; i < buildableList.size(); ++i) {
            const UnitTower* tower = buildableList[i].Get();
            AddButton(static_cast<int>(i), tower != nullptr ? tower->icon : "",
                      tower != nullptr ? CostText(*tower) : "");
        }
    }
    if (engine::ui::Image* ring = CircleSelect.Get()) ring->Owner()->SetActive(false);
    // Stays switched off until Show opens it at a node.
    if (UIControl::UsePointNBuildMode()) {
        Owner()->SetActive(false);
        return;
    }
    RefreshAvailability();
    // UIControl calls Show in point-and-build mode alone, so nothing fades the bar in and its
    // alpha is set directly.
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
    Owner()->SetActive(true);
}

void UIBuildButton::OnActivated() {
    Vornex::onNewTowerE.Subscribe(this, &UIBuildButton::OnNewTower);
}

void UIBuildButton::OnDeactivated() {
    Vornex::onNewTowerE.Unsubscribe(this, &UIBuildButton::OnNewTower);
}
