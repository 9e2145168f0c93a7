#pragma once

#include <glm/vec3.hpp>

#include "battle/core/unit.h"

// A creep: walks its path toward the end and costs lives there. What the unit model and the
// attack need of a creep is here: its roles, its place on the route as targeting reads it, the
// stop-to-attack rhythm of a turret creep and the entry point of its death. Walking the paths,
// the creep functions (area pulse, support, sub-creeps), arrival and the rest of the death join
// with creep movement.
class UnitCreep : public Unit {
    ENGINE_COMPONENT(UnitCreep)
  public:
    enum class _CreepType { Default = 0, Turret = 1, AOE = 2, Support = 3, Spawner = 4 };

    _CreepType creepType = _CreepType::Default;  // designer classification; the flags decide
    bool isTurret = false;
    bool isAOE = false;
    bool isSupport = false;
    bool isSpawner = false;
    int wpIdx = 0;     // section index on the path
    int subWpIdx = 0;  // index of the point walked to in the section
    bool flying = false;
    bool stopToAttack = false;  // a turret creep halts while it attacks
    int attackLimitPerStop = 3;
    int attackLimitPerStopCounter = 0;
    float stopToAttackCooldown = 3.0f;  // seconds after a halt without taking a target
    float stopToAttackCD = 0.0f;
    // Game time of the last attack. Every physics step also lowers it by the step, so a halted
    // creep walks on a quarter of a second after its last attack, not half a second.
    float lastAttackTime = 0.0f;
    glm::vec3 targetPos{0.0f};      // the point walked to now
    glm::vec3 lastTargetPos{0.0f};  // the point last reached
    float speedMultiplier = 1.0f;   // 0 while the creep halts to attack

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
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToNextWP() const override { return static_cast<float>(subWpIdx); }
    float GetDistToTargetPos() const override;

    // Orders of the battlefield's re-routing after a tower change on a platform: take the
    // current route of the platform section walked now, or turn back along the route.
    // Creep movement gives them their walking; until then a creep takes note of nothing.
    virtual void ForceAltPath() {}
    virtual void Reverse() {}

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnPhysicsStep() override;

  private:
    void HaltToAttack();
};
