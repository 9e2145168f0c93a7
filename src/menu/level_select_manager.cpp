/*
 * Draws one campaign chapter at a time and takes the player from a level button to the battle
 * scene. CurrentChap selects the chapter, and LevelInit redraws the chest and page from the config
 * tables and the profile. ShowPopupLv fills the level popup and clears the booster choices,
 * BoosterClick changes them, and GoToLevel spends them and starts the delayed scene load.
 * ListBoosterActive is the state shared by those steps. The chapter chest follows its own path:
 * OpenCHest rolls and collects, then the hub event brings control back to CheckChestComplete for
 * the redraw.
 */
#include "menu/level_select_manager.h"

#include <algorithm>

#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/key_save.h"
#include "data/my_event_control.h"
#include "data/tracking_enum.h"
#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "menu/chapter_chest.h"
#include "menu/menu_text.h"
#include "menu/popup_host.h"
#include "menu/reward_grant.h"

using menu_text::Concat;

namespace {

// The highest chapter index, not a count: chapters run from 0 to 59.
constexpr int kLastChapter = 59;
const engine::Color kMidBossColor{1.0f, 0.647f, 0.0f, 1.0f};
const engine::Color kBossColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kBattleScene = "GameMain";

// The resource table's entry `index`, or entry 0 when the index is outside it.
const MyResourceInfo* ResourceEntry(int index) {
    // Gives null only when there is no config or its table is empty. The pointer refers to an
    // entry inside the config's own table, so callers read from it at once and do not keep or free
    // it.
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr || config->ListResourceInfo.empty()) return nullptr;
    const auto& list = config->ListResourceInfo;
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return &list[static_cast<size_t>(index)];
}

// Ids 0-3 map to `offset` + id; any other id to entry 0.
const MyResourceInfo* OffsetEntry(int id, int offset) {
    return ResourceEntry(id >= 0 && id <= 3 ? id + offset : 0);
}

void SaveProfile() {
    if (GameDataManager* hub = GameDataManager::GameDataInstance.Get()) hub->SaveGame();
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

// The text of a mode by the stars a level has; empty for other counts.
const char* ModeDetail(int stars) {
    // Two and three stars share a text because a level with all its stars is shown in its third
    // mode again, just as ShowPopupLv caps the reward row at index 2.
    switch (stars) {
        case 0:
            return "Complete Level & Keep at least 1 life.";
        case 1:
            return "Max 5 lives.\nRandomly deactivate 5 build slots.";
        case 2:
        case 3:
            return "Don't let any enemies pass.\nRandomly deactivate 10 build slots.";
        default:
            return "";
    }
}

}  // namespace

void LevelSelectManager::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ListWarpItem", ListWarpItem);
    engine::Field(v, "TextTitle", TextTitle);
    engine::Field(v, "RewardChest", RewardChest);
    engine::Field(v, "ChestStarTxt", ChestStarTxt);
    engine::Field(v, "ChestSprite", ChestSprite);
    engine::Field(v, "_MyLevelConfig", _MyLevelConfig);
    engine::Field(v, "CurrentChap", CurrentChap);
    engine::Field(v, "LvPopup", LvPopup);
    engine::Field(v, "_PopupBuyBooster", _PopupBuyBooster);
    engine::Field(v, "LoadingObj", LoadingObj);
    engine::Field(v, "ListBoosterActive", ListBoosterActive);
    engine::Field(v, "RateIcon", RateIcon);
    engine::Field(v, "popupRate", popupRate);
    engine::Field(v, "RateBtn", RateBtn);
    engine::Field(v, "NextBtn", NextBtn);
    engine::Field(v, "BackBtn", BackBtn);
    engine::Field(v, "HomeBtn", HomeBtn);
}

// ---- life cycle ------------------------------------------------------------------------------

void LevelSelectManager::OnCreated() {
    // LevelInit only ever switches a page on, so all pages have to start hidden for a single one
    // to show.
    HideAllPages();
}

