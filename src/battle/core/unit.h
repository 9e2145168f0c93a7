#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/core/effect.h"
#include "battle/core/field_queries.h"
#include "battle/core/stats.h"
#include "battle/core/visual_object.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class UnitTower;
class UnitCreep;
struct AttackInfo;

// The stats read through the unit's stat formula. Each row: the getter, the suffix of its two
// companions (GetMod<suffix>: effect modifier plus perk modifier, GetMul<suffix>: effect
// multiplier times perk multiplier), the field of Stats it reads, the suffix of the perk
// queries (PerkManager::GetModUnit<perk>, GetMulUnit<perk>) and its bound.
#define NG_UNIT_STATS(X)                                                                         \
    X(GetFullHP, HP, hp, HP, Unbounded)                                                          \
    X(GetFullSH, SH, sh, SH, Unbounded)                                                          \
    X(GetSHRegen, SHRegen, shRegen, SHRegen, Unbounded)                                          \
    X(GetSHStagger, SHStagger, shStagger, SHStagger, Unbounded)                                  \
    X(GetDodge, Dodge, dodge, Dodge, AtLeastZero)                                                \
    X(GetDmgReduction, DmgReduc, dmgReduc, DmgReduc, ZeroToOne)                                  \
    X(GetCritReduction, CritReduc, critReduc, CritReduc, AtLeastZero)                            \
    X(GetDamageMin, DmgMin, damageMin, DmgMin, Unbounded)                                        \
    X(GetDamageMax, DmgMax, damageMax, DmgMax, Unbounded)                                        \
    X(GetAttackRange, AttackRange, attackRange, AttackRange, Unbounded)                          \
    X(GetAOERange, AOE, aoeRange, AOE, Unbounded)                                                \
    X(GetCooldown, CD, cooldown, CD, Unbounded)                                                  \
    X(GetHit, Hit, hit, Hit, Unbounded)                                                          \
    X(GetCritChance, CritChance, critChance, Crit, Unbounded)                                    \
    X(GetCritMultiplier, CritMul, critMultiplier, CritMul, Unbounded)                            \
    X(GetEffectOnHitChance, EffectOnHitC, effectOnHitChance, EffOnHitChance, Unbounded)          \
    X(GetDamageMin_AOE, DmgMin_AOE, damageMin_AOE, DmgMin_AOE, Unbounded)                        \
    X(GetDamageMax_AOE, DmgMax_AOE, damageMax_AOE, DmgMax_AOE, Unbounded)                        \
    X(GetAttackRange_AOE, AttackRange_AOE, attackRange_AOE, AttackRange_AOE, Unbounded)          \
    X(GetCooldown_AOE, CD_AOE, cooldown_AOE, CD_AOE, Unbounded)                                  \
    X(GetHit_AOE, Hit_AOE, hit_AOE, Hit_AOE, Unbounded)                                          \
    X(GetCritChance_AOE, CritChance_AOE, critChance_AOE, Crit_AOE, Unbounded)                    \
    X(GetCritMultiplier_AOE, CritMul_AOE, critMultiplier_AOE, CritMul_AOE, Unbounded)            \
    X(GetEffectOnHitChance_AOE, EffectOnHitC_AOE, effectOnHitChance_AOE, EffOnHitChance_AOE,     \
      Unbounded)                                                                                 \
    X(GetAttackRange_Support, AttackRange_Support, attackRange_Support, AttackRange_Support,     \
      Unbounded)                                                                                 \
    X(GetDamageMin_Mine, DmgMin_Mine, damageMin_Mine, DmgMin_Mine, Unbounded)                    \
    X(GetDamageMax_Mine, DmgMax_Mine, damageMax_Mine, DmgMax_Mine, Unbounded)                    \
    X(GetAOERange_Mine, AOE_Mine, aoeRange_Mine, AOE_Mine, Unbounded)                            \
    X(GetCooldown_Mine, CD_Mine, cooldown_Mine, CD_Mine, Unbounded)                              \
    X(GetHit_Mine, Hit_Mine, hit_Mine, Hit_Mine, Unbounded)                                      \
    X(GetCritChance_Mine, CritChance_Mine, critChance_Mine, Crit_Mine, Unbounded)                \
    X(GetCritMultiplier_Mine, CritMul_Mine, critMultiplier_Mine, CritMul_Mine, Unbounded)        \
    X(GetEffectOnHitChance_Mine, EffectOnHitC_Mine, effectOnHitChance_Mine, EffOnHitChance_Mine, \
      Unbounded)                                                                                 \
    X(GetCooldown_Rsc, CD_Rsc, cooldown_Rsc, CD_Rsc, Unbounded)

