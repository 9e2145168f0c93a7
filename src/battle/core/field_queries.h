#pragma once

#include <vector>

#include <glm/vec3.hpp>

class Unit;

// Which creeps a tower takes: every one (All), only those that walk (Ground), only flying ones
// (Air). The tower knows it as UnitTower::_TargetGroup.
enum class UnitTargetGroup { All = 0, Ground = 1, Air = 2 };

// Who a unit can reach: the live creeps that the spawner keeps and the towers that the tower
// manager has registered. The spawner answers for the creeps; until the tower manager answers
// for the towers, the towers on the field answer, in the order they came on (UnitRoster). A
// field without a spawner falls back on the creeps on the field. Every answer is a new list.
namespace FieldQueries {

// Live creeps strictly closer to `pos` than `range` plus their radius.
std::vector<Unit*> CreepsWithinRange(const glm::vec3& pos, float range, UnitTargetGroup group);
// The same into `found` (emptied first), whose room serves the next scan too.
void CreepsWithinRange(const glm::vec3& pos, float range, UnitTargetGroup group,
                       std::vector<Unit*>& found);
// Whether CreepsWithinRange would list any creep, without making the list.
bool AnyCreepWithinRange(const glm::vec3& pos, float range, UnitTargetGroup group);
// Built towers (previews excluded) strictly closer to `pos` than `range` plus their radius.
std::vector<Unit*> TowersWithinRange(const glm::vec3& pos, float range);
void TowersWithinRange(const glm::vec3& pos, float range, std::vector<Unit*>& found);
// Every live creep: the spawner's list, or the creeps on the field without a spawner.
std::vector<Unit*> AllCreeps();
// Every built tower: the tower manager's registry, or the towers on the field without one.
std::vector<Unit*> AllTowers();
// Whether the battle rests between waves (the spawner's answer); without a spawner it never does.
bool IsBetweenWaves();

}  // namespace FieldQueries
