/*
 * Runs the home panel from a single start pass: OnStarted draws the line-up, starts the music
 * fade, works out both gifts and binds the buttons. The gift methods leave their results in
 * CoinValue, GemValue and PremiumTotalDay, and the click handlers act on those stored figures
 * rather than reading the clock again. Dates and first-time flags live in the save store, while
 * coins and gems live in the profile, so a collection writes to both. Other screens are reached
 * through scene references or BotNavControl, and an unset reference makes its step do nothing.
 */
#include "menu/home_control.h"

#include <algorithm>
#include <cmath>

#include "data/corvel_value.h"
#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/key_save.h"
#include "data/my_event_control.h"
#include "data/my_level_config.h"
#include "data/tracking_enum.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "menu/bot_nav_control.h"
#include "menu/list_tower_item_home.h"
#include "menu/menu_tab.h"
#include "menu/menu_text.h"
#include "menu/shop_pack_data.h"

using menu_text::Concat;

engine::Ref<HomeControl> HomeControl::Instant;

namespace {

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

// Returns the index of the last record marked used, or -1 when there is none. `limit` is the size
// of the matching config table, so a result of 0 or more can index both lists even when the
// profile holds more records than the table.
template <class Record>
int LastUsed(const std::vector<Record>& records, size_t limit) {
    int found = -1;
    for (size_t i = 0; i < records.size() && i < limit; ++i) {
        if (records[i].IsUsed) found = static_cast<int>(i);
    }
    return found;
}

// The result keeps its fraction, which both gifts rely on. Check Has(key) before calling, because
// value() needs a stored date.
double DaysSince(std::string_view key) {
    const engine::DateTime then = engine::Services::Store().ReadDateTime(key).value();
    return engine::Services::Clock().Now().DaysSince(then);
}

}  // namespace

void HomeControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "ListItemHome", ListItemHome);
    engine::Field(v, "WarpList", WarpList);
    engine::Field(v, "MainTowerBtn", MainTowerBtn);
    engine::Field(v, "MainSpaceShipImage", MainSpaceShipImage);
    engine::Field(v, "mainDroneImage", mainDroneImage);
    engine::Field(v, "_towerUpgradeControl", _towerUpgradeControl);
    engine::Field(v, "LevelSelectObj", LevelSelectObj);
    engine::Field(v, "popupQuestObj", popupQuestObj);
    engine::Field(v, "popupGalaxyScene", popupGalaxyScene);
    engine::Field(v, "GlobalVolume", GlobalVolume);
    engine::Field(v, "GiftText", GiftText);
    engine::Field(v, "GiftGemText", GiftGemText);
    engine::Field(v, "CollectDailyBtn", CollectDailyBtn);
    engine::Field(v, "CoinValue", CoinValue);
    engine::Field(v, "GemValue", GemValue);
    engine::Field(v, "premiumSubBtn", premiumSubBtn);
    engine::Field(v, "HintCollect", HintCollect);
    engine::Field(v, "_PopupCollect", _PopupCollect);
    engine::Field(v, "PremiumTotalDay", PremiumTotalDay);
    engine::Field(v, "PlayBtn", PlayBtn);
    engine::Field(v, "QuestBtn", QuestBtn);
    engine::Field(v, "GalaxyBtn", GalaxyBtn);
}

// ---- life cycle ------------------------------------------------------------------------------

void HomeControl::OnCreated() {
    // The static reference outlives a single panel, so its reset is registered here. A later panel
    // overwrites Instant when it is created.
    engine::StaticState::Register("HomeControl.Instant", [] { Instant.Clear(); });
    Instant = this;
    engine::SoundPlayer::Current().SetMasterVolume(GlobalVolume);
}

void HomeControl::OnStarted() {
    InitAllTower();
    StartRoutine(StartAudio());
    initDailyGift();
    BindButtons();
    InitPremium();
}