// Base of every fighting object of a battle (towers and creeps): per-level stats, status
// effects and their two aggregates, targeting, aiming and the attack with pooled shots. Every
// stat is read through its getter, which applies the effect and perk terms; effects never
// change the level records.
class Unit : public engine::Component {
  public:
    enum class _UnitType { Tower = 0, Creep = 1 };
    enum class _TargetMode {
        NearestToDestination = 0,
        NearestToSelf = 1,
        MostHP = 2,
        LeastHP = 3,
        Random = 4
    };
    static constexpr int kTargetModeCount = 5;

    bool resetTargetOnAttack = false;  // drop and re-pick the targets before every attack
    bool targetReset = true;           // the drop-and-rescan for the coming attack is done
    int prefabID = -1;                 // design-data identifier; perk terms are keyed on it
    int instanceID = -1;               // running number given when the unit enters a battle
    std::string unitName;
    std::string icon;  // sprite name; empty is no picture
    std::string desp = "unit description";
    bool canBeAttacked = true;  // false: every attack shows "immuned" and does nothing
    bool canBeTargeted = true;  // false: never picked as a new target
    float unitRadius = 0.25f;   // added to every range test against this unit
    // What shots aim at and floating texts start from; the unit itself when none.
    engine::Ref<engine::SceneObject> targetPoint;
    float hp = 10.0f;
    float sh = 0.0f;
    float shStagger = 0.0f;  // seconds before the shield regenerates again
    float cooldown = 0.0f;
    float cooldownAOE = 0.0f;
    float cooldownMine = 0.0f;
    float cooldownRsc = 0.0f;
    int level = 0;  // index into statsList
    std::vector<Stats> statsList{Stats{}};
    std::vector<int> effectImmunityList;              // effect prefabIDs this unit ignores
    std::vector<engine::Ref<Unit>> attackTargetList;  // the first is the main target
    // The shot template (a template object carrying a ShootObject) a turret fires.
    engine::Ref<engine::SceneObject> shootObject;
    std::vector<engine::Ref<engine::SceneObject>> shootPoint;  // muzzles
    float shootPointSpacing = 0.2f;                            // seconds between successive muzzles
    VisualObject shootEffObj_AOE;
    VisualObject shootEffObj_Resource;
    VisualObject shootEffObj_Mine;
    engine::Ref<engine::SceneObject> turretPivot;  // turns toward the target
    engine::Ref<engine::SceneObject> barrelPivot;  // pitches toward the target
    bool aimInXAxis = true;
    glm::quat turretDefaultRot{1.0f, 0.0f, 0.0f, 0.0f};  // rest rotations, local
    glm::quat barrelDefaultRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool snapAiming = true;
    float aimSpeed = 20.0f;
    bool aimed = false;
    float aimCD = 0.0f;  // seconds left during which aiming pauses
    engine::Ref<engine::SceneObject> thisObj;
    engine::Ref<engine::SceneObject> thisT;
    bool turretShifted = false;
    bool resetingAim = false;
    _TargetMode targetMode = _TargetMode::NearestToDestination;
    int targetCountPerAttack = 1;
    bool useLOSTargeting = false;
    float targetingFov = 360.0f;  // degrees
    float targetingDir = 0.0f;    // centre of the field, degrees about the vertical axis
    // Creeps only: effect-table indices of the on-hit effects, built at first use.
    std::optional<std::vector<int>> cachedEffOnHitList;
    std::optional<std::vector<int>> cachedEffOnHitList_AOE;
    std::optional<std::vector<int>> cachedEffOnHitList_Support;
    Effect activeEffectMod;  // the sums of the active modifier effects
    Effect activeEffectMul;  // the products of the active multiplier effects
    std::vector<Effect> allEffectList;
    engine::Ref<engine::SceneObject> animatorT;
    engine::Ref<engine::Animator> animator;
    engine::AnimationClip clipIdle;
    engine::AnimationClip clipHit;
    engine::AnimationClip clipDestroyed;
    engine::AnimationClip clipAttack;
    float animationAttackDelay = 0.0f;
    engine::AnimationClip clipMove;
    engine::AnimationClip clipSpawn;
    engine::AnimationClip clipDestination;
    engine::AnimationClip clipConstruct;
    engine::AnimationClip clipDeconstruct;