void LevelSelectManager::OnStarted() {
    ListBoosterActive.assign(kBoosterCount, false);
    _MyLevelConfig = MyLevelConfig::instance;
    if (GameDataManager* hub = GameDataManager::GameDataInstance.Get()) {
        // A saved chapter outside the range is pulled to the nearest end, so 60 becomes 59 and -1
        // becomes 0. This has to come before LevelInit, which draws whatever CurrentChap says.
        CurrentChap = std::clamp(hub->GetCurrentChap(), 0, kLastChapter);
    }
    LevelInit();
    BindButtons();
}

void LevelSelectManager::BindButtons() {
    auto bind = [this](const engine::Ref<engine::ui::Button>& button, auto action) {
        if (engine::ui::Button* widget = button.Get()) {
            listeners_.emplace_back(widget, widget->Clicked().AddListener(action));
        }
    };
    bind(RewardChest, [this] { OpenCHest(); });
    bind(RateBtn, [this] { ClickRate(); });
    bind(NextBtn, [this] { NextBtnClick(); });
    bind(BackBtn, [this] { BackBtnClick(); });
    // Closing only deactivates the panel. OnDeactivated then drops the chest event, while the
    // button listeners stay until OnTornDown.
    bind(HomeBtn, [this] { Owner()->SetActive(false); });
}

void LevelSelectManager::OnActivated() {
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
    // Paired with the removal in OnDeactivated, so the panel hears chest events only while it is
    // active and is not subscribed twice when it is opened again.
    MyEventControl::OnOpenChapChest +=
        HubCallback<>::Of(this, &LevelSelectManager::CheckChestComplete);
    CheckRateBtn();
}

void LevelSelectManager::OnDeactivated() {
    MyEventControl::OnOpenChapChest -=
        HubCallback<>::Of(this, &LevelSelectManager::CheckChestComplete);
}

void LevelSelectManager::OnTornDown() {
    for (auto& [button, id] : listeners_) {
        if (engine::ui::Button* widget = button.Get()) widget->Clicked().RemoveListener(id);
    }
    listeners_.clear();
}

// ---- drawing a chapter -----------------------------------------------------------------------

void LevelSelectManager::HideAllPages() {
    for (const engine::Ref<WarpLevelItem>& page : ListWarpItem) {
        if (page) page->Owner()->SetActive(false);
    }
}

void LevelSelectManager::DrawChest(int points, int chestNum) {
    engine::ui::Button* chest = RewardChest.Get();
    if (chest == nullptr) return;
    SetText(ChestStarTxt, Concat(points, "/10"));
    // Counts 0 to 2 mean a chest is still to come and also pick its sprite; from 3 on the button
    // is hidden. This method never shows the button, so callers must activate it beforehand. The
    // points are not capped in the label: 23 points read "23/10".
    if (chestNum > ChapterChest::kChestsPerChapter - 1) {
        engine::Log::Info(Concat("chest:", chestNum));
        chest->Owner()->SetActive(false);
        return;
    }
    if (chestNum >= 0 && chestNum < static_cast<int>(ChestSprite.size())) {
        if (auto* image = chest->GetComponent<engine::ui::Image>()) {
            image->SetSprite(ChestSprite[static_cast<size_t>(chestNum)]);
        }
    }
}

