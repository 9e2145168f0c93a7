// The tower screen: its rows and action frame, the panel, levels, rank-ups, ability upgrades
// and buying. The line-up strip is in tower_line_up.cpp.

#include "hangar/tower_upgrade_control.h"

#include <algorithm>
#include <cmath>

#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "hangar/hangar_purchase.h"
#include "hangar/hangar_widgets.h"
#include "hangar/my_tower_list_item.h"
#include "hangar/my_tower_upgrade_item.h"
#include "hangar/popup_rank_up.h"
#include "hangar/tower_popup_manager.h"
#include "hangar/warp_popup_manager.h"
#include "menu/home_control.h"
#include "menu/menu_text.h"
#include "menu/noti_manager.h"

using CorvelLib::CorvelValue;
using hangar_widgets::SetSprite;
using hangar_widgets::SetText;
using hangar_widgets::Show;
using menu_text::Concat;
using menu_text::FloatText;

// Points at the live screen: OnCreated sets it, and OnTornDown or the registered static reset
// clears it.
engine::Ref<TowerUpgradeControl> TowerUpgradeControl::Instance;

namespace {

constexpr const char* kShowEvent = "show_UpTow_scene";
// Serves both as the space between neighbouring rows and as the margin at the content's top and
// left edges.
constexpr float kRowGap = 12.0f;

// A tower's ID in this file is its index in this list, and the same index picks the player's
// record in AllTowerInfo. The result is null while no level config exists.
const std::vector<UnitTemplateInfo>* Towers() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    return config != nullptr ? &config->AllTowerLv1 : nullptr;
}

// An index outside the list, such as the -1 of no selection, gives null, and callers take null as
// no such tower.
const UnitTemplateInfo* TowerAt(int index) {
    const std::vector<UnitTemplateInfo>* towers = Towers();
    if (towers == nullptr || index < 0 || index >= static_cast<int>(towers->size())) return nullptr;
    return &(*towers)[static_cast<size_t>(index)];
}

// The pointer leads into the profile itself, so writing through it changes the player's data.
// Don't keep it across anything that may resize AllTowerInfo.
MyTowerInfo* RecordAt(int index) {
    if (!GameDataManager::Exists()) return nullptr;
    std::vector<MyTowerInfo>& records = GameDataManager::_GlobalUserData().AllTowerInfo;
    if (index < 0 || index >= static_cast<int>(records.size())) return nullptr;
    return &records[static_cast<size_t>(index)];
}

// A missing ability list or an index past its end counts as level 0, so the panel can still draw a
// slot that the design table has and the profile lacks.
int AbilityLevelOf(const MyTowerInfo& record, int ability) {
    if (!record.TowerAbilities || ability < 0 ||
        ability >= static_cast<int>(record.TowerAbilities->size())) {
        return 0;
    }
    return (*record.TowerAbilities)[static_cast<size_t>(ability)].AbilityLevel;
}

void Tick() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_selectTik);
}

void SaveProfile() {
    if (GameDataManager::Exists()) GameDataManager::GameDataInstance->SaveGame();
}

// Rows stand in lines of three from the content's top-left corner.
void PlaceInGrid(engine::SceneObject* row, int index, engine::SceneObject* content) {
    auto* rect = engine::ui::RectTransform::Of(row);
    auto* area = engine::ui::RectTransform::Of(content);
    if (rect == nullptr || area == nullptr) return;
    const glm::vec2 size = rect->SizeDelta();
    const int column = index % TowerUpgradeControl::kRowsPerLine;
    const int line = index / TowerUpgradeControl::kRowsPerLine;
    // Both anchors sit on the content's top-left corner, so positions count from there and y runs
    // negative going down. The centred pivot is why half a row's size is added to each coordinate.
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(
        {kRowGap + (size.x + kRowGap) * static_cast<float>(column) + size.x * 0.5f,
         -(kRowGap + (size.y + kRowGap) * static_cast<float>(line) + size.y * 0.5f)});
    const float height = kRowGap + (size.y + kRowGap) * static_cast<float>(line + 1);
    if (area->SizeDelta().y < height) area->SetSizeDelta({area->SizeDelta().x, height});
}

}  // namespace

