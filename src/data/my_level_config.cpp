/*
 * Keeps one configuration object alive across scenes and links the menus, the save hub and the
 * battle through it. OnCreated settles which object is the instance, makes it persistent,
 * subscribes it to scene loads, fills the tables and then offers the starting units to the save
 * hub. From then on each scene load passes through OnSceneLoaded, which picks a menu panel from
 * ExitMode and opens it through the installed MenuRoutes. The other life-cycle methods first check
 * for the instance, except OnTornDown, which goes by the subscription id.
 */
#include "data/my_level_config.h"

#include "data/game_config_tables.h"
#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "data/usage_tracking.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

engine::Ref<MyLevelConfig> MyLevelConfig::instance;

namespace {

// A function-local static is built on first use, so the routes can be installed or reset from
// other static initializers whatever order the source files are initialized in.
MyLevelConfig::MenuRoutes& InstalledRoutes() {
    static MyLevelConfig::MenuRoutes routes;
    return routes;
}

[[maybe_unused]] const bool kRoutesResetRegistered = [] {
    // Assigning a fresh MenuRoutes empties the callbacks, so a reset leaves none that still refers
    // to a menu from an earlier run.
    engine::StaticState::Register("MyLevelConfig.MenuRoutes",
                                  [] { InstalledRoutes() = MyLevelConfig::MenuRoutes{}; });
    return true;
}();

}  // namespace

void MyLevelConfig::SetMenuRoutes(MenuRoutes routes) {
    InstalledRoutes() = std::move(routes);
}

const MyLevelConfig::MenuRoutes& MyLevelConfig::Routes() {
    return InstalledRoutes();
}

// ---- life cycle ------------------------------------------------------------------------------

void MyLevelConfig::OnCreated() {
    // A copy of this object must never think it owns this one's subscription.
    sceneLoadedSubscription_ = 0;
    // An instance that is already destroyed does not count, so a new object can take its place. A
    // live one wins: the newcomer is queued for destruction and returns before subscribing, which
    // leaves its subscription id at 0.
    if (instance && instance.Get() != this && !instance->IsDestroyed()) {
        GetWorld()->Destroy(Owner());
        return;
    }
    instance = this;
    GetWorld()->MarkPersistent(Owner());
    // The callback captures this, so the id has to be kept for OnTornDown; a subscription that
    // outlived the object would call into freed memory.
    sceneLoadedSubscription_ = GetWorld()->SceneLoaded().Subscribe(
        [this](const std::string& name) { OnSceneLoaded(name); });
    // The tables must be in place before InitTower, which passes four of them to the save hub; the
    // other way round it would pass empty lists.
    UseTables(GameConfigTables::Shipped());
    InitTower();
}

// A later copy waits for its deferred destruction doing nothing, also when the destruction is
// only carried out after its first frame (a copy made while a scene loads).
bool MyLevelConfig::IsTheInstance() const {
    return instance.Get() == this;
}

void MyLevelConfig::OnStarted() {
    if (!IsTheInstance()) return;
    StartGameTime = engine::Services::Clock().Now();
    MyEventControl::TriggerFirstOpenGame();
}

void MyLevelConfig::OnActivated() {
    if (!IsTheInstance()) return;
    // Subscribing and unsubscribing build the callback from the same object and method, which is
    // how the hub finds the entry to remove.
    MyEventControl::OnGameStart += HubCallback<>::Of(this, &MyLevelConfig::CheckGameStart);
}

void MyLevelConfig::OnDeactivated() {
    if (!IsTheInstance()) return;
    MyEventControl::OnGameStart -= HubCallback<>::Of(this, &MyLevelConfig::CheckGameStart);
}

void MyLevelConfig::OnTornDown() {
    // An id of 0 means no subscription, as in a later copy. Setting it back to 0 afterwards makes
    // a second call harmless.
    if (sceneLoadedSubscription_ != 0 && GetWorld() != nullptr) {
        GetWorld()->SceneLoaded().Unsubscribe(sceneLoadedSubscription_);
    }
    sceneLoadedSubscription_ = 0;
}

