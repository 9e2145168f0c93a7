/*
 * Prepares a campaign level inside the battle scene, in two phases. OnCreated fills in missing
 * manager links, picks the level from the profile, shows its road and background, sets the
 * spawner's waves and creep strength, places gates and indicators, and hides build platforms
 * according to earlier stars. OnStarted narrows the tower list, applies power-ups and starts two
 * short routines that take lives away and spend boosters. The chosen chapter and level, the shown
 * road and LostLiveNum carry results from step to step, so the order of the calls matters.
 */
#include "battle/ext/my_game_control.h"

#include <algorithm>
#include <string>

#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/all_road_control.h"
#include "battle/ext/my_road_td.h"
#include "battle/ext/my_tower_manager.h"
#include "battle/field/road_collection.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/analytics.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

engine::Ref<MyGameControl> MyGameControl::instance;

namespace {

// Gates closer than this to a path's end share it.
constexpr float kGateShareDistance = 1.0f;
// The set-up counts on the spawner's own list holding this many waves.
constexpr int kDesignerWaveCount = 10;

// There is no default case, so a compiler that checks enum switches can point out a mode added
// later; a value outside the cases gives an empty text.
const char* PlayModeName(MyPlayMode mode) {
    switch (mode) {
        case MyPlayMode::Nomal:
            return "Nomal";
        case MyPlayMode::Dailyquest:
            return "Dailyquest";
        case MyPlayMode::GalaxyMap:
            return "GalaxyMap";
        case MyPlayMode::Endless:
            return "Endless";
        case MyPlayMode::GoldMode:
            return "GoldMode";
        case MyPlayMode::DefenseMode:
            return "DefenseMode";
        case MyPlayMode::BossMode:
            return "BossMode";
        case MyPlayMode::PirateMode:
            return "PirateMode";
    }
    return "";
}

// May be null, which callers test before use.
GameDataManager* Hub() {
    return GameDataManager::GameDataInstance.Get();
}

void LogAnalytics(const char* name, const std::string& value) {
    engine::Services::Analytics().LogEvent(name, name, value);
}

bool IsPackCreep(const UnitCreep& creep, int packID) {
    switch (packID) {
        case 0:
            return creep.IsNomalCreep;
        case 1:
            return creep.IsTitanCreep;
        case 2:
            return creep.IsCosmosCreep;
        default:
            // An unknown pack matches no creep.
            return false;
    }
}

glm::vec3 WaypointPos(const engine::Ref<engine::SceneObject>& waypoint) {
    const engine::SceneObject* object = waypoint.Get();
    // An empty waypoint reference counts as the world's origin.
    return object != nullptr ? object->Position() : glm::vec3(0.0f);
}

// Start and end gates share one list, so either kind takes the place. A distance of exactly 1
// still counts as near.
bool GateNear(const std::vector<engine::Ref<engine::SceneObject>>& gates, const glm::vec3& pos) {
    return std::any_of(gates.begin(), gates.end(), [&](const engine::Ref<engine::SceneObject>& g) {
        return g && glm::distance(g->Position(), pos) <= kGateShareDistance;
    });
}

// Whether some path of the road walks over the platform: hiding it would cut that path.
bool IsCrossed(const engine::SceneObject& platform, const std::vector<Path*>& paths) {
    for (const Path* path : paths) {
        for (const engine::Ref<engine::SceneObject>& waypoint : path->waypointTList) {
            // The match is by object, not by position: the path must name this very platform as a
            // waypoint.
            if (waypoint.Get() == &platform) return true;
        }
    }
    return false;
}

}  // namespace

// ---- tables ----------------------------------------------------------------------------------

float MyGameControl::QuestHpFactor(int hardMode) {
    // The factor multiplies the level's StartHp, so hard mode 2 turns 100 into 185; unknown modes
    // leave it unchanged.
    switch (hardMode) {
        case 0:
            return 1.0f;
        case 1:
            return 1.3f;
        case 2:
            return 1.85f;
        case 3:
            return 2.35f;
        default:
            return 1.0f;
    }
}