void TowerUpgradeControl::Visit(engine::FieldVisitor& v) {
    TowerUpgradeScreenBase::Visit(v);
    engine::Field(v, "AllListItems", AllListItems);
    engine::Field(v, "allTowerUpgradeItems", allTowerUpgradeItems);
    engine::Field(v, "AllUsedItem", AllUsedItem);
    engine::Field(v, "IsStart", IsStart);
    engine::Field(v, "WarpListTower", WarpListTower);
    engine::Field(v, "ListTowerScrollRect", ListTowerScrollRect);
    engine::Field(v, "RowTemplate", RowTemplate);
    engine::Field(v, "WarpBtnUse", WarpBtnUse);
    engine::Field(v, "BtnUse", BtnUse);
    engine::Field(v, "BtnUnquip", BtnUnquip);
    engine::Field(v, "BtnBuy", BtnBuy);
    engine::Field(v, "BtnInfo", BtnInfo);
    engine::Field(v, "BtnLock", BtnLock);
    engine::Field(v, "PriceTxt", PriceTxt);
    engine::Field(v, "BackBtn", BackBtn);
    engine::Field(v, "MainTowerName", MainTowerName);
    engine::Field(v, "MainTowerImage", MainTowerImage);
    engine::Field(v, "RankLevel", RankLevel);
    engine::Field(v, "ListStarActive", ListStarActive);
    engine::Field(v, "ListStarBlack", ListStarBlack);
    engine::Field(v, "RankExpTxt", RankExpTxt);
    engine::Field(v, "RankExpSlider", RankExpSlider);
    engine::Field(v, "RankFlagmentTxt", RankFlagmentTxt);
    engine::Field(v, "RankPriceTxt", RankPriceTxt);
    engine::Field(v, "RankUpPriceIcon", RankUpPriceIcon);
    engine::Field(v, "RankUpBtn", RankUpBtn);
    engine::Field(v, "NomalSpriteBtn", NomalSpriteBtn);
    engine::Field(v, "RankUpSpriteBtn", RankUpSpriteBtn);
    engine::Field(v, "RankUpTxt", RankUpTxt);
    engine::Field(v, "RankUpArrow", RankUpArrow);
    engine::Field(v, "warpListUpgrade", warpListUpgrade);
    engine::Field(v, "UpScroolRect", UpScroolRect);
    engine::Field(v, "AbilityRowTemplate", AbilityRowTemplate);
    engine::Field(v, "MyPopupRankUp", MyPopupRankUp);
    engine::Field(v, "WarpListUsedTower", WarpListUsedTower);
    engine::Field(v, "UsedSlotTemplate", UsedSlotTemplate);
    engine::Field(v, "TotalUsedTxt", TotalUsedTxt);
}

// ---- life cycle ------------------------------------------------------------------------------

void TowerUpgradeControl::OnCreated() {
    engine::StaticState::Register("TowerUpgradeControl.Instance", [] { Instance.Clear(); });
    Instance = this;
}

// IsStart is still false until OnStarted has run and built the rows, so an activation before that
// skips the redraw and leaves the first drawing to StartItemInit. Later activations select the
// current tower again, which refreshes both the action frame and the panel.
void TowerUpgradeControl::OnActivated() {
    engine::Services::Analytics().LogEvent(kShowEvent, kShowEvent, kShowEvent);
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
    if (IsStart) ClickShowinfoTower(CurrentTowerID);
    NotiManager::HideNoti(2);
    // Subscribed only while the screen is active. OnDeactivated removes the callback with the same
    // object and method, and the two must stay a pair or tab changes would go on reaching a closed
    // screen.
    MyEventControl::OnChangeGameTab +=
        HubCallback<int>::Of(this, &TowerUpgradeControl::CloseOnTabChange);
}

void TowerUpgradeControl::OnDeactivated() {
    MyEventControl::OnChangeGameTab -=
        HubCallback<int>::Of(this, &TowerUpgradeControl::CloseOnTabChange);
    // The home panel under the screen shows the line-up; it changes here.
    if (HomeControl* home = HomeControl::Instant.Get()) home->InitAllTower();
}

void TowerUpgradeControl::OnStarted() {
    IsStart = true;
    Listen(RankUpBtn, [this] { ClickTowerLvUp(); });
    Listen(BtnUse, [this] { UseClick(); });
    Listen(BtnUnquip, [this] { UnquipClick(); });
    Listen(BtnBuy, [this] { BuyClick(); });
    Listen(BtnInfo, [this] { InfoClick(); });
    Listen(BackBtn, [this] { Close(); });
    // The rows are built last, once the buttons are wired and IsStart is set.
    StartItemInit();
}

