#pragma once

#include "engine/core/component.h"

// What the home panel sets on the tower upgrade screen before opening it: the tower to show.
// The screen itself belongs to the hangar layer above this one and derives from this class.
class TowerUpgradeScreenBase : public engine::Component {
  public:
    int CurrentTowerID = -1;

    void Visit(engine::FieldVisitor& v) override {
        engine::Component::Visit(v);
        engine::Field(v, "CurrentTowerID", CurrentTowerID);
    }
};