void HomeControl::BindButtons() {
    auto bind = [this](const engine::Ref<engine::ui::Button>& button, auto action) {
        if (engine::ui::Button* widget = button.Get()) {
            // The listener id is kept beside its button so OnTornDown can remove exactly these
            // handlers. They capture `this` and must not outlive the panel.
            listeners_.emplace_back(widget, widget->Clicked().AddListener(action));
        }
    };
    bind(MainTowerBtn, [this] { ShowSpaceShip(); });
    bind(CollectDailyBtn, [this] { collectDailyGift(); });
    bind(premiumSubBtn, [this] { PremiumClick(); });
    bind(PlayBtn, [this] { ShowLevelSelect(); });
    bind(QuestBtn, [this] { ShowDailyQuest(); });
    bind(GalaxyBtn, [this] { ShowGalaxy(); });
}

// A fade cut short (the panel hidden, the scene left) would leave the game quiet for the rest
// of the run: the volume goes to full at once.
void HomeControl::OnDeactivated() {
    // After a finished fade there is nothing to restore. Otherwise, raising GlobalVolume as well
    // as the player's volume means StartAudio, should it wake again, takes its finishing branch
    // instead of fading on from the old level.
    if (AudioFaded()) return;
    GlobalVolume = 1.0f;
    engine::SoundPlayer::Current().SetMasterVolume(GlobalVolume);
}

void HomeControl::OnTornDown() {
    for (auto& [button, id] : listeners_) {
        if (engine::ui::Button* widget = button.Get()) widget->Clicked().RemoveListener(id);
    }
    listeners_.clear();
}

// Raises the volume one step per wake. From the default 0.05, twelve steps of 0.08 reach 1.01, and
// the thirteenth wake sets exactly 1.0 and ends the routine, about 0.65 seconds after the start.
// AudioFaded turns true at the twelfth step.
engine::Routine HomeControl::StartAudio() {
    while (true) {
        co_await engine::WaitSeconds{kFadeWait};
        if (GlobalVolume < 1.0f) {
            GlobalVolume += kFadeStep;
            engine::SoundPlayer::Current().SetMasterVolume(GlobalVolume);
            continue;
        }
        GlobalVolume = 1.0f;
        engine::SoundPlayer::Current().SetMasterVolume(GlobalVolume);
        co_return;
    }
}

// ---- line-up ---------------------------------------------------------------------------------

void HomeControl::ClearChild(engine::SceneObject* tran) {
    GameDataManager::ClearChild(tran);
}

void HomeControl::InitAllTower() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr || !GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    engine::SceneObject* list = WarpList.Get();
    engine::SceneObject* prefab = ListItemHome.Get();
    if (list != nullptr && prefab != nullptr) {
        // Old slots go first, so calling InitAllTower again rebuilds the line-up instead of adding
        // to it.
        ClearChild(list);
        for (const int entry : profile.ListTowerUsed) {
            engine::SceneObject* copy = GetWorld()->Instantiate(*prefab, list);
            copy->SetActive(true);
            auto* slot = copy->GetComponent<ListTowerItemHome>();
            if (slot == nullptr) continue;
            slot->Parrent = Owner();
            // A tower the tables do not know shows as an empty slot.
            const bool known = entry >= 0 && entry < static_cast<int>(config->AllTowerLv1.size());
            if (!known) {
                if (engine::SceneObject* lock = slot->LockIcon.Get()) lock->SetActive(true);
                if (engine::ui::Image* thumb = slot->TowerThump.Get())
                    thumb->Owner()->SetActive(false);
                if (engine::SceneObject* frame = slot->WarpItem.Get()) {
                    if (auto* image = frame->GetComponent<engine::ui::Image>())
                        image->SetEnabled(false);
                }
                continue;
            }
            if (engine::ui::Image* thumb = slot->TowerThump.Get()) {
                thumb->SetSprite(config->AllTowerLv1[static_cast<size_t>(entry)].icon);
            }
            slot->towerID = entry;
        }
    }
    // The two images treat "none used" differently: without a used ship the image keeps the sprite
    // it had, while without a used drone the drone's image object is hidden. The drone is switched
    // on again here once one is used.
    const int ship = LastUsed(profile.allSpaceShipInfos, config->AllSpaceship.size());
    if (ship >= 0) {
        if (engine::ui::Image* image = MainSpaceShipImage.Get()) {
            image->SetSprite(config->AllSpaceship[static_cast<size_t>(ship)].icon);
        }
    }
    const int drone = LastUsed(profile.allDroneInfos, config->AllDrone.size());
    if (engine::ui::Image* image = mainDroneImage.Get()) {
        image->Owner()->SetActive(drone >= 0);
        if (drone >= 0) image->SetSprite(config->AllDrone[static_cast<size_t>(drone)].icon);
    }
}