void TowerUpgradeControl::OnTornDown() {
    // The listeners capture this screen, so they have to come off before it is gone. A button
    // destroyed earlier gives a null reference and is skipped.
    for (auto& [button, id] : listeners_) {
        if (engine::ui::Button* b = button.Get()) b->Clicked().RemoveListener(id);
    }
    listeners_.clear();
    // Another screen may have taken over Instance in its own OnCreated, and that newer reference
    // must survive this teardown.
    if (Instance.Get() == this) Instance.Clear();
}

// Keeps the button together with the listener's id so that OnTornDown can remove exactly this
// listener. A button that isn't set is skipped without an error, and its action is then simply out
// of reach.
void TowerUpgradeControl::Listen(const engine::Ref<engine::ui::Button>& button,
                                 std::function<void()> action) {
    if (engine::ui::Button* b = button.Get())
        listeners_.emplace_back(b, b->Clicked().AddListener(std::move(action)));
}

void TowerUpgradeControl::StartItemInit() {
    InitAllListTower();
    Init6UseTower();
    ShowAbilityCurrentTower(true, false, -1);
}

// Only switches the object off; the unsubscribing and the refresh of the home panel's line-up
// happen in OnDeactivated, so every way of closing shares them.
void TowerUpgradeControl::Close() {
    Tick();
    Owner()->SetActive(false);
}

// Any tab of the bottom bar leaves the screen: it belongs to the home panel it was opened on.
void TowerUpgradeControl::CloseOnTabChange(int /*tab*/) {
    Owner()->SetActive(false);
}

// ---- rows ------------------------------------------------------------------------------------

MyTowerListItem* TowerUpgradeControl::RowOf(int towerID) const {
    for (const auto& row : AllListItems) {
        // The reference is tested first because a row object can be gone while its entry is still
        // in the list.
        if (row && row->TowerListID == towerID) return row.Get();
    }
    return nullptr;
}

// Rebuilds the whole list from the design table, one row for each tower, whether owned or not. If
// the container, the template or the table is missing it returns before clearing, so the existing
// rows stay as they are.
void TowerUpgradeControl::InitAllListTower() {
    engine::SceneObject* container = WarpListTower.Get();
    engine::SceneObject* prefab = RowTemplate.Get();
    const std::vector<UnitTemplateInfo>* towers = Towers();
    if (container == nullptr || prefab == nullptr || towers == nullptr) return;
    hangar_widgets::ClearChildren(container);
    AllListItems.clear();
    for (size_t i = 0; i < towers->size(); ++i) {
        const int index = static_cast<int>(i);
        const UnitTemplateInfo& tower = (*towers)[i];
        engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
        copy->SetActive(true);
        PlaceInGrid(copy, index, container);
        auto* row = copy->GetComponent<MyTowerListItem>();
        // A copy without the row component stays in the container but gets no entry in
        // AllListItems. Positions in that list can therefore differ from tower IDs, which is why
        // lookups go through RowOf or TowerListID.
        if (row == nullptr) continue;
        row->Parrent = Owner();
        row->BtnID = index;
        row->TowerListID = index;
        row->IsTowerList = true;
        SetSprite(row->TowerImage, tower.icon);
        SetText(row->NameTxt, tower.unitName);
        Show(row->CheckUsedIcon, false);
        const MyTowerInfo* record = RecordAt(index);
        Show(row->NewObject, record != nullptr && record->IsNew);
        // A tower the profile has no record for is treated as locked. The lock picture replaces
        // the normal icon set just above.
        if (record == nullptr || !record->IsActive) {
            SetSprite(row->TowerImage, tower.LockSprite);
            SetText(row->LvTxt, "Lock");
        }
        Show(row->SelectObject, index == CurrentTowerID);
        AllListItems.emplace_back(row);
    }
}

// Changes only how the row looks, from locked to owned; the player's record is not touched, so the
// caller has to set IsActive itself.
void TowerUpgradeControl::BuyUnlock(int SelectID) {
    MyTowerListItem* row = RowOf(SelectID);
    const UnitTemplateInfo* tower = TowerAt(SelectID);
    if (row == nullptr || tower == nullptr) return;
    SetSprite(row->TowerImage, tower->icon);
    SetText(row->LvTxt, "---");
}

// ---- selection and the action frame ----------------------------------------------------------

void TowerUpgradeControl::ClickShowinfoTower(int BtnID) {
    // Selecting a tower ends its new state, and this is saved at once, since no purchase that
    // would save it need follow.
    if (MyTowerInfo* record = RecordAt(BtnID); record != nullptr && record->IsNew) {
        record->IsNew = false;
        SaveProfile();
    }
    for (const auto& row : AllListItems) {
        if (!row) continue;
        const bool chosen = row->BtnID == BtnID;
        // The selection moves only when a row with this ID exists. For an unknown ID the loop
        // hides all the markers, and ShowFrameSelectTower then marks the tower that was selected
        // before.
        if (chosen) CurrentTowerID = BtnID;
        Show(row->SelectObject, chosen);
    }
    ShowFrameSelectTower();
    ShowAbilityCurrentTower(true, false, -1);
}

