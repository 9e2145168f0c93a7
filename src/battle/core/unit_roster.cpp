/*
 * Holds two ordered lists of fielded units in a system that joins the world on first request; a
 * unit's IsCreep answer must stay the same between Add and Remove.
 */
#include "battle/core/unit_roster.h"

#include <algorithm>
#include <memory>

#include "battle/core/unit.h"

UnitRoster& UnitRoster::Of(engine::World& world) {
    if (UnitRoster* roster = world.GetSystem<UnitRoster>()) return *roster;
    auto roster = std::make_unique<UnitRoster>();
    // Taken before the move, which leaves the local pointer null.
    UnitRoster& added = *roster;
    world.AddSystem(std::move(roster));
    return added;
}

std::vector<Unit*>& UnitRoster::ListOf(const Unit& unit) {
    return unit.IsCreep() ? creeps_ : towers_;
}

void UnitRoster::Add(Unit& unit) {
    std::vector<Unit*>& list = ListOf(unit);
    if (std::find(list.begin(), list.end(), &unit) == list.end()) list.push_back(&unit);
}

void UnitRoster::Remove(const Unit& unit) {
    std::vector<Unit*>& list = ListOf(unit);
    auto it = std::find(list.begin(), list.end(), &unit);
    if (it != list.end()) list.erase(it);
}
