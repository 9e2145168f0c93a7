/*
 * Finds creeps and towers, near a point or across the whole field. Each unit query first turns to
 * the manager that keeps the live list and, when there is none, scans the roster of the current
 * world; with no world either, nothing is found. The range queries that return a vector wrap the
 * ones that fill a caller's vector, which lets frequent callers reuse a buffer. Results are plain
 * pointers and keep no unit alive.
 */
#include "battle/core/field_queries.h"

#include <glm/geometric.hpp>

#include "battle/core/unit.h"
#include "battle/core/unit_roster.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "engine/core/world.h"

namespace FieldQueries {

namespace {

// Reach is measured to the unit's edge, not its centre, and the limit itself is outside. With
// range 5 and radius 0.5, a unit 5.4 away is in reach and one exactly 5.5 away is not. Height
// counts, since the distance is taken in three dimensions.
bool InReach(const Unit& unit, const glm::vec3& pos, float range) {
    return glm::distance(unit.GetPos(), pos) < range + unit.GetRadius();
}

bool InGroup(const Unit& creep, UnitTargetGroup group) {
    switch (group) {
        case UnitTargetGroup::Ground:
            return !creep.IsFlying();
        case UnitTargetGroup::Air:
            return creep.IsFlying();
        case UnitTargetGroup::All:
            break;
    }
    return true;
}

}  // namespace

std::vector<Unit*> CreepsWithinRange(const glm::vec3& pos, float range, UnitTargetGroup group) {
    std::vector<Unit*> found;
    CreepsWithinRange(pos, range, group, found);
    return found;
}

void CreepsWithinRange(const glm::vec3& pos, float range, UnitTargetGroup group,
                       std::vector<Unit*>& found) {
    // The spawner's live list is the battle's creep list; a field without a spawner (creeps
    // placed by hand) falls back on the units that are on the field.
    if (SpawnManager::instance) {
        // The group crosses over as a plain number, so the spawner must number the groups as
        // UnitTargetGroup does.
        SpawnManager::GetUnitsWithinRange(pos, range, static_cast<int>(group), found);
        return;
    }
    // Cleared before the world check, so that a missing world gives an empty list and not the
    // units of an earlier call.
    found.clear();
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    for (Unit* creep : UnitRoster::Of(*world).Creeps()) {
        if (creep->IsDestroyed() || !InGroup(*creep, group)) continue;
        if (InReach(*creep, pos, range)) found.push_back(creep);
    }
}

// Stops at the first match and builds no list. The fallback applies the same tests as
// CreepsWithinRange, so a change to one belongs in both.
bool AnyCreepWithinRange(const glm::vec3& pos, float range, UnitTargetGroup group) {
    if (SpawnManager::instance) {
        return SpawnManager::AnyUnitWithinRange(pos, range, static_cast<int>(group));
    }
    engine::World* world = engine::World::Current();
    if (world == nullptr) return false;
    for (Unit* creep : UnitRoster::Of(*world).Creeps()) {
        if (creep->IsDestroyed() || !InGroup(*creep, group)) continue;
        if (InReach(*creep, pos, range)) return true;
    }
    return false;
}

std::vector<Unit*> TowersWithinRange(const glm::vec3& pos, float range) {
    std::vector<Unit*> found;
    TowersWithinRange(pos, range, found);
    return found;
}

void TowersWithinRange(const glm::vec3& pos, float range, std::vector<Unit*>& found) {
    // The tower manager's registry is the battle's tower list; a field without one (towers
    // placed by hand) falls back on the towers that are on the field.
    found.clear();
    // A manager already marked destroyed counts as absent, and the roster answers in its place.
    if (TowerManager::instance && !TowerManager::instance->IsDestroyed()) {
        TowerManager::GetUnitsWithinRange(pos, range, found);
        return;
    }
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    for (Unit* tower : UnitRoster::Of(*world).Towers()) {
        if (tower->IsPreview() || tower->IsDestroyed()) continue;
        if (InReach(*tower, pos, range)) found.push_back(tower);
    }
}

std::vector<Unit*> AllCreeps() {
    std::vector<Unit*> found;
    if (SpawnManager::instance) {
        for (const engine::Ref<Unit>& ref : SpawnManager::GetActiveUnitList()) {
            // The spawner's list holds handles, and one may be empty, so the pointer is tested
            // before the unit is asked anything.
            if (Unit* creep = ref.Get(); creep != nullptr && !creep->IsDestroyed()) {
                found.push_back(creep);
            }
        }
        return found;
    }
    engine::World* world = engine::World::Current();
    if (world == nullptr) return found;
    for (Unit* creep : UnitRoster::Of(*world).Creeps()) {
        if (!creep->IsDestroyed()) found.push_back(creep);
    }
    return found;
}

std::vector<Unit*> AllTowers() {
    if (TowerManager::instance && !TowerManager::instance->IsDestroyed()) {
        // This list is returned as the manager gives it; the preview and destroyed tests below
        // apply only to the roster.
        return TowerManager::GetActiveUnitList();
    }
    std::vector<Unit*> found;
    engine::World* world = engine::World::Current();
    if (world == nullptr) return found;
    for (Unit* tower : UnitRoster::Of(*world).Towers()) {
        if (!tower->IsPreview() && !tower->IsDestroyed()) found.push_back(tower);
    }
    return found;
}

bool IsBetweenWaves() {
    return SpawnManager::IsBetweenWaves();
}

}  // namespace FieldQueries
