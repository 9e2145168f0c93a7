#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/core/ability.h"
#include "battle/core/targeting_info.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// The battle's ability manager: the battle's abilities in button order, a pool of ability
// points that regenerates on game time, cooldowns, target selection with a marker that follows
// the pointer, and firing. One per battle scene, reached through `instance`; the static
// operations other than IsEnabled, GainRsc and the readers below expect a manager (the
// interface asks IsEnabled first).
class AbilityManager : public engine::Component {
    ENGINE_COMPONENT(AbilityManager)
  public:
    // A tap within this much game time of the selection does not fire, so the tap that chose
    // the ability is not taken as its target too.
    static constexpr float kSelectGuardSeconds = 0.2f;

    static engine::Ref<AbilityManager> instance;
    static int pendingTgtAbilityIdx;  // the ability waiting for its target; -1 when none
    static double tgtSelectCooldown;  // game time of the last selection

    bool useRscManagerForCost = false;
    bool startWithFullRsc = true;
    int rsc = 0;
    int rscCap = 100;
    float rscRegenRate = 2.0f;  // points per second
    float rscRegenMultiplier = 1.0f;
    float rscRegenCache = 0.0f;
    std::vector<int> unavailablePrefabIDList;
    std::vector<Ability> abilityList;
    engine::Ref<engine::SceneObject> tgtSelectIndicator;
    engine::Ref<engine::SceneObject> activeTgtSelectIndicator;

    static bool IsEnabled();
    static AbilityManager* GetInstance();
    static bool UseRscManagerForCost();
    static bool HasSufficientRsc(float value);
    // No cap: points above it stay, and regeneration waits until the pool is below it again.
    static void GainRsc(int value);
    // No balance test; firing tests it.
    static void SpendRsc(int value);
    static int GetRsc();
    static int GetRscCap();
    // Points over cap; 0 without a cap to divide by (and without a manager).
    static float GetRscRatio();
    static void MultiplyRscCap(float mul);
    static void ModifyRscCap(int value);
    static void ModifyRscRegen(float value);
    static void ModifyRscRegenMultiplier(float value);

    // The manager's own list; an empty list without a manager.
    static std::vector<Ability>& GetAbilityList();
    // None for an index outside the list.
    static Ability* GetAbility(int idx);
    static int GetPendingTargetAbilityIndex() { return pendingTgtAbilityIdx; }
    static bool InTargetSelectionMode() { return pendingTgtAbilityIdx >= 0; }
    static bool RequireTargetSelection(int idx);
    static Ability::_Status IsReady(int idx);

    // Adds the table's ability `prefabID`, in the slot of `replacePrefabID` when the list holds
    // it, else at the end.
    static void AddAbility(int prefabID, int replacePrefabID = -1);
    static void SelectAbility(int idx);
    static void ClearSelect();
    // Fires ability `idx` at `pos`; -1 fires the ability waiting for its target. Readiness is
    // the caller's test.
    static void ActivateAbility(int idx, const glm::vec3& pos);
    // Where a ray from the main camera through screen point `pointer` lands for ability `idx`
    // (-1: the pending one).
    static TargetingInfo OnCursorDown(const glm::vec2& pointer, int idx = -1);
    // Runs the strike of a fired ability on the manager's object.
    static void RunAbilityEffect(const Ability& ability, const glm::vec3& pos);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

  private:
    static AbilityManager* Live();
    engine::Routine StartSequence();
    void RegenerateRsc(float step);
    void FollowPointer();
    engine::SceneObject* HiddenCopy(engine::SceneObject& marker);
    bool IsUnavailable(int prefabID) const;
};