// Moves the single action frame onto the selected row and picks its buttons from the player's
// record. It must run after CurrentTowerID is set and the rows are built, because it finds the row
// by that ID.
void TowerUpgradeControl::ShowFrameSelectTower() {
    Tick();
    CancelChangeTower();
    for (size_t i = 0; i < AllListItems.size(); ++i) {
        MyTowerListItem* row = AllListItems[i].Get();
        if (row == nullptr) continue;
        if (row->TowerListID != CurrentTowerID) {
            Show(row->SelectObject, false);
            continue;
        }
        Show(row->SelectObject, true);
        if (engine::SceneObject* frame = WarpBtnUse.Get()) {
            frame->SetActive(true);
            // There is one frame for the whole list, so it is moved to the row instead of each row
            // having its own buttons.
            frame->SetPosition(row->Owner()->Position());
        }
        const UnitTemplateInfo* tower = TowerAt(CurrentTowerID);
        const MyTowerInfo* record = RecordAt(CurrentTowerID);
        if (tower != nullptr) SetText(PriceTxt, std::to_string(tower->TowerPrice));
        if (record != nullptr && record->IsActive) {
            Show(BtnLock, false);
            Show(BtnInfo, true);
            Show(BtnBuy, false);
            // An owned tower shows exactly one of these two buttons, depending on whether it is in
            // use.
            Show(BtnUse, !record->IsUsed);
            Show(BtnUnquip, record->IsUsed);
        } else {
            // Reached for a tower that is not owned and also for one without a record; both offer
            // buying only.
            Show(BtnInfo, false);
            Show(BtnUse, false);
            Show(BtnUnquip, false);
            Show(BtnBuy, true);
            Show(BtnLock, true);
        }
        ScrollToRow(*row, static_cast<int>(i));
    }
}

// Glides the list to the row. Position 1 is the top of the content and 0 the bottom.
void TowerUpgradeControl::ScrollToRow(const MyTowerListItem& row, int index) {
    engine::ui::ScrollView* list = ListTowerScrollRect.Get();
    const auto* rowRect = engine::ui::RectTransform::Of(row.Owner());
    if (list == nullptr || list->Content() == nullptr || rowRect == nullptr) return;
    const float contentHeight = list->Content()->Size().y;
    const float room = contentHeight - rowRect->Size().y;
    // The row's y is negative from the content's top, so adding half the height measures it from
    // the middle, positive upwards.
    const float fromMiddle = rowRect->AnchoredPosition().y + contentHeight * 0.5f;
    float target = 1.0f;
    // Content no taller than one row leaves no room to scroll; the target then stays at the top,
    // and the division below never meets a zero.
    if (room > 0.0f) {
        target = (room * 0.5f + fromMiddle) / room +
                 std::floor(static_cast<float>(index) / kRowsPerLine) * kScrollLineStep;
    }
    // The added line step can carry the target outside the scroll range.
    target = std::clamp(target, 0.0f, 1.0f);
    // The tween runs on after this method returns, so it holds a reference it can test, not a raw
    // pointer; if the list is destroyed midway, the remaining steps do nothing.
    engine::Ref<engine::ui::ScrollView> handle(list);
    engine::TweenSystem::Install(*GetWorld())
        .To([handle] { return handle ? handle->VerticalNormalizedPosition() : 0.0f; },
            [handle](float value) {
                if (handle) handle->SetVerticalNormalizedPosition(value);
            },
            target, kScrollSeconds);
}

// ---- the panel -------------------------------------------------------------------------------

double TowerUpgradeControl::GetTowerPriceDouble(const MyTowerInfo& info, int TowerID) const {
    const UnitTemplateInfo* tower = TowerAt(TowerID);
    const MyTowerInfo* current = RecordAt(CurrentTowerID);
    if (tower == nullptr || current == nullptr) return -1.0;
    if (info.RankLevel >= tower->MaxRank) return -1.0;
    // TotalLevel is used because it keeps counting through rank-ups, while CurrentTowerLevel goes
    // back to 0 with each one.
    return _logic.GetAbUpgradePrice(current->TotalLevel, static_cast<float>(tower->PriceRank),
                                    kLevelGrowth, kLevelStartPrice);
}