    // --- What kind of unit this is. Towers and creeps answer for themselves.
    virtual _UnitType GetUnitType() const { return _UnitType::Tower; }
    virtual bool IsTower() const { return false; }
    virtual bool IsCreep() const { return false; }
    virtual UnitTower* GetTower() { return nullptr; }
    virtual UnitCreep* GetCreep() { return nullptr; }
    virtual void CreepAttackCount() {}
    virtual bool CreepIsOnAttackCD() const { return false; }
    virtual float GetCreepSpeedMul() const { return 1.0f; }
    virtual bool IsPreview() const { return false; }
    virtual bool InConstruction() const { return false; }
    virtual void Destroyed(bool /*spawnEffDestroyed*/, bool /*destroyedByAttack*/) {}
    virtual bool IsTurret() const { return false; }
    virtual bool IsAOE() const { return false; }
    virtual bool IsSupport() const { return false; }
    virtual bool IsResource() const { return false; }
    virtual bool IsMine() const { return false; }
    virtual bool IsSpawner() const { return false; }
    virtual UnitTargetGroup GetTargetGroup() const { return UnitTargetGroup::All; }
    virtual bool IsFlying() const { return false; }
    virtual float GetPathDist() const { return 0.0f; }
    virtual int GetWPIdx() const { return 0; }
    virtual int GetSubWPIdx() const { return 0; }
    virtual float GetDistToNextWP() const { return 0.0f; }
    virtual float GetDistToTargetPos() const { return 0.0f; }

    // --- Stats: (level value + effect and perk modifiers) x effect and perk multipliers, in
    // single precision, read anew on every call.
#define NG_DECLARE_UNIT_STAT(Getter, Suffix, field, perk, bound) \
    float Getter() const;                                        \
    float GetMod##Suffix() const;                                \
    float GetMul##Suffix() const;
    NG_UNIT_STATS(NG_DECLARE_UNIT_STAT)
#undef NG_DECLARE_UNIT_STAT
    // The formula itself: (level + (effectMod + perkMod)) x (effectMul x perkMul).
    static float CombineStat(float levelValue, float effectMod, float perkMod, float effectMul,
                             float perkMul);
    // Speed takes no perk terms; the creep's own speed factor multiplies it last.
    float GetSpeed() const;
    float GetModSpeed() const;
    float GetMulSpeed() const;
    // The level's gain per resource kind with the effect and perk terms, as a new list.
    std::vector<float> GetRscGain() const;
    int GetArmorType() const {
        return CurrentStats().armorType;
    }
    int GetDamageType() const {
        return CurrentStats().damageType;
    }
    // A level critical reduction of positive infinity makes the unit immune to criticals.
    bool GetImmunedToCrit() const;
    // Damage or healing over time and shield over time: effect terms only.
    float GetEffHPRate() const;
    float GetEffSHRate() const;
    bool IsStunned() const {
        return activeEffectMod.stun;
    }
    bool GetEffStun() const {
        return activeEffectMod.stun;
    }
    float GetHP() const {
        return hp;
    }
    float GetSH() const {
        return sh;
    }
    // 0 when the full value is not above 0.
    float GetHPRatio() const;
    float GetSHRatio() const;
    // The level record in use.
    const Stats& CurrentStats() const;

    Unit* GetUnit() {
        return this;
    }
    float GetRadius() const {
        return unitRadius;
    }
    engine::SceneObject* GetObj() const {
        return thisObj.Get();
    }
    engine::SceneObject* GetT() const {
        return thisT.Get();
    }
    glm::vec3 GetPos() const {
        if (engine::SceneObject* t = thisT.Get()) return t->Position();
        return Owner() != nullptr ? Owner()->Position() : glm::vec3(0.0f);
    }
    glm::vec3 GetTargetPoint() const;

