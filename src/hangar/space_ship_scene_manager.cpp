// The hangar's tabs, unit rows, action frames, equipping and buying.

#include "hangar/space_ship_scene_manager.h"

#include <algorithm>
#include <cmath>

#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/log.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "hangar/bg_use_spaceship.h"
#include "hangar/hangar_purchase.h"
#include "hangar/hangar_units.h"
#include "hangar/hangar_widgets.h"
#include "hangar/my_tower_list_item.h"
#include "hangar/tower_popup_manager.h"
#include "hangar/warp_popup_manager.h"
#include "menu/menu_text.h"
#include "menu/noti_manager.h"

using hangar_widgets::SetSprite;
using hangar_widgets::SetText;
using hangar_widgets::Show;

// The current hangar manager. OnCreated sets it, and it is emptied by OnTornDown or by the reset
// that OnCreated registers, so users must expect it to be empty.
engine::Ref<SpaceShipSceneManager> SpaceShipSceneManager::Instance;

namespace {

constexpr const char* kShowEvent = "show_ship_scene";

// The tab buttons' colours, as 0-255 RGBA.
engine::Color Rgba(int r, int g, int b, int a) {
    // Each channel is divided by 255 to bring it into the range 0 to 1, so 51 becomes 0.2. The
    // divisor is a float, so no fraction is lost to integer division.
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}
const engine::Color kTabFace = Rgba(36, 61, 89, 255);
// The same blue as the selected face, but with alpha 100 of 255, about 0.39, so the contents of
// unselected tabs look faded.
const engine::Color kTabContent = Rgba(47, 156, 186, 100);
const engine::Color kTabFaceSelected = Rgba(47, 156, 186, 255);

void Tick() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_selectTik);
}

void ShowButton(const engine::Ref<engine::ui::Button>& button, bool shown) {
    hangar_widgets::Show(button, shown);
}

void SaveProfile() {
    // Without a data manager there is no profile to write, so the call does nothing.
    if (GameDataManager::Exists()) GameDataManager::GameDataInstance->SaveGame();
}

}  // namespace

// Hands the fields to the visitor, each under its quoted name. The names are strings apart from
// the members, so renaming a member doesn't change its key. The listeners_ list is left out
// because its entries are registrations made at run time by RegisterBtn.
void SpaceShipSceneManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "currentTabSelect", currentTabSelect);
    engine::Field(v, "CurrentSelectID", CurrentSelectID);
    engine::Field(v, "isStart", isStart);
    engine::Field(v, "allSpaceShipItem", allSpaceShipItem);
    engine::Field(v, "allDroneItem", allDroneItem);
    engine::Field(v, "allPilotItem", allPilotItem);
    engine::Field(v, "RowTemplate", RowTemplate);
    engine::Field(v, "WarpContentSpacehip", WarpContentSpacehip);
    engine::Field(v, "WarpContentDrone", WarpContentDrone);
    engine::Field(v, "WarpContentPilot", WarpContentPilot);
    engine::Field(v, "ScrollRectSpacehip", ScrollRectSpacehip);
    engine::Field(v, "ScrollRectDrone", ScrollRectDrone);
    engine::Field(v, "ScrollRectPilot", ScrollRectPilot);
    engine::Field(v, "SelectObjectSpaceShip", SelectObjectSpaceShip);
    engine::Field(v, "SelectObjectDrone", SelectObjectDrone);
    engine::Field(v, "SelectObjectPilot", SelectObjectPilot);
    engine::Field(v, "TabSpaceShipBtn", TabSpaceShipBtn);
    engine::Field(v, "TabDroneBtn", TabDroneBtn);
    engine::Field(v, "TabPilotBtn", TabPilotBtn);
    engine::Field(v, "ListTabNoti", ListTabNoti);
    engine::Field(v, "SelectArrow", SelectArrow);
    engine::Field(v, "Selectpos", Selectpos);
    engine::Field(v, "CurrentSpaceShipUse", CurrentSpaceShipUse);
    engine::Field(v, "ListCurrentStarRank", ListCurrentStarRank);
    engine::Field(v, "CurrentImageDroneUse", CurrentImageDroneUse);
    engine::Field(v, "DroneRankTxt", DroneRankTxt);
    engine::Field(v, "CurrentImagePiloteUse", CurrentImagePiloteUse);
    engine::Field(v, "PilotRankTxt", PilotRankTxt);
    engine::Field(v, "CurrentSpaceShipBtn", CurrentSpaceShipBtn);
    engine::Field(v, "CurrentDroneBtn", CurrentDroneBtn);
    engine::Field(v, "CurrentPilotBtn", CurrentPilotBtn);
    engine::Field(v, "MyPopupRankUp", MyPopupRankUp);
    engine::Field(v, "CurrentSelectImage", CurrentSelectImage);
    engine::Field(v, "MainSpaceshipName", MainSpaceshipName);
    engine::Field(v, "CurrenrRankTxt", CurrenrRankTxt);
    engine::Field(v, "CurrenrRankexp", CurrenrRankexp);
    engine::Field(v, "CurrentExpSlider", CurrentExpSlider);
    engine::Field(v, "DpsTxt", DpsTxt);
    engine::Field(v, "CurentPriceTxt", CurentPriceTxt);
    engine::Field(v, "TxtFragment", TxtFragment);
    engine::Field(v, "CurentUpgradeBtn", CurentUpgradeBtn);
    engine::Field(v, "NomalBtnSprite", NomalBtnSprite);
    engine::Field(v, "LockBtnSprite", LockBtnSprite);
    engine::Field(v, "RankUpBtnSprite", RankUpBtnSprite);
    engine::Field(v, "CoinObj", CoinObj);
    engine::Field(v, "LockIcon", LockIcon);
    engine::Field(v, "RankUpObj", RankUpObj);
    engine::Field(v, "WarpCurrentAbility", WarpCurrentAbility);
    engine::Field(v, "AbilityItemTemplate", AbilityItemTemplate);
}

