/*
 * Shows a premium offer as a row of reward cells that appear one after another, then pays it when
 * the collect button is pressed. StartPopup stores the pack and the whole number of days, and both
 * the cell texts and the payment multiply by that number, so what is shown and what is paid rest
 * on the same values. A payment flag set at opening and cleared by the first payment ties the two
 * halves together. Paying changes the wallet first, then saves, and only then tells the rest of
 * the menu.
 */
#include "menu/popup_collect_premium.h"

#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/key_save.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "menu/home_control.h"
#include "menu/item_level_reward.h"
#include "menu/menu_text.h"
#include "menu/reward_grant.h"

using menu_text::Concat;

namespace {

// Resource entries of the four start boosters and of the four pro fragments.
constexpr int kFirstBoosterEntry = 11;
// Each constant is the first of four neighbouring entries, so the cells read 11 to 14 and 6 to 9.
// Reordering the resource list would change their icons.
constexpr int kFirstProFragmentEntry = 6;

// Looks up by position in the list, unlike GetSpriteRes, which searches by type. A missing config
// or an index outside the list gives an empty name.
std::string EntryIcon(int index) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr || index < 0 ||
        index >= static_cast<int>(config->ListResourceInfo.size())) {
        return {};
    }
    return config->ListResourceInfo[static_cast<size_t>(index)].ResourceImageOne;
}

}  // namespace

void PopupCollectPremium::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "CollectBtn", CollectBtn);
    engine::Field(v, "warpItem", warpItem);
    engine::Field(v, "PrefabItem", PrefabItem);
    engine::Field(v, "CurrentPack", CurrentPack);
    engine::Field(v, "IntTotalDay", IntTotalDay);
}

void PopupCollectPremium::OnStarted() {
    if (engine::ui::Button* button = CollectBtn.Get()) {
        collectListener_ = button->Clicked().AddListener([this] { CollectBtnClick(); });
    }
}

void PopupCollectPremium::OnTornDown() {
    if (!HasStarted()) return;
    if (engine::ui::Button* button = CollectBtn.Get()) {
        button->Clicked().RemoveListener(collectListener_);
    }
}

std::string PopupCollectPremium::GetSpriteRes(int type) {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr) return {};
    for (const MyResourceInfo& entry : config->ListResourceInfo) {
        if (static_cast<int>(entry._type) == type) return entry.ResourceImageOne;
    }
    return {};
}

// Builds one hidden cell and starts the routine that reveals it; a higher step means a later
// reveal. Returns null if the prefab or the container is not set.
engine::SceneObject* PopupCollectPremium::MakeCell(const std::string& icon, const std::string& text,
                                                   int step) {
    engine::SceneObject* prefab = PrefabItem.Get();
    engine::SceneObject* container = warpItem.Get();
    if (prefab == nullptr || container == nullptr) return nullptr;
    engine::SceneObject* cell = GetWorld()->Instantiate(*prefab, container);
    cell->SetActive(false);
    if (itemLevelReward* reward = cell->GetComponent<itemLevelReward>()) {
        // An empty name is not passed on, so the cell keeps the icon of its prefab.
        if (!icon.empty()) reward->SetIcon(icon);
        reward->SetValue(text);
    }
    StartRoutine(DelaySHowItem(cell, kCellStep * static_cast<float>(step)));
    return cell;
}