// Any negative price turns into the maximum label; a price of 0 would still be shown as a number.
std::string TowerUpgradeControl::GetTextPriceTower(const MyTowerInfo& info, int TowerID) const {
    const double price = GetTowerPriceDouble(info, TowerID);
    return price < 0.0 ? std::string("-Max-") : _logic.GetShortNumber(price);
}

// The CurrentTowerID parameter hides the member of that name, so the price belongs to the tower
// passed in, selected or not. As with the level price, -1 means nothing can be bought: an ability
// at level 5 with Maxlevel 5 gives -1.
double TowerUpgradeControl::GetAbilityTowerPriceDouble(const MyTowerInfo& info, int AbilityID,
                                                       int CurrentTowerID) const {
    const UnitTemplateInfo* tower = TowerAt(CurrentTowerID);
    if (tower == nullptr || AbilityID < 0 ||
        AbilityID >= static_cast<int>(tower->AllAbilityType.size())) {
        return -1.0;
    }
    const TowerAbilitySelect& slot = tower->AllAbilityType[static_cast<size_t>(AbilityID)];
    const int level = AbilityLevelOf(info, AbilityID);
    if (level >= slot.Maxlevel) return -1.0;
    return _logic.GetAbUpgradePrice(level, static_cast<float>(slot.PriceRank), kAbilityGrowth,
                                    kAbilityStartPrice);
}

std::string TowerUpgradeControl::GetTextAbilityTowerPrice(const MyTowerInfo& info, int AbilityID,
                                                          int CurrentTowerID) const {
    const double price = GetAbilityTowerPriceDouble(info, AbilityID, CurrentTowerID);
    return price < 0.0 ? std::string("-Max-") : _logic.GetShortNumber(price);
}