// ---- life cycle ------------------------------------------------------------------------------

void SpaceShipSceneManager::OnCreated() {
    // The callback captures nothing and works on the static reference, so it can still run after
    // this object is gone.
    engine::StaticState::Register("SpaceShipSceneManager.Instance", [] { Instance.Clear(); });
    Instance = this;
}

void SpaceShipSceneManager::OnActivated() {
    engine::Services::Analytics().LogEvent(kShowEvent, kShowEvent, kShowEvent);
    Tick();
    // Until OnStarted has built the rows there is nothing to select, so the first activation
    // leaves this to OnStarted. Later activations bring the hangar back to the ship tab with the
    // equipped ship framed.
    if (isStart) {
        // SelectTap returns early when the ship tab is already selected, so the summary and the
        // frame are refreshed by the two calls below and not left to it.
        SelectTap(0);
        showCurrentUse();
        ShowFrameSelectTower(0, GetCurrentUseSpaceShip(0));
    }
    CheckNewTower();
    // Subscribed only between activation and deactivation, so closing the ability popup doesn't
    // redraw a hangar that is switched off.
    MyEventControl::OnCloseAbilityUpgrade +=
        HubCallback<>::Of(this, &SpaceShipSceneManager::checkCloseAbilityPopup);
}

void SpaceShipSceneManager::OnDeactivated() {
    // Built from the same object and method as the subscription in OnActivated, which is what lets
    // it be matched and removed. Without this, each activation would add one more redraw.
    MyEventControl::OnCloseAbilityUpgrade -=
        HubCallback<>::Of(this, &SpaceShipSceneManager::checkCloseAbilityPopup);
}

void SpaceShipSceneManager::OnStarted() {
    // Must run once per manager: a second call would add a second set of listeners, and a press on
    // a button would then act twice.
    RegisterBtn();
    CurrentSelectID = GetCurrentUseSpaceShip(0);
    isStart = true;
    // InitSpaceshipList empties its row list but not the container, so the ship and drone
    // containers are cleared here. InitPilotList clears its own.
    ClearChild(WarpContentSpacehip.Get());
    ClearChild(WarpContentDrone.Get());
    // Without the configuration no rows are built, but the panel and the summary below are still
    // drawn.
    if (const MyLevelConfig* config = MyLevelConfig::instance.Get()) {
        InitSpaceshipList(config->AllSpaceship, 0);
        InitSpaceshipList(config->AllDrone, 1);
        InitPilotList(config->AllPillot);
    }
    ShowCurrentSelectSpaceShip(0, CurrentSelectID);
    showCurrentUse();
}

void SpaceShipSceneManager::OnTornDown() {
    // The actions hold a bare pointer to this manager, so they have to be taken off before it
    // goes; a later press would otherwise call into a dead object. A button that is already gone
    // gives null and is skipped.
    for (auto& [button, id] : listeners_) {
        if (engine::ui::Button* b = button.Get()) b->Clicked().RemoveListener(id);
    }
    listeners_.clear();
    // Cleared only while it still points here, so the teardown of an older manager can't wipe out
    // a newer one that has registered itself since.
    if (Instance.Get() == this) Instance.Clear();
}

// Adds the action and keeps the listener's id beside its button, the pair OnTornDown needs to
// remove it. An unset button is passed over, so a scene may do without one.
void SpaceShipSceneManager::Listen(const engine::Ref<engine::ui::Button>& button,
                                   std::function<void()> action) {
    if (engine::ui::Button* b = button.Get()) {
        listeners_.emplace_back(b, b->Clicked().AddListener(std::move(action)));
    }
}

void SpaceShipSceneManager::RegisterBtn() {
    Listen(CurentUpgradeBtn, [this] { CurrentClickUpgrade(); });
    Listen(CurrentSpaceShipBtn, [this] { ShowCurrentSpaceShip(); });
    Listen(CurrentDroneBtn, [this] { ShowCurrentDrone(); });
    Listen(CurrentPilotBtn, [this] { ShowCurrentPilot(); });
    Listen(TabSpaceShipBtn, [this] { SelectTap(0); });
    Listen(TabDroneBtn, [this] { SelectTap(1); });
    Listen(TabPilotBtn, [this] { SelectTap(2); });
}