void LevelSelectManager::LevelInit() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr || !GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    // The chapter must exist in both the config and the profile, since both are indexed below. On
    // failure nothing is drawn, and after NextBtnClick or BackBtnClick the pages stay hidden.
    if (CurrentChap < 0 || CurrentChap >= static_cast<int>(config->CampaignChapterInfo.size()) ||
        CurrentChap >= static_cast<int>(profile.AllChapRewardData.size())) {
        return;
    }
    const SaveChapterData& saved = profile.AllChapRewardData[static_cast<size_t>(CurrentChap)];
    // Off and on again, so the chest starts its appearance afresh.
    if (engine::ui::Button* chest = RewardChest.Get()) {
        chest->Owner()->SetActive(false);
        chest->Owner()->SetActive(true);
    }
    // Has to follow the reactivation above. DrawChest hides the button once three chests are
    // taken, and the other order would bring a used-up chest back.
    DrawChest(saved.ChapStarPoint, saved.CurrentChestNum);

    const CampaignChapterInfo& chapter =
        config->CampaignChapterInfo[static_cast<size_t>(CurrentChap)];
    // The page is chosen by the chapter's own entry and not by CurrentChap, so chapters can share
    // one layout. An unknown page ends the drawing here, with the chest already up to date.
    const int pageIndex = chapter.WarpLevelItemID;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(ListWarpItem.size())) return;
    WarpLevelItem* page = ListWarpItem[static_cast<size_t>(pageIndex)].Get();
    if (page == nullptr) return;
    page->Owner()->SetActive(true);

    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    for (size_t i = 0; i < page->_AlllevelItem.size(); ++i) {
        if (MyLevelItem* button = page->_AlllevelItem[i].Get()) {
            // Every button shrinks to nothing and then grows to full size, each one kPopInStep
            // later than the one before: button 0 starts at once and button 4 after four steps.
            // OutBack carries the scale a little past 1 before it settles.
            button->Owner()->SetLocalScale(glm::vec3(0.0f));
            tweens.Scale(button->Owner(), 1.0f, kPopInSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetDelay(kPopInStep * static_cast<float>(i));
        }
    }
    SetText(TextTitle, chapter.ChapterName);

    int open = 0;
    // Stops at the shorter of the two lists, so a page with more buttons than the chapter has
    // levels leaves the extra ones undrawn. The saved record is looked up by the level's own
    // chapter and order ids, not by `i`, and a level whose ids fall outside the profile is
    // skipped.
    for (size_t i = 0; i < chapter.CampainLevelInfos.size() && i < page->_AlllevelItem.size();
         ++i) {
        const CampainLevelInfo& level = chapter.CampainLevelInfos[i];
        const int chap = level.ChapterOrderID;
        const int order = level.LevelOrderIDTo10;
        if (chap < 0 || chap >= static_cast<int>(profile.AllChapRewardData.size())) continue;
        const auto& levels = profile.AllChapRewardData[static_cast<size_t>(chap)].LevelDatas;
        if (order < 0 || order >= static_cast<int>(levels.size())) continue;
        open += levels[static_cast<size_t>(order)].isLocked ? 0 : 1;
        if (MyLevelItem* button = page->_AlllevelItem[i].Get()) {
            DrawLevel(*button, level, levels[static_cast<size_t>(order)]);
        }
    }
    engine::Log::Info(Concat("level select: ", chapter.ChapterName, ", ", open, " of ",
                             static_cast<int>(chapter.CampainLevelInfos.size()), " levels open"));
}

void LevelSelectManager::DrawLevel(MyLevelItem& button, const CampainLevelInfo& level,
                                   const SaveLevelData& saved) {
    button.LevelUniqueID = level.levelUniqueID;
    SetText(button.LevelText, std::to_string(level.levelUniqueID));
    button.ChapID = level.ChapterOrderID;
    button.LevelIDTo10 = level.LevelOrderIDTo10;
    button.Parrent = this;
    // The boss marks and colours are only ever switched on: every chapter has its bosses on
    // the same levels of its page.
    auto markBoss = [&button](const engine::Ref<engine::SceneObject>& mark,
                              const engine::Color& color) {
        SetActive(mark, true);
        if (engine::ui::Image* face = button.ActiveImage.Get()) face->SetColor(color);
        if (engine::ui::Image* ring = button.ActiveImage2.Get()) ring->SetColor(color);
        if (engine::ui::Text* text = button.LevelText.Get()) text->SetColor(engine::Color(1.0f));
    };
    if (level.IsMidBoss) markBoss(button.MidBossObj, kMidBossColor);
    // Runs after the mid-boss line, so a level flagged as both shows both marks but ends in the
    // boss colour.
    if (level.IsBoss) markBoss(button.BigBossObj, kBossColor);
    SetActive(button.LockIcon, saved.isLocked);
    // The number and the lock icon exclude each other: a locked level shows only the lock.
    if (engine::ui::Text* text = button.LevelText.Get()) text->Owner()->SetActive(!saved.isLocked);
    SetActive(button.CurrentStage, saved.isSelected);
    // Uses the game data instance without a check, relying on LevelInit having tested
    // GameDataManager::Exists() first.
    button.StarNum = GameDataManager::GameDataInstance->GetStarCompleteByLv(saved);
    button.ShowStars(button.StarNum);
}