// ---- openings --------------------------------------------------------------------------------

void HomeControl::ShowLevelSelect() {
    if (engine::SceneObject* panel = LevelSelectObj.Get()) panel->SetActive(true);
}

// The daily quests and the galaxy come with their own screens; until a panel is there, the
// button says so.
void HomeControl::ShowDailyQuest() {
    if (engine::SceneObject* panel = popupQuestObj.Get()) {
        panel->SetActive(true);
        return;
    }
    MyEventControl::TriggerShowTogleMessage("Daily quests are on their way!");
}

void HomeControl::ShowGalaxy() {
    if (engine::SceneObject* panel = popupGalaxyScene.Get()) {
        panel->SetActive(true);
        return;
    }
    MyEventControl::TriggerShowTogleMessage("The galaxy runs are on their way!");
}

void HomeControl::ShowSpaceShip() {
    if (BotNavControl* nav = BotNavControl::instant.Get()) {
        nav->GoToNav(static_cast<int>(MenuTab::Hangar));
    }
}

void HomeControl::ShowTowerInfo(int TowerID) {
    BotNavControl* nav = BotNavControl::instant.Get();
    if (nav == nullptr) return;
    // A negative id still opens the upgrade screen but leaves its current tower alone. The id is
    // stored before the screen is activated, so the screen never comes up with the previous
    // choice.
    if (TowerID >= 0) {
        if (TowerUpgradeScreenBase* screen = _towerUpgradeControl.Get()) {
            screen->CurrentTowerID = TowerID;
        }
    }
    if (engine::SceneObject* screen = nav->PopupUpgrade.Get()) screen->SetActive(true);
}

void HomeControl::PlayAudioID(const std::string& ID) {
    engine::SoundPlayer::Current().Play(ID);
}

// ---- the idle gift ---------------------------------------------------------------------------

void HomeControl::ShowGiftValues() {
    SetText(GiftText, Concat("x", menu_text::WholeText(CoinValue)));
    SetText(GiftGemText, Concat("x", menu_text::WholeText(GemValue)));
}

void HomeControl::initDailyGift() {
    if (!GameDataManager::Exists()) return;
    const int stars = GameDataManager::_GlobalUserData().TotalStarCollect;
    engine::SaveStore& store = engine::Services::Store();
    if (!store.Has(KeySave::FirstCollect)) store.PutBool(KeySave::FirstCollect, false);
    // Until the first collection the gift is a fixed amount and no date is needed. FirstCollect
    // turns true only in collectDailyGift, so an uncollected first gift is offered again at the
    // next menu start.
    if (!store.ReadBool(KeySave::FirstCollect).value_or(false)) {
        CoinValue = kFirstCoins;
        GemValue = kFirstGems;
        ShowGiftValues();
    } else if (store.Has(KeySave::DailyGiftDate)) {
        // With 30 stars the daily rate is 50 x 30 + 8500 = 10000 coins, so 1.5 days give 15000
        // coins and 90 gems. Any wait of two days or more gives 20000 coins and 120 gems.
        const double days = std::min(DaysSince(KeySave::DailyGiftDate), kGiftCapDays);
        const float perDay = 50.0f * static_cast<float>(stars) + 8500.0f;
        CoinValue = std::nearbyint(days * static_cast<double>(perDay));
        GemValue = std::nearbyint(days * 60.0);
        ShowGiftValues();
    } else {
        // Collected once but never dated: the clock starts now and nothing is offered yet.
        store.PutDateTime(KeySave::DailyGiftDate, engine::Services::Clock().Now());
    }
    // Coins alone decide whether the button shows. With no stars, 100 coins take about 17 minutes
    // (100 / 8500 of a day). In the undated case above CoinValue keeps its default 0, which hides
    // the button.
    if (engine::ui::Button* button = CollectDailyBtn.Get()) {
        button->Owner()->SetActive(CoinValue >= kCollectThreshold);
    }
}