// ---- lookups ---------------------------------------------------------------------------------

int SpaceShipSceneManager::GetCurrentUseSpaceShip(int tabID) const {
    // Negative when nothing of that kind is equipped, so callers test the result before they treat
    // it as a unit.
    return hangar_units::EquippedIndex(tabID);
}

// Throughout the class tab 0 is ships, 1 drones and 2 pilots; the lookups below follow the same
// numbering.
const std::vector<engine::Ref<MyTowerListItem>>& SpaceShipSceneManager::RowsOf(int tab) const {
    // The result is a reference, so the empty list for an unknown tab has to outlive the call; a
    // local one would leave the caller with a dangling reference.
    static const std::vector<engine::Ref<MyTowerListItem>> kNone;
    switch (tab) {
        case 0:
            return allSpaceShipItem;
        case 1:
            return allDroneItem;
        case 2:
            return allPilotItem;
        default:
            return kNone;
    }
}

// Gives null for -1, which stands for no selection, and for an index past the end, so callers need
// only one test. The index is a position in the row list, and callers pass a unit's index for it,
// so the two must stay in step.
MyTowerListItem* SpaceShipSceneManager::RowAt(int tab, int index) const {
    const auto& rows = RowsOf(tab);
    if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    return rows[static_cast<size_t>(index)].Get();
}

// Each tab has a single action frame, which is moved from row to row. The result is null for an
// unknown tab or an unset reference, as it is for the scroll view and the tab button below.
BgUseSpaceship* SpaceShipSceneManager::FrameOf(int tab) const {
    switch (tab) {
        case 0:
            return SelectObjectSpaceShip.Get();
        case 1:
            return SelectObjectDrone.Get();
        case 2:
            return SelectObjectPilot.Get();
        default:
            return nullptr;
    }
}

engine::ui::ScrollView* SpaceShipSceneManager::ScrollOf(int tab) const {
    switch (tab) {
        case 0:
            return ScrollRectSpacehip.Get();
        case 1:
            return ScrollRectDrone.Get();
        case 2:
            return ScrollRectPilot.Get();
        default:
            return nullptr;
    }
}

engine::ui::Button* SpaceShipSceneManager::TabButtonOf(int tab) const {
    switch (tab) {
        case 0:
            return TabSpaceShipBtn.Get();
        case 1:
            return TabDroneBtn.Get();
        case 2:
            return TabPilotBtn.Get();
        default:
            return nullptr;
    }
}

// ---- rows ------------------------------------------------------------------------------------

void SpaceShipSceneManager::ClearChild(engine::SceneObject* container) {
    hangar_widgets::ClearChildren(container);
}

namespace {

// Rows stand in lines of three from the content's top-left corner; the content grows to hold
// them, so its list scrolls when there are more lines than room.
constexpr float kRowGap = 12.0f;

void PlaceInGrid(engine::SceneObject* row, int index, engine::SceneObject* content, int perLine) {
    auto* rect = engine::ui::RectTransform::Of(row);
    auto* area = engine::ui::RectTransform::Of(content);
    if (rect == nullptr || area == nullptr) return;
    const glm::vec2 size = rect->SizeDelta();
    const int column = index % perLine;
    const int line = index / perLine;
    // Both anchors sit in the top-left corner, so x counts rightwards from it and y is negative
    // going down. The pivot is the row's middle, which is why half its size is added below.
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(
        {kRowGap + (size.x + kRowGap) * static_cast<float>(column) + size.x * 0.5f,
         -(kRowGap + (size.y + kRowGap) * static_cast<float>(line) + size.y * 0.5f)});
    // Room for the lines up to this one with a gap above and below: two lines of height 80 need 12
    // + 92 * 2 = 196. The content is only ever made taller here, so a shorter list placed later
    // keeps the larger height.
    const float height = kRowGap + (size.y + kRowGap) * static_cast<float>(line + 1);
    if (area->SizeDelta().y < height) area->SetSizeDelta({area->SizeDelta().x, height});
}

}  // namespace

