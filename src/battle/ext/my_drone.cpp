/*
 * Moves the drone's owner after PosFollow each frame, while a tween started once bobs the turret
 * pivot on its local z. Without a PosFollow the drone stays where it is.
 */
#include "battle/ext/my_drone.h"

#include "battle/field/unit_tower.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

const glm::vec3 MyDrone::kOffset{-1.3f, 0.0f, -0.3f};

void MyDrone::OnStarted() {
    const UnitTower* unit = GetComponent<UnitTower>();
    engine::SceneObject* pivot = unit != nullptr ? unit->turretPivot.Get() : nullptr;
    if (pivot == nullptr) return;
    // The bob is relative to the pivot's own z: from 0.2 it swings to 0.5 and back.
    const float z = pivot->LocalPosition().z;
    engine::TweenSystem::Install(*GetWorld())
        .LocalMoveAxis(pivot, 2, z + kBobHeight, kBobSeconds)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(engine::Tween::kInfiniteLoops, engine::LoopType::Yoyo);
}

void MyDrone::OnFrame() {
    if (const engine::SceneObject* ship = PosFollow.Get()) {
        Owner()->SetPosition(ship->Position() + kOffset);
    }
}

void MyDrone::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "PosFollow", PosFollow);
}