void LevelSelectManager::NextBtnClick() {
    if (CurrentChap > kLastChapter - 1) return;
    CurrentChap += 1;
    // The old page must be hidden first. The new chapter may use a different page, and LevelInit
    // would leave both showing.
    HideAllPages();
    LevelInit();
}

void LevelSelectManager::BackBtnClick() {
    if (CurrentChap <= 0) return;
    CurrentChap -= 1;
    HideAllPages();
    LevelInit();
}

// ---- the level popup -------------------------------------------------------------------------

void LevelSelectManager::ShowPopupLv(int chapID, int LevelID, int StarNum, int UniqueLv) {
    SelectLevelModePopup* popup = LvPopup.Get();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (popup == nullptr || config == nullptr) return;
    if (chapID < 0 || chapID >= static_cast<int>(config->CampaignChapterInfo.size())) return;
    const auto& levels = config->CampaignChapterInfo[static_cast<size_t>(chapID)].CampainLevelInfos;
    if (LevelID < 0 || LevelID >= static_cast<int>(levels.size())) return;

    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_game_popup);
    // Choices do not carry over from one level popup to the next. The InitBooster call at the end
    // then draws every booster as not chosen.
    ResetActiveBooster();
    if (HintBuyBooster* hint = popup->_HintBuyBooster.Get()) hint->Owner()->SetActive(false);
    popup->_Parrent = this;
    popup->Owner()->SetActive(true);
    popup->ChapID = chapID;
    popup->LevelIDTo10 = LevelID;

    popup->InitModeImage(StarNum);
    // With three stars there is no fourth mode to point at, so the popup falls back to the third
    // one, index 2.
    if (StarNum >= 3) popup->InitModeImage(StarNum - 1);
    SetText(popup->LevelTitle, Concat("Level ", UniqueLv));

    const auto& rows = levels[static_cast<size_t>(LevelID)].ListCampaignReward;
    auto cell = [popup](size_t i) -> itemLevelReward* {
        return i < popup->ListReward.size() ? popup->ListReward[i].Get() : nullptr;
    };
    // A popup opened earlier for a three-star level may have hidden cells 1 to 3, so all cells are
    // switched on before this level decides which to hide.
    for (size_t i = 0; i < popup->ListReward.size(); ++i) {
        if (itemLevelReward* reward = cell(i)) reward->Owner()->SetActive(true);
    }
    // The ticks are cleared after InitModeImage and set again below, one for each star. A level
    // with 2 stars gets ticks on marks 0 and 1, the third mode's text and reward row 2.
    for (const engine::Ref<LevelModeItem>& mark : popup->ListModeObj) {
        if (mark) mark->SetDone(false);
    }
    if (StarNum >= 0 && StarNum <= 3) {
        SetText(popup->TxtModeDetail, ModeDetail(StarNum));
        for (int k = 0; k < StarNum && k < static_cast<int>(popup->ListModeObj.size()); ++k) {
            if (LevelModeItem* mark = popup->ListModeObj[static_cast<size_t>(k)].Get()) {
                mark->SetDone(true);
            }
        }
        // The star count is also the index of the next win's reward row: 0 stars reads row 0. With
        // 3 stars the index is held at 2, and only that row's gold is shown, because the gem, star
        // and fragment cells are hidden below.
        const size_t rowIndex = static_cast<size_t>(std::min(StarNum, 2));
        if (rowIndex < rows.size()) {
            const ListLevelReward& row = rows[rowIndex];
            if (itemLevelReward* gold = cell(0)) gold->SetValue(Concat("x", row.GoldReward));
            if (StarNum >= 3) {
                for (size_t i = 1; i < 4; ++i) {
                    if (itemLevelReward* other = cell(i)) other->Owner()->SetActive(false);
                }
            } else {
                if (itemLevelReward* gems = cell(1)) gems->SetValue(Concat("x", row.DiamondReward));
                if (itemLevelReward* star = cell(2)) star->SetValue(Concat("x", row.StarReward));
                if (itemLevelReward* fragment = cell(3)) {
                    fragment->SetValue(Concat("x", row.FragmentRewardNum));
                    fragment->SetIcon(GetPSprite(static_cast<int>(row.ItemType)));
                }
            }
        }
    }
    InitBooster();
}