int MyGameControl::HiddenPlatformsForStars(int stars) {
    // Indexed by the star count, so the range test below must match the table's length. A count
    // outside 0 to 3 hides nothing.
    static constexpr int kHidden[] = {0, 5, 10, 10};
    return stars >= 0 && stars <= 3 ? kHidden[stars] : 0;
}

int MyGameControl::LostLivesForStars(int stars) {
    // One star costs 5 lives, two or three cost 9, and a first try costs none.
    static constexpr int kLost[] = {0, 5, 9, 9};
    return stars >= 0 && stars <= 3 ? kLost[stars] : 0;
}

// ---- wake and start --------------------------------------------------------------------------

void MyGameControl::OnCreated() {
    // The video service has nothing to set up beyond being asked for.
    engine::Services::RewardedVideo();
    instance = this;
    // Links set in the scene win over the singletons. A singleton is found only if it has
    // registered already, as AllRoadControl does in its own OnCreated.
    if (!_spawnManager) _spawnManager = SpawnManager::instance.Get();
    if (!_towerManager) _towerManager = TowerManager::instance.Get();
    if (!_AbilityManager) _AbilityManager = AbilityManager::instance.Get();
    if (!_allroad) _allroad = AllRoadControl::Instance.Get();
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    // Without a level configuration the links above are still in place, but no level is set up.
    if (config == nullptr) return;
    InitDecoWorld();
    // Galaxy modes skip the ship and its skills here, and the matching power-ups in OnStarted.
    if (!MyLevelConfig::IsGalaxyMode(config->_PlayMode)) {
        InitSpaceShip();
        InitActiveSkill(AllActiveSkillID);
        InitSkillActivePowerUp();
    }
}

// The host paces frames itself (vertical sync and the frame rate are its settings), so the
// start has nothing to ask of the display.
void MyGameControl::OnStarted() {
    initTowerUsed();
    InitTowerPowerUp();
    // The routine copies the count at this call, so the level set-up must have settled LostLiveNum
    // before.
    StartRoutine(RemoveLive(LostLiveNum));
    // Its wait lets the rest of this method run first, so the boosters come after the ship and
    // drone power-ups.
    StartRoutine(DelayBooster());
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr || MyLevelConfig::IsGalaxyMode(config->_PlayMode)) return;
    InitSpaceShipPowerUp(UnitType::Spaceship, CurrentSpaceShipID);
    // A negative ID means that no drone is equipped.
    if (CurrentDroneID >= 0) InitSpaceShipPowerUp(UnitType::Drone, CurrentDroneID);
    InitSpaceshipBuffTower();
}

MyTowerManager* MyGameControl::Ledger() const {
    return _MyTowerManager.Get();
}

// ---- level set-up ----------------------------------------------------------------------------

void MyGameControl::InitDecoWorld() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr) return;
    engine::Log::Info(PlayModeName(config->_PlayMode));
    switch (config->_PlayMode) {
        case MyPlayMode::Nomal:
        case MyPlayMode::Dailyquest:
            if (engine::SceneObject* bg = galaxyBg.Get()) bg->SetActive(false);
            initLevelRoadDecor();
            break;
        default:
            // The galaxy runs bring their own set-up; the menus choose no other mode.
            break;
    }
}

