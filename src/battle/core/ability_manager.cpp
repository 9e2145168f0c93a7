/*
 * Runs a battle's abilities: it owns the list of clones, the pool of ability points and the choice
 * of an ability that waits for a target. The list is filled at creation, initialised one frame
 * after the start, and cooled down on each physics step, when points also regenerate.
 * SelectAbility shows a marker, OnCursorDown turns a pointer position into a target, and
 * ActivateAbility fires and reports to Vornex. The static functions reach the one live manager
 * through instance and do nothing, or return a neutral answer, when there is none.
 */
#include "battle/core/ability_manager.h"

#include <algorithm>
#include <cmath>

#include "battle/core/ability_db.h"
#include "battle/core/ability_effect.h"
#include "battle/core/rounding.h"
#include "battle/core/unit.h"
#include "battle/core/vornex.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/services/log.h"

engine::Ref<AbilityManager> AbilityManager::instance;
// List index of the ability waiting for a target; -1 when none is.
int AbilityManager::pendingTgtAbilityIdx = -1;
// The game time of the latest selection, not a time left; ActivateAbility measures its guard
// interval from it.
double AbilityManager::tgtSelectCooldown = 0.0;

namespace {
// The initialiser registers a reset of the three statics above, which belong to no object and
// would otherwise outlive the manager that set them.
const bool kRegistered = [] {
    engine::StaticState::Register("AbilityManager", [] {
        AbilityManager::instance = nullptr;
        AbilityManager::pendingTgtAbilityIdx = -1;
        AbilityManager::tgtSelectCooldown = 0.0;
    });
    return true;
}();

double GameTime() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->Clock().gameTime : 0.0;
}
}  // namespace

// A null unit gives an invalid target whose position keeps its default.
TargetingInfo::TargetingInfo(Unit* unit) : valid(unit != nullptr), tgtUnit(unit) {
    if (unit != nullptr) pos = unit->Owner()->Position();
}

void AbilityManager::OnCreated() {
    (void)kRegistered;
    instance = this;
    for (const Ability& ability : Ability_DB::GetList()) {
        // Skipped entries never enter the list, so list indexes do not match positions in the
        // table.
        if (IsUnavailable(ability.prefabID) || ability.hideInInspector) continue;
        abilityList.push_back(ability.Clone());
    }
    if (engine::SceneObject* marker = tgtSelectIndicator.Get()) {
        // The reference now points to a private copy, so showing, moving and scaling the marker
        // leaves the original object untouched.
        tgtSelectIndicator = HiddenCopy(*marker);
    }
    pendingTgtAbilityIdx = -1;
}

void AbilityManager::OnStarted() {
    StartRoutine(StartSequence());
}

// One frame late, so that the battle controller's equipped skills, added after creation, are
// initialised with the others.
engine::Routine AbilityManager::StartSequence() {
    co_await engine::NextFrame{};
    // The pool is filled before Vornex is told, so the first balance it hears of is the real one.
    if (startWithFullRsc) rsc = rscCap;
    Vornex::OnAbilityRscChanged(rsc);
    for (size_t i = 0; i < abilityList.size(); ++i) {
        abilityList[i].Init(static_cast<int>(i), Owner());
    }
}

void AbilityManager::OnPhysicsStep() {
    engine::World* world = GetWorld();
    if (world == nullptr) return;
    // Regeneration and cooldowns use the fixed step, which keeps their pace independent of the
    // frame rate.
    const float step = world->Clock().fixedDeltaTime;
    RegenerateRsc(step);
    for (Ability& ability : abilityList) ability.IterateCooldown(step);
}

// Points are whole numbers, so the cache gathers fractions until they are worth paying out: a
// cache of 2.25 pays 2 points and keeps 0.25. At the cap the cache stands still and keeps what it
// has.
void AbilityManager::RegenerateRsc(float step) {
    if (rsc >= rscCap) return;
    rscRegenCache += rscRegenRate * rscRegenMultiplier * step;
    // The test is strict, so a cache of exactly 1 waits for the next step.
    if (!(rscRegenCache > 1.0f)) return;
    const float whole = std::floor(rscRegenCache);
    rscRegenCache -= whole;
    rsc = std::min(rsc + static_cast<int>(whole), rscCap);
    Vornex::OnAbilityRscChanged(rsc);
}