void PopupCollectPremium::StartPopup(const ChestPackGroup& pack, double TotalDay) {
    // Cells from an earlier opening are removed first, or the new ones would be added after them.
    GameDataManager::ClearChild(warpItem.Get());
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
    if (engine::ui::Button* button = CollectBtn.Get()) button->Owner()->SetActive(false);
    CurrentPack = pack;
    // The cast drops the fraction: 2.9 days count as 2, and anything from 0 up to 1 day gives
    // amounts of 0.
    IntTotalDay = static_cast<int>(TotalDay);
    payable_ = true;

    int k = 0;
    for (const InfoFragmentPack& entry : pack.FragmentPacks) {
        // An entry of 50 over 3 days reads "x150".
        const std::string text = Concat("x", IntTotalDay * entry.MinValue);
        // The step advances before the type is known, so an entry without a cell still takes its
        // turn: coins, RemoveAds, diamonds reveal at steps 1 and 3.
        k += 1;
        switch (entry.ResType) {
            case ShopResType::Coin:
                MakeCell(GetSpriteRes(0), text, k);
                break;
            case ShopResType::Diamond:
                MakeCell(GetSpriteRes(1), text, k);
                break;
            case ShopResType::RemoveAds:
                break;  // its cell goes at once
            case ShopResType::allBooster:
            case ShopResType::AllProFrag: {
                const int first = entry.ResType == ShopResType::allBooster ? kFirstBoosterEntry
                                                                           : kFirstProFragmentEntry;
                MakeCell(EntryIcon(first), text, k);
                // As the second entry, a group fills steps 2 to 5; k then moves on to 5 and the
                // next entry takes step 6.
                for (int more = 1; more <= 3; ++more)
                    MakeCell(EntryIcon(first + more), text, k + more);
                k += 3;
                break;
            }
            default:
                MakeCell({}, text, k);
                break;
        }
    }
    if (engine::ui::Button* button = CollectBtn.Get()) {
        // The button waits in proportion to the last step reached, 5 button steps for k = 5.
        StartRoutine(DelaySHowItem(button->Owner(), kButtonStep * static_cast<float>(k)));
    }
}

// The item is held as a reference across the wait, so a cell removed in the meantime is noticed
// and left alone.
engine::Routine PopupCollectPremium::DelaySHowItem(engine::Ref<engine::SceneObject> item,
                                                   float delay) {
    co_await engine::WaitSeconds{delay};
    engine::SceneObject* target = item.Get();
    if (target == nullptr) co_return;
    target->SetActive(true);
    // The scale starts at zero so that the tween has something to grow from.
    target->SetLocalScale(glm::vec3(0.0f));
    engine::TweenSystem::Install(*GetWorld()).Scale(target, 1.0f, kRevealSeconds);
}

// Pays the offer's entries times the whole days once per opening: a second press, or a press
// on a copy of the button while the popup closes, pays nothing more.
void PopupCollectPremium::CollectBtnClick() {
    // A press without a data manager leaves the flag set, so the offer can still be collected
    // later.
    if (!payable_ || !GameDataManager::Exists()) return;
    payable_ = false;
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    for (const InfoFragmentPack& entry : CurrentPack.FragmentPacks) {
        const int n = entry.MinValue * IntTotalDay;
        switch (entry.ResType) {
            case ShopResType::Coin:
                wallet.Coins += n;
                break;
            case ShopResType::Diamond:
                wallet.Gems += n;
                break;
            case ShopResType::allBooster:
                // Each of the four boosters receives the full amount, not a share: 2 a day over 3
                // days adds 6 to every stock.
                for (int id = 0; id < 4; ++id) *RewardGrant::BoosterStock(wallet, id) += n;
                break;
            case ShopResType::AllProFrag:
                wallet.ProFragmentTower += n;
                wallet.ProFragmentSpaceShip += n;
                wallet.ProFragmentDrone += n;
                wallet.ProFragmentPilot += n;
                break;
            // Types without a case, RemoveAds among them, add nothing to the wallet.
            default:
                break;
        }
    }
    engine::SaveStore& store = engine::Services::Store();
    store.PutBool(KeySave::FirstPremiumCollect, true);
    // The collection time is recorded along with the payment, from the service clock.
    store.PutDateTime(KeySave::DailyPremiumGiftDate, engine::Services::Clock().Now());
    GameDataManager::GameDataInstance->SaveGame();
    // Raised after the whole pack is added, so listeners read the final amounts.
    MyEventControl::TriggerChangeCoinAndRes();
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_BoxItemCollect);
    if (engine::ui::Button* button = CollectBtn.Get()) button->Owner()->SetActive(false);
    if (HomeControl* home = HomeControl::Instant.Get()) home->InitPremium();
    Owner()->SetActive(false);
}