void MyGameControl::initLevelRoadDecor() {
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    GameDataManager* hub = Hub();
    // An empty campaign must stop here, since the clamp below needs at least one chapter to choose
    // from.
    if (config == nullptr || hub == nullptr || config->CampaignChapterInfo.empty()) return;
    // A reference, so the play counters raised below land in the data that SaveGame is called for.
    UserData& profile = hub->userData;
    // In a test the chapter and level set on the component are kept; otherwise the profile's
    // selection replaces them.
    if (!IsTestChapter) {
        CurentChapter = profile.currentSelectChapter;
        CurrentLevel = profile.currentSelectLevel;
    }
    // A damaged profile may name a level the campaign does not have; the battle plays the
    // nearest one rather than reading past the tables.
    const int chapterCount = static_cast<int>(config->CampaignChapterInfo.size());
    if (CurentChapter < 0 || CurentChapter >= chapterCount) {
        engine::Log::Warning("chapter " + std::to_string(CurentChapter) +
                             " is not in the campaign; playing the nearest one");
        // With 10 chapters, 12 becomes 9 and -1 becomes 0.
        CurentChapter = std::clamp(CurentChapter, 0, chapterCount - 1);
    }
    const ::CampaignChapterInfo& chapter =
        config->CampaignChapterInfo[static_cast<size_t>(CurentChapter)];
    const int levelCount = static_cast<int>(chapter.CampainLevelInfos.size());
    // Leaves before any play is counted or saved.
    if (levelCount == 0) return;
    if (CurrentLevel < 0 || CurrentLevel >= levelCount) {
        engine::Log::Warning("level " + std::to_string(CurrentLevel) +
                             " is not in the chapter; playing the nearest one");
        CurrentLevel = std::clamp(CurrentLevel, 0, levelCount - 1);
    }

    float hpFactor = 1.0f;
    if (config->_PlayMode == MyPlayMode::Dailyquest) {
        hub->AddTrackingEvent(TrackingEnum::PlayQuest, 1);
        // Raised before it is logged, so the event carries the number of this play.
        profile.PlayQuestTime += 1;
        LogAnalytics("play_quest", "play_quest_time_" + std::to_string(profile.PlayQuestTime));
        hub->SaveGame();
        hpFactor = QuestHpFactor(config->HardMode);
    } else {
        hub->AddTrackingEvent(TrackingEnum::PlayNomal, 1);
        engine::Log::Info("Nomal Mode");
        profile.PlayNomalModeTime += 1;
        LogAnalytics("play_nomal", "play_nomal_time_" + std::to_string(profile.PlayNomalModeTime));
        // Built from the clamped numbers, so it names the level really played: chapter 1, level 4
        // gives chap_1_level_4.
        std::string level = "chap_";
        level += std::to_string(CurentChapter);
        level += "_level_";
        level += std::to_string(CurrentLevel);
        LogAnalytics("play_level", level);
        hub->SaveGame();
    }
    _levelInfo = chapter.CampainLevelInfos[static_cast<size_t>(CurrentLevel)];

    // The test roads of the scene make way for the level's road, and the spawner gets its own
    // list back for the generator.
    if (RoadCollection* testRoads = GetWorld()->FindFirst<RoadCollection>(true)) {
        testRoads->ActivateRoad(-1);
    }
    AllRoadControl* roads = _allroad.Get();
    // The road must be on show before the next steps: ApplyLevelStrength reads its RoadSlow and
    // HideBuildPoint its platforms, and both find it through GetRoadAvaliable.
    engine::SceneObject* road = roads != nullptr ? roads->ShowRoad(_levelInfo->RoadID) : nullptr;
    // A missing road is logged but does not stop the set-up; only gates and indicators are left
    // out.
    if (road == nullptr) {
        engine::Log::Error("the level's road " + std::to_string(_levelInfo->RoadID) +
                           " is not in the road list");
    }
    ApplyLevelStrength(chapter, hpFactor);
    if (roads != nullptr) roads->ShowDecor(_levelInfo->GameBgID);
    if (road != nullptr) {
        SpawnStartEndPoint(road);
        AddIndicators(road);
    }
    ApplyReplayDifficulty();
}