// Builds the rows of the ship or the drone tab from the configured list and the player's records.
// The container must be empty beforehand, since old row objects aren't removed here.
void SpaceShipSceneManager::InitSpaceshipList(const std::vector<UnitTemplateInfo>& list,
                                              int CurrentTab) {
    engine::SceneObject* container =
        CurrentTab == 0 ? WarpContentSpacehip.Get() : WarpContentDrone.Get();
    engine::SceneObject* prefab = RowTemplate.Get();
    // The choice of container above treats any tab other than 0 as drones, so other numbers have
    // to be turned away before anything is built.
    if (container == nullptr || prefab == nullptr || (CurrentTab != 0 && CurrentTab != 1)) return;
    auto& rows = CurrentTab == 0 ? allSpaceShipItem : allDroneItem;
    rows.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const int index = static_cast<int>(i);
        engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
        // Switched on explicitly, so the rows show even when the template itself is kept inactive.
        copy->SetActive(true);
        PlaceInGrid(copy, index, container, kRowsPerLine);
        auto* row = copy->GetComponent<MyTowerListItem>();
        if (row == nullptr) continue;
        row->BtnID = index;
        // The unit's index in the configured list, which is also its index in the records.
        // ShowFrameSelectTower finds the selected row by this number.
        row->TowerListID = index;
        row->Parrent = Owner();
        row->IsSpaceShipList = CurrentTab == 0;
        row->IsDroneList = CurrentTab == 1;
        const UnitTemplateInfo& unit = list[i];
        const hangar_units::UnitRecord record = hangar_units::RecordOf(CurrentTab, index);
        // A unit without a record counts as not owned, so it gets the lock picture and the lock
        // icon.
        const bool owned = record && *record.IsActive;
        // The template carries separate widgets for ships, drones and pilots, so each branch must
        // hide those of the other kinds; otherwise they would show through with the template's
        // contents.
        if (CurrentTab == 0) {
            Show(row->TowerImage, false);
            Show(row->NameTxt, false);
            Show(row->LvTxt, false);
            Show(row->ImgSpaceship, true);
            Show(row->txtSpaceShip, true);
            SetSprite(row->ImgSpaceship, owned ? unit.icon : unit.LockSprite);
            SetText(row->txtSpaceShip, unit.unitName);
        } else {
            Show(row->ImgSpaceship, false);
            Show(row->txtSpaceShip, false);
            Show(row->LvTxt, false);
            SetSprite(row->TowerImage, owned ? unit.icon : unit.LockSprite);
            SetText(row->NameTxt, unit.unitName);
        }
        Show(row->PilotImage, false);
        // The test on the record comes first because its fields are pointers; a missing record
        // shows neither the used nor the new mark.
        Show(row->CheckUsedIcon, record && *record.IsUsed);
        Show(row->NewObject, record && *record.IsNew);
        Show(row->LockIcon, !owned);
        Show(row->SelectObject, false);
        rows.emplace_back(row);
    }
}

// Does for pilots what InitSpaceshipList does for ships and drones, from a list of another type.
// It clears its own container, so it can be run again without leaving doubled rows.
void SpaceShipSceneManager::InitPilotList(const std::vector<PilotScriptableObj>& list) {
    engine::SceneObject* container = WarpContentPilot.Get();
    engine::SceneObject* prefab = RowTemplate.Get();
    if (container == nullptr || prefab == nullptr) return;
    ClearChild(container);
    allPilotItem.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const int index = static_cast<int>(i);
        engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
        copy->SetActive(true);
        PlaceInGrid(copy, index, container, kRowsPerLine);
        auto* row = copy->GetComponent<MyTowerListItem>();
        if (row == nullptr) continue;
        row->BtnID = index;
        row->TowerListID = index;
        row->Parrent = Owner();
        row->IsPilotList = true;
        const PilotScriptableObj& pilot = list[i];
        const hangar_units::UnitRecord record = hangar_units::RecordOf(2, index);
        const bool owned = record && *record.IsActive;
        Show(row->TowerImage, false);
        Show(row->ImgSpaceship, false);
        Show(row->txtSpaceShip, false);
        Show(row->LvTxt, false);
        Show(row->PilotImage, true);
        // The same choice as for the other kinds, written to the pilot's own image widget.
        // ShowOwnedPicture later replaces the lock picture in that same widget.
        SetSprite(row->PilotImage, owned ? pilot.ImageSprite : pilot.LockSprite);
        SetText(row->NameTxt, pilot.PilotName);
        Show(row->CheckUsedIcon, record && *record.IsUsed);
        Show(row->NewObject, record && *record.IsNew);
        Show(row->LockIcon, !owned);
        Show(row->SelectObject, false);
        allPilotItem.emplace_back(row);
    }
}

// The row's picture once its unit is owned.
void SpaceShipSceneManager::ShowOwnedPicture(int tab, int index) {
    // A purchase changes only this picture, so the row needn't be built again. Each tab writes to
    // the image widget its list builder filled; another one would be a hidden widget.
    MyTowerListItem* row = RowAt(tab, index);
    const hangar_units::UnitDesign design = hangar_units::DesignOf(tab, index);
    if (row == nullptr || !design.found) return;
    switch (tab) {
        case 0:
            SetSprite(row->ImgSpaceship, design.picture);
            break;
        case 1:
            SetSprite(row->TowerImage, design.picture);
            break;
        case 2:
            SetSprite(row->PilotImage, design.picture);
            break;
        default:
            break;
    }
}

void SpaceShipSceneManager::BuyUnlock(int TabID, int SelectID) {
    // Changes only the picture. The payment and the owned mark belong to SetUnlockItem, so calling
    // this alone doesn't give the player the unit.
    if (!hangar_units::IsTab(TabID)) return;
    ShowOwnedPicture(TabID, SelectID);
}

