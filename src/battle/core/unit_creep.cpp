#include "battle/core/unit_creep.h"

#include <glm/geometric.hpp>

#include "engine/core/world.h"

float UnitCreep::GetDistToTargetPos() const {
    return glm::distance(GetPos(), targetPos);
}

void UnitCreep::CreepAttackCount() {
    lastAttackTime = static_cast<float>(GetWorld()->Clock().gameTime);
    attackLimitPerStopCounter += 1;
    if (attackLimitPerStopCounter >= attackLimitPerStop && attackLimitPerStop >= 1) {
        ClearTarget();
        attackLimitPerStopCounter = 0;
        stopToAttackCD = stopToAttackCooldown;
    }
}

void UnitCreep::Destroyed(bool /*spawnEffDestroyed*/, bool /*destroyedByAttack*/) {
    hp = 0.0f;
    // A creep leaves its path and its wave, pays its reward and goes back to the pool once it
    // walks a path; that joins with creep movement. Until then no creep has a path, and a
    // creep without one only drops to 0 HP, as after its arrival.
}

void UnitCreep::OnPhysicsStep() {
    Unit::OnPhysicsStep();
    if (IsDestroyed()) return;
    const float step = GetWorld()->Clock().fixedDeltaTime;
    lastAttackTime -= step;
    stopToAttackCD -= step;
    if (IsDestroyed() || IsStunned()) return;
    if (IsTurret()) HaltToAttack();
}

void UnitCreep::HaltToAttack() {
    const bool hasTarget = GetTarget() != nullptr;
    if (stopToAttack) {
        const float sinceAttack = static_cast<float>(GetWorld()->Clock().gameTime) - lastAttackTime;
        if (hasTarget && !CreepIsOnAttackCD()) {
            speedMultiplier = 0.0f;
            return;
        }
        if (sinceAttack < 0.5f) {
            speedMultiplier = 0.0f;
            return;
        }
        speedMultiplier = 1.0f;
    }
    if (!hasTarget && !resetingAim) StartRoutine(ResetAim());
}

void UnitCreep::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Unit::Visit(v);
    Field(v, "creepType", creepType);
    Field(v, "isTurret", isTurret);
    Field(v, "isAOE", isAOE);
    Field(v, "isSupport", isSupport);
    Field(v, "isSpawner", isSpawner);
    Field(v, "wpIdx", wpIdx);
    Field(v, "subWpIdx", subWpIdx);
    Field(v, "flying", flying);
    Field(v, "stopToAttack", stopToAttack);
    Field(v, "attackLimitPerStop", attackLimitPerStop);
    Field(v, "stopToAttackCooldown", stopToAttackCooldown);
}