void MyGameControl::ApplyLevelStrength(const ::CampaignChapterInfo& chapter, float hpFactor) {
    SpawnManager* spawner = _spawnManager.Get();
    if (spawner == nullptr) return;
    // All items go off first, so that only creeps of the chapter's packs, and the first item, come
    // back on.
    for (GenItem& item : spawner->generator.genItemList) item.enabled = false;
    InitListCreepUsed(chapter.CreepID);
    InitListCreepUsed(chapter.CreepID2);

    // A StartHp of 100 with a factor of 1.3 gives 130 health growing by 65, and a shield of 65
    // growing by 32.5.
    LevelHP = hpFactor * _levelInfo->StartHp;
    LevelSH = LevelHP * 0.5f;
    // The scene's spawner also fights the test roads, whose files bring their own waves; a
    // level starts it from the designer's ten waves and appends the rest up to TotalWave. The
    // generator fills every one of them when the spawner starts.
    spawner->waveList.clear();
    // A level with a TotalWave of 6 still gets 10 waves, and one with 25 gets 25.
    const int waveCount = std::max(kDesignerWaveCount, _levelInfo->TotalWave);
    for (int i = 0; i < waveCount; ++i) spawner->waveList.emplace_back(i);
    // Stays zero without a road or marker, and then the creeps keep their speed.
    float roadSlow = 0.0f;
    if (const engine::SceneObject* road = AllRoadControl::GetRoadAvaliable()) {
        if (const MyRoadTD* marker = road->GetComponent<MyRoadTD>()) roadSlow = marker->RoadSlow;
    }
    for (GenItem& item : spawner->generator.genItemList) {
        item.attHP.startValue = LevelHP;
        item.attHP.incrementRate = LevelSH;
        item.attSH.startValue = LevelSH;
        item.attSH.incrementRate = LevelHP * 0.25f;
        // This scales the value in place, unlike the assignments above, so a second run on the
        // same spawner would slow the creeps again: 4 at 0.8 becomes 3.2, then 2.56.
        if (roadSlow > 0.0f) item.attSpeed.startValue *= roadSlow;
    }
}

void MyGameControl::InitListCreepUsed(int PackID) {
    SpawnManager* spawner = _spawnManager.Get();
    // A negative pack means none, so a chapter can leave one of its two packs out.
    if (PackID < 0 || spawner == nullptr) return;
    std::vector<GenItem>& items = spawner->generator.genItemList;
    if (items.empty()) return;
    // The first item comes on for any pack that is not negative, even one that matches no creep,
    // so the generator has something to draw from.
    items.front().enabled = true;
    for (GenItem& item : items) {
        const UnitCreep* creep = item.prefab.Get();
        // Items are only switched on here, which lets the chapter's two packs add up.
        if (creep != nullptr && IsPackCreep(*creep, PackID)) item.enabled = true;
    }
}

std::vector<Path*> MyGameControl::GetListPath(const engine::SceneObject* parent) {
    std::vector<Path*> paths;
    if (parent == nullptr) return paths;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        // Children without a Path are passed over, and the rest keep their order. The pointers
        // belong to the road's objects and must not outlive them.
        if (Path* path = parent->Child(i)->GetComponent<Path>()) paths.push_back(path);
    }
    return paths;
}

void MyGameControl::SpawnStartEndPoint(engine::SceneObject* road) {
    // Gates hang under the road control's object, not under the road, and so are not switched off
    // with it.
    engine::SceneObject* holder = _allroad ? _allroad->Owner() : Owner();
    for (Path* path : GetListPath(AllRoadControl::PathRoot(road))) {
        // A path without waypoints has no ends, and front and back may not be called on an empty
        // list.
        if (path->waypointTList.empty()) continue;
        const glm::vec3 start = WaypointPos(path->waypointTList.front());
        const glm::vec3 end = WaypointPos(path->waypointTList.back());
        const bool startTaken = GateNear(IngameGate, start);
        if (startTaken) engine::Log::Info("startClose");
        // Both ends are tested before either gate is placed, so a path whose ends lie close
        // together still gets a start and an end gate, while a later path meeting there reuses
        // them.
        const bool endTaken = GateNear(IngameGate, end);
        if (endTaken) engine::Log::Info("EndClose");
        const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
        if (!startTaken && GateStart) {
            engine::SceneObject* gate = GetWorld()->Instantiate(*GateStart, start, none);
            gate->SetParent(holder, false);
            IngameGate.emplace_back(gate);
        }
        if (!endTaken && GateEnd) {
            engine::SceneObject* gate = GetWorld()->Instantiate(*GateEnd, end, none);
            gate->SetParent(holder, false);
            IngameGate.emplace_back(gate);
        }
    }
}