// Pays what the gift showed, once: the amounts are spent with the payment, so a second press
// before the button is gone pays nothing.
void HomeControl::collectDailyGift() {
    if (!GameDataManager::Exists() || CoinValue < kCollectThreshold) return;
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_BoxItemCollect);
    engine::SaveStore& store = engine::Services::Store();
    // The flag moves the gift from the fixed first amount to the timed one, and the new date
    // restarts the wait. Both are needed: with the flag but no date, the next start would only set
    // the date and offer nothing.
    store.PutBool(KeySave::FirstCollect, true);
    GameDataManager::GameDataInstance->AddTrackingEvent(TrackingEnum::CollectDailyGiftTime, 1);
    store.PutDateTime(KeySave::DailyGiftDate, engine::Services::Clock().Now());
    AllResourceData& wallet = GameDataManager::_GlobalUserData().AllResData;
    wallet.Coins += CoinValue;
    wallet.Gems += GemValue;
    CoinValue = 0;
    GemValue = 0;
    SetText(GiftText, "x0");
    SetText(GiftGemText, "x0");
    if (engine::ui::Button* button = CollectDailyBtn.Get()) button->Owner()->SetActive(false);
    GameDataManager::GameDataInstance->SaveGame();
    // Sent after the wallet has changed and been saved, so listeners that redraw the totals read
    // the new ones.
    MyEventControl::TriggerChangeCoinAndRes();
    MyEventControl::TriggerShowTogleMessage("Collected!");
}

// ---- the premium gift ------------------------------------------------------------------------

void HomeControl::InitPremium() {
    engine::SceneObject* hint = HintCollect.Get();
    if (hint != nullptr) hint->SetActive(false);
    engine::SaveStore& store = engine::Services::Store();
    // The hint shows in three cases: no record yet, a first gift not yet collected, or at least
    // one full day since the last date. A collected gift without a date starts its day now, and
    // PremiumTotalDay then stays at 0, which PremiumClick treats as a full day still to wait.
    bool show = false;
    if (!store.Has(KeySave::FirstPremiumCollect)) {
        store.PutBool(KeySave::FirstPremiumCollect, false);
        show = true;
    } else if (!store.ReadBool(KeySave::FirstPremiumCollect).value_or(false)) {
        show = true;
    } else if (!store.Has(KeySave::DailyPremiumGiftDate)) {
        store.PutDateTime(KeySave::DailyPremiumGiftDate, engine::Services::Clock().Now());
    } else {
        PremiumTotalDay = DaysSince(KeySave::DailyPremiumGiftDate);
        show = PremiumTotalDay >= 1.0;
    }
    if (hint != nullptr) hint->SetActive(show);
}

void HomeControl::PremiumClick() {
    if (engine::ui::Button* button = premiumSubBtn.Get()) {
        CorvelLib::CorvelValue::ClickActionScaleDown(button->Owner(), 0.95f);
    }
    const bool collectedBefore =
        engine::Services::Store().ReadBool(KeySave::FirstPremiumCollect).value_or(false);
    // The first gift ignores the elapsed time. Later ones are refused until a whole day had passed
    // when InitPremium measured it, since PremiumTotalDay is not measured again here.
    if (collectedBefore && PremiumTotalDay < 1.0) {
        // Example: 0.75 days elapsed leaves 0.25 x 24 = 6 hours in the message.
        const double hours = std::nearbyint((1.0 - PremiumTotalDay) * 24.0);
        MyEventControl::TriggerShowTogleMessage(
            Concat("Reward available in ", menu_text::WholeText(hours), " hours!"));
        return;
    }
    PopupCollectPremium* popup = _PopupCollect.Get();
    const ChestPackGroup* offer = ShopPackData::Shipped().PremiumOffer();
    if (popup == nullptr || offer == nullptr) return;
    popup->Owner()->SetActive(true);
    // The popup receives the offer and the days to pay for: exactly 1.0 for the first gift,
    // otherwise the measured figure with its fraction, such as 3.4. This method neither pays nor
    // records a collection.
    popup->StartPopup(*offer, collectedBefore ? PremiumTotalDay : 1.0);
}