// ---- the equipped summary --------------------------------------------------------------------

void SpaceShipSceneManager::showCurrentUse() {
    const int ship = GetCurrentUseSpaceShip(0);
    // With no ship equipped, the picture and stars stay as they were.
    if (ship >= 0) {
        const hangar_units::UnitDesign design = hangar_units::DesignOf(0, ship);
        const hangar_units::UnitRecord record = hangar_units::RecordOf(0, ship);
        if (design.found) SetSprite(CurrentSpaceShipUse, design.picture);
        if (record) hangar_widgets::ShowFirst(ListCurrentStarRank, *record.RankLevel);
    }
    // Serves drones and pilots alike. It returns early when nothing is equipped and leaves the old
    // picture and rank standing, which is why SetUnequipItem clears them itself.
    auto summary = [](int tab, const engine::Ref<engine::ui::Text>& rank,
                      const engine::Ref<engine::ui::Image>& image) {
        const int equipped = hangar_units::EquippedIndex(tab);
        if (equipped < 0) return;
        const hangar_units::UnitDesign design = hangar_units::DesignOf(tab, equipped);
        const hangar_units::UnitRecord record = hangar_units::RecordOf(tab, equipped);
        if (record) SetText(rank, std::to_string(*record.RankLevel));
        // SetUnequipItem hides this image when the last unit is taken off, so it has to be shown
        // again once another is equipped.
        Show(image, true);
        if (design.found) SetSprite(image, design.picture);
    };
    summary(1, DroneRankTxt, CurrentImageDroneUse);
    summary(2, PilotRankTxt, CurrentImagePiloteUse);
}

void SpaceShipSceneManager::ShowCurrentSpaceShip() {
    ShowCurrentOfTab(0);
}
void SpaceShipSceneManager::ShowCurrentDrone() {
    ShowCurrentOfTab(1);
}
void SpaceShipSceneManager::ShowCurrentPilot() {
    ShowCurrentOfTab(2);
}

// Changes tab at once and leaves the frame to a short routine, because SelectTap hides the frames.
// The routine is started only while the manager is active and enabled.
void SpaceShipSceneManager::ShowCurrentOfTab(int tab) {
    SelectTap(tab);
    if (IsActiveAndEnabled()) StartRoutine(WaitShowTabSelect(tab));
}

engine::Routine SpaceShipSceneManager::WaitShowTabSelect(int tab) {
    co_await engine::WaitSeconds{kShowTabDelay};
    // Read after the wait, not before, so the frame goes to whatever is equipped by then.
    const int equipped = GetCurrentUseSpaceShip(tab);
    if (equipped >= 0) ShowFrameSelectTower(tab, equipped);
}

// ---- tabs ------------------------------------------------------------------------------------

void SpaceShipSceneManager::SelectTap(int SelectTab) {
    // Before the early return, so pressing the tab that is already open still gives a click.
    Tick();
    // Calling this for the open tab redraws nothing, so a caller that needs a refresh must ask for
    // it separately.
    if (SelectTab == currentTabSelect || !hangar_units::IsTab(SelectTab)) return;
    currentTabSelect = SelectTab;
    // Opening a tab counts as having seen its news, so its badge goes out. CheckNewTower can light
    // it again at a later activation.
    if (SelectTab < static_cast<int>(ListTabNoti.size()))
        Show(ListTabNoti[static_cast<size_t>(SelectTab)], false);
    for (const auto& row : RowsOf(SelectTab)) {
        if (row) Show(row->SelectObject, false);
    }
    // May be -1 when nothing of this kind is equipped; the selection then matches no row.
    CurrentSelectID = GetCurrentUseSpaceShip(SelectTab);
    if (engine::SceneObject* arrow = SelectArrow.Get();
        arrow != nullptr && SelectTab < static_cast<int>(Selectpos.size())) {
        if (engine::SceneObject* target = Selectpos[static_cast<size_t>(SelectTab)].Get()) {
            // Moves along axis 0 only, so the arrow slides sideways to the target's x and keeps
            // its own height.
            engine::TweenSystem::Install(*GetWorld())
                .MoveAxis(arrow, 0, target->Position().x, kArrowSeconds)
                .SetEase(engine::Ease::OutBack);
        }
    }
    ShowCurrentSelectSpaceShip(SelectTab, CurrentSelectID);
    // The fleet's ship follows the ships browsed on the ship tab only; elsewhere it shows the
    // ship that flies.
    if (SelectTab != 0) showCurrentUse();
    // All the lists go off before the chosen one comes on, so no more than one is ever left
    // visible, whichever was open before.
    for (int tab = 0; tab < hangar_units::kTabCount; ++tab) {
        if (engine::ui::ScrollView* list = ScrollOf(tab)) list->Owner()->SetActive(false);
    }
    if (engine::ui::ScrollView* list = ScrollOf(SelectTab)) list->Owner()->SetActive(true);
    // No row of the new tab is highlighted now, so none carries the frame: a frame left over a
    // row from an earlier visit would offer that row's buttons for the unit selected now.
    for (int tab = 0; tab < hangar_units::kTabCount; ++tab) {
        if (BgUseSpaceship* frame = FrameOf(tab)) frame->Owner()->SetActive(false);
    }
    ColourTabs(SelectTab);
}