void MyGameControl::AddIndicators(engine::SceneObject* road) {
    engine::SceneObject* prefab = PrefabIndicator.Get();
    if (prefab == nullptr) return;
    // One copy for each path of the road, made a child of the road so that it is shown and hidden
    // with it.
    for (Path* path : GetListPath(AllRoadControl::PathRoot(road))) {
        engine::SceneObject* copy =
            GetWorld()->Instantiate(*prefab, Owner()->Position(), prefab->Rotation());
        copy->SetParent(road, true);
        // Set after the change of parent, so the copy ends up turned 90 degrees about x whatever
        // the prefab's own rotation.
        copy->SetRotation(engine::Euler(90.0f, 0.0f, 0.0f));
        PathIndicator* indicator = copy->GetComponent<PathIndicator>();
        // A prefab without a PathIndicator still leaves its copy on the road, but has nothing to
        // link to the path.
        if (indicator == nullptr) continue;
        indicator->path = path;
        AvaliableIndicator.emplace_back(indicator);
    }
}

void MyGameControl::ApplyReplayDifficulty() {
    GameDataManager* hub = Hub();
    if (hub == nullptr) return;
    const std::vector<SaveChapterData>& chapters = hub->userData.AllChapRewardData;
    // Stays 0 when the profile has no record of this level, which then hides no platforms and
    // costs no lives.
    int stars = 0;
    if (CurentChapter >= 0 && CurentChapter < static_cast<int>(chapters.size())) {
        const auto& levels = chapters[static_cast<size_t>(CurentChapter)].LevelDatas;
        if (CurrentLevel >= 0 && CurrentLevel < static_cast<int>(levels.size())) {
            stars = hub->GetStarCompleteByLv(levels[static_cast<size_t>(CurrentLevel)]);
        }
    }
    HideBuildPoint(HiddenPlatformsForStars(stars));
    // Only noted here; OnStarted hands it to RemoveLive.
    LostLiveNum = LostLivesForStars(stars);
}

void MyGameControl::HideBuildPoint(int NumRemo) {
    engine::SceneObject* road = AllRoadControl::GetRoadAvaliable();
    const engine::SceneObject* platforms = AllRoadControl::PlatformRoot(road);
    if (platforms == nullptr) return;
    const std::vector<Path*> paths = GetListPath(AllRoadControl::PathRoot(road));
    std::vector<BuildPlatform*> candidates;
    for (size_t i = 0; i < platforms->ChildCount(); ++i) {
        engine::SceneObject* child = platforms->Child(i);
        // Other children of the platform root are left alone, as they are not on the platform
        // layer.
        if (child->Layer() != Vornex::GetLayerPlatform()) continue;
        // A platform a path walks over is part of the way, not a build spot to take away.
        if (IsCrossed(*child, paths)) continue;
        if (BuildPlatform* platform = child->GetComponent<BuildPlatform>()) {
            candidates.push_back(platform);
        }
    }
    // A road with fewer platforms than asked loses what it has, never more.
    const int count = std::min<int>(NumRemo, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
        // The pick indexes the list directly, so the upper bound has to be exclusive: with three
        // candidates left, k is 0, 1 or 2. As count never exceeds the starting size, the list is
        // not empty here.
        const int k = engine::Services::Random().Range(0, static_cast<int>(candidates.size()));
        BuildPlatform* platform = candidates[static_cast<size_t>(k)];
        platform->SetEnabled(false);
        platform->Owner()->SetActive(false);
        // Taken out of the list so that no platform is picked twice.
        candidates.erase(candidates.begin() + k);
    }
}

void MyGameControl::initTowerUsed() {
    TowerManager* manager = _towerManager ? _towerManager.Get() : TowerManager::instance.Get();
    GameDataManager* hub = Hub();
    if (manager == nullptr || hub == nullptr) return;
    // The line-up holds positions in the full buildableList, so this may run only once: after the
    // list is narrowed, the same numbers would mean other towers.
    const std::vector<int>& lineUp = hub->userData.ListTowerUsed;
    std::vector<engine::Ref<UnitTower>> kept;
    for (size_t i = 0; i < manager->buildableList.size(); ++i) {
        // Walking the full list keeps its order, not the line-up's: a line-up of 2 and 0 gives
        // tower 0, then tower 2. Positions past the end are ignored, and an empty line-up leaves
        // no towers.
        if (std::find(lineUp.begin(), lineUp.end(), static_cast<int>(i)) != lineUp.end()) {
            kept.push_back(manager->buildableList[i]);
        }
    }
    manager->buildableList = std::move(kept);
}