void MyLevelConfig::OnQuit() {
    if (!IsTheInstance()) return;
    engine::Log::Info("CHeckQuit");
    // The per-day count lives in the save hub, so this event is skipped without one, while the
    // play-time event below is sent either way. A count of 3 is reported as "play_3_time_day".
    if (GameDataManager::Exists()) {
        engine::Services::Analytics().LogEvent(
            "play_per_day", "play_per_day",
            "play_" + std::to_string(GameDataManager::_TrackingData().PlayTimePerday) +
                "_time_day");
    }
    // A run that quits before the configuration started has played no time.
    const int minutes = StartGameTime == engine::DateTime()
                            ? 0
                            : GetPlaytimeMinute(engine::Services::Clock().Now().UtcTicks() -
                                                StartGameTime.UtcTicks());
    engine::Log::Info("total Time Play: " + std::to_string(minutes));
    engine::Services::Analytics().LogEvent("play_time_minute", "play_time_minute",
                                           "play_" + std::to_string(minutes) + "_minute");
}

void MyLevelConfig::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    // Covers the choices but not the tables, which UseTables fills, nor StartGameTime, which
    // OnStarted takes from the clock.
    engine::Field(v, "SelectedChap", SelectedChap);
    engine::Field(v, "SelectedLevel", SelectedLevel);
    engine::Field(v, "_PlayMode", _PlayMode);
    engine::Field(v, "HardMode", HardMode);
    engine::Field(v, "ListBoosterUse", ListBoosterUse);
    engine::Field(v, "IsFirstStart", IsFirstStart);
    engine::Field(v, "ExitMode", ExitMode);
}

// ---- tables and collections ------------------------------------------------------------------

void MyLevelConfig::UseTables(const GameConfigTables& tables) {
    // The source is const, so this object gets its own copies and replaces what it held. The menu
    // and battle choices are left alone.
    DataTowers = tables.DataTowers;
    DataSpaceships = tables.DataSpaceships;
    DataDrones = tables.DataDrones;
    AllTowerLv1_4 = tables.AllTowerLv1_4;
    AllTowerLv1 = tables.AllTowerLv1;
    AllSpaceship = tables.AllSpaceship;
    AllDrone = tables.AllDrone;
    AllPillot = tables.AllPillot;
    CampaignChapterInfo = tables.CampaignChapterInfo;
    RscAbilitys = tables.RscAbilitys;
    AllspaceshipAbility = tables.AllspaceshipAbility;
    ListResourceInfo = tables.ListResourceInfo;
    TotalLevelGenerator = tables.TotalLevelGenerator;
    SubwaveCount = tables.SubwaveCount;
}

void MyLevelConfig::InitTower() {
    GameDataManager* hub = GameDataManager::GameDataInstance.Get();
    if (hub == nullptr) {
        // The boot scene makes the save hub first; a scene started on its own has none.
        engine::Log::Warning("game configuration: no save hub, the starting collections wait");
        return;
    }
    // Takes AllTowerLv1, not AllTowerLv1_4.
    hub->InitAllTower(AllTowerLv1, AllSpaceship, AllDrone, AllPillot);
}

void MyLevelConfig::CheckGameStart() {
    engine::Log::Info("Event Start Game");
}

// ---- routing ---------------------------------------------------------------------------------

void MyLevelConfig::OnSceneLoaded(const std::string& /*sceneName*/) {
    const MenuRoutes& routes = Routes();
    // The order of the tests matters: calling an empty std::function throws, so hasHomePanel is
    // checked for being set before it is called. The routes below are guarded in the same way.
    if (IsFirstStart || !routes.hasHomePanel || !routes.hasHomePanel()) return;
    // ExitMode is read but not reset, so another load of a scene with a home panel opens the same
    // panel again. Modes without a case, such as Endless, open nothing.
    switch (ExitMode) {
        case MyPlayMode::Nomal:
            if (routes.showLevelSelect) routes.showLevelSelect();
            break;
        case MyPlayMode::Dailyquest:
            if (routes.showDailyQuest) routes.showDailyQuest();
            break;
        case MyPlayMode::GoldMode:
            // Every galaxy run is left with GoldMode.
            if (routes.delayGoToNav) routes.delayGoToNav(4);
            break;
        default:
            break;
    }
}

int MyLevelConfig::GetPlaytimeMinute(std::int64_t spanTicks) {
    return UsageTracking::PlaytimeBucket(spanTicks);
}

bool MyLevelConfig::IsGalaxyMode(MyPlayMode mode) {
    const int value = static_cast<int>(mode);
    // Relies on the numbering of MyPlayMode: GoldMode is 4 and PirateMode 7. GalaxyMap is 2 and
    // therefore gives false despite its name.
    return value >= static_cast<int>(MyPlayMode::GoldMode) &&
           value <= static_cast<int>(MyPlayMode::PirateMode);
}
