#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/core/effect.h"
#include "battle/core/stats.h"
#include "battle/core/td_item.h"
#include "battle/core/visual_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

// A player ability of the ability table. The battle works on clones owned by the ability
// manager; the table's own records are never changed. Every stat is read through its getter,
// which adds the perk modifiers and multiplies the perk factors of this ability's prefabID.
struct Ability : TDItem {
    enum class _TargetType { Hostile = 0, Friendly = 1, All = 2 };
    enum class _EffectType { Default = 0, Custom = 1 };
    enum class _Status { Ready = 0, OnCooldown = 1, InsufficientRsc = 2, UseLimitReached = 3 };

    // The game's own abilities act by prefabID when fired.
    static constexpr int kGoldAbilityID = 18;
    static constexpr int kLifeAbilityID = 19;
    static constexpr int kSummonTowerAbilityID = 20;
    static constexpr int kUpgradeTowerAbilityID = 21;
    static constexpr float kGoldAbilityGain = 50.0f;

    bool requireTargetSelection = true;
    bool requireUnitAsTarget = false;
    _TargetType targetType = _TargetType::Hostile;
    int useLimit = -1;  // 0 or less: unlimited
    int useCount = 0;
    float currentCD = 0.0f;  // seconds of cooldown left; ready at 0 or less
    float cost = 10.0f;      // ability points before perks
    _EffectType effectType = _EffectType::Default;
    float effectDelay = 0.0f;
    float PercentEffect = 0.5f;
    float PercentEffect2 = 0.5f;
    float UpValue = 0.1f;
    float MaxLevelAb = 30.0f;
    float EffectValue = 0.0f;  // the active skill's strength, set by the battle controller
    bool IsAdd = false;        // read by the hangar's description only
    bool IsMul = false;
    bool IsSub = false;
    Stats stats;
    engine::Ref<engine::SceneObject> tgtSelectIndicator;
    VisualObject effectOnActivate;
    VisualObject effectOnTarget;
    std::string soundOnActivate;
    bool hideInInspector = false;

    // A battle copy: settings and stats of its own, marker and sound shared, no cooldown.
    Ability Clone() const;
    // Ready for the battle as entry `id` of the manager's list; a marker of its own becomes a
    // hidden copy under `abManagerT`.
    void Init(int id, engine::SceneObject* abManagerT);

    // First answer wins: cooldown, use limit, then the price.
    _Status IsReady() const;
    bool OnCooldown() const { return currentCD > 0.0f; }
    bool UseLimitReached() const;
    // Uses left over the limit ("2/3"); empty without a limit.
    std::string GetUseLimitText() const;
    // One step of the manager's cooldown loop.
    void IterateCooldown(float deltaTime);
    // How far the cooldown has run, 0 to 1; 1 for an ability without cooldown, where the ratio
    // has nothing to divide by.
    float GetCDRatio() const;

    // Pays, counts the use, starts the cooldown and acts at `pos`. Returns false, having done
    // nothing, when the payment is refused.
    bool Activate(const glm::vec3& pos);

    bool CanTargetAll() const { return targetType == _TargetType::All; }
    bool MustTargetHostile() const { return targetType == _TargetType::Hostile; }
    bool MustTargetFriendly() const { return targetType == _TargetType::Friendly; }

    // (base + perk modifiers) x perk factors.
    int GetCost() const;  // rounded half to even
    std::vector<float> GetCostRsc() const;
    int GetUseLimit() const;
    float GetDamageMin() const;
    float GetDamageMax() const;
    float GetAOERange() const;
    float GetCooldown() const;
    float GetHit() const;
    float GetCrit() const;
    float GetCritMultiplier() const;
    float GetEffectOnHitChance() const;
    int GetDamageType() const { return stats.damageType; }
    // Fresh perk-shaped effect records, each stamped with its index and this ability.
    std::vector<Effect> GetEffectOnHit() const;

    float GetModCost() const;
    float GetMulCost() const;
    float GetModDmgMin() const;
    float GetMulDmgMin() const;
    float GetModDmgMax() const;
    float GetMulDmgMax() const;
    float GetModAOE() const;
    float GetMulAOE() const;
    float GetModCD() const;
    float GetMulCD() const;
    float GetModHit() const;
    float GetMulHit() const;
    float GetModCrit() const;
    float GetMulCrit() const;
    float GetModCritMul() const;
    float GetMulCritMul() const;
    float GetModEffOnHitChance() const;
    float GetMulEffOnHitChance() const;

    void Visit(engine::FieldVisitor& v) {
        using engine::Field;
        TDItem::Visit(v);
        Field(v, "requireTargetSelection", requireTargetSelection);
        Field(v, "requireUnitAsTarget", requireUnitAsTarget);
        Field(v, "targetType", targetType);
        Field(v, "useLimit", useLimit);
        Field(v, "useCount", useCount);
        Field(v, "currentCD", currentCD);
        Field(v, "cost", cost);
        Field(v, "effectType", effectType);
        Field(v, "effectDelay", effectDelay);
        Field(v, "PercentEffect", PercentEffect);
        Field(v, "PercentEffect2", PercentEffect2);
        Field(v, "UpValue", UpValue);
        Field(v, "MaxLevelAb", MaxLevelAb);
        Field(v, "EffectValue", EffectValue);
        Field(v, "IsAdd", IsAdd);
        Field(v, "IsMul", IsMul);
        Field(v, "IsSub", IsSub);
        Field(v, "stats", stats);
        Field(v, "tgtSelectIndicator", tgtSelectIndicator);
        Field(v, "effectOnActivate", effectOnActivate);
        Field(v, "effectOnTarget", effectOnTarget);
        Field(v, "soundOnActivate", soundOnActivate);
        Field(v, "hideInInspector", hideInInspector);
    }

  private:
    bool Pay() const;
    void ActByPrefabID() const;
};
