/*
 * Runs a battle unit, tower or creep, through its setup, aiming, attacks and the damage it takes.
 * A frame step turns the turret; a physics step ages the status effects, regenerates, counts down
 * the cooldowns, then scans for targets and attacks. Attack starts one Shoot routine per target,
 * and the last shot of its burst carries an AttackInfo, which a unit takes in through ApplyAttack.
 * Effects from such attacks collect in allEffectList, are folded into activeEffectMod and
 * activeEffectMul, and so shape the stats the getters return.
 */
#include "battle/core/unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "battle/core/ability_manager.h"
#include "battle/core/attack_info.h"
#include "battle/core/damage_table.h"
#include "battle/core/effect_db.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/shoot_object.h"
#include "battle/core/unit_roster.h"
#include "battle/core/vornex.h"
#include "battle/field/unit_tower.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/services/services.h"
#include "engine/tween/tween_system.h"

namespace {

// The constructor takes w first, so this is the identity rotation.
constexpr glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// The three functions here serve as the bound argument of NG_DEFINE_UNIT_STAT; this one leaves a
// stat unlimited in both directions.
float Unbounded(float value) {
    return value;
}
float AtLeastZero(float value) {
    return std::max(value, 0.0f);
}
// Keeps a fraction in range when effects or perks push it out: 0.8 plus a modifier of 0.5 gives 1,
// not 1.3.
float ZeroToOne(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// A float as the floating texts write it: general form, at most 7 significant digits, no
// trailing zeros (14.4, 12).
std::string PlainNumber(float value) {
    // Large enough for the longest finite result, such as -1.234567e-38 with its 13 characters and
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    return text;
}

float FrameTime(const engine::Component& component) {
    return component.GetWorld()->Clock().deltaTime;
}

float PhysicsStep(const engine::Component& component) {
    return component.GetWorld()->Clock().fixedDeltaTime;
}

bool Gone(const engine::Ref<Unit>& unit) {
    return !unit;
}

}  // namespace

// ---- stats -----------------------------------------------------------------------------------

float Unit::CombineStat(float levelValue, float effectMod, float perkMod, float effectMul,
                        float perkMul) {
    // Sums go in before products: a level value of 10 with modifiers 2 and 3 and multipliers 1.5
    // and 2 gives (10 + 5) * 3 = 45. With neutral values, 0 and 1, the level value comes back
    // unchanged.
    const float mod = effectMod + perkMod;
    const float mul = effectMul * perkMul;
    return (levelValue + mod) * mul;
}

#define NG_DEFINE_UNIT_STAT(Getter, Suffix, field, perk, bound)                       \
    float Unit::GetMod##Suffix() const {                                              \
        return activeEffectMod.stats.field + PerkManager::GetModUnit##perk(prefabID); \
    }                                                                                 \
    float Unit::GetMul##Suffix() const {                                              \
        return activeEffectMul.stats.field * PerkManager::GetMulUnit##perk(prefabID); \
    }                                                                                 \
    float Unit::Getter() const {                                                      \
        return bound(CombineStat(CurrentStats().field, activeEffectMod.stats.field,   \
                                 PerkManager::GetModUnit##perk(prefabID),             \
                                 activeEffectMul.stats.field,                         \
                                 PerkManager::GetMulUnit##perk(prefabID)));           \
    }
// Speed, resource gain and the rates that come from effects follow other rules and have functions
// of their own below.
NG_UNIT_STATS(NG_DEFINE_UNIT_STAT)
#undef NG_DEFINE_UNIT_STAT

const Stats& Unit::CurrentStats() const {
    // Serves a unit without levels, so the caller gets a valid reference in that case too. It
    // holds the defaults of Stats, for example 5 hp.
    static const Stats kNone;
    if (statsList.empty()) return kNone;
    const int last = static_cast<int>(statsList.size()) - 1;
    // A level outside the list takes the nearest end: with three levels, level 7 reads index 2 and
    // level -1 reads index 0.
    return statsList[static_cast<size_t>(std::clamp(level, 0, last))];
}

float Unit::GetModSpeed() const {
    return activeEffectMod.stats.speed;
}

float Unit::GetMulSpeed() const {
    return activeEffectMul.stats.speed;
}

// Perks have no part in speed, and the creep factor comes last. A speed of 3 with modifier 1,
// multiplier 0.5 and creep factor 2 gives (3 + 1) * 0.5 * 2 = 4.
float Unit::GetSpeed() const {
    return ((CurrentStats().speed + GetModSpeed()) * GetMulSpeed()) * GetCreepSpeedMul();
}

std::vector<float> Unit::GetRscGain() const {
    // A copy, because the calls below change it in place and the level's own list must stay as it
    // is. Modifiers come before multipliers, as in CombineStat.
    std::vector<float> gain = CurrentStats().rscGain;
    RscManager::ApplyModifier(gain, activeEffectMod.stats.rscGain);
    RscManager::ApplyModifier(gain, PerkManager::GetModUnitRscGain(prefabID));
    RscManager::ApplyMultiplier(gain, activeEffectMul.stats.rscGain);
    RscManager::ApplyMultiplier(gain, PerkManager::GetMulUnitRscGain(prefabID));
    return gain;
}

bool Unit::GetImmunedToCrit() const {
    const float reduction = CurrentStats().critReduc;
    // Immunity is marked by a reduction of positive infinity in the level's own data; a finite
    // value, however large, does not count, and effects are not looked at.
    return std::isinf(reduction) && reduction > 0.0f;
}

float Unit::GetEffHPRate() const {
    // Effects alone make this rate; the level's hpRate is not in it. A modifier of -2 and a
    // multiplier of 1.5 give -3 per second.
    return activeEffectMod.stats.hpRate * activeEffectMul.stats.hpRate;
}

float Unit::GetEffSHRate() const {
    return activeEffectMod.stats.shRate * activeEffectMul.stats.shRate;
}

float Unit::GetHPRatio() const {
    const float full = GetFullHP();
    // A full value of 0 gives a ratio of 0 instead of a division by zero.
    return full > 0.0f ? hp / full : 0.0f;
}

float Unit::GetSHRatio() const {
    const float full = GetFullSH();
    return full > 0.0f ? sh / full : 0.0f;
}

glm::vec3 Unit::GetTargetPoint() const {
    if (engine::SceneObject* point = targetPoint.Get()) return point->Position();
    return GetPos();
}

bool Unit::IsDestroyed() const {
    // An inactive owner counts as destroyed even while hp is above 0, which covers units resting
    // in the pool.
    return hp <= 0.0f || !OwnerActive() || engine::Component::IsDestroyed();
}

// ---- status effects --------------------------------------------------------------------------

namespace {

// The sums of UpdateActiveEffect start from this; its products start from the multiplier version
// below.
Effect NeutralModifier() {
    Effect aggregate;
    aggregate.SetAsModifier(true);
    return aggregate;
}

Effect NeutralMultiplier() {
    Effect aggregate;
    aggregate.SetAsMultiplier(true);
    return aggregate;
}

void ReturnActiveVisual(Effect& effect) {
    if (effect.activeVisualEffect) ObjectPoolManager::Unspawn(effect.activeVisualEffect.Get());
}

}  // namespace

void Unit::ApplyEffect(const Effect& effect) {
    // The copy is made when the effect needs an entry of its own; one that merges or meets
    // immunity costs none.
    if (!MergeEffect(effect)) AddEffect(Effect(effect));
}

void Unit::ApplyEffect(Effect&& effect) {
    // The record is still whole at this point, as MergeEffect takes it by const reference and
    // moves nothing out of it.
    if (!MergeEffect(effect)) AddEffect(std::move(effect));
}

// The part of applying that needs no record of its own: true when the unit is immune or an
// entry from a similar source took the new time.
bool Unit::MergeEffect(const Effect& effect) {
    if (std::find(effectImmunityList.begin(), effectImmunityList.end(), effect.prefabID) !=
        effectImmunityList.end()) {
        // Reported as done, so the callers drop the effect; no hit visual is shown either.
        return true;
    }
    // Where the unit is hit is only worked out when there is something to show there.
    if (effect.hitVisualEffect.obj) effect.hitVisualEffect.Spawn(GetTargetPoint(), kNoRotation);

    if (!effect.stackable) {
        for (Effect& existing : allEffectList) {
            // The same effect from a source that is not similar gets an entry of its own, so both
            // work side by side.
            if (existing.prefabID != effect.prefabID ||
                !Effect::FromSimilarSource(existing, effect)) {
                continue;
            }
            // Only the time restarts: the new record's stats are not used.
            existing.durationRemain = effect.duration;
            if (effect.fromSupport) existing.stack += 1;
            // The aggregates need no rebuild here, as the stats in force have not changed.
            return true;
        }
    }
    return false;
}

void Unit::AddEffect(Effect effect) {
    if (engine::SceneObject* visual = effect.activeVisualEffect.Get()) {
        engine::SceneObject* copy =
            ObjectPoolManager::Spawn(visual, GetTargetPoint(), kNoRotation, -1.0f);
        // From here on the record refers to its own copy instead of the template, and that copy is
        // what ReturnActiveVisual later gives back to the pool.
        effect.activeVisualEffect = copy;
        if (copy != nullptr) copy->SetParent(Owner());
    }
    // Set before the move below, after which this local record is spent.
    effect.durationRemain = effect.duration;
    allEffectList.push_back(std::move(effect));
    // The getters read the aggregates and not the list, so a new effect has no influence until
    // they are rebuilt.
    UpdateActiveEffect();
}

void Unit::IterateEffect() {
    const float step = PhysicsStep(*this);
    bool removed = false;
    // The index moves on when the entry stays; after an erase the next entry has slid into the
    // same place. An effect with 0.02 s left ends in a step of 0.02 s, since a remainder of 0
    // counts as over.
    for (size_t i = 0; i < allEffectList.size();) {
        Effect& effect = allEffectList[i];
        effect.durationRemain -= step;
        if (effect.durationRemain > 0.0f) {
            ++i;
            continue;
        }
        ReturnActiveVisual(effect);
        allEffectList.erase(allEffectList.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    // Rebuilt once after the loop, however many effects ended.
    if (removed) UpdateActiveEffect();
}

void Unit::UpdateActiveEffect() {
    // Built anew from the list instead of taking the ended effect back out: a product that holds a
    // 0 could not be divided back, and repeated adding and subtracting would gather rounding
    // errors.
    activeEffectMod = NeutralModifier();
    activeEffectMul = NeutralMultiplier();
    std::vector<float>& gainMod = activeEffectMod.stats.rscGain;
    std::vector<float>& gainMul = activeEffectMul.stats.rscGain;
    for (const Effect& effect : allEffectList) {
        // A stun on a multiplier effect lands here too: this is where IsStunned looks.
        activeEffectMod.stun |= effect.stun;
        const std::vector<float>& gain = effect.stats.rscGain;
        // An effect with fewer gain entries than resource kinds leaves the missing kinds alone.
        const size_t kinds = std::min(gain.size(), gainMod.size());
        if (effect.IsMultiplier()) {
            activeEffectMul.ApplyMultiplier(effect);
            for (size_t i = 0; i < kinds; ++i) gainMul[i] *= gain[i];
        } else {
            // Modifiers are weighed by this unit's armor type against the effect's damage type;
            // multipliers take no table factor. The resource gain below is added without it.
            const float tableFactor =
                DamageTable::GetModifier(GetArmorType(), effect.stats.damageType);
            activeEffectMod.ApplyModifier(effect, tableFactor);
            for (size_t i = 0; i < kinds; ++i) gainMod[i] += gain[i];
        }
    }
}

void Unit::ClearAllEffect() {
    activeEffectMod = NeutralModifier();
    activeEffectMul = NeutralMultiplier();
    // The visuals go back to the pool before the list is emptied, because the list holds the
    // references to them.
    for (Effect& effect : allEffectList) ReturnActiveVisual(effect);
    allEffectList = {};
}

void Unit::StampSource(std::vector<Effect>& effects) const {
    for (Effect& effect : effects) effect.SetType(level, *this);
}

// An override replaces the level's list and the appended one together: level {1, 2} with append
// {5} gives 1, 2, 5, while an override {9} gives 9 alone. An override that is present but empty
// means no effects.
std::vector<Effect> Unit::MakeTowerEffects(const std::vector<int>& levelIDs,
                                           std::optional<std::vector<int>> overrideIDs,
                                           std::optional<std::vector<int>> appendIDs) const {
    std::vector<int> ids;
    if (overrideIDs) {
        ids = std::move(*overrideIDs);
    } else {
        ids = levelIDs;
        if (appendIDs) ids.insert(ids.end(), appendIDs->begin(), appendIDs->end());
    }
    std::vector<Effect> effects;
    effects.reserve(ids.size());
    for (int id : ids) {
        // An identifier the effect table lacks brings no effect rather than a broken one.
        if (const Effect* prefab = Effect_DB::GetPrefab(id)) {
            // The perk changes go into the returned record; the prefab is const and stays as it
            // was.
            effects.push_back(prefab->ModifyWithPerk());
        }
    }
    StampSource(effects);
    return effects;
}

std::vector<Effect> Unit::MakeCachedEffects(std::optional<std::vector<int>>& cache,
                                            const std::vector<int>& levelIDs) const {
    // The cache holds table indices, looked up at the first call; once it is filled, levelIDs is
    // not read. Being optional, it can tell a list not looked up yet from one that came out empty.
    if (!cache) {
        cache.emplace();
        for (int id : levelIDs) {
            const int index = Effect_DB::GetPrefabIndex(id);
            if (index >= 0) cache->push_back(index);
        }
    }
    std::vector<Effect> effects;
    effects.reserve(cache->size());
    for (int index : *cache) {
        // Cloned, because StampSource writes into the records and the table's own must not change.
        // Perks are left out on this path.
        if (const Effect* prefab = Effect_DB::GetItem(index)) effects.push_back(prefab->Clone());
    }
    StampSource(effects);
    return effects;
}

std::vector<Effect> Unit::GetEffectOnHit() {
    const std::vector<int>& ids = CurrentStats().effectOnHitIDList;
    // Creeps take the cached path without perks; other units get the perk lists for their
    // prefabID.
    if (IsCreep()) return MakeCachedEffects(cachedEffOnHitList, ids);
    return MakeTowerEffects(ids, PerkManager::GetUnitOverrideOnHitEff(prefabID),
                            PerkManager::GetUnitAppendOnHitEff(prefabID));
}

std::vector<Effect> Unit::GetEffectOnHit_AOE() {
    const std::vector<int>& ids = CurrentStats().effectOnHitIDList_AOE;
    if (IsCreep()) return MakeCachedEffects(cachedEffOnHitList_AOE, ids);
    return MakeTowerEffects(ids, PerkManager::GetUnitOverrideOnHitEff_AOE(prefabID),
                            PerkManager::GetUnitAppendOnHitEff_AOE(prefabID));
}

std::vector<Effect> Unit::GetEffectOnHit_Support() {
    const std::vector<int>& ids = CurrentStats().effectOnHitIDList_Support;
    if (IsCreep()) return MakeCachedEffects(cachedEffOnHitList_Support, ids);
    return MakeTowerEffects(ids, PerkManager::GetUnitOverrideOnHitEff_Support(prefabID),
                            PerkManager::GetUnitAppendOnHitEff_Support(prefabID));
}

std::vector<Effect> Unit::GetEffectOnHit_Mine() {
    // There is no creep branch here: mine effects are built with perks for whichever unit asks.
    return MakeTowerEffects(CurrentStats().effectOnHitIDList_Mine,
                            PerkManager::GetUnitOverrideOnHitEff_Mine(prefabID),
                            PerkManager::GetUnitAppendOnHitEff_Mine(prefabID));
}

// ---- attacks taken ---------------------------------------------------------------------------

void Unit::ShowText(const std::string& text) const {
    Vornex::TextOverlay(text, GetTargetPoint());
}

void Unit::SplashAround(const AttackInfo& aInfo) {
    Unit* source = aInfo.srcUnit.Get();
    // An attack whose source is gone or is no tower spreads no splash.
    if (source == nullptr || !source->IsTower()) return;
    for (Unit* creep :
         FieldQueries::CreepsWithinRange(GetPos(), aInfo.aoeRange, UnitTargetGroup::All)) {
        // The unit that was hit takes the main attack in ApplyAttack and must not be struck twice.
        if (creep == this) continue;
        // A whole new roll per creep, at full strength and without a splash of its own.
        AttackInfo splash(source, creep, AttackInfo::kTurret, false);
        creep->ApplyAttack(splash);
    }
}

// Returns what is left for hp: a shield of 5 against 3 drops to 2 and lets 0 through; against 8 it
// drops to 0 and lets 3 through. Equal amounts take the second way and leave both at 0.
float Unit::ApplyShieldDamage(float dmg) {
    if (sh <= 0.0f) return dmg;
    if (sh > dmg) {
        sh -= dmg;
        return 0.0f;
    }
    dmg -= sh;
    sh = 0.0f;
    return dmg;
}

void Unit::ApplyAttack(AttackInfo& aInfo) {
    // Before and regardless of the checks below: around an immune or dead target too.
    if (aInfo.aoeRange > 0.0f) SplashAround(aInfo);

    // Leaves before damage, heals and effects alike, so none of these reach such a unit.
    if (!canBeAttacked) {
        ShowText("immuned");
        return;
    }
    if (IsDestroyed()) return;

    if (aInfo.damage > 0.0f) {
        if (aInfo.hit) {
            // Written before the shield takes its share, so the text shows the whole damage.
            ShowText(PlainNumber(aInfo.damage));
            AnimPlayHit();
            aInfo.damage = ApplyShieldDamage(aInfo.damage);
            // Every hit restarts the stagger, also one the shield took whole.
            shStagger = GetSHStagger();
            hp -= aInfo.damage;
        } else {
            ShowText("missed");
        }
        if (hp <= 0.0f) {
            // The return that follows keeps the effects of the killing hit off a destroyed unit.
            Destroyed(true, true);
            return;
        }
    } else if (aInfo.damage < 0.0f) {
        // A heal ignores the hit roll.
        const float healed = -aInfo.damage;
        ShowText("+" + PlainNumber(healed));
        // Capped at full: 8 of 10 healed by 5 ends at 10.
        hp = std::min(hp + healed, GetFullHP());
    }

    // A damage of exactly 0 skips both branches above and comes straight here, which lets an
    // attack carry effects alone.
    if (hp > 0.0f && aInfo.UseEffect()) {
        for (size_t i = 0; i < aInfo.effectList.size(); ++i) {
            // Adjusts the entry in place just before it is applied; an entry that no rule fits
            // goes on unchanged.
            OverrideAtkInfo(aInfo, static_cast<int>(i));
            ApplyEffect(aInfo.effectList[i]);
        }
    }
}

// Puts values of the attack's source into one of its effects. A source unit settles the matter,
// even when it is no tower and changes nothing; the ability list is searched when there is no
// source unit.
AttackInfo& Unit::OverrideAtkInfo(AttackInfo& aInfo, int i) {
    if (i < 0 || i >= static_cast<int>(aInfo.effectList.size())) return aInfo;
    Effect& effect = aInfo.effectList[static_cast<size_t>(i)];

    if (Unit* source = aInfo.srcUnit.Get()) {
        const UnitTower* tower = source->GetTower();
        if (tower == nullptr) return aInfo;
        // Replaces both the speed and the duration of whatever effect stands at this place in the
        // list.
        if (tower->MySlowMul > 0.0f) {
            effect.stats.speed = tower->MySlowMul;
            effect.duration = tower->MySlowTime;
        }
        // Only switches the stun on; when both buffs apply, the stun's duration stays.
        if (tower->MyStunChance > 0.0f) {
            effect.stun = true;
            effect.duration = tower->MyStunTime;
        }
        return aInfo;
    }

    if (aInfo.srcAbilityID < 0) return aInfo;
    const std::vector<Ability>& abilities = AbilityManager::GetAbilityList();
    auto ability = std::find_if(abilities.begin(), abilities.end(),
                                [&](const Ability& a) { return a.prefabID == aInfo.srcAbilityID; });
    if (ability == abilities.end()) return aInfo;
    // The cases below read this one number in different ways: with v = 0.3, cases 4 and 5 set the
    // speed to 0.7, cases 7 to 10 a stun of 1.3 seconds, and cases 14 to 16 a speed of 0.3.
    const float v = ability->EffectValue;
    switch (ability->prefabID) {
        case 4:
        case 5:
            effect.stats.speed = 1.0f - v;
            effect.duration = 1.0f;
            break;
        case 7:
        case 8:
        case 9:
        case 10:
            effect.stun = true;
            effect.duration = v + 1.0f;
            break;
        case 11:
            effect.duration = 0.5f;
            break;
        case 12:
            effect.stats.critChance = v;
            break;
        case 13:
            // Minimum and maximum get the same number, so there is no spread: v = 0.2 gives 1.2
            // for both.
            effect.stats.damageMin = v + 1.0f;
            effect.stats.damageMax = v + 1.0f;
            break;
        case 14:
        case 15:
        case 16:
            effect.stats.speed = v;
            effect.duration = 1.0f;
            break;
        case 17:
            effect.stats.cooldown = v;
            break;
        default:
            break;
    }
    return aInfo;
}

// ---- life cycle ------------------------------------------------------------------------------

void Unit::OnCreated() {
    thisT = Owner();
    thisObj = Owner();

    // Which values must be above 0 depends on the kind of unit. A mine has its hit chance checked,
    // but this cooldown is left as it is.
    const bool checkCD = IsTurret() || IsAOE() || IsResource() || IsSpawner();
    const bool checkHit = IsTurret() || IsAOE() || IsMine();
    // A unit without levels gets one with the defaults, so the check below and later level lookups
    // have a record to work on.
    if (statsList.empty()) statsList.emplace_back();
    for (Stats& stats : statsList) stats.VerifyBaseStats(true, checkCD, checkHit);

    std::erase_if(shootPoint, [](const engine::Ref<engine::SceneObject>& p) { return !p; });
    // The list must not stay empty, because Shoot fires once per muzzle and hangs the attack on
    // the last one; the unit's own object serves as the spare muzzle.
    if (shootPoint.empty()) shootPoint.emplace_back(Owner());

    activeEffectMod = NeutralModifier();
    activeEffectMul = NeutralMultiplier();

    if (IsTurret() && targetCountPerAttack < 1) targetCountPerAttack = 1;
    // A unit that snaps, or has no pivot to turn, counts as aimed from the start; Attack holds
    // fire until this is true.
    if (snapAiming || !turretPivot) aimed = true;
    // Stored before the first aim turns the parts, as ResetAim goes back to these rotations.
    if (turretPivot) turretDefaultRot = turretPivot->LocalRotation();
    if (barrelPivot) barrelDefaultRot = barrelPivot->LocalRotation();

    // The tower's picture sits under its turret pivot as the second child; the tower functions
    // pulse it and the recoil moves it.
    if (UnitTower* tower = GetTower();
        tower != nullptr && turretPivot && turretPivot->ChildCount() >= 2) {
        tower->TowerSpriteImageAnim = turretPivot->Child(1);
    }
    InitAnimation();
}

void Unit::InitAnimation() {
    if (!animatorT) return;
    animator = engine::FindAnimator(animatorT.Get());
    if (!animator) return;
    // The animator is this unit's own copy, so putting the clips into it changes no template.
    const std::pair<const engine::AnimationClip*, std::string_view> clips[] = {
        {&clipIdle, engine::animation::kIdle},
        {&clipHit, engine::animation::kHit},
        {&clipAttack, engine::animation::kAttack},
        {&clipDestroyed, engine::animation::kDestroyed},
        {&clipMove, engine::animation::kMove},
        {&clipSpawn, engine::animation::kSpawn},
        {&clipDestination, engine::animation::kDestination},
        {&clipConstruct, engine::animation::kConstruct},
        {&clipDeconstruct, engine::animation::kDeconstruct},
    };
    for (const auto& [clip, placeholder] : clips) {
        if (clip->IsSet()) animator->ReplaceClip(placeholder, *clip);
    }
}

void Unit::OnStarted() {
    StartRoutine(StartSequence());
}

engine::Routine Unit::StartSequence() {
    // Creeps are started by whoever spawns them; a tower starts its life one frame later.
    UnitTower* tower = GetTower();
    if (tower == nullptr) co_return;
    co_await engine::NextFrame{};
    tower->Init();
}

void Unit::OnActivated() {
    // The roster follows activation, not creation, so an inactive unit is not listed in it.
    UnitRoster::Of(*GetWorld()).Add(*this);
}

void Unit::OnDeactivated() {
    UnitRoster::Of(*GetWorld()).Remove(*this);
    // The reset sequence ends with the object; a pooled copy must be able to start it again.
    resetingAim = false;
}

void Unit::OnFrame() {
    // Shoot sets this pause from the shot; until it falls below 0 the turret holds still instead
    // of following its target.
    aimCD -= FrameTime(*this);
    if (aimCD < 0.0f && !IsStunned() && IsTurret() && !IsPreview() && !InConstruction()) Aim();
}

void Unit::OnPhysicsStep() {
    if (IsPreview()) return;
    // Stands ahead of the game-state test, so the durations run down whatever that test says.
    IterateEffect();
    if (!GameControl::HasGameStarted() || GameControl::IsGamePaused()) return;

    const float step = PhysicsStep(*this);
    if (!InConstruction() && !IsDestroyed()) {
        // Regeneration and damage over time come before the stun test, so a stunned unit still
        // gets both.
        RegenerateShield(step);
        // False means that the unit has just died of damage over time, and the step ends there.
        if (!ApplyHPRate(step)) return;
    }
    if (IsStunned() || InConstruction() || IsDestroyed()) return;
    CountDownCooldowns(step);
    if (IsTurret()) {
        // Scanning first drops dead and distant targets, so Attack does not spend its cooldown on
        // them.
        ScanForTarget();
        Attack();
    }
}

// Adds two separate amounts: the unit's own regeneration, which waits until the stagger has run
// out, and the rate from effects, which runs regardless. After a hit with a stagger of 3 the first
// one rests for 3 seconds.
void Unit::RegenerateShield(float step) {
    if (shStagger > 0.0f) shStagger -= step;
    // Tested before adding, so the shield may end up to one step's regeneration above full.
    if (shStagger <= 0.0f && sh < GetFullSH()) sh += GetSHRegen() * step;
    // Unbounded both ways: a negative rate can take the shield below 0.
    sh += GetEffSHRate() * step;
}

// Returns false when the unit died here. A rate of -4 over a step of 0.02 s makes a damage of
// 0.08, of which hp loses what the shield does not take.
bool Unit::ApplyHPRate(float step) {
    const float rate = GetEffHPRate();
    if (rate > 0.0f) {
        hp += rate * step;  // no cap at full HP
        return true;
    }
    if (rate < 0.0f) {
        // The shield takes the damage first; damage over time does not restart the stagger.
        const float damage = ApplyShieldDamage(-rate * step);
        if (damage != 0.0f) {
            hp -= damage;
            if (hp <= 0.0f) {
                Destroyed(true, true);
                return false;
            }
        }
    }
    return true;
}

void Unit::CountDownCooldowns(float step) {
    // A timer that has reached 0 or less stays there; Attack fires on that and sets its own timer
    // anew.
    if (cooldown > 0.0f) cooldown -= step;
    if (cooldownAOE > 0.0f) cooldownAOE -= step;
    if (cooldownMine > 0.0f) cooldownMine -= step;
    // Resource timers rest between waves.
    if (cooldownRsc > 0.0f && !FieldQueries::IsBetweenWaves()) cooldownRsc -= step;
}

// ---- aiming ----------------------------------------------------------------------------------

void Unit::SetAim(bool flag) {
    // A unit that snaps or has nothing to turn is aimed whatever the flag says.
    aimed = flag || snapAiming || !turretPivot;
}

// Works out the rotation towards the first target's aim point, then brings turret and barrel to
// it, at once when snapping or by a share per frame.
void Unit::Aim() {
    Unit* target = GetTarget();
    if (target == nullptr) {
        SetAim(false);
        return;
    }
    engine::SceneObject* turret = turretPivot.Get();
    if (turret == nullptr) {
        SetAim(true);
        return;
    }
    // Tells ResetAim that there is something to turn back.
    turretShifted = true;
    const glm::vec3 aimPoint = target->GetTargetPoint();

    float elevation = 0.0f;
    const ShootObject* shot = shootObject ? shootObject->GetComponent<ShootObject>() : nullptr;
    if (shot != nullptr && !shootPoint.empty() && shootPoint.front()) {
        // The shot's own way of flying decides the pitch, measured from the first muzzle; without
        // a shot component or muzzle it stays 0.
        elevation = shot->GetElevationAngle(shootPoint.front()->Position(), aimPoint);
    }

    engine::SceneObject* barrel = barrelPivot.Get();
    // Without a barrel an aiming-in-x turret pitches itself; otherwise it only turns.
    const bool turretPitches = aimInXAxis && barrel == nullptr;
    const glm::vec3 turretPos = turret->Position();
    // Taking the turret's own height makes the direction level, so the turret turns sideways
    // without tilting.
    const float aimHeight = turretPitches ? aimPoint.y : turretPos.y;
    glm::quat wanted =
        engine::LookRotation(glm::vec3(aimPoint.x, aimHeight, aimPoint.z) - turretPos);
    if (elevation != 0.0f && turretPitches) {
        // Multiplied on the right, so the pitch is about the turret's own x axis after the turn.
        wanted = wanted * engine::AngleAxis(elevation, glm::vec3(1.0f, 0.0f, 0.0f));
    }

    const float dt = FrameTime(*this);
    if (snapAiming) {
        turret->SetRotation(wanted);
    } else {
        // Covers a share of the remaining angle, so the turn slows as it closes in: an aimSpeed of
        // 10 and a frame of 0.02 s take 20 percent, and 50 degrees become 40.
        const glm::quat turned = engine::Slerp(turret->Rotation(), wanted, aimSpeed * dt);
        turret->SetRotation(turned);
        // Less than 5 degrees off is near enough to fire; waiting for an exact match would hold
        // fire long, because the turn gets slower towards its end.
        SetAim(engine::Angle(turned, wanted) < 5.0f);
    }

    if (aimInXAxis && barrel != nullptr) {
        // The barrel looks at the aim point's real height, while the turret carrying it stays
        // level.
        glm::quat barrelWanted = engine::LookRotation(aimPoint - barrel->Position());
        if (elevation != 0.0f) {
            barrelWanted = barrelWanted * engine::AngleAxis(elevation, glm::vec3(1.0f, 0.0f, 0.0f));
        }
        if (snapAiming) {
            barrel->SetRotation(barrelWanted);
        } else {
            // Twice the turret's rate; whether the unit is aimed is judged by the turret alone.
            barrel->SetRotation(
                engine::Slerp(barrel->Rotation(), barrelWanted, aimSpeed * dt * 2.0f));
        }
    }
}

engine::Routine Unit::ResetAim() {
    // There is nothing to do when no aim has moved the turret since the last reset.
    if (!turretShifted || !turretPivot) co_return;
    turretShifted = false;
    resetingAim = true;
    // A new target ends the loop, so the reset does not pull against Aim.
    while (!HasTarget()) {
        const float dt = FrameTime(*this);
        bool turretBack = true;
        engine::SceneObject* turret = turretPivot.Get();
        // When the pivot is the unit's own object, turning it back would turn the whole unit, so
        // it is left alone and counts as back.
        if (turret != nullptr && turret != Owner()) {
            turret->SetLocalRotation(
                engine::Slerp(turret->LocalRotation(), turretDefaultRot, aimSpeed * dt * 0.5f));
            turretBack = engine::Angle(turret->LocalRotation(), turretDefaultRot) < 1.0f;
        }
        bool barrelBack = true;
        if (engine::SceneObject* barrel = barrelPivot.Get()) {
            barrel->SetLocalRotation(
                engine::Slerp(barrel->LocalRotation(), barrelDefaultRot, aimSpeed * dt * 0.25f));
            barrelBack = engine::Angle(barrel->LocalRotation(), barrelDefaultRot) < 1.0f;
        }
        // Both parts have to be within 1 degree; the small rest is left, as a turn by shares gets
        // slower the closer it comes.
        if (turretBack && barrelBack) break;
        co_await engine::NextFrame{};
    }
    resetingAim = false;
}

// ---- targeting -------------------------------------------------------------------------------

void Unit::SetAttackTarget(Unit* tgt) {
    // Replaces the whole list. A null target leaves one empty entry, which HasTarget and GetTarget
    // report as no target.
    attackTargetList.clear();
    attackTargetList.emplace_back(tgt);
}

bool Unit::HasTarget() const {
    // Looks at the first entry alone, the one Aim follows.
    return !attackTargetList.empty() && attackTargetList.front();
}

Unit* Unit::GetTarget() const {
    return attackTargetList.empty() ? nullptr : attackTargetList.front().Get();
}

void Unit::CycleTargetMode() {
    targetMode = static_cast<_TargetMode>((static_cast<int>(targetMode) + 1) % kTargetModeCount);
}

bool Unit::CheckTargetLOS(const Unit& tgtUnit) {
    // Other units never block sight; terrain, platforms and scenery do.
    const engine::LayerMask units =
        engine::LayerBit(Vornex::GetLayerTower()) | engine::LayerBit(Vornex::GetLayerCreep());
    // The mask is inverted, so the line is tested against everything but units; a hit means that
    // the sight is blocked.
    return !GetWorld()->Physics().Linecast(GetTargetPoint(), tgtUnit.GetTargetPoint(), ~units);
}

void Unit::PruneTargets() {
    const float range = GetAttackRange();
    const glm::vec3 pos = GetPos();
    std::erase_if(attackTargetList, [&](const engine::Ref<Unit>& entry) {
        if (Gone(entry) || entry->IsDestroyed()) return true;
        // A target exactly at range plus its radius stays.
        if (glm::distance(pos, entry->GetPos()) > range + entry->GetRadius()) return true;
        // The sight test comes last, so a line is cast just for living targets in range.
        return useLOSTargeting && !CheckTargetLOS(*entry);
    });
}

void Unit::FindCandidates(std::vector<Unit*>& candidates) {
    if (IsTower()) {
        // The target group narrows a tower's creeps; the query for towers takes no group.
        FieldQueries::CreepsWithinRange(GetPos(), GetAttackRange(), GetTargetGroup(), candidates);
    } else {
        FieldQueries::TowersWithinRange(GetPos(), GetAttackRange(), candidates);
    }
}

void Unit::KeepInFieldOfView(std::vector<Unit*>& candidates) const {
    // The view is the unit's own facing turned by targetingDir about its vertical axis.
    const glm::quat facing =
        GetT()->Rotation() * engine::AngleAxis(targetingDir, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 pos = GetPos();
    // The view opens to both sides: 90 allows 45 off the centre. A difference in height counts
    // towards the angle too.
    const float halfFov = targetingFov / 2.0f;
    std::erase_if(candidates, [&](const Unit* candidate) {
        const glm::quat toCandidate = engine::LookRotation(candidate->GetPos() - pos);
        return engine::Angle(facing, toCandidate) > halfFov;
    });
}

// Returns the index of the best candidate not picked yet under the current mode. At least one has
// to be unpicked; ScanForTarget sees to that by calling this when there are more candidates than
// places.
size_t Unit::PickIndex(const std::vector<Unit*>& candidates, const std::vector<bool>& picked) {
    const size_t count = candidates.size();
    size_t best = count;
    auto consider = [&](auto better) {
        for (size_t i = 0; i < count; ++i) {
            if (picked[i]) continue;
            // While best equals count nothing is chosen yet. A later candidate has to be strictly
            // better, so a tie goes to the earlier one.
            if (best == count || better(*candidates[i], *candidates[best])) best = i;
        }
    };
    const glm::vec3 pos = GetPos();
    switch (targetMode) {
        case _TargetMode::NearestToDestination:
            consider([](const Unit& a, const Unit& b) {
                // Ties are broken step by step: less path distance, then the higher waypoint
                // index, then the higher sub-waypoint index, then the shorter distance to the
                // target position.
                if (a.GetPathDist() != b.GetPathDist()) return a.GetPathDist() < b.GetPathDist();
                if (a.GetWPIdx() != b.GetWPIdx()) return a.GetWPIdx() > b.GetWPIdx();
                if (a.GetSubWPIdx() != b.GetSubWPIdx()) return a.GetSubWPIdx() > b.GetSubWPIdx();
                return a.GetDistToTargetPos() < b.GetDistToTargetPos();
            });
            break;
        case _TargetMode::NearestToSelf:
            consider([&](const Unit& a, const Unit& b) {
                return glm::distance(pos, a.GetPos()) < glm::distance(pos, b.GetPos());
            });
            break;
        case _TargetMode::MostHP: {
            // Only a candidate strictly above 0 counts; should none be, the earliest one is
            // taken rather than leaving the turret idle with a target in range.
            float most = 0.0f;
            for (size_t i = 0; i < count; ++i) {
                const float value = candidates[i]->hp + candidates[i]->sh;
                if (!picked[i] && value > most) {
                    most = value;
                    best = i;
                }
            }
            // A comparison that is false for every pair keeps the first unpicked candidate.
            if (best == count) consider([](const Unit&, const Unit&) { return false; });
            break;
        }
        case _TargetMode::LeastHP:
            consider([](const Unit& a, const Unit& b) { return a.hp + a.sh < b.hp + b.sh; });
            break;
        case _TargetMode::Random:
            // Draws again on a candidate already picked; one is still free, so the loop can end.
            do {
                best = static_cast<size_t>(
                    engine::Services::Random().Range(0, static_cast<int>(count)));
            } while (picked[best]);
            break;
    }
    return best;
}

void Unit::ScanForTarget() {
    PruneTargets();
    const int wanted = targetCountPerAttack;
    // Leaving here when the list is full also keeps the unsigned subtraction further down from
    // wrapping below zero.
    if (static_cast<int>(attackTargetList.size()) >= wanted || CreepIsOnAttackCD()) return;

    // Kept from one scan to the next for its room: scans run every step.
    std::vector<Unit*>& candidates = candidateScratch_;
    FindCandidates(candidates);
    std::erase_if(candidates, [&](const Unit* candidate) {
        if (!candidate->canBeTargeted) return true;
        // A unit already targeted must not take a second place in the list.
        return std::any_of(attackTargetList.begin(), attackTargetList.end(),
                           [&](const engine::Ref<Unit>& t) { return t == candidate; });
    });
    if (UseDirectionalTargeting()) {
        KeepInFieldOfView(candidates);
        if (candidates.empty()) return;
    }
    if (useLOSTargeting) {
        std::erase_if(candidates,
                      [&](const Unit* candidate) { return !CheckTargetLOS(*candidate); });
    }
    if (candidates.empty()) return;

    // Towers have no path distance, so a creep's nearest-to-destination becomes random for good.
    if (IsCreep() && targetMode == _TargetMode::NearestToDestination) {
        targetMode = _TargetMode::Random;
    }

    const size_t needed = static_cast<size_t>(wanted) - attackTargetList.size();
    // With a place for everybody the targeting mode does not matter. With 3 wanted and 1 held, 2
    // candidates are both taken, while from 5 candidates PickIndex chooses 2.
    if (candidates.size() <= needed) {
        for (Unit* candidate : candidates) attackTargetList.emplace_back(candidate);
    } else {
        std::vector<bool>& picked = pickedScratch_;
        picked.assign(candidates.size(), false);
        for (size_t n = 0; n < needed; ++n) {
            const size_t index = PickIndex(candidates, picked);
            picked[index] = true;
            attackTargetList.emplace_back(candidates[index]);
        }
    }
    // Attack follows in the same physics step, possibly before the next frame's Aim, so a snapping
    // turret is turned to its new target at once.
    if (snapAiming) Aim();
}

// ---- attack ----------------------------------------------------------------------------------

void Unit::Attack() {
    if (cooldown > 0.0f) return;
    if (resetTargetOnAttack && !targetReset) {
        // Stays set until the unit fires, so the targets are dropped once per attack and not in
        // each step spent waiting to be aimed.
        targetReset = true;
        ClearTarget();
        ScanForTarget();
    }
    // The cooldown stays at or below 0, so the unit fires in the first step it is aimed.
    if (!aimed || !HasTarget()) return;
    targetReset = false;
    // Set, not added: time spent waiting past 0 is not credited to the next shot.
    cooldown = GetCooldown();
    // Copied: a burst keeps its targets although the list changes while it fires.
    const std::vector<engine::Ref<Unit>> targets = attackTargetList;
    for (const engine::Ref<Unit>& target : targets) StartRoutine(Shoot(target));
    CreepAttackCount();
}

void Unit::PlayRecoil() {
    const UnitTower* tower = GetTower();
    // The picture is the pivot's second child, as in OnCreated, so a pivot with fewer children
    // shows no recoil.
    if (tower == nullptr || !tower->IsShootAnim || !turretPivot || turretPivot->ChildCount() < 2) {
        return;
    }
    engine::SceneObject* picture = turretPivot->Child(1);
    const glm::vec3 local = picture->LocalPosition();
    // The tween below is relative to where the picture stands, so a shot fired during a running
    // recoil would otherwise leave it displaced. The height is kept.
    picture->SetLocalPosition(glm::vec3(0.0f, local.y, 0.0f));
    engine::TweenSystem::Install(*GetWorld())
        .LocalMoveAxis(picture, 2, -0.3f, 0.065f)
        .SetRelative()
        .SetLoops(2, engine::LoopType::Yoyo);
}

// The target comes by value, because the routine runs on after Attack has returned and a reference
// into its local list would dangle.
engine::Routine Unit::Shoot(engine::Ref<Unit> targetUnit) {
    const float delay = AnimPlayAttack();
    if (delay > 0.0f) co_await engine::WaitSeconds{delay};
    PlayRecoil();

    // The muzzles are copied: a muzzle may go while the burst fires.
    const std::vector<engine::Ref<engine::SceneObject>> muzzles = shootPoint;
    // With three muzzles and a spacing of 0.1 s the shots leave at 0, 0.1 and 0.2 s after the
    // attack delay.
    for (size_t i = 0; i < muzzles.size(); ++i) {
        engine::SceneObject* muzzle = muzzles[i].Get();
        engine::SceneObject* copy =
            muzzle != nullptr ? ObjectPoolManager::Spawn(shootObject.Get(), muzzle->Position(),
                                                         kNoRotation, -1.0f)
                              : nullptr;
        ShootObject* shot = copy != nullptr ? copy->GetComponent<ShootObject>() : nullptr;
        if (shot != nullptr) {
            aimCD = shot->aimCooldown;
            // Only the last muzzle carries the attack, rolled now, as the shot leaves.
            if (i + 1 == muzzles.size()) {
                // A burst thus strikes once per target, however many muzzles the unit has.
                AttackInfo attack(this, targetUnit.Get(), AttackInfo::kTurret, true);
                shot->InitShoot(attack, muzzle);
            } else {
                shot->InitShoot(targetUnit.Get(), muzzle);
            }
        } else if (copy != nullptr) {
            // A template without a shot component cannot fly; it goes back at once.
            ObjectPoolManager::Unspawn(copy);
        }
        co_await engine::WaitSeconds{shootPointSpacing};
    }
}

void Unit::FireMiscEffect(const VisualObject& vObj) {
    if (!vObj.obj) return;
    StartRoutine(MiscEffectSequence(vObj));
}

// Takes the visual by value, since the caller's object may change or go while the routine waits.
engine::Routine Unit::MiscEffectSequence(VisualObject vObj) {
    const std::vector<engine::Ref<engine::SceneObject>> muzzles = shootPoint;
    for (const engine::Ref<engine::SceneObject>& muzzle : muzzles) {
        // A muzzle that is gone shows nothing but still takes its turn in the timing.
        if (muzzle) vObj.Spawn(muzzle->Position(), kNoRotation);
        co_await engine::WaitSeconds{shootPointSpacing};
    }
}

// ---- animation -------------------------------------------------------------------------------

void Unit::AnimPlayMove(float speed) {
    engine::Animator* machine = animator.Get();
    if (machine == nullptr) return;
    machine->SetFloat(engine::animation::kSpeedParameter, speed);
    // A stunned unit freezes where it stands.
    machine->SetEnabled(!IsStunned());
}

void Unit::AnimPlayHit() {
    if (animator && clipHit.IsSet()) animator->SetTrigger(engine::animation::kHitTrigger);
}

// Returns the clip's length so that the caller can wait for it, or 0 when there is nothing to
// play.
float Unit::AnimPlayDestroyed() {
    if (!animator || !clipDestroyed.IsSet()) return 0.0f;
    animator->SetBool(engine::animation::kDestroyedParameter, true);
    return clipDestroyed.length;
}

float Unit::AnimPlayAttack() {
    if (!animator) return 0.0f;
    if (clipAttack.IsSet()) animator->SetTrigger(engine::animation::kAttackTrigger);
    // Returned even when no attack clip is set; Shoot waits this long before the first shot
    // leaves.
    return animationAttackDelay;
}

void Unit::AnimPlaySpawn() {
    if (animator && clipSpawn.IsSet()) animator->SetTrigger(engine::animation::kSpawnTrigger);
}

float Unit::AnimPlayDestination() {
    if (!animator || !clipDestination.IsSet()) return 0.0f;
    animator->SetBool(engine::animation::kDestinationParameter, true);
    return clipDestination.length;
}

void Unit::AnimPlayConstruct() {
    if (animator && clipConstruct.IsSet()) {
        animator->SetTrigger(engine::animation::kConstructTrigger);
    }
}

void Unit::AnimPlayDeconstruct() {
    if (animator && clipDeconstruct.IsSet()) {
        animator->SetTrigger(engine::animation::kDeconstructTrigger);
    }
}

// These two parameters are switches that stay on once set, so a unit used again would still be in
// its end state without this.
void Unit::AnimReset() {
    if (!animator) return;
    animator->SetBool(engine::animation::kDestroyedParameter, false);
    animator->SetBool(engine::animation::kDestinationParameter, false);
}

// ---- fields ----------------------------------------------------------------------------------

void Unit::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    // The base class's fields come first. Below are the settings and a few values such as hp and
    // level; the cooldowns, the current targets and the effects in force are not visited.
    engine::Component::Visit(v);
    Field(v, "resetTargetOnAttack", resetTargetOnAttack);
    Field(v, "prefabID", prefabID);
    Field(v, "instanceID", instanceID);
    Field(v, "unitName", unitName);
    Field(v, "icon", icon);
    Field(v, "desp", desp);
    Field(v, "canBeAttacked", canBeAttacked);
    Field(v, "canBeTargeted", canBeTargeted);
    Field(v, "unitRadius", unitRadius);
    Field(v, "targetPoint", targetPoint);
    Field(v, "hp", hp);
    Field(v, "sh", sh);
    Field(v, "level", level);
    Field(v, "statsList", statsList);
    Field(v, "effectImmunityList", effectImmunityList);
    Field(v, "shootObject", shootObject);
    Field(v, "shootPoint", shootPoint);
    Field(v, "shootPointSpacing", shootPointSpacing);
    Field(v, "shootEffObj_AOE", shootEffObj_AOE);
    Field(v, "shootEffObj_Resource", shootEffObj_Resource);
    Field(v, "shootEffObj_Mine", shootEffObj_Mine);
    Field(v, "turretPivot", turretPivot);
    Field(v, "barrelPivot", barrelPivot);
    Field(v, "aimInXAxis", aimInXAxis);
    Field(v, "snapAiming", snapAiming);
    Field(v, "aimSpeed", aimSpeed);
    Field(v, "targetMode", targetMode);
    Field(v, "targetCountPerAttack", targetCountPerAttack);
    Field(v, "useLOSTargeting", useLOSTargeting);
    Field(v, "targetingFov", targetingFov);
    Field(v, "targetingDir", targetingDir);
    Field(v, "animatorT", animatorT);
    Field(v, "clipIdle", clipIdle);
    Field(v, "clipHit", clipHit);
    Field(v, "clipDestroyed", clipDestroyed);
    Field(v, "clipAttack", clipAttack);
    Field(v, "animationAttackDelay", animationAttackDelay);
    Field(v, "clipMove", clipMove);
    Field(v, "clipSpawn", clipSpawn);
    Field(v, "clipDestination", clipDestination);
    Field(v, "clipConstruct", clipConstruct);
    Field(v, "clipDeconstruct", clipDeconstruct);
}
