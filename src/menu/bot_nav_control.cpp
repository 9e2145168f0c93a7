/*
 * Tab switches all go through GoToNav, including the delayed route and the hub's two shop
 * requests. It drops a request for the current tab or one made during the debounce, then lets
 * EnterTab refuse a locked tab before the bar changes. After that the old look and panels are
 * cleared, the new tab is highlighted and its panel activated. A switch lowers TouchReady, and the
 * countdown run from OnFrame raises it again.
 */
#include "menu/bot_nav_control.h"

#include "data/game_data_manager.h"
#include "data/key_audio.h"
#include "data/my_event_control.h"
#include "engine/audio/sound_player.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "menu/home_control.h"
#include "menu/menu_tab.h"
#include "menu/noti_manager.h"

engine::Ref<BotNavControl> BotNavControl::instant;

namespace {

const engine::Color kUnselectedIcon{0.68f, 0.82f, 0.87f, 0.22f};
constexpr float kUnselectedScale = 0.6f;

// Sends the event on each call and keeps no record of earlier ones. FirstOpenGalaxy is limited by
// the profile flag its caller checks, while ShowShop goes out on every switch to that tab.
void LogOnce(const char* name) {
    engine::Services::Analytics().LogEvent(name, name, name);
}

}  // namespace

void BotNavControl::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "NavItems", NavItems);
    engine::Field(v, "NavScenes", NavScenes);
    engine::Field(v, "HoverItem", HoverItem);
    engine::Field(v, "PopupUpgrade", PopupUpgrade);
    engine::Field(v, "CurrentNav", CurrentNav);
    engine::Field(v, "EnableTouchTime", EnableTouchTime);
    engine::Field(v, "TouchReady", TouchReady);
    engine::Field(v, "NewObjDiva", NewObjDiva);
    engine::Field(v, "NewObjGalaxy", NewObjGalaxy);
}

// ---- life cycle ------------------------------------------------------------------------------

void BotNavControl::OnCreated() {
    engine::StaticState::Register("BotNavControl.instant", [] { instant.Clear(); });
    instant = this;
}

void BotNavControl::OnActivated() {
    MyEventControl::OnOpenResShop += HubCallback<>::Of(this, &BotNavControl::OpenResShop);
    // The popup host listens to this same event and closes its popups, so the shop panel is not
    // left behind one of them.
    MyEventControl::OnOpenGemShop += HubCallback<>::Of(this, &BotNavControl::ShowShop);
}

void BotNavControl::OnDeactivated() {
    MyEventControl::OnOpenResShop -= HubCallback<>::Of(this, &BotNavControl::OpenResShop);
    MyEventControl::OnOpenGemShop -= HubCallback<>::Of(this, &BotNavControl::ShowShop);
}

void BotNavControl::OnStarted() {
    // Restored before the routine starts, because its wait runs on game time and would not end at
    // a time scale of zero.
    GetWorld()->SetTimeScale(1.0f);
    // The tab is current already, so this only ticks.
    StartRoutine(DelayGoNav(CurrentNav, kRouteDelay));
    if (!GameDataManager::Exists()) return;
    const UserData& profile = GameDataManager::_GlobalUserData();
    // Each badge shows only between two profile flags: the tab has been unlocked but not yet
    // marked as opened.
    if (NewObjDiva) NewObjDiva->SetActive(!profile.FirstOpenDiva && profile.FirstReachLv4);
    if (NewObjGalaxy) NewObjGalaxy->SetActive(!profile.FirstOpenGalaxy && profile.FirstReachLv7);
}

void BotNavControl::OnFrame() {
    CheckTouchReady();
}

void BotNavControl::CheckTouchReady() {
    if (TouchReady) return;
    EnableTouchTime -= GetWorld()->Clock().deltaTime;
    if (EnableTouchTime <= 0.0f) {
        // The next countdown is loaded when this one expires, not when a switch happens. That is
        // why the initial 0.52 s applies only to the first switch; at 60 frames per second it
        // lasts about 32 frames.
        EnableTouchTime = kLaterDebounce;
        TouchReady = true;
    }
}

// ---- switching -------------------------------------------------------------------------------

void BotNavControl::GoToNav(int NavNum) {
    // Played ahead of the checks, so a tap that leads to no switch is still heard.
    engine::SoundPlayer::Current().Play(KeyAudio::MenuUi_selectTik);
    if (NavNum == CurrentNav || !TouchReady) return;
    // Must come before the steps below: a refusal returns with the panels, highlight, CurrentNav
    // and debounce untouched.
    if (!EnterTab(NavNum)) return;
    // Announced while CurrentNav still holds the old tab; the new number travels in the argument.
    MyEventControl::TriggerChangeGameTab(NavNum);
    // Clears every tab and panel, so it has to precede ShowSelected and the panel activation,
    // which would otherwise be undone.
    SetColorNav(NavNum);
    CurrentNav = NavNum;
    ShowSelected(NavNum);
    TouchReady = false;
    if (NavNum >= 0 && NavNum < static_cast<int>(NavScenes.size())) {
        if (engine::SceneObject* panel = NavScenes[static_cast<size_t>(NavNum)].Get()) {
            panel->SetActive(true);
        }
    }
    if (NavNum == static_cast<int>(MenuTab::Shop)) {
        // The shop panel prepares its special offers here once it exists.
        LogOnce("ShowShop");
    }
}