// Redraws the panel from the design table and the player's record; each purchase ends by calling
// it. IsResetScroll glides the ability list to its top, IsShowFxLvup plays the effect on the rows
// whose slot has IsUseToUpgrade, and IdUp names one ability to play it on, with -1 for none.
void TowerUpgradeControl::ShowAbilityCurrentTower(bool IsResetScroll, bool IsShowFxLvup, int IdUp) {
    allTowerUpgradeItems.clear();
    const UnitTemplateInfo* tower = TowerAt(CurrentTowerID);
    const MyTowerInfo* record = RecordAt(CurrentTowerID);
    if (tower == nullptr || record == nullptr || !GameDataManager::Exists()) return;
    const int rank = record->RankLevel;
    const int level = record->CurrentTowerLevel;
    const int cap = _logic.GetMaxLevel(rank);
    const bool owned = record->IsActive;

    SetText(RankLevel, std::to_string(rank));
    SetSprite(MainTowerImage, tower->icon);
    SetText(MainTowerName, tower->unitName);
    // Shows the shared pieces, the tower's own pieces and the number the next rank needs: 3
    // shared, 12 own and 20 needed read 3+12/20, with the first number coloured.
    SetText(
        RankFlagmentTxt,
        Concat("<color=#F872E1>", GameDataManager::_GlobalUserData().AllResData.ProFragmentTower,
               "</color>", "+", record->TotalFlagment, "/", _logic.GetMaxFlagment(rank)));
    SetText(RankExpTxt, Concat(level, "/", cap));
    // Both sides are cast because integer division would leave the bar empty until it is full;
    // level 3 of 10 fills 0.3.
    if (engine::ui::Image* bar = RankExpSlider.Get())
        bar->SetFillAmount(static_cast<float>(level) / static_cast<float>(cap));

    engine::ui::Image* face =
        RankUpBtn ? RankUpBtn->Owner()->GetComponent<engine::ui::Image>() : nullptr;
    // A full bar below the last rank turns the level button into the rank-up button, with an arrow
    // and label in place of the price. At the last rank this stays false, so the price text
    // appears and reads -Max-.
    const bool rankUpReady = rank < tower->MaxRank && level == cap;
    Show(RankPriceTxt, !rankUpReady);
    Show(RankUpPriceIcon, !rankUpReady);
    Show(RankUpArrow, rankUpReady);
    Show(RankUpTxt, rankUpReady);
    (rankUpReady ? RankUpSpriteBtn : NomalSpriteBtn).ApplyTo(face);
    if (!rankUpReady) SetText(RankPriceTxt, GetTextPriceTower(*record, CurrentTowerID));

    if (IsResetScroll && UpScroolRect) {
        engine::Ref<engine::ui::ScrollView> handle = UpScroolRect;
        engine::TweenSystem::Install(*GetWorld())
            .To([handle] { return handle ? handle->VerticalNormalizedPosition() : 1.0f; },
                [handle](float value) {
                    if (handle) handle->SetVerticalNormalizedPosition(value);
                },
                1.0f, kScrollSeconds);
    }
    // For rank 2 of at most 5, stars 0 and 1 are lit and slots 0 to 4 are visible.
    for (size_t k = 0; k < ListStarActive.size(); ++k) {
        const int star = static_cast<int>(k);
        Show(ListStarActive[k], star < rank);
        if (k < ListStarBlack.size()) Show(ListStarBlack[k], star < tower->MaxRank);
    }
    // A tower not yet owned can still be looked at in the panel, but it cannot be levelled.
    Show(RankUpBtn, owned);

    engine::SceneObject* container = warpListUpgrade.Get();
    engine::SceneObject* prefab = AbilityRowTemplate.Get();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (container == nullptr || prefab == nullptr || config == nullptr) return;
    // The ability rows are made anew on each redraw, so references to the old ones must not be
    // kept, and the level-up effect has to be started on the new copies below.
    hangar_widgets::ClearChildren(container);
    for (size_t k = 0; k < tower->AllAbilityType.size(); ++k) {
        const TowerAbilitySelect& slot = tower->AllAbilityType[k];
        const int ability = static_cast<int>(k);
        engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
        copy->SetActive(true);
        auto* row = copy->GetComponent<MyTowerUpgradeItem>();
        if (row == nullptr) continue;
        row->parrent = Owner();
        row->AbilityID = ability;
        row->TowerListID = CurrentTowerID;
        // The row is first filled in as unlocked; the lock check further down then overrides the
        // parts that differ.
        row->IsLocked = false;
        SetText(row->LevelTxt, Concat(AbilityLevelOf(*record, ability), "/", slot.Maxlevel));
        SetText(row->GoldTxt, GetTextAbilityTowerPrice(*record, ability, CurrentTowerID));
        if ((IsShowFxLvup && slot.IsUseToUpgrade) || ability == IdUp) row->PlayLevelUpFx();
        // Percent slots hold fractions, so an increment of 0.05 is multiplied to 5 and gets a
        // percent sign. The plus or minus comes from IsUp, not from the sign of the number.
        const float scale = slot.isPercent ? 100.0f : 1.0f;
        const char* sign = slot.IsUp ? "+" : "-";
        const char* suffix = slot.isPercent ? "%" : "";
        SetText(row->AddValueTxt, Concat(sign, FloatText(slot.increment * scale), suffix));
        SetText(row->CurrentValueTxt,
                Concat(sign, FloatText(CorvelValue::GetTowerBuff(CurrentTowerID, ability) * scale),
                       suffix));
        Show(row->AddValueTxt, true);
        Show(row->GoldIcon, true);
        Show(row->LockIcon, false);
        // Two things lock a row: a rank below the slot's UnlockRank, or a tower that isn't owned.
        // An owned tower of rank 2 with UnlockRank 3 reads Rank3, while for one not owned the last
        // line of this block replaces that with Lock.
        if (rank < slot.UnlockRank || !owned) {
            row->IsLocked = true;
            if (engine::ui::Button* up = row->BtnUp.Get())
                row->LockBtnSprite.ApplyTo(up->Owner()->GetComponent<engine::ui::Image>());
            Show(row->GoldIcon, false);
            Show(row->LockIcon, true);
            SetText(row->GoldTxt, Concat("Rank", slot.UnlockRank));
            Show(row->AddValueTxt, false);
            SetText(row->LevelTxt, "Locked");
            if (!owned) SetText(row->GoldTxt, "Lock");
        }
        // The slot only carries the ability's type, so its picture and name are looked up here.
        // The loop runs to the end, so the last matching entry wins; with no match the row keeps
        // what the template shows.
        for (const AbilityInfo& info : config->RscAbilitys) {
            if (info._abilityType != slot._ability) continue;
            SetSprite(row->AbilityImage, info.AbilitySprite);
            SetText(row->NameTxt, info.AbilityName);
        }
        allTowerUpgradeItems.emplace_back(row);
    }
    // Sizes the scrolled content to the number of slots, so four slots make it four row heights
    // tall.
    if (auto* rect = engine::ui::RectTransform::Of(container)) {
        rect->SetSizeDelta({rect->SizeDelta().x,
                            static_cast<float>(tower->AllAbilityType.size()) * kAbilityRowHeight});
    }
}

