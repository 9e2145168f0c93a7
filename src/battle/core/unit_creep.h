#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/unit.h"
#include "battle/core/visual_object.h"
#include "battle/field/path.h"
#include "engine/core/ref.h"

// A creep: started on a path by whoever takes it from the pool, it walks the sections of its
// paths one physics step at a time on a lane beside the route, turns back or detours when
// towers cut a platform, runs its own functions (stop-to-attack, area pulse at towers, support
// for other creeps, sub-creeps), costs lives at the end and pays its reward on death. It goes
// back to the pool when it dies or arrives.
class UnitCreep : public Unit {
    ENGINE_COMPONENT(UnitCreep)
  public:
    enum class _CreepType { Default = 0, Turret = 1, AOE = 2, Support = 3, Spawner = 4 };
    enum class _PathOffsetMode { None = 0, Simple = 1, AlignToPath = 2 };

    // Multipliers a releasing creep applies to its sub-creeps; below 0 keeps the sub-creep's
    // own value (for the reward: the releasing creep's own list).
    struct SubUnitOverride {
        float mulHP = 0.5f;
        float mulSH = 0.5f;
        float mulSpd = 0.5f;
        float mulExp = 0.5f;
        float mulRsc = 0.5f;
        void Visit(engine::FieldVisitor& v);
    };

    _CreepType creepType = _CreepType::Default;  // designer classification; the flags decide
    bool isTurret = false;
    bool isAOE = false;
    bool isSupport = false;
    bool isSpawner = false;
    int TrainID = -1;
    bool IsBoss = false;
    bool IsMidBoss = false;
    bool IsNomalCreep = false;
    bool IsTitanCreep = false;
    bool IsCosmosCreep = false;
    int waveIdx = 0;
    engine::Ref<Path> path;  // none after arrival
    int wpIdx = 0;           // section index on the path
    int subWpIdx = 0;        // index of the point walked to in the section
    bool flying = false;
    bool faceTravelingDir = true;
    bool snapToDir = true;
    float rotateSpeed = 12.0f;
    _PathOffsetMode pathOffsetMode = _PathOffsetMode::AlignToPath;
    float pathOffset = 0.0f;  // signed lateral lane distance
    glm::vec3 pathOffsetV{0.0f};
    bool stopToAttack = false;  // a turret creep halts while it attacks
    int attackLimitPerStop = 3;
    int attackLimitPerStopCounter = 0;
    float stopToAttackCooldown = 3.0f;  // seconds after a halt without taking a target
    float stopToAttackCD = 0.0f;
    // Game time of the last attack. Every physics step also lowers it by the step, so a halted
    // creep walks on a quarter of a second after its last attack, not half a second.
    float lastAttackTime = 0.0f;
    float lifeGainedOnDestroyedChance = 0.0f;
    int lifeGainedOnDestroyed = 0;
    int expGainOnDestroyed = 0;
    std::vector<int> rscGainOnDestroyed;
    float PercentChanceResOnDestroy = 1.0f;
    int lifeLostOnDestination = 1;
    VisualObject effectSpawn;
    VisualObject effectDestroyed;
    VisualObject effectDestination;
    std::string soundSpawn;
    std::string soundDestroyed;
    std::string soundDestination;
    float cachedHP = -1.0f;
    float cachedSH = -1.0f;
    float cachedSpd = -1.0f;
    std::vector<int> cachedRscOnDestroy;
    float cooldownSupport = 0.0f;
    float cooldownSpawner = 0.0f;
    std::vector<engine::Ref<UnitCreep>> supportTgtList;  // creeps this one buffs
    std::vector<engine::Ref<UnitCreep>> supportSrcList;  // support creeps buffing this one
    std::vector<glm::vec3> altPath;
    bool reverse = false;
    std::vector<glm::vec3> subPath;  // the points of the current section, the creep's own copy
    float currentSpeed = 0.0f;
    std::vector<engine::Ref<Path>> prevPathList;  // oldest first
    glm::vec3 lastTargetPos{0.0f};                // the point last reached
    glm::vec3 targetPos{0.0f};                    // the point walked to now
    glm::vec3 lastPathOffsetV{0.0f};
    float speedMultiplier = 1.0f;  // 0 while the creep halts to attack
    engine::Ref<UnitCreep> spawnerPrefab;
    int spawnerCount = 1;
    float cooldown_Spawner = 5.0f;
    SubUnitOverride spawnerOverride;
    engine::Ref<UnitCreep> spawnOnDestroyed;
    int sodCount = 1;
    SubUnitOverride sodOverride;

    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool IsCreep() const override { return true; }
    UnitCreep* GetCreep() override { return this; }
    void CreepAttackCount() override;
    bool CreepIsOnAttackCD() const override { return stopToAttack && stopToAttackCD > 0.0f; }
    float GetCreepSpeedMul() const override { return speedMultiplier; }
    void Destroyed(bool spawnEffDestroyed, bool destroyedByAttack) override;
    bool IsTurret() const override { return isTurret; }
    bool IsAOE() const override { return isAOE; }
    bool IsSupport() const override { return isSupport; }
    bool IsSpawner() const override { return isSpawner; }
    bool IsFlying() const override { return flying; }
    float GetPathDist() const override;
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToNextWP() const override { return static_cast<float>(subWpIdx); }
    float GetDistToTargetPos() const override;