void AbilityManager::OnFrame() {
    if (InTargetSelectionMode()) FollowPointer();
}

void AbilityManager::FollowPointer() {
    engine::SceneObject* marker = activeTgtSelectIndicator.Get();
    engine::World* world = GetWorld();
    if (marker == nullptr || world == nullptr) return;
    // The index -1 stands for the pending ability, so the marker follows the same target rules as
    // a press of the pointer. Over a fitting unit it snaps to that unit's position; elsewhere it
    // takes the position in the result.
    const TargetingInfo info = OnCursorDown(world->GetInput().PointerPosition(), -1);
    Unit* unit = info.tgtUnit.Get();
    marker->SetPosition(info.valid && unit != nullptr ? unit->Owner()->Position() : info.pos);
}

engine::SceneObject* AbilityManager::HiddenCopy(engine::SceneObject& marker) {
    engine::SceneObject* copy = GetWorld()->Instantiate(marker, Owner());
    copy->SetActive(false);
    return copy;
}

bool AbilityManager::IsUnavailable(int prefabID) const {
    return std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(), prefabID) !=
           unavailablePrefabIDList.end();
}

void AbilityManager::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "useRscManagerForCost", useRscManagerForCost);
    Field(v, "startWithFullRsc", startWithFullRsc);
    Field(v, "rsc", rsc);
    Field(v, "rscCap", rscCap);
    Field(v, "rscRegenRate", rscRegenRate);
    Field(v, "rscRegenMultiplier", rscRegenMultiplier);
    Field(v, "rscRegenCache", rscRegenCache);
    Field(v, "unavailablePrefabIDList", unavailablePrefabIDList);
    Field(v, "abilityList", abilityList);
    Field(v, "tgtSelectIndicator", tgtSelectIndicator);
    Field(v, "activeTgtSelectIndicator", activeTgtSelectIndicator);
}

// The static functions go through this check. A manager already destroyed counts as absent even if
// the reference still resolves.
AbilityManager* AbilityManager::Live() {
    AbilityManager* manager = instance.Get();
    return manager != nullptr && !manager->IsDestroyed() ? manager : nullptr;
}

bool AbilityManager::IsEnabled() {
    return Live() != nullptr;
}

AbilityManager* AbilityManager::GetInstance() {
    return Live();
}

bool AbilityManager::UseRscManagerForCost() {
    AbilityManager* manager = Live();
    return manager != nullptr && manager->useRscManagerForCost;
}

// Without a live manager nothing is affordable, not even a price of 0.
bool AbilityManager::HasSufficientRsc(float value) {
    AbilityManager* manager = Live();
    return manager != nullptr && value <= static_cast<float>(manager->rsc);
}

// The cap is not applied here: 95 points of 100 plus 10 make 105, and regeneration then pauses
// until the balance is below the cap again.
void AbilityManager::GainRsc(int value) {
    AbilityManager* manager = Live();
    if (manager == nullptr) return;
    manager->rsc += value;
    Vornex::OnAbilityRscChanged(manager->rsc);
}

// Subtracts without testing the balance; Ability::Pay asks HasSufficientRsc beforehand.
void AbilityManager::SpendRsc(int value) {
    AbilityManager* manager = Live();
    if (manager == nullptr) return;
    manager->rsc -= value;
    Vornex::OnAbilityRscChanged(manager->rsc);
}

int AbilityManager::GetRsc() {
    AbilityManager* manager = Live();
    return manager != nullptr ? manager->rsc : 0;
}

int AbilityManager::GetRscCap() {
    AbilityManager* manager = Live();
    return manager != nullptr ? manager->rscCap : 0;
}

float AbilityManager::GetRscRatio() {
    AbilityManager* manager = Live();
    // A cap of 0 would divide by zero. The casts below matter too, since 30 / 100 in whole numbers
    // is 0.
    if (manager == nullptr || manager->rscCap == 0) return 0.0f;
    return static_cast<float>(manager->rsc) / static_cast<float>(manager->rscCap);
}

