#include "battle/core/random_size.h"

#include "battle/core/unit_creep.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/services.h"

void RandomSize::Visit(engine::FieldVisitor& v) {
    Field(v, "ThisCreep", ThisCreep);
    Field(v, "DelaySpeedTime", DelaySpeedTime);
    Field(v, "IsSetSpeed", IsSetSpeed);
}

void RandomSize::OnActivated() {
    // Without a link the look still belongs to the creep it sits on (or is a part of).
    if (!ThisCreep) ThisCreep = engine::Ref<UnitCreep>(Owner()->GetComponentInParent<UnitCreep>());
    DelaySpeedTime = kSpeedDelay;
    IsSetSpeed = false;
    RollLook();
}

void RandomSize::OnFrame() {
    if (IsSetSpeed) return;
    DelaySpeedTime -= GetWorld()->Clock().deltaTime;
    if (DelaySpeedTime > 0.0f) return;
    DelaySpeedTime = kSpeedDelay;
    IsSetSpeed = true;
    RollSpeed();
}

void RandomSize::RollLook() {
    engine::RandomSource& random = engine::Services::Random();
    const float size = random.Range(kMinSize, kMaxSize);
    const float spin = random.Range(0.0f, 360.0f);
    // The body is a flat picture: its depth is not part of the look and stays 1.
    Owner()->SetLocalScale({size, size, 1.0f});
    Owner()->SetLocalRotation(engine::AngleAxis(spin, {0.0f, 0.0f, 1.0f}));
}

void RandomSize::RollSpeed() {
    UnitCreep* creep = ThisCreep.Get();
    if (creep == nullptr || creep->statsList.empty()) return;
    creep->statsList[0].speed = engine::Services::Random().Range(kMinSpeed, kMaxSpeed);
}