engine::Routine MyGameControl::RemoveLive(int NumRemo) {
    co_await engine::WaitSeconds{0.1f};
    // The count is negated because it is a loss: 5 changes the cap by -5.
    GameControl::ModifyLifeCap(-NumRemo);
}

engine::Routine MyGameControl::DelayBooster() {
    co_await engine::WaitSeconds{0.1f};
    StartBoosterCheck();
}

// The flags are the boosters the level select sold for one campaign start. Nothing else
// writes them, so left in place they would come back for free with a daily quest, a galaxy
// run or a restart of this battle: they are spent here, whether they applied or not.
void MyGameControl::StartBoosterCheck() {
    MyLevelConfig* config = MyLevelConfig::instance.Get();
    if (config == nullptr) return;
    std::vector<bool> boosters;
    // Swapping with an empty list clears the flags in one step, before any is applied, so a second
    // call finds none.
    boosters.swap(config->ListBoosterUse);
    bool any = false;
    for (size_t i = 0; i < boosters.size(); ++i) {
        if (!boosters[i]) continue;
        any = true;
        // The position in the list decides the effect: attack of all towers, their cooldown, the
        // ship's attack, then resources.
        switch (i) {
            case 0:
                if (MyTowerManager* ledger = Ledger())
                    ledger->PowerUpAllTower(AbilityType::Atk, 0.5f, -1);
                break;
            case 1:
                if (MyTowerManager* ledger = Ledger())
                    ledger->PowerUpAllTower(AbilityType::Cooldown, 0.25f, -1);
                break;
            case 2:
                // Needs both the tower manager and a ship; without either this booster has no
                // effect.
                if (MyTowerManager* ledger = Ledger(); ledger != nullptr && CurrentSpaceShip) {
                    ledger->SetBuffShip(*CurrentSpaceShip, SpaceShipAbilityType::Atk, 0.5f);
                }
                break;
            case 3:
                // The list has a single entry, so only the first resource gains 30.
                RscManager::GainRsc(std::vector<int>{30}, RscManager::_GainType::Generic);
                break;
            default:
                break;
        }
    }
    // Counted once however many boosters were used, including flags past the four known positions.
    if (any) {
        if (GameDataManager* hub = Hub()) hub->AddTrackingEvent(TrackingEnum::SelectBoosterTime, 1);
    }
}

// Starts play one second after the routine is started.
engine::Routine MyGameControl::SetGamestate() {
    co_await engine::WaitSeconds{1.0f};
    GameControl::SetGameStatePlaying();
}

void MyGameControl::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    // The strings are the field names in the scene data, so their spelling must stay even where it
    // looks odd.
    Field(v, "_spawnManager", _spawnManager);
    Field(v, "_towerManager", _towerManager);
    Field(v, "_MyTowerManager", _MyTowerManager);
    Field(v, "_AbilityManager", _AbilityManager);
    Field(v, "_EnemyManager", _EnemyManager);
    Field(v, "_allroad", _allroad);
    Field(v, "_AllDecorObj", _AllDecorObj);
    Field(v, "PrefabIndicator", PrefabIndicator);
    Field(v, "GateStart", GateStart);
    Field(v, "GateEnd", GateEnd);
    Field(v, "TopUi", TopUi);
    Field(v, "galaxyBg", galaxyBg);
    // With this on, the two values below choose the level; otherwise the level set-up overwrites
    // them from the profile.
    Field(v, "IsTestChapter", IsTestChapter);
    Field(v, "CurentChapter", CurentChapter);
    Field(v, "CurrentLevel", CurrentLevel);
}