void AbilityManager::MultiplyRscCap(float mul) {
    AbilityManager* manager = Live();
    if (manager == nullptr) return;
    const int newCap = RoundHalfToEven(static_cast<float>(manager->rscCap) * mul);
    // The balance moves by as much as the cap: 40 of 100 with a factor of 1.5 becomes 90 of 150,
    // so the missing 60 stay missing. The difference must be taken before rscCap is overwritten.
    manager->rsc += newCap - manager->rscCap;
    manager->rscCap = newCap;
    Vornex::OnAbilityRscChanged(manager->rsc);
}

void AbilityManager::ModifyRscCap(int value) {
    AbilityManager* manager = Live();
    if (manager == nullptr) return;
    manager->rscCap += value;
    // A raise brings its points along, while a cut only trims what no longer fits. From 40 of 100,
    // +20 gives 60 of 120, -20 gives 40 of 80 and -70 gives 30 of 30.
    if (value >= 1) manager->rsc += value;
    manager->rsc = std::min(manager->rsc, manager->rscCap);
    Vornex::OnAbilityRscChanged(manager->rsc);
}

void AbilityManager::ModifyRscRegen(float value) {
    if (AbilityManager* manager = Live()) manager->rscRegenRate += value;
}

void AbilityManager::ModifyRscRegenMultiplier(float value) {
    // The value is added to the multiplier, so two calls with 0.2 raise it by 0.4 and do not
    // compound.
    if (AbilityManager* manager = Live()) manager->rscRegenMultiplier += value;
}

std::vector<Ability>& AbilityManager::GetAbilityList() {
    if (AbilityManager* manager = Live()) return manager->abilityList;
    static std::vector<Ability> none;
    none.clear();
    return none;
}

// The pointer leads into the list itself. Adding an ability may move the entries, so do not keep
// it across AddAbility.
Ability* AbilityManager::GetAbility(int idx) {
    std::vector<Ability>& list = GetAbilityList();
    if (idx < 0 || idx >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(idx)];
}

bool AbilityManager::RequireTargetSelection(int idx) {
    const Ability* ability = GetAbility(idx);
    return ability != nullptr && ability->requireTargetSelection;
}

Ability::_Status AbilityManager::IsReady(int idx) {
    const Ability* ability = GetAbility(idx);
    // An unknown index must not read as ready, so it gets a status that refuses.
    return ability != nullptr ? ability->IsReady() : Ability::_Status::UseLimitReached;
}

void AbilityManager::AddAbility(int prefabID, int replacePrefabID) {
    AbilityManager* manager = Live();
    if (manager == nullptr) return;
    const Ability* prefab = Ability_DB::GetPrefab(prefabID);
    if (prefab == nullptr) return;
    std::vector<Ability>& list = manager->abilityList;
    int idx = -1;
    // A replacement takes over the slot of the old ability, which keeps the other indexes valid.
    // If replacePrefabID is negative or not in the list, the new ability goes to the end.
    if (replacePrefabID >= 0) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Ability& a) { return a.prefabID == replacePrefabID; });
        if (it != list.end()) idx = static_cast<int>(it - list.begin());
    }
    if (idx < 0) {
        list.push_back(prefab->Clone());
        idx = static_cast<int>(list.size()) - 1;
    } else {
        list[static_cast<size_t>(idx)] = prefab->Clone();
    }
    // Taken only after the list has changed, since push_back may move the entries. The entry is
    // initialised before Vornex hears of it.
    Ability& added = list[static_cast<size_t>(idx)];
    added.Init(idx, manager->Owner());
    Vornex::OnNewAbility(&added);
}