// ---- the level button and the rank-up --------------------------------------------------------

void TowerUpgradeControl::ClickTowerLvUp() {
    const UnitTemplateInfo* tower = TowerAt(CurrentTowerID);
    MyTowerInfo* record = RecordAt(CurrentTowerID);
    if (tower == nullptr || record == nullptr || !record->IsActive) return;
    // At the last rank this is -1, but the check that follows returns before the value could reach
    // Pay.
    const double price = GetTowerPriceDouble(*record, CurrentTowerID);
    if (record->RankLevel >= tower->MaxRank) {
        MyEventControl::TriggerShowTogleMessage("Reached maximum Rank");
        return;
    }
    if (record->CurrentTowerLevel >= _logic.GetMaxLevel(record->RankLevel)) {
        ShowRankUpPopup(*record);
        return;
    }
    // The payment comes before any change to the record, so a refused payment leaves the tower as
    // it was.
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Coins, price)) return;
    // The first counter fills the bar of the present rank and restarts with each rank-up; the
    // second runs on and sets the price. Both have to rise together.
    record->CurrentTowerLevel += 1;
    record->TotalLevel += 1;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_touch);
    // Commit follows the change to the record, an order the other purchases here keep as well.
    hangar_purchase::Commit();
    ShowAbilityCurrentTower(false, true, -1);
}

// Fills the confirmation popup and takes no payment; that happens in RankUpBtnClick. The caller
// has already turned away towers at the last rank, so the next rank shown here exists.
void TowerUpgradeControl::ShowRankUpPopup(const MyTowerInfo& record) {
    engine::SceneObject* object = MyPopupRankUp.Get();
    if (object == nullptr) return;
    object->SetActive(true);
    auto* popup = object->GetComponent<PopupRankUp>();
    if (popup == nullptr) return;
    const int rank = record.RankLevel;
    popup->parrent = Owner();
    popup->_Type = UnitType::Tower;
    popup->UnitID = CurrentTowerID;
    // Picture and name are copied from the panel, which must therefore already show the selected
    // tower.
    if (engine::ui::Image* picture = MainTowerImage.Get())
        SetSprite(popup->ImageTower, picture->Sprite());
    if (engine::ui::Text* name = MainTowerName.Get()) SetText(popup->TitleName, name->GetText());
    popup->ShowStars(rank);
    SetText(popup->RankTxt1, Concat("Rank ", rank));
    SetText(popup->RankTxt2, Concat("Rank ", rank + 1));
    SetText(popup->Price1, GetTextPriceTower(record, CurrentTowerID));
    SetText(popup->Price2, std::to_string(_logic.GetMaxFlagment(rank)));
    if (const MyLevelConfig* config = MyLevelConfig::instance.Get()) {
        // The resource type's number doubles as its index in ListResourceInfo; if the table is too
        // short, the icon is left unchanged.
        const auto entry = static_cast<size_t>(ResourceType::ProFragmentTower);
        if (entry < config->ListResourceInfo.size())
            SetSprite(popup->IconProfrag, config->ListResourceInfo[entry].ResourceImageOne);
    }
    SetText(popup->ProFragValueTxt,
            std::to_string(GameDataManager::_GlobalUserData().AllResData.ProFragmentTower));
    SetText(popup->NomalFragValueTxt, std::to_string(record.TotalFlagment));
}

// Both arguments are ignored and the selected tower is ranked up. The conditions are checked again
// here, whatever the popup showed, and the pieces are checked before the coins so that a shortage
// of pieces costs nothing.
void TowerUpgradeControl::RankUpBtnClick(int /*type*/, int /*TowID*/) {
    const UnitTemplateInfo* tower = TowerAt(CurrentTowerID);
    MyTowerInfo* record = RecordAt(CurrentTowerID);
    if (tower == nullptr || record == nullptr || !record->IsActive) return;
    // Only a full level bar below the last rank ranks up: a second press on the confirm button
    // (the first already emptied the bar) buys nothing.
    if (record->RankLevel >= tower->MaxRank ||
        record->CurrentTowerLevel < _logic.GetMaxLevel(record->RankLevel)) {
        return;
    }
    // A reference, so the subtraction further down lowers the profile's shared stock directly.
    int& pro = GameDataManager::_GlobalUserData().AllResData.ProFragmentTower;
    const int need = _logic.GetMaxFlagment(record->RankLevel);
    const int own = record->TotalFlagment;
    if (own + pro < need) {
        MyEventControl::TriggerNotEnoughFragment();
        return;
    }
    const double price = GetTowerPriceDouble(*record, CurrentTowerID);
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Coins, price)) return;
    // The tower's own pieces go first and the shared ones cover the rest. With 20 needed, 12 own
    // and 10 shared, the own pieces drop to 0 and the shared ones lose 8, leaving 2. The earlier
    // check on the sum keeps the shared stock from going negative.
    if (own >= need) {
        record->TotalFlagment -= need;
    } else {
        record->TotalFlagment = 0;
        pro -= need - own;
    }
    // The new rank starts with an empty bar, while TotalLevel still gains one, so a rank-up counts
    // as a level in the price.
    record->CurrentTowerLevel = 0;
    record->TotalLevel += 1;
    record->RankLevel += 1;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_CollectItem);
    Show(MyPopupRankUp, false);
    hangar_purchase::Commit();
    GameDataManager::GameDataInstance->AddTrackingEvent(TrackingEnum::RankUpTowerTime, 1);
    ShowAbilityCurrentTower(false, true, -1);
}