// Besides deciding, this changes state: it hides notices and badges, refreshes the home towers and
// may save the profile. Call it only when the switch will follow on success. The two locked tabs
// are also refused, without a message, when there is no game data to read their flags from.
bool BotNavControl::EnterTab(int NavNum) {
    switch (static_cast<MenuTab>(NavNum)) {
        case MenuTab::Shop:
            NotiManager::HideNoti(3);
            return true;
        case MenuTab::Hangar:
            NotiManager::HideNoti(4);
            return true;
        case MenuTab::Home:
            // Refreshes the home panel's towers on the way in, while that panel is still hidden.
            // Without a home panel the switch goes ahead anyway.
            if (HomeControl* home = HomeControl::Instant.Get()) home->InitAllTower();
            return true;
        case MenuTab::Divas: {
            if (!GameDataManager::Exists()) return false;
            if (!GameDataManager::_GlobalUserData().FirstReachLv4) {
                MyEventControl::TriggerShowTogleMessage("Unlock At Level 5");
                return false;
            }
            NotiManager::HideNoti(5);
            if (NewObjDiva) NewObjDiva->SetActive(false);
            return true;
        }
        case MenuTab::Galaxy: {
            if (!GameDataManager::Exists()) return false;
            UserData& profile = GameDataManager::_GlobalUserData();
            if (!profile.FirstReachLv7) {
                MyEventControl::TriggerShowTogleMessage("Unlock At Level 8");
                return false;
            }
            // Runs on the first successful entry only. Saving at once keeps the badge from
            // returning at the next OnStarted.
            if (!profile.FirstOpenGalaxy) {
                profile.FirstOpenGalaxy = true;
                LogOnce("FirstOpenGalaxy");
                GameDataManager::GameDataInstance->SaveGame();
            }
            if (NewObjGalaxy) NewObjGalaxy->SetActive(false);
            return true;
        }
    }
    // Reached by numbers outside the five tabs, which count as unlocked; the index checks in
    // GoToNav and ShowSelected then keep them out of the lists.
    return true;
}

void BotNavControl::SetColorNav(int /*NavNum*/) {
    for (const engine::Ref<NavBotItem>& item : NavItems) {
        if (!item) continue;
        if (engine::ui::Text* name = item->NameItem.Get()) name->Owner()->SetActive(false);
        if (engine::ui::Image* icon = item->ImageIcon.Get()) {
            icon->Owner()->SetLocalScale(glm::vec3(kUnselectedScale));
            icon->SetColor(kUnselectedIcon);
        }
    }
    for (const engine::Ref<engine::SceneObject>& panel : NavScenes) {
        if (panel) panel->SetActive(false);
    }
}

// Expects SetColorNav to have run just before, since the icon grows from the 0.6 scale set there
// to 1.
void BotNavControl::ShowSelected(int NavNum) {
    if (NavNum < 0 || NavNum >= static_cast<int>(NavItems.size())) return;
    NavBotItem* item = NavItems[static_cast<size_t>(NavNum)].Get();
    if (item == nullptr) return;
    engine::TweenSystem& tweens = engine::TweenSystem::Install(*GetWorld());
    if (engine::SceneObject* hover = HoverItem.Get()) {
        // Axis 0 is x, so the highlight slides sideways to the item and keeps its own height.
        tweens.MoveAxis(hover, 0, item->Owner()->Position().x, kSlideSeconds)
            .SetEase(engine::Ease::OutBack);
    }
    if (engine::ui::Image* icon = item->ImageIcon.Get()) {
        tweens.Scale(icon->Owner(), 1.0f, kSlideSeconds).SetEase(engine::Ease::OutBack);
        icon->SetColor(engine::Color(1.0f));
    }
    if (engine::ui::Text* name = item->NameItem.Get()) name->Owner()->SetActive(true);
}

void BotNavControl::DelayGoToNav(int NavNum) {
    StartRoutine(DelayGoNav(NavNum, kRouteDelay));
}

// The checks in GoToNav apply when the wait ends, not when the route was requested. A debounce
// running at that moment drops the request, and it is not tried again.
engine::Routine BotNavControl::DelayGoNav(int NavNum, float seconds) {
    co_await engine::WaitSeconds{seconds};
    GoToNav(NavNum);
}

// If the shop is already the current tab, GoToNav stops after the tick and nothing is logged.
void BotNavControl::ShowShop() {
    // The shop panel scrolls to its gem offers and lays out its specials here once it exists.
    GoToNav(static_cast<int>(MenuTab::Shop));
}

// Leads to the same switch as ShowShop, so both hub requests end on the same panel.
void BotNavControl::OpenResShop() {
    // The shop panel opens its resource section here once it exists.
    GoToNav(static_cast<int>(MenuTab::Shop));
}
