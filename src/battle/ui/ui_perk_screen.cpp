#include "battle/ui/ui_perk_screen.h"

#include <string>

#include "battle/core/perk.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/ui/ui.h"
#include "battle/ui/ui_control.h"
#include "battle/ui/ui_number_text.h"
#include "battle/ui/ui_time_scale_hold.h"
#include "engine/services/log.h"
#include "engine/ui/layout_group.h"

engine::Ref<UIPerkScreen> UIPerkScreen::instance;

namespace {

constexpr float kFadeDuration = 0.25f;
constexpr glm::vec3 kMarkerOffset{-35.0f, 35.0f, 0.0f};
constexpr const char* kCopiedItemName = "Item";
constexpr const char* kPerkCountText = "Purchased Perk: ";
constexpr const char* kMissingPerkWarning = "No perk with matching prefab found";

void SetText(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(std::move(text));
}

UIPerkScreen* LivePanel() {
    UIPerkScreen* panel = UIPerkScreen::instance.Get();
    return panel != nullptr && !panel->IsDestroyed() ? panel : nullptr;
}

}  // namespace

// ---- static access ---------------------------------------------------------------------------

void UIPerkScreen::Show() {
    // Without a perk manager the panel never finished its start: there would be nothing to show
    // and no close button, so the battle would stand still for good.
    UIPerkScreen* panel = LivePanel();
    if (panel != nullptr && PerkManager::IsEnabled()) panel->_Show(kFadeDuration);
}

void UIPerkScreen::Hide() {
    if (UIPerkScreen* panel = LivePanel()) panel->_Hide(kFadeDuration);
}

bool UIPerkScreen::UseCustomLayout() {
    UIPerkScreen* panel = LivePanel();
    return panel != nullptr && panel->customLayout;
}

// ---- life cycle ------------------------------------------------------------------------------

void UIPerkScreen::OnCreated() {
    UIScreen::OnCreated();
    instance = this;
}

void UIPerkScreen::OnStarted() {
    UIScreen::OnStarted();
    if (!PerkManager::IsEnabled()) {
        Owner()->SetActive(false);
        return;
    }
    BuildPriceDisplay();
    if (customLayout) {
        BuildPlacedItems();
    } else {
        BuildCopiedItems();
    }
    BindButtons();
    if (IsGameScene()) {
        Owner()->SetActive(false);
    } else {
        if (engine::ui::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
        Owner()->SetActive(true);
        StartRoutine(DelayUpdateList());
    }
    OnItem(0);
}

bool UIPerkScreen::IsGameScene() const {
    return UIControl::IsGameScene();
}

void UIPerkScreen::BuildPriceDisplay() {
    if (costItemList.empty()) return;
    if (!PerkManager::UseRscManagerForCost()) {
        costItemList[0].Init();
        costItemList[0].SetImage(Perk_DB::GetRscIcon());
        return;
    }
    const int kinds = RscManager::GetResourceCount();
    for (int i = 0; i < kinds; ++i) {
        if (i > 0) costItemList.emplace_back(UI::Clone(costItemList[0].rootObj.Get()));
        UIObject& entry = costItemList[static_cast<size_t>(i)];
        entry.Init();
        entry.SetImage(RscManager::GetRscIcon(i));
    }
}

void UIPerkScreen::BuildPlacedItems() {
    const std::vector<Perk>& perks = PerkManager::GetPerkList();
    for (size_t i = 0; i < itemList.size(); ++i) {
        UIPerkItem& item = itemList[i];
        BindItem(static_cast<int>(i));
        bool matched = false;
        for (size_t n = 0; n < perks.size(); ++n) {
            if (perks[n].prefabID != item.linkedPerkPID) continue;
            item.linkedPerkIdx = static_cast<int>(n);
            item.SetImage(perks[n].icon);
            matched = true;
        }
        if (matched) {
            // Item after item the lines go ahead of every item, so they are drawn beneath.
            item.UnparentConnector();
            item.UnparentConnectorBase();
        } else {
            engine::Log::Warning(kMissingPerkWarning);
            item.SetActive(false);
        }
    }
}

void UIPerkScreen::BuildCopiedItems() {
    if (!perkItemPrefab && !itemList.empty()) perkItemPrefab = itemList[0].rootObj.Get();
    const std::vector<Perk>& perks = PerkManager::GetPerkList();
    for (size_t i = 0; i < perks.size(); ++i) {
        // The scene holds the first item; a scene that holds none gets a copy for it too.
        if (i >= itemList.size()) {
            if (!perkItemPrefab) return;
            itemList.push_back(
                UIPerkItem::Clone(perkItemPrefab.Get(), kCopiedItemName + std::to_string(i)));
        }
        UIPerkItem& item = itemList[i];
        BindItem(static_cast<int>(i));
        item.linkedPerkIdx = static_cast<int>(i);
        item.SetImage(perks[i].icon);
        item.SetActive(true);
    }
}

void UIPerkScreen::BindItem(int idx) {
    UIPerkItem& item = itemList[static_cast<size_t>(idx)];
    item.Init();
    if (engine::ui::Button* button = item.button.Get()) {
        engine::Ref<UIPerkScreen> self(this);
        button->Clicked().AddListener([self, idx] {
            if (self) self->OnItem(idx);
        });
    }
}

void UIPerkScreen::BindButtons() {
    buttonPurchase.Init();
    if (engine::ui::Button* button = buttonPurchase.button.Get()) {
        engine::Ref<UIPerkScreen> self(this);
        button->Clicked().AddListener([self] {
            if (self) self->OnPurchaseButton();
        });
    }
    if (!IsGameScene()) return;
    buttonClose.Init();
    if (engine::ui::Button* button = buttonClose.button.Get()) {
        button->Clicked().AddListener([] { Hide(); });
    }
}

engine::Routine UIPerkScreen::DelayUpdateList() {
    co_await engine::NextFrame{};
    UpdateList();
}

// ---- selection, list and purchase ------------------------------------------------------------

Perk* UIPerkScreen::PerkOfItem(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(itemList.size())) return nullptr;
    const int perkIdx = itemList[static_cast<size_t>(idx)].linkedPerkIdx;
    // A placed item whose perk is missing has none; it is skipped wherever perks are read.
    if (perkIdx < 0 || !PerkManager::IsEnabled()) return nullptr;
    return PerkManager::GetPerkFromList(perkIdx);
}