// ---- the start -------------------------------------------------------------------------------

void LevelSelectManager::GoToLevel(int chapID, int LevelID) {
    // A second press while the cover is up must not spend the boosters again.
    if (starting_) return;
    starting_ = true;
    // LoadScene opens with a wait, which leaves the rest of this method to settle the boosters and
    // put the cover up before the scene changes.
    StartRoutine(LoadScene(chapID, LevelID));
    if (GameDataManager::Exists()) {
        // Only boosters the player owns go into the battle.
        AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
        for (int i = 0; i < static_cast<int>(ListBoosterActive.size()); ++i) {
            const int* stock = RewardGrant::BoosterStock(wallet, i);
            if (stock == nullptr || *stock <= 0) ListBoosterActive[static_cast<size_t>(i)] = false;
        }
    }
    // Order matters here: drop boosters without stock, hand the list to the config, then spend. If
    // the stock were checked after spending, a player's last booster would go from 1 to 0 and be
    // struck from the battle it was just paid for.
    if (MyLevelConfig* config = _MyLevelConfig.Get()) config->ListBoosterUse = ListBoosterActive;
    CheckSaveListBooster();
    if (MyLevelConfig* config = _MyLevelConfig.Get()) config->HardMode = 0;
    SetActive(LoadingObj, true);
}

engine::Routine LevelSelectManager::LoadScene(int chapID, int LevelID) {
    co_await engine::WaitSeconds{kLoadingSeconds};
    if (MyLevelConfig* config = _MyLevelConfig.Get()) {
        // The chosen level goes to two places: the shared config, and the profile, which is saved
        // so the selection is on record before the scene is left.
        config->_PlayMode = MyPlayMode::Nomal;
        config->SelectedChap = chapID;
        config->SelectedLevel = LevelID;
    }
    if (GameDataManager::Exists()) {
        UserData& profile = GameDataManager::_GlobalUserData();
        profile.currentSelectChapter = chapID;
        profile.currentSelectLevel = LevelID;
        SaveProfile();
    }
    MyEventControl::TriggerGameStart();
    GetWorld()->LoadScene(kBattleScene);
}

// ---- boosters --------------------------------------------------------------------------------

void LevelSelectManager::ResetActiveBooster() {
    ListBoosterActive.assign(kBoosterCount, false);
}

// Takes one of each chosen booster and does not look at the stock itself. GoToLevel must have
// cleared the flags of boosters with no stock first, or a count could fall below zero.
void LevelSelectManager::CheckSaveListBooster() {
    if (!GameDataManager::Exists()) return;
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    for (int i = 0; i < static_cast<int>(ListBoosterActive.size()); ++i) {
        if (!ListBoosterActive[static_cast<size_t>(i)]) continue;
        if (int* stock = RewardGrant::BoosterStock(wallet, i)) *stock -= 1;
    }
    SaveProfile();
}

void LevelSelectManager::InitBooster() {
    SelectLevelModePopup* popup = LvPopup.Get();
    if (popup == nullptr || !GameDataManager::Exists()) return;
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    for (size_t i = 0; i < popup->ListBoosterBtn.size() && i < kBoosterCount; ++i) {
        engine::ui::Button* button = popup->ListBoosterBtn[i].Get();
        ItemBoosterLevel* booster = button ? button->GetComponent<ItemBoosterLevel>() : nullptr;
        if (booster == nullptr) continue;
        // The result is dereferenced without a test, so BoosterStock must know every id below
        // kBoosterCount. Keep the two in step when boosters are added.
        const int stock = *RewardGrant::BoosterStock(wallet, static_cast<int>(i));
        const bool chosen = i < ListBoosterActive.size() && ListBoosterActive[i];
        SetActive(booster->CheckUse, chosen);
        SetActive(booster->PlusObj, false);
        if (stock <= 0) {
            SetActive(booster->PlusObj, true);
        } else {
            SetText(booster->TxtValue, Concat("x", stock));
            booster->_Value = stock;
        }
    }
}

