#pragma once

#include <vector>

#include "engine/core/world.h"

class Unit;

// The units of a world that are on the field (active and enabled), creeps and towers apart, in
// the order they came on: a pooled creep that comes back goes to the end, as a spawner's list
// has it. The range queries walk these lists instead of every component of the world.
class UnitRoster : public engine::FrameSystem {
  public:
    // The world's roster, added when it has none.
    static UnitRoster& Of(engine::World& world);

    void Add(Unit& unit);
    void Remove(const Unit& unit);

    const std::vector<Unit*>& Creeps() const { return creeps_; }
    const std::vector<Unit*>& Towers() const { return towers_; }

  private:
    std::vector<Unit*>& ListOf(const Unit& unit);

    std::vector<Unit*> creeps_;
    std::vector<Unit*> towers_;
};