    // --- Status effects.
    // Takes a fresh record: ignored when the unit is immune to it; a non-stackable effect from
    // a similar source only restarts the time of the entry it matches.
    // A record that only restarts a time is never copied.
    void ApplyEffect(const Effect& effect);
    void ApplyEffect(Effect&& effect);
    // Counts the effects down by one physics step and drops the finished ones.
    void IterateEffect();
    // Rebuilds the two aggregates from the active effects.
    void UpdateActiveEffect();
    // Drops every effect and its visual (a unit that leaves the field).
    void ClearAllEffect();
    // Fresh effect records for one attack, pulse, buff or blast, stamped with this unit.
    std::vector<Effect> GetEffectOnHit();
    std::vector<Effect> GetEffectOnHit_AOE();
    std::vector<Effect> GetEffectOnHit_Support();
    std::vector<Effect> GetEffectOnHit_Mine();

    // --- Attacks taken.
    // Resolves an attack on this unit: splash, immunity, shield, HP, texts, effects. The
    // record's damage becomes the part the shield did not take.
    void ApplyAttack(AttackInfo& aInfo);
    // Rewrites effect i of the attack by the attacker's battle buffs; returns the record.
    AttackInfo& OverrideAtkInfo(AttackInfo& aInfo, int i);
    // The shield's part of a hit on its own: returns what the shield did not take.
    float ApplyShieldDamage(float dmg);

    // --- Targeting and attack.
    void Aim();
    void SetAim(bool flag);
    engine::Routine ResetAim();
    void ScanForTarget();
    bool CheckTargetLOS(const Unit& tgtUnit);
    void Attack();
    engine::Routine Shoot(engine::Ref<Unit> targetUnit);
    void FireMiscEffect(const VisualObject& vObj);
    void SetAttackTarget(Unit* tgt);
    bool HasTarget() const;
    Unit* GetTarget() const;
    void ClearTarget() {
        attackTargetList.clear();
    }
    // Below 0 HP, or off the field (its object switched off, or going).
    bool IsDestroyed() const;
    void CycleTargetMode();
    bool UseDirectionalTargeting() const {
        return targetingFov > 0.0f && targetingFov < 360.0f;
    }

    // --- Animation; each does nothing without a state machine.
    void AnimPlayMove(float speed);
    void AnimPlayHit();
    float AnimPlayDestroyed();
    float AnimPlayAttack();
    void AnimPlaySpawn();
    float AnimPlayDestination();
    void AnimPlayConstruct();
    void AnimPlayDeconstruct();
    void AnimReset();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnActivated() override;
    void OnDeactivated() override;

  private:
    engine::Routine StartSequence();
    engine::Routine MiscEffectSequence(VisualObject vObj);
    void InitAnimation();
    void RegenerateShield(float step);
    // False when the unit died of its damage over time.
    bool ApplyHPRate(float step);
    void CountDownCooldowns(float step);
    bool MergeEffect(const Effect& effect);
    void AddEffect(Effect effect);
    void PruneTargets();
    // The units in reach of a new target, into `candidates`.
    void FindCandidates(std::vector<Unit*>& candidates);
    void KeepInFieldOfView(std::vector<Unit*>& candidates) const;
    size_t PickIndex(const std::vector<Unit*>& candidates, const std::vector<bool>& picked);
    void SplashAround(const AttackInfo& aInfo);
    void ShowText(const std::string& text) const;
    void PlayRecoil();
    std::vector<Effect> MakeTowerEffects(const std::vector<int>& levelIDs,
                                         std::optional<std::vector<int>> overrideIDs,
                                         std::optional<std::vector<int>> appendIDs) const;
    std::vector<Effect> MakeCachedEffects(std::optional<std::vector<int>>& cache,
                                          const std::vector<int>& levelIDs) const;
    void StampSource(std::vector<Effect>& effects) const;

    // The target scan's lists, kept for their room: a scan runs every physics step.
    std::vector<Unit*> candidateScratch_;
    std::vector<bool> pickedScratch_;
};
