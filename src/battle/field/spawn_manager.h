#pragma once

#include "engine/core/component.h"

// The spawner: waves, count-downs, the wave generator. It comes with the battlefield; the battle
// state holder already starts it in its place in the start-up order, after the paths.
class SpawnManager : public engine::Component {
    ENGINE_COMPONENT(SpawnManager)
  public:
    // Finds the spawner, hands it the starting paths and numbers its waves. A battle without
    // battlefield has no spawner, so there is nothing to do yet.
    static void Init() {}
};