void SpaceShipSceneManager::ColourTabs(int selected) {
    auto paint = [](engine::ui::Button* tab, const engine::Color& face,
                    const engine::Color& content) {
        if (tab == nullptr) return;
        if (auto* image = tab->Owner()->GetComponent<engine::ui::Image>()) image->SetColor(face);
        // Recolours at most the first two children and stops sooner when there are fewer, so
        // anything placed further down the tab keeps its own colour.
        for (size_t i = 0; i < 2 && i < tab->Owner()->ChildCount(); ++i) {
            if (auto* graphic = tab->Owner()->Child(i)->GetComponent<engine::ui::Graphic>())
                graphic->SetColor(content);
        }
    };
    // The selected tab is first painted like the rest and then painted over, so the order matters:
    // the other way round it would lose its highlight.
    for (int tab = 0; tab < hangar_units::kTabCount; ++tab)
        paint(TabButtonOf(tab), kTabFace, kTabContent);
    paint(TabButtonOf(selected), kTabFaceSelected, engine::Color(1.0f));
}

// ---- selection and the action frame ----------------------------------------------------------

void SpaceShipSceneManager::ShowFrameSelectTower(int TabID, int CurrentItemID) {
    Tick();
    // This is the common redraw after a row click, an action on the frame or a closed ability
    // popup. The selection is stored first, because the loop below compares the rows with it.
    CurrentSelectID = CurrentItemID;
    ShowCurrentSelectSpaceShip(TabID, CurrentItemID);
    BgUseSpaceship* frame = FrameOf(TabID);
    bool placed = false;
    const auto& rows = RowsOf(TabID);
    for (size_t i = 0; i < rows.size(); ++i) {
        MyTowerListItem* row = rows[i].Get();
        if (row == nullptr) continue;
        // The highlight is taken off every row that doesn't match, so the previously selected row
        // needs no remembering.
        if (row->TowerListID != CurrentSelectID) {
            Show(row->SelectObject, false);
            continue;
        }
        placed = true;
        Show(row->SelectObject, true);
        if (frame == nullptr) continue;
        frame->Owner()->SetActive(true);
        // The frame takes the row's position in the scene, so it doesn't have to be a child of the
        // row.
        frame->Owner()->SetPosition(row->Owner()->Position());
        const int index = static_cast<int>(i);
        const hangar_units::UnitDesign design = hangar_units::DesignOf(TabID, index);
        const hangar_units::UnitRecord record = hangar_units::RecordOf(TabID, index);
        SetText(frame->PriceTxt, std::to_string(design.gemPrice));
        if (record && *record.IsActive) {
            ShowButton(frame->BtnLock, false);
            ShowButton(frame->Btninfo, true);
            ShowButton(frame->BtnBuy, false);
            // Use and Unequip are opposites of the same mark, so an owned unit offers just one of
            // them.
            ShowButton(frame->BtnUse, !*record.IsUsed);
            ShowButton(frame->BtnUnquip, *record.IsUsed);
        } else {
            // Starts from a unit that can be bought and withdraws Buy below if its chapter hasn't
            // been reached. For an unlock chapter of 5, a player at 3 sees "Chapter 5" without
            // Buy, and a player at 5 sees "Lock" with it.
            ShowButton(frame->Btninfo, false);
            ShowButton(frame->BtnBuy, true);
            ShowButton(frame->BtnUse, false);
            ShowButton(frame->BtnLock, true);
            ShowButton(frame->BtnUnquip, false);
            SetText(frame->LockTxt, "Lock");
            // Without game data the progress counts as 0, so a unit that asks for chapter 1 or
            // later can't be bought.
            const int reached =
                GameDataManager::Exists()
                    ? hangar_units::FurthestChapterReached(GameDataManager::_GlobalUserData())
                    : 0;
            if (reached < design.unlockChapter) {
                SetText(frame->LockTxt,
                        menu_text::Concat("Chapter ", std::to_string(design.unlockChapter)));
                ShowButton(frame->BtnBuy, false);
            }
        }
        // Reached only when the tab has a frame, since the loop has already moved on without one.
        ScrollToRow(TabID, *row, index);
    }
    // A selection that is no row (-1: nothing of the kind equipped) has no frame.
    if (!placed && frame != nullptr) frame->Owner()->SetActive(false);
}

