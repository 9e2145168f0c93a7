#pragma once

#include <vector>

#include "battle/core/ability.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

// The battle's ability manager: the battle's list of abilities and its pool of ability points.
// What attack resolution and the point display read is here; selection, activation and
// regeneration join with the abilities.
class AbilityManager : public engine::Component {
    ENGINE_COMPONENT(AbilityManager)
  public:
    static engine::Ref<AbilityManager> instance;

    int rsc = 0;
    int rscCap = 100;
    std::vector<Ability> abilityList;

    static bool IsEnabled();
    // The manager's own list; an empty list without a manager.
    static std::vector<Ability>& GetAbilityList();
    static int GetRsc();
    static int GetRscCap();
    // Points over cap; 0 without a cap to divide by (and without a manager).
    static float GetRscRatio();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;

  private:
    static AbilityManager* Live();
};
