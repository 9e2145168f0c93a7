// The tower screen's six-slot line-up: drawing the strip, placing the selected tower, taking it
// out, and selecting a tower through its slot.

#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "hangar/hangar_widgets.h"
#include "hangar/my_tower_list_item.h"
#include "hangar/my_used_item.h"
#include "hangar/tower_upgrade_control.h"
#include "menu/menu_text.h"

using hangar_widgets::Show;

namespace {

// An empty slot's face: all but invisible, so only its lock shows.
const engine::Color kEmptySlotFace{0.0f, 0.0f, 0.0f, 0.01f};

void Tick() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_selectTik);
}

// Points straight into the live profile, so writes through it change the line-up itself. Null when
// there is no data manager, which each caller checks.
std::vector<int>* LineUp() {
    return GameDataManager::Exists() ? &GameDataManager::_GlobalUserData().ListTowerUsed : nullptr;
}

// Finds the record by its TowerListID, not by its position. The pointer leads into the profile's
// vector, so it must not be kept across a change to that vector's size.
MyTowerInfo* RecordAt(int index) {
    if (!GameDataManager::Exists()) return nullptr;
    std::vector<MyTowerInfo>& records = GameDataManager::_GlobalUserData().AllTowerInfo;
    for (MyTowerInfo& record : records) {
        if (record.TowerListID == index) return &record;
    }
    return nullptr;
}

// Rejects -1, the value of an emptied slot, as well as ids past the end of AllTowerLv1, so a true
// result also permits indexing that table.
bool KnownTower(int index) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    return config != nullptr && index >= 0 && index < static_cast<int>(config->AllTowerLv1.size());
}

}  // namespace

// Counts filled slots only: {3, -1, 0, -1, -1, -1} gives 2 when towers 0 and 3 are in the tables.
// UnquipClick uses it to keep the last tower.
int TowerUpgradeControl::LineUpCount() const {
    const std::vector<int>* lineUp = LineUp();
    if (lineUp == nullptr) return 0;
    int count = 0;
    for (int tower : *lineUp) count += KnownTower(tower) ? 1 : 0;
    return count;
}

void TowerUpgradeControl::Init6UseTower() {
    engine::SceneObject* container = WarpListUsedTower.Get();
    engine::SceneObject* prefab = UsedSlotTemplate.Get();
    const std::vector<int>* lineUp = LineUp();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (container == nullptr || prefab == nullptr || lineUp == nullptr || config == nullptr) return;
    // The old slots go before new ones are made, and AllUsedItem is emptied with them so that it
    // keeps no references to removed slots.
    hangar_widgets::ClearChildren(container);
    AllUsedItem.clear();
    int count = 0;
    for (size_t k = 0; k < lineUp->size(); ++k) {
        const int tower = (*lineUp)[k];
        engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, container);
        copy->SetActive(true);
        auto* slot = copy->GetComponent<MyUsedItem>();
        if (slot == nullptr) continue;
        // The slot's position in the profile's list, the same index through which ClickChangeItem
        // writes.
        slot->BtnSlotID = static_cast<int>(k);
        slot->TowerID = tower;
        slot->parrent = Owner();
        Show(slot->UpgradeReadyObj, false);
        Show(slot->ObjectSelect, false);
        slot->IsChangeTower = false;
        // A tower the tables do not know shows as an empty slot.
        if (!KnownTower(tower)) {
            Show(slot->TowerImage, false);
            Show(slot->lockIcon, true);
            slot->IsUsed = false;
            if (auto* face = copy->GetComponent<engine::ui::Image>())
                face->SetColor(kEmptySlotFace);
        } else {
            ++count;
            hangar_widgets::SetSprite(slot->TowerImage,
                                      config->AllTowerLv1[static_cast<size_t>(tower)].icon);
            Show(slot->TowerImage, true);
            Show(slot->lockIcon, false);
            // This pass only switches used marks on; ClickChangeItem and UnquipClick clear the
            // mark of a tower that leaves.
            for (const auto& row : AllListItems) {
                if (row && row->TowerListID == tower) Show(row->CheckUsedIcon, true);
            }
            slot->IsUsed = true;
        }
        AllUsedItem.emplace_back(slot);
    }
    hangar_widgets::SetText(TotalUsedTxt, menu_text::Concat(count, "/6"));
}