void AbilityManager::SelectAbility(int idx) {
    AbilityManager* manager = Live();
    Ability* ability = GetAbility(idx);
    if (manager == nullptr || ability == nullptr) return;
    // This is only logged; the ability is selected all the same.
    if (!ability->requireTargetSelection) {
        engine::Log::Info("select ability that doesn't require target input");
    }
    // Must come before the new marker is stored, or the old one would stay visible, and before the
    // index is set, because it resets that index to -1.
    ClearSelect();
    engine::SceneObject* marker = ability->tgtSelectIndicator.Get();
    if (marker == nullptr) marker = manager->tgtSelectIndicator.Get();
    manager->activeTgtSelectIndicator = marker;
    pendingTgtAbilityIdx = idx;
    tgtSelectCooldown = GameTime();
    // Index and time are already set, so an ability without any marker can still be aimed and
    // fired.
    if (marker == nullptr) return;
    marker->SetActive(true);
    // CollectTargets strikes with the same getter, so marker and strike agree as long as the perks
    // do not change in between.
    const float a = ability->GetAOERange();
    marker->SetLocalScale(glm::vec3(a, a, a));
}

void AbilityManager::ClearSelect() {
    if (AbilityManager* manager = Live()) {
        if (engine::SceneObject* marker = manager->activeTgtSelectIndicator.Get()) {
            marker->SetActive(false);
        }
    }
    pendingTgtAbilityIdx = -1;
}

void AbilityManager::ActivateAbility(int idx, const glm::vec3& pos) {
    // A negative index means the pending ability, which cannot fire until kSelectGuardSeconds have
    // passed since it was selected. An explicit index skips this wait.
    if (idx < 0) {
        const double since = GameTime() - tgtSelectCooldown;
        // The tolerance keeps an interval that falls short only through rounding from being turned
        // away.
        if (since + engine::TimeTolerance(since) < kSelectGuardSeconds) return;
        idx = pendingTgtAbilityIdx;
        if (idx < 0) return;
    }
    Ability* ability = GetAbility(idx);
    if (ability == nullptr) return;
    // A refused payment leaves the selection as it is, so the player can aim again.
    if (!ability->Activate(pos)) return;
    ClearSelect();
    Vornex::OnActivateAbility(ability);
}

TargetingInfo AbilityManager::OnCursorDown(const glm::vec2& pointer, int idx) {
    if (idx < 0) idx = pendingTgtAbilityIdx;
    const Ability* ability = GetAbility(idx);
    engine::World* world = engine::World::Current();
    if (ability == nullptr || world == nullptr) return TargetingInfo();
    engine::Camera* camera = engine::Camera::Main(*world);
    if (camera == nullptr) return TargetingInfo();

    engine::LayerMask mask = engine::LayerBit(Vornex::GetLayerTerrain());
    // Units join the ray's mask only when the ability needs one as its target. Otherwise the ray
    // ignores their layers and finds the terrain behind them. Hostile adds creeps, Friendly adds
    // towers and All adds both.
    if (ability->requireUnitAsTarget) {
        if (ability->targetType != Ability::_TargetType::Friendly) {
            mask |= engine::LayerBit(Vornex::GetLayerCreep());
        }
        if (ability->targetType != Ability::_TargetType::Hostile) {
            mask |= engine::LayerBit(Vornex::GetLayerTower());
        }
    }
    const auto hit = world->Physics().Raycast(camera->ScreenPointToRay(pointer),
                                              engine::PhysicsWorld::kUnlimited, mask);
    if (!hit) return TargetingInfo();
    if (hit->object != nullptr && hit->object->Layer() == Vornex::GetLayerTerrain()) {
        // For an ability that needs a unit, bare terrain is not a valid target, but the point is
        // still passed on so that the marker can follow the pointer.
        return TargetingInfo(hit->point, !ability->requireUnitAsTarget);
    }
    Unit* unit = hit->object != nullptr ? hit->object->GetComponent<Unit>() : nullptr;
    // An object on a unit layer that carries no Unit component counts as no target.
    return unit != nullptr ? TargetingInfo(unit) : TargetingInfo();
}

void AbilityManager::RunAbilityEffect(const Ability& ability, const glm::vec3& pos) {
    AbilityManager* manager = Live();
    if (manager == nullptr) return;
    // The strike may wait out its delay long after this call returns, so it runs as a routine of
    // the manager.
    manager->StartRoutine(AbilityEffect::Run(ability, pos));
}