// ---- abilities, buying, info -----------------------------------------------------------------

void TowerUpgradeControl::UpgradeAbiltity(int TowerListID, int AbilityID) {
    const UnitTemplateInfo* tower = TowerAt(TowerListID);
    MyTowerInfo* record = RecordAt(TowerListID);
    if (tower == nullptr || record == nullptr || !record->TowerAbilities) return;
    // The index is checked against both lists because the profile's abilities and the design
    // table's slots can differ in number.
    if (AbilityID < 0 || AbilityID >= static_cast<int>(record->TowerAbilities->size()) ||
        AbilityID >= static_cast<int>(tower->AllAbilityType.size())) {
        return;
    }
    // A locked row ignores presses; so does the upgrade itself, whoever asks.
    const TowerAbilitySelect& slot = tower->AllAbilityType[static_cast<size_t>(AbilityID)];
    if (!record->IsActive || record->RankLevel < slot.UnlockRank) return;
    const double price = GetAbilityTowerPriceDouble(*record, AbilityID, TowerListID);
    if (price < 0.0) {
        MyEventControl::TriggerShowTogleMessage("Reached maximum level");
        return;
    }
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Coins, price)) return;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_touch);
    (*record->TowerAbilities)[static_cast<size_t>(AbilityID)].AbilityLevel += 1;
    hangar_purchase::Commit();
    // Keeps the scroll position and plays the effect only on the row just upgraded.
    ShowAbilityCurrentTower(false, false, AbilityID);
}

void TowerUpgradeControl::BuyClick() {
    const UnitTemplateInfo* tower = TowerAt(CurrentTowerID);
    MyTowerInfo* record = RecordAt(CurrentTowerID);
    if (tower == nullptr || record == nullptr) return;
    // Owned already (a second press before the frame changed): nothing more to pay for.
    if (record->IsActive) return;
    // Towers are bought with gems at a fixed design price, unlike levels, ranks and abilities,
    // which cost coins.
    if (!hangar_purchase::Pay(hangar_purchase::Currency::Gems, tower->TowerPrice)) return;
    record->IsActive = true;
    hangar_purchase::Commit();
    // The purchase is already complete at this point, so a missing row only means there is nothing
    // to repaint.
    if (MyTowerListItem* row = RowOf(CurrentTowerID)) {
        SetSprite(row->TowerImage, tower->icon);
        SetText(row->LvTxt, "---");
        row->showBuyFx();
    }
    // The frame already stands on this row, so only its buttons change; BtnUnquip was hidden while
    // the tower was not owned and stays so.
    Show(BtnBuy, false);
    Show(BtnInfo, true);
    Show(BtnLock, false);
    Show(BtnUse, true);
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_Buy);
    GameDataManager::GameDataInstance->AddTrackingEvent(TrackingEnum::BuyTowerTime, 1);
    // The redraw brings up the level button and unlocks the abilities that the tower's rank
    // allows.
    ShowAbilityCurrentTower(true, false, -1);
}

void TowerUpgradeControl::InfoClick() {
    warpPopupManager* host = warpPopupManager::instance.Get();
    engine::SceneObject* popup = host != nullptr ? host->popupTowerInfo.Get() : nullptr;
    if (popup == nullptr) return;
    // The popup is activated before it is filled, the order that ShowTowerInfo expects of its
    // callers.
    popup->SetActive(true);
    if (auto* info = popup->GetComponent<TowerPopupManager>())
        info->ShowTowerInfo(CurrentTowerID, -1, true, false, false, false);
}