// Starts placing: the slots are highlighted and flagged, but the line-up stays as it is until
// ClickChangeItem runs. CancelChangeTower undoes both.
void TowerUpgradeControl::UseClick() {
    Tick();
    for (const auto& slot : AllUsedItem) {
        if (!slot) continue;
        Show(slot->ObjectSelect, true);
        slot->IsChangeTower = true;
    }
}

void TowerUpgradeControl::CancelChangeTower() {
    for (const auto& slot : AllUsedItem) {
        if (!slot) continue;
        Show(slot->ObjectSelect, false);
        slot->IsChangeTower = false;
    }
}

// Puts the selected tower into slot BtnID. With {4, -1, 7}, tower 4 selected and slot 2 pressed
// with old tower 7, the list becomes {-1, -1, 4}, and 7 loses its IsUsed flag and its row's mark.
void TowerUpgradeControl::ClickChangeItem(int BtnID, int OldTowerListID) {
    Tick();
    std::vector<int>* lineUp = LineUp();
    MyTowerInfo* chosen = RecordAt(CurrentTowerID);
    if (lineUp == nullptr || BtnID < 0 || BtnID >= static_cast<int>(lineUp->size())) return;
    // Only an owned tower goes into battle.
    if (chosen == nullptr || !chosen->IsActive) {
        CancelChangeTower();
        return;
    }
    // A tower stands in one slot at most: from another slot it moves here.
    for (size_t k = 0; k < lineUp->size(); ++k) {
        if (static_cast<int>(k) != BtnID && (*lineUp)[k] == CurrentTowerID) (*lineUp)[k] = -1;
    }
    (*lineUp)[static_cast<size_t>(BtnID)] = CurrentTowerID;
    chosen->IsUsed = true;
    // Placing a tower on its own slot must not clear the flag just set, and an empty slot has no
    // old tower to release.
    if (OldTowerListID >= 0 && OldTowerListID != CurrentTowerID) {
        if (MyTowerInfo* old = RecordAt(OldTowerListID)) old->IsUsed = false;
        for (const auto& row : AllListItems) {
            if (row && row->TowerListID == OldTowerListID) Show(row->CheckUsedIcon, false);
        }
    }
    if (GameDataManager::Exists()) GameDataManager::GameDataInstance->SaveGame();
    Show(BtnUnquip, true);
    Show(BtnUse, false);
    Init6UseTower();
    CancelChangeTower();
}

// An empty slot's negative id leaves the current selection alone. ShowFrameSelectTower takes no
// id, so CurrentTowerID is set before it is called.
void TowerUpgradeControl::ClickUsedItem(int /*BtnID*/, int TowerID) {
    Tick();
    if (TowerID < 0) return;
    CurrentTowerID = TowerID;
    for (const auto& row : AllListItems) {
        if (row) Show(row->SelectObject, row->TowerListID == TowerID);
    }
    ShowFrameSelectTower();
    ShowAbilityCurrentTower(true, false, -1);
}

void TowerUpgradeControl::UnquipClick() {
    Tick();
    std::vector<int>* lineUp = LineUp();
    if (lineUp == nullptr) return;
    bool inLineUp = false;
    // A selected tower that is in no slot passes the last-tower check, since removing it empties
    // nothing.
    for (int tower : *lineUp) inLineUp |= tower == CurrentTowerID;
    // A battle builds only the line-up's towers: the last one stays.
    if (inLineUp && LineUpCount() <= 1) {
        engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_Wrong);
        engine::Log::Info("the line-up keeps its last tower");
        MyEventControl::TriggerShowTogleMessage(kLastTowerMessage);
        return;
    }
    for (int& tower : *lineUp) {
        if (tower == CurrentTowerID) tower = -1;
    }
    if (MyTowerInfo* record = RecordAt(CurrentTowerID)) record->IsUsed = false;
    for (const auto& row : AllListItems) {
        if (row && row->TowerListID == CurrentTowerID) Show(row->CheckUsedIcon, false);
    }
    Show(BtnUnquip, false);
    Show(BtnUse, true);
    if (GameDataManager::Exists()) GameDataManager::GameDataInstance->SaveGame();
    // Redraws the strip and its count from the changed list; the freed slot comes back with its
    // lock.
    Init6UseTower();
}
