#include "battle/core/ability_effect.h"

#include "battle/core/attack_info.h"
#include "battle/core/field_queries.h"
#include "battle/core/unit.h"
#include "battle/core/unit_creep.h"

namespace {

void AppendAll(std::vector<engine::Ref<Unit>>& out, const std::vector<Unit*>& units) {
    for (Unit* unit : units) out.emplace_back(unit);
}

bool TakesCreeps(const Ability& ability) {
    return ability.targetType != Ability::_TargetType::Friendly;
}

bool TakesTowers(const Ability& ability) {
    return ability.targetType != Ability::_TargetType::Hostile;
}

}  // namespace

std::vector<engine::Ref<Unit>> AbilityEffect::CollectTargets(const Ability& ability,
                                                             const glm::vec3& pos) {
    std::vector<engine::Ref<Unit>> targets;
    if (ability.requireTargetSelection) {
        // The range the player aimed with: the marker is scaled to the perk-shaped area, so the
        // strike uses the same value.
        const float range = ability.GetAOERange();
        if (TakesCreeps(ability)) {
            AppendAll(targets, FieldQueries::CreepsWithinRange(pos, range, UnitTargetGroup::All));
        }
        if (TakesTowers(ability)) AppendAll(targets, FieldQueries::TowersWithinRange(pos, range));
    } else {
        if (TakesCreeps(ability)) AppendAll(targets, FieldQueries::AllCreeps());
        if (TakesTowers(ability)) AppendAll(targets, FieldQueries::AllTowers());
    }
    return targets;
}

engine::Routine AbilityEffect::Run(Ability ability, glm::vec3 pos) {
    if (ability.effectDelay > 0.0f) co_await engine::WaitSeconds{ability.effectDelay};
    for (const engine::Ref<Unit>& ref : CollectTargets(ability, pos)) {
        // An earlier attack of this strike may have killed and pooled a unit; it is off the
        // field now and takes nothing more.
        Unit* target = ref.Get();
        if (target == nullptr || target->IsDestroyed()) continue;
        ability.effectOnTarget.Spawn(target->GetTargetPoint());
        AttackInfo attack(ability, target, false);
        attack.srcAbilityID = ability.prefabID;
        target->ApplyAttack(attack);
    }
    co_await engine::NextFrame{};
}
