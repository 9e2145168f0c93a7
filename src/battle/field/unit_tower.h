#pragma once

#include <limits>
#include <string>
#include <vector>

#include "battle/core/field_queries.h"
#include "battle/core/unit.h"
#include "battle/core/visual_object.h"
// Complete, for the platform reference the tower keeps.
#include "battle/field/build_platform.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// A tower standing on a node of a build platform: built, upgraded to its next level or into
// another tower, sold or destroyed, and each physics step running its tower functions (resource
// yield, area pulse, mine). Support towers lend their support effects to the towers in their
// support range and take them back when either side goes away. The same class carries the game's
// own data of a tower, spaceship or drone: hangar prices and ranks and the battle buffs written
// by the battle set-up.
class UnitTower : public Unit {
    ENGINE_COMPONENT(UnitTower)
  public:
    enum class _TowerType { Turret = 0, AOE = 1, Support = 2, Resource = 3, Mine = 4, Block = 5 };
    using _TargetGroup = UnitTargetGroup;
    enum class _ConstructState { Build = 0, Sell = 1, Upgrade = 2 };
    // The tower's kind for display; the tower panel picks its stat rows by it.
    enum class SelectTowerType {
        Nomal = 0,
        Slow = 1,
        Buff = 2,
        Gold = 3,
        NomalAoe = 4,
        BigAoe = 5
    };

    // --- The game's own data.
    std::string LockSprite;  // shown by the hangar while the tower is locked
    // Battle buffs written by the game's battle set-up and buff ledger; 0 means no buff. A slow
    // factor above 0 turns every effect of the tower's hits into that slow for MySlowTime, a
    // stun chance above 0 makes each of them a stun for MyStunTime.
    float MyStunChance = 0.0f;
    float MyStunTime = 0.0f;
    float MySlowChance = 0.0f;
    float MySlowMul = 0.0f;
    float MySlowTime = 0.0f;
    float MyCritChance = 0.0f;
    float MyCritMul = 0.0f;
    // Support overrides (see OverrideEffect).
    float MyDamageBuff = 0.0f;
    float MyCritDmgBuff = 0.0f;
    float MyAtkSpdBuff = 0.0f;
    float MyMoveSpeed = 2.0f;
    float MyHitBullet = 1.0f;
    int MaxRank = 8;  // highest rank in the hangar
    float UniqueRank = 0.0f;
    bool IsPrebuild = false;   // read by the battle tutorial
    int TowerID = 0;           // identity in the player's collection
    int TowerDBID = -1;        // index into the game configuration's tower tables
    int TowerLevel = 0;        // tier of the template: 1 counts as built, others as upgrades
    bool IsShootAnim = false;  // the turret's picture recoils at every shot
    bool IsScaleAnim = false;  // the picture pulses at a resource yield or area pulse
    // The picture under the turret pivot (its second child), found at creation.
    engine::Ref<engine::SceneObject> TowerSpriteImageAnim;
    int TowerPrice = 500;
    int StartUpPrice = 1250;
    int PriceRank = 0;
    int UnLockChap = 0;
    bool IsSpaceship = false;
    int SpaceShipID = 0;
    bool IsDrone = false;
    int DroneID = 0;

    // --- The tower-defence layer.
    _TowerType towerType = _TowerType::Turret;  // for editing only; the role flags decide
    bool isTurret = true;
    bool isAOE = false;
    bool isSupport = false;
    bool isResource = false;
    bool isMine = false;
    bool IsGalaxyTower = false;  // a tap does not open the tower panel
    SelectTowerType _myTowerType = SelectTowerType::Nomal;
    _TargetGroup targetGroup = _TargetGroup::All;  // creeps the area pulse and mine affect
    bool activeBetweenWave = false;                // resource yield goes on between waves
    bool isPreview = false;  // a preview or dragged copy: no physics step, never builds
    bool prebuilt = false;
    bool disableSelling = false;
    int lifeCostOnDestroyed = 0;   // lives lost when an attack destroys the tower
    bool hideInInspector = false;  // left out of the build list
    float constructDuration = 1.0f;
    float constructRemained = 1.0f;  // seconds of construction left; below 0 the timer is idle
    _ConstructState constructState = _ConstructState::Build;
    int limitInScene = 0;          // most towers of this type at once; 0 or less is no limit
    int typeID = -1;               // the type counted for that limit (see GetTypeID)
    bool destroyOnTrigger = true;  // a mine destroys itself after firing
    VisualObject effectBuilding;
    VisualObject effectBuilt;
    VisualObject effectSold;
    VisualObject effectDestroyed;
    std::string soundBuilding;
    std::string soundBuilt;
    std::string soundUpgrading;
    std::string soundUpgraded;
    std::string soundSold;
    std::string soundDestroyed;
    float radius = 0.5f;                                 // clearance radius in free-form placement
    bool isUpgrading = false;                            // a level upgrade is under construction
    std::vector<engine::Ref<UnitTower>> supportTgtList;  // a support tower: the towers it buffs
    std::vector<engine::Ref<UnitTower>> supportSrcList;  // the support towers buffing this one
    engine::Ref<BuildPlatform> buildPlatform;
    int nodeID = -1;
    bool unlockUpgradeViaPerk = false;  // branch upgrades need unlocking by perks
    // Templates this tower can turn into once it has no further level.
    std::vector<engine::Ref<UnitTower>> upgradeTowerList;
    float lastReadyForUpgradeCall = -std::numeric_limits<float>::infinity();
    std::vector<int> readyForUpgradeList;