// Turns the row's place in the content into a scroll position, 1 at the top and 0 at the bottom,
// and glides there.
void SpaceShipSceneManager::ScrollToRow(int tab, const MyTowerListItem& row, int index) {
    engine::ui::ScrollView* list = ScrollOf(tab);
    if (list == nullptr || list->Content() == nullptr) return;
    const auto* rowRect = engine::ui::RectTransform::Of(row.Owner());
    if (rowRect == nullptr) return;
    const float contentHeight = list->Content()->Size().y;
    const float rowHeight = rowRect->Size().y;
    // The distance the row's centre can travel inside the content, from touching the top to
    // touching the bottom.
    const float room = contentHeight - rowHeight;
    // The row's height over the content's middle, in the content's units.
    const glm::vec2 rowLocal = rowRect->AnchoredPosition();
    // PlaceInGrid measures y downwards from the top as a negative number, so adding half the
    // height moves the origin to the middle: -144 in a content of 600 gives 156.
    const float fromMiddle = rowLocal.y + contentHeight * 0.5f;
    // With a content no taller than one row there is nothing to scroll, and the division below
    // would be by zero or less, so the list goes to the top.
    float target = 1.0f;
    if (room > 0.0f) {
        // With a content of 600, a row of 80 and 156 over the middle, the room is 520 and the
        // first part gives (260 + 156) / 520 = 0.8. A step for each whole line above the row is
        // then added: none for indexes 0 to 2, one for 3 to 5.
        target = (room * 0.5f + fromMiddle) / room +
                 std::floor(static_cast<float>(index) / kRowsPerLine) * kScrollLineStep;
    }
    // The added line steps can carry the sum past 1, so it is held within the range a scroll
    // position may have.
    target = std::clamp(target, 0.0f, 1.0f);
    // The tween runs on after this call returns, so it holds a checked reference instead of the
    // raw pointer; if the list is destroyed meanwhile, the remaining steps do nothing.
    engine::Ref<engine::ui::ScrollView> handle(list);
    engine::TweenSystem::Install(*GetWorld())
        .To([handle] { return handle ? handle->VerticalNormalizedPosition() : 0.0f; },
            [handle](float value) {
                if (handle) handle->SetVerticalNormalizedPosition(value);
            },
            target, kScrollSeconds);
}

void SpaceShipSceneManager::ClickShowInfoSpaceship(int BtnID) {
    ClickRow(0, BtnID);
}
void SpaceShipSceneManager::ClickShowInfoDrone(int BtnID) {
    ClickRow(1, BtnID);
}
void SpaceShipSceneManager::ClickShowInfoPilot(int BtnID) {
    ClickRow(2, BtnID);
}

void SpaceShipSceneManager::ClickRow(int tab, int BtnID) {
    const hangar_units::UnitRecord record = hangar_units::RecordOf(tab, BtnID);
    // The profile is written only when a new mark was really cleared, so ordinary browsing causes
    // no saves.
    if (record && *record.IsNew) {
        *record.IsNew = false;
        SaveProfile();
    }
    // Selects the row whether or not the unit is owned; the frame then decides which buttons to
    // offer.
    ShowFrameSelectTower(tab, BtnID);
}

void SpaceShipSceneManager::BtnInfoClickHandle(int TabID, int BtnType) {
    // The frame is only on show over a selected row; nothing acts on "no selection".
    if (CurrentSelectID < 0 || !hangar_units::IsTab(TabID)) return;
    // Using, unequipping and buying each change what the frame should offer, so the frame is drawn
    // again after them, even when the action was refused. Info changes no record and needs no
    // redraw.
    switch (BtnType) {
        case BgUseSpaceship::kUse:
            SetUseItem(TabID, CurrentSelectID);
            ShowFrameSelectTower(TabID, CurrentSelectID);
            break;
        case BgUseSpaceship::kUnequip:
            SetUnequipItem(TabID, CurrentSelectID);
            ShowFrameSelectTower(TabID, CurrentSelectID);
            break;
        case BgUseSpaceship::kBuy:
            SetUnlockItem(TabID, CurrentSelectID);
            ShowFrameSelectTower(TabID, CurrentSelectID);
            break;
        case BgUseSpaceship::kInfo:
            ShowInfoItem(TabID, CurrentSelectID);
            break;
        default:  // Lock and anything else: nothing
            break;
    }
}

// ---- equipping, buying, info -----------------------------------------------------------------

void SpaceShipSceneManager::SetUseItem(int TabID, int SelectID) {
    const hangar_units::UnitRecord chosen = hangar_units::RecordOf(TabID, SelectID);
    // The Use button is offered for owned units only; an unowned one never goes into battle.
    if (!chosen || !*chosen.IsActive) return;
    // Every record of the tab is cleared before the chosen one is marked, which leaves exactly one
    // in use. Marking first would let this loop erase the new choice.
    for (int i = 0; i < hangar_units::RecordCount(TabID); ++i) {
        if (const hangar_units::UnitRecord record = hangar_units::RecordOf(TabID, i))
            *record.IsUsed = false;
    }
    *chosen.IsUsed = true;
    // The row icons follow the records in the same order, all off and then one on, so the tab's
    // list needn't be rebuilt.
    for (const auto& row : RowsOf(TabID)) {
        if (row) Show(row->CheckUsedIcon, false);
    }
    if (MyTowerListItem* row = RowAt(TabID, SelectID)) Show(row->CheckUsedIcon, true);
    SaveProfile();
    showCurrentUse();
}