void LevelSelectManager::BoosterClick(int BoosterID, int Value) {
    if (BoosterID < 0 || BoosterID >= kBoosterCount) return;
    // The iterator below is formed from BoosterID, so the list has to hold at least kBoosterCount
    // flags by then.
    if (ListBoosterActive.size() < kBoosterCount) ListBoosterActive.resize(kBoosterCount, false);
    if (Value <= 0) {
        ShowBuyBooster(BoosterID);
        return;
    }
    // A tap flips only this booster's flag, so several can be chosen for one battle. The iterator
    // is used again after ShowHintBooster, which therefore must not resize ListBoosterActive.
    auto chosen = ListBoosterActive.begin() + BoosterID;
    if (*chosen) {
        *chosen = false;
        InitBooster();
        return;
    }
    // The hint appears only when a booster is switched on; switching it off just redraws the row.
    ShowHintBooster(BoosterID);
    *chosen = true;
    InitBooster();
    engine::Log::Info(Concat("On Booster:", BoosterID, " - Value - ", Value));
}

void LevelSelectManager::ShowHintBooster(int id) {
    SelectLevelModePopup* popup = LvPopup.Get();
    HintBuyBooster* hint = popup ? popup->_HintBuyBooster.Get() : nullptr;
    if (hint == nullptr) return;
    // Off and on again, so the hint starts its appearance afresh.
    if (hint->Owner()->ActiveSelf()) hint->Owner()->SetActive(false);
    hint->Owner()->SetActive(true);
    hint->ID = id;
    if (engine::ui::Image* image = hint->ImageBooster.Get()) image->SetSprite(GetResSprite(id));
    SetText(hint->DetailTxt, GetResDetail(id));
}

void LevelSelectManager::ShowBuyBooster(int id) {
    PopupBuyBooster* popup = _PopupBuyBooster.Get();
    if (popup == nullptr) return;
    popup->Owner()->SetActive(true);
    popup->Parrent = this;
    if (engine::ui::Image* image = popup->BoosterImage.Get()) image->SetSprite(GetResSprite(id));
    // PopupBuyBooster::BuyClick hands this id back to BuyBooster, so it decides which booster the
    // purchase adds to.
    popup->BID = id;
    SetText(popup->DetailTxt, GetResDetail(id));
}

void LevelSelectManager::BuyBooster(int id) {
    if (!GameDataManager::Exists()) return;
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    // Having exactly the price is enough. When there are too few gems the method leaves before any
    // change, and the offer stays open.
    if (wallet.Gems < kBoosterPackPrice) {
        MyEventControl::TriggerNotEnoughResources();
        return;
    }
    wallet.Gems -= kBoosterPackPrice;
    if (int* stock = RewardGrant::BoosterStock(wallet, id)) *stock += kBoosterPack;
    SaveProfile();
    MyEventControl::TriggerChangeCoinAndRes();
    // Redraws after the stock has grown, so the plus mark gives way to the new count behind the
    // closing offer. Choices already made are kept, since the flags are not reset.
    InitBooster();
    if (PopupBuyBooster* popup = _PopupBuyBooster.Get()) popup->Owner()->SetActive(false);
}

// ---- the chapter chest -----------------------------------------------------------------------

// The reveal popup of the chest comes with its own screen; until then the chest pays its roll
// at once and a toast says what it gave.
void LevelSelectManager::OpenCHest() {
    if (PopupHost::Current() == nullptr || !GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    if (CurrentChap < 0 || CurrentChap >= static_cast<int>(profile.AllChapRewardData.size()))
        return;
    const SaveChapterData& chest = profile.AllChapRewardData[static_cast<size_t>(CurrentChap)];
    if (chest.ChapStarPoint < ChapterChest::kPointsPerChest) {
        SaveProfile();
        MyEventControl::TriggerShowTogleMessage("Not Ready!");
        return;
    }
    // All chests of the chapter are taken, so the tap ends without a message, even if points are
    // left over.
    if (chest.CurrentChestNum >= ChapterChest::kChestsPerChapter) return;
    // Hidden before the payment because Collect fires the chest event, and CheckChestComplete
    // shows the button again if the chapter has another chest to come.
    if (engine::ui::Button* button = RewardChest.Get()) button->Owner()->SetActive(false);
    GameDataManager::GameDataInstance->AddTrackingEvent(TrackingEnum::OpenChestTime, 1);
    // `chest` refers to the live profile record, whose count Collect raises, so the roll must be
    // made first. For the second chest the count is 1, which gives rarity 1: nine rewards, with
    // gold at 7 times the coin base.
    const ChestRewardPack pack =
        ChapterChest::GetRewardPack(chest.CurrentChestNum, ChapterChest::CoinBase(CurrentChap));
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_CollectItem);
    if (ChapterChest::Collect(CurrentChap, pack)) {
        MyEventControl::TriggerShowTogleMessage(
            Concat("Chest opened: ", RewardGrant::Summary(pack.ListReward)));
    }
}