void UIPerkScreen::OnItem(int idx) {
    if (idx < 0 || idx >= static_cast<int>(itemList.size())) return;
    selectedIdx = idx;
    MoveMarkerTo(itemList[static_cast<size_t>(idx)]);
    Perk* perk = PerkOfItem(idx);
    if (perk == nullptr) {
        buttonPurchase.SetActive(false);
        return;
    }
    // Evaluated before the reason is read, so the reason is the perk's present one and not what
    // an earlier look found (at the start no perk has been looked at yet).
    const bool purchasable = !perk->IsPurchased() && perk->IsAvailable();
    SetText(lbPerkName, perk->name);
    SetText(lbPerkDesp, perk->desp);
    SetText(lbPerkUnavailable, perk->GetDespUnavailable());
    ShowPrice(*perk);
    buttonPurchase.SetActive(purchasable);
}

void UIPerkScreen::MoveMarkerTo(const UIPerkItem& item) {
    engine::ui::RectTransform* marker = selectHighlightT.Get();
    engine::ui::RectTransform* itemRect = item.rectT.Get();
    if (marker == nullptr || itemRect == nullptr) return;
    // A generated item's place comes from its parent's layout, which otherwise runs only at the
    // next interface pass: read before it, the marker would stay where the copy was made.
    if (engine::SceneObject* parent = itemRect->Owner()->Parent()) {
        if (auto* layout = parent->GetComponent<engine::ui::LayoutGroup>()) layout->Rebuild();
    }
    marker->Owner()->SetLocalPosition(itemRect->Owner()->LocalPosition() + kMarkerOffset);
}

void UIPerkScreen::ShowPrice(const Perk& perk) {
    if (costItemList.empty()) return;
    if (!PerkManager::UseRscManagerForCost()) {
        costItemList[0].SetLabel(
            ui_number_text::NoDecimals(static_cast<float>(perk.GetPurchaseCost())));
        return;
    }
    const std::vector<float> price = perk.GetPurchaseCostRsc();
    // A price longer than the resource table has no entry to show in; it is cut off.
    for (size_t i = 0; i < price.size() && i < costItemList.size(); ++i) {
        costItemList[i].SetLabel(ui_number_text::NoDecimals(price[i]));
    }
}

void UIPerkScreen::UpdateList() {
    for (size_t i = 0; i < itemList.size(); ++i) {
        Perk* perk = PerkOfItem(static_cast<int>(i));
        if (perk == nullptr) continue;
        const UIPerkItem& item = itemList[i];
        const bool bought = perk->IsPurchased();
        if (engine::ui::Image* lock = item.image2.Get()) {
            lock->Owner()->SetActive(!bought && !perk->IsAvailable());
        }
        if (engine::SceneObject* line = item.connector.Get()) line->SetActive(bought);
    }
    SetText(lbPerkCount, kPerkCountText + std::to_string(PerkManager::GetPurchasedPerkCount()));
}

void UIPerkScreen::OnPurchaseButton() {
    Perk* perk = PerkOfItem(selectedIdx);
    // The button is hidden for such perks; a click that still arrives must not buy a lock away.
    if (perk == nullptr || perk->IsPurchased() || !perk->IsAvailable()) return;
    const int perkIdx = itemList[static_cast<size_t>(selectedIdx)].linkedPerkIdx;
    if (!PerkManager::PurchasePerk(perkIdx)) return;  // the manager says why
    UpdateList();
    buttonPurchase.SetActive(false);
}

// ---- opening and closing ---------------------------------------------------------------------

void UIPerkScreen::_Show(float /*duration*/) {
    // A second opening leaves the open panel as it is: no second refresh, no second fade.
    if (open_) return;
    time_scale_hold::Hold(open_, cachedTimeScale);
    UpdateList();
    UIScreen::_Show(kFadeDuration);
}

void UIPerkScreen::_Hide(float /*duration*/) {
    time_scale_hold::Release(open_, cachedTimeScale);
    UIScreen::_Hide(kFadeDuration);
}

void UIPerkScreen::Visit(engine::FieldVisitor& v) {
    UIScreen::Visit(v);
    engine::Field(v, "customLayout", customLayout);
    engine::Field(v, "itemList", itemList);
    engine::Field(v, "selectHighlightT", selectHighlightT);
    engine::Field(v, "lbPerkCount", lbPerkCount);
    engine::Field(v, "lbPerkName", lbPerkName);
    engine::Field(v, "lbPerkDesp", lbPerkDesp);
    engine::Field(v, "lbPerkUnavailable", lbPerkUnavailable);
    engine::Field(v, "costItemList", costItemList);
    engine::Field(v, "buttonPurchase", buttonPurchase);
    engine::Field(v, "buttonClose", buttonClose);
    engine::Field(v, "perkListParent", perkListParent);
    engine::Field(v, "perkItemPrefab", perkItemPrefab);
}