// A battle needs a ship, so the ship tab's Unequip does nothing; a drone or pilot can be taken
// off, and the battle then goes without one.
void SpaceShipSceneManager::SetUnequipItem(int TabID, int SelectID) {
    if (TabID == 0) return;
    const hangar_units::UnitRecord record = hangar_units::RecordOf(TabID, SelectID);
    // A unit that isn't in use has nothing to take off, so the profile isn't saved for it.
    if (!record || !*record.IsUsed) return;
    *record.IsUsed = false;
    if (MyTowerListItem* row = RowAt(TabID, SelectID)) Show(row->CheckUsedIcon, false);
    SaveProfile();
    // Looks at the records again after the change. When none of this kind is left in use, the
    // picture and rank must be cleared here, because showCurrentUse passes over a kind with
    // nothing equipped.
    if (hangar_units::EquippedIndex(TabID) < 0) {
        const bool drone = TabID == 1;
        Show(drone ? CurrentImageDroneUse : CurrentImagePiloteUse, false);
        SetText(drone ? DroneRankTxt : PilotRankTxt, "-");
    }
    showCurrentUse();
}

void SpaceShipSceneManager::SetUnlockItem(int TabID, int SelectID) {
    const hangar_units::UnitDesign design = hangar_units::DesignOf(TabID, SelectID);
    const hangar_units::UnitRecord record = hangar_units::RecordOf(TabID, SelectID);
    if (!design.found || !record || !GameDataManager::Exists()) return;
    // Owned already (a second press before the frame changed): nothing more to pay for.
    if (*record.IsActive) return;
    // Repeats the chapter test that hides the Buy button, so the purchase itself keeps the rule
    // and doesn't depend on what the frame happened to show.
    const int reached = hangar_units::FurthestChapterReached(GameDataManager::_GlobalUserData());
    if (reached < design.unlockChapter) return;
    // The last step that can refuse. The owned mark is set only after it, so a failed payment
    // leaves the unit locked.
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Gems, design.gemPrice)) return;
    *record.IsActive = true;
    // Comes after the owned mark, so the payment and the unit it bought are committed together.
    hangar_purchase::Commit();
    // The unit is already bought here; without a row only the effect and the icon change are
    // missed.
    if (MyTowerListItem* row = RowAt(TabID, SelectID)) {
        Show(row->LockIcon, false);
        row->showBuyFx();
    }
    ShowOwnedPicture(TabID, SelectID);
    GameDataManager::GameDataInstance->AddTrackingEvent(hangar_units::BuyEvent(TabID), 1);
}

void SpaceShipSceneManager::ShowInfoItem(int TabID, int SelectID) {
    warpPopupManager* host = warpPopupManager::instance.Get();
    // The popup belongs to another manager that may be absent, so both it and its popup reference
    // are tested before use.
    engine::SceneObject* popup = host != nullptr ? host->popupTowerInfo.Get() : nullptr;
    if (popup == nullptr) return;
    popup->SetActive(true);
    if (auto* info = popup->GetComponent<TowerPopupManager>()) {
        // The last three flags tell the popup the unit's kind, and one of them is true for a valid
        // tab: tab 1 gives false, true, false.
        info->ShowTowerInfo(SelectID, -1, false, TabID == 0, TabID == 1, TabID == 2);
    }
}

// ---- badges ----------------------------------------------------------------------------------

void SpaceShipSceneManager::CheckNewTower() {
    NotiManager* noti = NotiManager::Instance.Get();
    // The notification manager decides whether there is anything to announce; without it, or with
    // its ship flag off, no record is looked at and no badge is lit.
    if (noti == nullptr || !noti->IsShipNoti) return;
    for (int tab = 0; tab < hangar_units::kTabCount; ++tab) {
        for (int i = 0; i < hangar_units::RecordCount(tab); ++i) {
            const hangar_units::UnitRecord record = hangar_units::RecordOf(tab, i);
            if (!record || !*record.IsNew) continue;
            // The ship tab's own badge isn't lit here; a new ship is marked on its row only. The
            // size test allows for a scene with fewer badges than tabs.
            if (tab > 0 && tab < static_cast<int>(ListTabNoti.size()))
                Show(ListTabNoti[static_cast<size_t>(tab)], true);
            // Before the rows are built this finds none, so only the tab badges light up; the list
            // builders then set the new marks from the same records.
            if (MyTowerListItem* row = RowAt(tab, i)) {
                Show(row->NewObject, true);
                // A new unit shows its new mark in place of the lock.
                Show(row->LockIcon, false);
            }
        }
    }
}

void SpaceShipSceneManager::checkCloseAbilityPopup() {
    // Takes the same path as a row click, so the panel, the frame and the scroll position are all
    // brought up to date. With nothing selected the ID is -1, no row matches and the frame is
    // hidden.
    ShowFrameSelectTower(currentTabSelect, CurrentSelectID);
}
