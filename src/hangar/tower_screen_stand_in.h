#pragma once

#include "engine/core/component.h"
#include "menu/tower_upgrade_screen_base.h"

// Stands in for the tower upgrade screen until the hangar's tower screen exists: opening it
// (the home panel's line-up does) shows the unit info popup of the selected tower instead,
// and the stand-in closes again on its next frame so the next tap opens it anew.
class TowerScreenStandIn : public TowerUpgradeScreenBase {
    ENGINE_COMPONENT(TowerScreenStandIn)
  protected:
    void OnActivated() override;
    void OnFrame() override;
};
