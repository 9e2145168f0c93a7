#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class UnitTower;

// The aura of a support spaceship, added at spawn when one of its slots lends towers damage or
// attack speed in range. Every 2 s of game time, from 2 s after start, it links the towers that
// came within the ship's support range and unlinks those that left it, so the aura follows the
// ship when it moves. On a unit that is not a support ship it logs and stays idle.
class MySupportTowerControl : public engine::Component {
    ENGINE_COMPONENT(MySupportTowerControl)
  public:
    static constexpr float kCheckSeconds = 2.0f;

    engine::Ref<UnitTower> ThisTower;

    void StartCheck();
    engine::Routine SupportCheck();
    void CheckBuffInrange();
    void checkRemoveBuffOutRange();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnStarted() override;
};