    // --- What the unit model asks of a tower.
    _UnitType GetUnitType() const override { return _UnitType::Tower; }
    bool IsTower() const override { return true; }
    UnitTower* GetTower() override { return this; }
    bool IsPreview() const override { return isPreview; }
    bool InConstruction() const override { return constructRemained > 0.0f; }
    void Destroyed(bool spawnEffDestroyed, bool destroyedByAttack) override;
    bool IsTurret() const override { return isTurret; }
    bool IsAOE() const override { return isAOE; }
    bool IsSupport() const override { return isSupport; }
    bool IsResource() const override { return isResource; }
    bool IsMine() const override { return isMine; }
    _TargetGroup GetTargetGroup() const override { return targetGroup; }

    // --- Life cycle.
    // The start of the tower's life, one frame after it starts: registration of a hand-placed
    // tower or the first build, the resource interval, full HP and shield.
    void Init();
    void Build(bool isUpgrade);
    void Sell();
    // The construction timer, once per physics step; completes a construction once.
    void Construction();
    // Resource yield, area pulse and mine, once per physics step.
    void TowerFunction();
    // Level upgrade (type 0) or branch upgrade into upgradeTowerList[upgradeIdx]. A refused
    // upgrade (stock short, branch missing, node not free for it, or a construction still
    // under way) leaves the tower as it was and answers false.
    bool Upgrade(int upgradeIdx = 0);
    // The same without the build menu; it pays (a level's or a branch's cost) only when UseRsc.
    bool UpgradeBySkill(int upgradeIdx, bool UseRsc);

    // --- Upgrades, prices and durations, as the panels show them.
    // 0 next level, 1 branch, -1 none.
    int GetUpgradeType() const;
    int GetUpgradeOptionCount() const;
    // None for an index out of range.
    UnitTower* GetUpgradeTower(int idx) const;
    bool ReadyForUpgrade(int idx);
    std::vector<float> GetUpgradeCost(int upgradeIdx = 0) const;
    // The level's cost with the perk terms (the current level when lvl < 0).
    std::vector<float> GetCost(int lvl = -1) const;
    std::vector<float> GetSellValue() const;
    float GetBuildDuration(int lvl) const;
    float GetSellDuration(int lvl) const;
    // Rises from 0 to 1 while building or upgrading, falls from 1 to 0 while selling.
    float GetConstructionStatus() const;
    int GetDisplayLevel() const;
    int GetTypeID() const { return typeID >= 0 ? typeID : prefabID; }
    void SetTypeID(int ID) { typeID = ID; }
    bool IsBlock() const { return !isTurret && !isAOE && !isSupport && !isResource && !isMine; }
    void SetBuildPoint(BuildPlatform* platform, int ID);

    // --- Support links.
    void SupportBuffTower(UnitTower* tower);
    void SupportUnbuffTower(UnitTower* tower, bool removeFromList);
    Effect OverrideEffect(Effect eff) const;
    void OnSupportTowerBuilt();
    static void NewTower(UnitTower* tower);
    static void RemoveTower(UnitTower* tower);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnPhysicsStep() override;

  private:
    // What one support link handed to its target: the effect IDs of every application, so that
    // cutting the link takes back exactly that many stacks and no more.
    struct SupportGrant {
        engine::Ref<UnitTower> target;
        std::vector<int> effectIDs;
    };

    // The level record lvl, clamped to the levels there are.
    const Stats& StatsAt(int lvl) const;
    void CompleteConstruction();
    void CompleteSale();
    void CompleteUpgrade();
    void CompleteBuild();
    void PulsePicture(float growth, float seconds) const;
    void YieldResources();
    void PulseArea();
    void TriggerMine();
    void AttackAll(const std::vector<Unit*>& creeps, int family);
    bool UpgradeWith(int upgradeIdx, bool pay);
    bool BranchUpgrade(int upgradeIdx, bool useRsc);
    bool LevelUpgrade(bool pay);
    bool NodeCanTakeBranch() const;
    void ReleaseNode(bool updatePath);
    void TakeBackGrantedEffects(UnitTower& tower, std::vector<int> effectIDs) const;
    SupportGrant* FindGrant(const UnitTower* tower);
    bool InSupportRange(const UnitTower& tower) const;

    std::vector<SupportGrant> supportGrants_;
    // Init has run: until then the construction timer waits, so a copy of a template does not
    // finish a construction it never started.
    bool initialised_ = false;
    bool constructionStarted_ = false;  // Build has run on this tower
    // Removed from the field (sold, destroyed, replaced); nothing runs any more.
    bool removed_ = false;
};