    // Starts a copy just taken from the pool on path `p`. Negative indices count as 0; `prevP`
    // and `sPath` may be none.
    void Init(int waveIndex, Path* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
              float FixOffset, const std::vector<engine::Ref<Path>>* prevP,
              const std::vector<glm::vec3>* sPath);
    // The first override saves the template value; a value of 0 or less restores it.
    void SetHP(float value);
    void SetSH(float value);
    void SetSpeed(float value);
    void ResetHP();
    void ResetSH();
    void ResetSpeed();
    // None restores the saved reward list.
    void SetRscGainOnDestroy(std::optional<std::vector<int>> list);
    void ResetRscGainOnDestroy();

    // Orders of the battlefield's re-routing after a tower change on a platform: take the
    // current route of the platform section walked now, or turn back along the route.
    virtual void ForceAltPath();
    virtual void Reverse();
    void SetAlternatePath(const std::vector<glm::vec3>& points) { altPath = points; }

    // Heading of the current leg in degrees about the vertical axis: 0 along +z, 90 along +x.
    float GetMoveAngle() const;
    glm::vec3 GetTargetPos() const { return targetPos; }
    glm::vec3 GetLastTargetPos() const { return lastTargetPos; }
    bool EnableBypass() const;
    void ResetPathOffset();
    // Whether the creep has left the battle (killed or arrived) and only plays its last
    // animation before going back to the pool.
    bool HasLeft() const { return left_; }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDeactivated() override;

    void Move(float deltaT);
    void NextWaypoint();
    void MoveReverseReachWaypoint();
    void ClearReverse();
    glm::vec3 GetPathOffset();
    void ReachDestination();
    void CreepFunction();
    void ClearBuffOnTarget(UnitCreep* tgtCreep);
    void SupportClearAllTarget();
    void SpawnSubCreep(UnitCreep* prefab, float orHP, float orSH, float orSpd,
                       std::optional<std::vector<int>> orRsc);

  private:
    struct SubValues {
        float hp;
        float sh;
        float spd;
        std::vector<int> rsc;
    };
    void HaltToAttack();
    void AreaPulse();
    void SupportPass(float step);
    void SpawnerPass(float step);
    SubValues SubValuesOf(const SubUnitOverride& o) const;
    Stats& LevelStats();
    void FaceToward(const glm::vec3& point);
    bool NextSection();
    // Drops every link to other creeps, its effects and its targets, so the next life of
    // this copy starts clean.
    void LeaveField();
    void DetachFromSources();

    bool left_ = false;
    // The support pass's list of creeps in reach, kept for its room.
    std::vector<Unit*> inReachScratch_;
    // `supportSrcList` entry for entry as plain addresses, so a leaving source is found in a
    // short dense list; rebuilt from the handles whenever the two lengths differ.
    std::vector<const UnitCreep*> sourceAddresses_;
    // The support creep whose pass is running and counts this one among its targets; null
    // outside a pass.
    const UnitCreep* supportMark_ = nullptr;
};