// The chest already gave up its points when it paid; this only redraws it.
void LevelSelectManager::CheckChestComplete() {
    if (!GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    if (CurrentChap < 0 || CurrentChap >= static_cast<int>(profile.AllChapRewardData.size()))
        return;
    const SaveChapterData& chest = profile.AllChapRewardData[static_cast<size_t>(CurrentChap)];
    // Undoes the hiding done in OpenCHest, which DrawChest cannot do. After the third chest the
    // count is 3, so the button stays hidden.
    if (chest.CurrentChestNum <= ChapterChest::kChestsPerChapter - 1) {
        if (engine::ui::Button* button = RewardChest.Get()) button->Owner()->SetActive(true);
    }
    DrawChest(chest.ChapStarPoint, chest.CurrentChestNum);
}

// ---- the rate prompt -------------------------------------------------------------------------

void LevelSelectManager::CheckRateBtn() {
    if (!GameDataManager::Exists() || !GameDataManager::_GlobalUserData().FirstReachLv4) return;
    engine::SaveStore& store = engine::Services::Store();
    // The rate popup opens by itself at most once per save, because both branches below record
    // kFirstPopupRateKey. If a rating is already stored as true, the key is recorded and the popup
    // stays closed.
    if (!store.Has(kFirstPopupRateKey)) {
        if (store.Has(KeySave::IsRate)) {
            store.PutBool(kFirstPopupRateKey, true);
            if (!store.ReadBool(KeySave::IsRate).value_or(false)) SetActive(popupRate, true);
        } else {
            store.PutBool(KeySave::IsRate, false);
            store.PutBool(kFirstPopupRateKey, true);
            SetActive(popupRate, true);
        }
    }
    // Covers a store that has the popup key but no rating flag. The icon, unlike the popup, comes
    // back each time the panel opens until IsRate is true.
    if (!store.Has(KeySave::IsRate)) store.PutBool(KeySave::IsRate, false);
    SetActive(RateIcon, !store.ReadBool(KeySave::IsRate).value_or(false));
}

void LevelSelectManager::ClickRate() {
    engine::Services::OpenStorePage();
    engine::Services::Analytics().LogEvent("RateGame", "RateGame", "RateGame");
    // The click itself counts as having rated, whatever the player then does on the store page.
    // From here on CheckRateBtn keeps the icon off.
    engine::Services::Store().PutBool(KeySave::IsRate, true);
    SetActive(RateIcon, false);
    SetActive(popupRate, false);
}

// ---- icons and texts -------------------------------------------------------------------------

std::string LevelSelectManager::GetPSprite(int ProID) {
    // Ids 0 to 3 read table entries 6 to 9, so id 2 gives entry 8, while id 7 falls back to entry
    // 0. Without a table the sprite name is empty.
    const MyResourceInfo* entry = OffsetEntry(ProID, 6);
    return entry ? entry->ResourceImageOne : std::string();
}

std::string LevelSelectManager::GetResSprite(int id) {
    // Boosters 0 to 3 use entries 11 to 14. GetResDetail uses the same offset, so a booster's
    // picture and text come from one entry, and the two offsets must change together.
    const MyResourceInfo* entry = OffsetEntry(id, 11);
    return entry ? entry->ResourceImageOne : std::string();
}

std::string LevelSelectManager::GetResDetail(int id) {
    const MyResourceInfo* entry = OffsetEntry(id, 11);
    return entry ? entry->Detail1 : std::string();
}
