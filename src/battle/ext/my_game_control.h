#pragma once

#include <optional>
#include <vector>

#include "battle/core/ability_manager.h"
#include "battle/ext/all_road_control.h"
#include "battle/ext/my_active_skill_info.h"
#include "battle/ext/my_enemy_manager.h"
#include "battle/ext/my_tower_manager.h"
#include "battle/field/path_indicator.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "battle/ui/ui_hud_button.h"
#include "data/design_records.h"
#include "data/game_enums.h"
#include "data/my_level_logic.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

// The game's own battle controller, beside the tower-defence layer's managers in the battle
// scene. It stands after them and before the battle state holder, so its wake runs after
// theirs (the ability list and the build list are filled) and before the battle state holder
// starts the platforms, paths and spawner: the level's road is shown by then.
//   wake   the level (creep strength and packs, waves, road, background, gates, path
//          indicators, platforms hidden and lives taken on a replay), then the loadout: ship,
//          drone and pilot with their skills;
//   start  the line-up as the build list, the buff ledger's first fill, ship and drone stats
//          and the loadout's tower buffs;
//   0.1 s  lives taken away, then the start boosters.
// While enabled it counts towers built and upgraded, collects the battle's coins and gems for
// the wallet, shows the path indicators while the build menu is open, runs the two random-tower
// skills and reports its counters when the battle ends. Without a game configuration (a scene
// started on its own, the scripted test roads) it sets up nothing but the line-up.
class MyGameControl : public engine::Component {
    ENGINE_COMPONENT(MyGameControl)
  public:
    static engine::Ref<MyGameControl> instance;

    // --- Designer links to the scene's managers and templates.
    engine::Ref<SpawnManager> _spawnManager;
    engine::Ref<TowerManager> _towerManager;
    engine::Ref<MyTowerManager> _MyTowerManager;  // the buff ledger
    engine::Ref<AbilityManager> _AbilityManager;
    engine::Ref<MyEnemyManager> _EnemyManager;
    engine::Ref<AllRoadControl> _allroad;
    engine::Ref<engine::SceneObject> _AllDecorObj;     // decoration root, hidden in galaxy runs
    engine::Ref<engine::SceneObject> PrefabIndicator;  // template carrying a PathIndicator
    engine::Ref<engine::SceneObject> GateStart;        // entry gate template
    engine::Ref<engine::SceneObject> GateEnd;          // exit gate template

    // --- The loadout (filled at wake).
    engine::Ref<UnitTower> CurrentSpaceShip;
    engine::Ref<UnitTower> CurrentDrone;  // empty when no drone is equipped
    std::optional<PilotScriptableObj> CurrentPilot;
    int CurrentSpaceShipID = -1;
    int CurrentDroneID = -1;
    int CurentPilotID = -1;

    std::vector<engine::Ref<engine::SceneObject>> IngameGate;
    // The level being played; empty in the galaxy runs, which have no level record.
    std::optional<CampainLevelInfo> _levelInfo;
    MyLevelLogic _logic;  // not used in battle
    std::vector<engine::Ref<PathIndicator>> AvaliableIndicator;
    std::vector<int> AllActiveSkillID;
    std::vector<MyActiveSkillInfo> allActiveSkillInfos;
    std::vector<MyActiveSkillInfo> allTowerUpSkillInfos;
    std::vector<SpaceshipAbilityInfo> AllUseSpaceshipAbility;
    float LevelHP = 0.0f;    // the level's creep HP base
    float LevelSH = 0.0f;    // the level's creep shield base
    int TotalEnemyKill = 0;  // creeps killed in this battle
    // The top bar showing the collected gold and gems; set with the scene, may be empty.
    engine::Ref<UIHUDButton> TopUi;
    // Collected in this battle; the result panel pays them into the wallet.
    double IngameCoinReward = 0.0;
    double IngameGemReward = 0.0;
    engine::Ref<engine::SceneObject> galaxyBg;
    bool IsGalaxyMode = false;
    int CurrentLevel = 0;   // 0-based level of the chapter being played
    int CurentChapter = 0;  // 0-based chapter
    // The designer's chapter and level instead of the profile's selection.
    bool IsTestChapter = false;
    int LostLiveNum = 0;  // lives taken away on this replay
    int CurrentGoldTower = 0;
    int CurrentTotalTower = 0;
    int CurrentUpgradeTowerTime = 0;
    // True from the selection of the ship, the drone or a galaxy tower until its move ends;
    // the input controller ignores presses on the field meanwhile.
    bool IsSelectSpaceShip = false;

    // --- Replay and quest tables.
    // The creep HP factor of a daily quest of tier `hardMode` (1 for any other value).
    static float QuestHpFactor(int hardMode);
    // Build platforms hidden and lives taken away on a level already won with `stars` stars.
    static int HiddenPlatformsForStars(int stars);
    static int LostLivesForStars(int stars);

    // --- Set-up.
    void InitDecoWorld();
    void initLevelRoadDecor();
    void InitListCreepUsed(int PackID);
    void SpawnStartEndPoint(engine::SceneObject* road);
    // The Path components of the parent's direct children, in child order.
    static std::vector<Path*> GetListPath(const engine::SceneObject* parent);
    // Hides up to NumRemo random build platforms of the shown road (at most what it has).
    void HideBuildPoint(int NumRemo);
    void initTowerUsed();
    // After 0.1 s of game time takes `NumRemo` lives off the cap (which clamps the lives); does
    // nothing when the battle has no life cap or `NumRemo` is 0. Leaving 0 lives does not end
    // the battle.
    engine::Routine RemoveLive(int NumRemo);
    engine::Routine DelayBooster();
    // Applies the start boosters paid for this battle start, once; see StartBoosterCheck in
    // the source for why the flags are spent.
    void StartBoosterCheck();
    // After 1 s of game time sets the battle playing (the galaxy runs start so).
    engine::Routine SetGamestate();

    // --- Loadout and active skills.
    void InitSpaceShip();
    void InitActiveSkill(const std::vector<int>& ListSkill);
    void InitSkillActivePowerUp();
    void ActiveSkillBuildTower();
    void ActiveSkillUpgradeTower();

    // --- Buff ledger entries.
    void BuffTower(AbilityType type, float Buff, int TowID);
    float GetAbilityUp(int TowerID, const UnitTower& unitTower, AbilityType ability) const;
    void addShipBuffValue(UnitType type, SpaceShipAbilityType AbType, float BuffValue);
    void InitTowerPowerUp();
    void InitSpaceShipPowerUp(UnitType unitType, int TowID);
    void InitSpaceshipBuffTower();

    // --- Counters and end hooks.
    void ENewTower(UnitTower* Tow);
    void GameOverE(bool Iswin);
    void checkShowIndicator(bool IsShow);
    // Adds `Num` to the collected gems (`IsGem`) or gold and refreshes the top bar.
    void AddGemGold(bool IsGem, double Num);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    MyTowerManager* Ledger() const;
    void AddIndicators(engine::SceneObject* road);
    void ApplyLevelStrength(const ::CampaignChapterInfo& chapter, float hpFactor);
    void ApplyReplayDifficulty();
    void SpawnLoadoutShip();
    void SpawnLoadoutDrone();
    void ReadLoadoutPilot();
    void SortSlots(UnitTower* unit, const std::vector<SpaceshipAbilityInfo>& slots, int ownerID,
                   UnitType ownerType, int rank, const std::vector<int>& levels,
                   const TowerScriptAbleObj* base);
    std::vector<int> PlaceableNodes(BuildPlatform& platform) const;
};
