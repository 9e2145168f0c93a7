#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/ability.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class Unit;

// The strike of a fired ability: after its delay on game time, one attack of the whole ability
// on every unit it reaches, then one more frame. The sequence works on its own copy of the
// ability, so a list change while it waits (a perk replacing the ability) cannot pull the record
// from under it.
namespace AbilityEffect {

// The units the ability reaches from `pos`: within its area (the range its marker shows) when
// it takes a target, else every creep or tower of the field; creeps before towers.
std::vector<engine::Ref<Unit>> CollectTargets(const Ability& ability, const glm::vec3& pos);

engine::Routine Run(Ability ability, glm::vec3 pos);

}  // namespace AbilityEffect
