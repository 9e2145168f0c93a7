/*
 * Runs a tower through its life on the field: construction on a countdown, periodic work once it
 * stands, upgrades, sale, removal, and the buff links between support towers and the rest. Init
 * registers the tower or starts its build; each physics step then runs the countdown first and the
 * tower functions after it. Build, upgrade and sale share one state value and one timer, and the
 * state picks the completion when the timer runs out. A link is recorded on both towers, with a
 * ledger of granted effects on the support's side, so both ends have to be undone together.
 * `removed_` marks a tower whose object is already on its way out.
 */
#include "battle/field/unit_tower.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <glm/geometric.hpp>

#include "battle/core/attack_info.h"
#include "battle/core/audio_manager.h"
#include "battle/core/field_queries.h"
#include "battle/core/game_control.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/field/build_platform.h"
#include "battle/field/tower_manager.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/tween/tween_system.h"

namespace {

// The constructor takes w first, so this is the identity rotation.
constexpr glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
// An area pulse or mine that finds no creep waits this long before scanning again, instead of
// scanning in every physics step or waiting out a full cooldown.
constexpr float kRetryAfterNoTarget = 0.1f;
// A fired mine waits this long, so it never fires again while its object is still about.
constexpr float kSpentMineCooldown = 999.0f;
// Share of a grid cell: with cells of 2 units a mine goes off for a creep within 0.5 units.
constexpr float kMineTriggerShare = 0.25f;
// Below 0 the construction timer is idle.
constexpr float kTimerIdle = -1.0f;

bool Contains(const std::vector<engine::Ref<UnitTower>>& list, const UnitTower* tower) {
    return std::find(list.begin(), list.end(), tower) != list.end();
}

// Copies the entries that still exist into a list of plain pointers. Callers walk this copy
// because the work they do per tower can change the original list, as SupportUnbuffTower does with
// supportSrcList.
template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& list) {
    std::vector<T*> live;
    for (const engine::Ref<T>& entry : list) {
        if (T* item = entry.Get()) live.push_back(item);
    }
    return live;
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void UnitTower::OnCreated() {
    Unit::OnCreated();
    // Dropping empty entries moves the later ones down, so an upgrade index counts the entries
    // that remain.
    std::erase_if(upgradeTowerList, [](const engine::Ref<UnitTower>& t) { return !t; });
    // A copy of a tower that was already on the field starts a life of its own.
    supportGrants_.clear();
    // A copied `removed_` would make Destroyed and the upgrades refuse from the start, and a
    // copied `initialised_` would let the timer and tower functions run before Init.
    initialised_ = false;
    removed_ = false;
}

// Sets the tower up for play. A preview skips registration and build but still gets its hit
// points, shield and type. `initialised_` is set last, because OnPhysicsStep runs neither
// Construction nor TowerFunction before it.
void UnitTower::Init() {
    if (!isPreview) {
        // A tower placed in the scene by hand has no instance yet: its registration is its
        // start, and the construction it came with runs down as its build.
        if (instanceID < 0) {
            TowerManager::PreBuildTower(this);
        } else if (!constructionStarted_) {
            // A drop in the tower's first frame already started its build.
            Build(false);
        }
    }
    if (isResource) cooldown = GetCooldown_Rsc();
    hp = GetFullHP();
    sh = GetFullSH();
    Vornex::OnNewUnit(this);
    // A negative type means none was assigned, and the prefab ID stands in for it.
    if (typeID < 0) typeID = prefabID;
    initialised_ = true;
}

// Starts a first build or, with isUpgrade, a level upgrade. `level` rises only on completion, so
// an upgrade reads its duration one level ahead: a tower at level 0 takes the build duration of
// record 1.
void UnitTower::Build(bool isUpgrade) {
    constructionStarted_ = true;
    isUpgrading = isUpgrade;
    if (isUpgrade) {
        constructState = _ConstructState::Upgrade;
        AudioManager::OnUpgradeStart();
        AudioManager::PlaySound(soundUpgrading, GetPos());
    } else {
        constructState = _ConstructState::Build;
        AudioManager::OnBuildStart();
        AudioManager::PlaySound(soundBuilding, GetPos());
    }
    constructDuration = GetBuildDuration(isUpgrade ? level + 1 : level);
    // A duration of 0 is not idle: the next Construction call takes the timer below 0 and
    // completes.
    constructRemained = constructDuration;
    effectBuilding.Spawn(GetPos(), kNoRotation);
    AnimPlayConstruct();
    Vornex::OnTowerConstructing(this);
}

// Starts a sale, which may also interrupt a build or an upgrade; only a sale already under way is
// refused. The refund is paid when the timer runs out, in CompleteSale.
void UnitTower::Sell() {
    if (disableSelling || constructState == _ConstructState::Sell) return;
    constructState = _ConstructState::Sell;
    // An upgrade under way is abandoned: the refund is that of the level the tower has.
    isUpgrading = false;
    // Overwrites whatever was left on the shared timer, so an interrupted build or upgrade never
    // reaches its own completion.
    constructDuration = GetSellDuration(level);
    constructRemained = constructDuration;
    AudioManager::PlaySound(soundSold, GetPos());
    AnimPlayDeconstruct();
    AudioManager::OnTowerSold();
    Vornex::OnTowerConstructing(this);
}

// Takes one fixed step off the shared timer. With 0.03 s left and steps of 0.02 s, the first call
// leaves 0.01 and returns; the second goes below 0 and completes.
void UnitTower::Construction() {
    if (constructRemained < 0.0f) return;
    constructRemained -= GetWorld()->Clock().fixedDeltaTime;
    if (constructRemained > 0.0f) return;
    // Idle before completing: a timer that landed exactly on 0 would otherwise complete again
    // in the next step.
    constructRemained = kTimerIdle;
    CompleteConstruction();
}

// Passes control on by the state that Build or Sell set. The state is kept afterwards, and
// GetConstructionStatus relies on that: it goes on reading 1 after a build or an upgrade.
void UnitTower::CompleteConstruction() {
    switch (constructState) {
        case _ConstructState::Sell:
            CompleteSale();
            break;
        case _ConstructState::Upgrade:
            CompleteUpgrade();
            break;
        case _ConstructState::Build:
            CompleteBuild();
            break;
    }
    isUpgrading = false;
}

void UnitTower::CompleteSale() {
    std::vector<float> refund = GetSellValue();
    RscManager::GainRsc(refund, RscManager::_GainType::Generic);
    effectSold.Spawn(GetPos(), kNoRotation);
    // A sale is not a loss in battle: no destruction effect is shown, no life is taken and the
    // object goes without delay.
    Destroyed(false, false);
}

// Raises the level, held at the last record. Hit points gain the difference between the two
// records instead of being refilled, so damage taken stays: at 60 hit points, going from a record
// of 100 to one of 150 gives 110. A record that is no higher leaves them alone.
void UnitTower::CompleteUpgrade() {
    effectBuilt.Spawn(GetPos(), kNoRotation);
    const float oldHP = CurrentStats().hp;
    level = std::min(level + 1, static_cast<int>(statsList.size()) - 1);
    const float newHP = CurrentStats().hp;
    if (newHP > oldHP) hp += newHP - oldHP;
    AudioManager::OnUpgradeComplete();
    AudioManager::PlaySound(soundUpgraded, GetPos());
    // LevelUpgrade took all links down, so they are made again here with the new level's values.
    // The first call acts for a support, which looks for towers in its reach; the second skips
    // supports and lets the others collect buffs.
    OnSupportTowerBuilt();
    NewTower(this);
}

void UnitTower::CompleteBuild() {
    effectBuilt.Spawn(GetPos(), kNoRotation);
    AudioManager::OnBuildComplete();
    AudioManager::PlaySound(soundBuilt, GetPos());
    OnSupportTowerBuilt();
}

void UnitTower::OnPhysicsStep() {
    if (isPreview) return;
    Unit::OnPhysicsStep();
    // The unit's own step may have destroyed the tower (damage over time).
    if (removed_ || !initialised_) return;
    Construction();
    // A sale that completes in Construction ends in Destroyed, and the tower must not act after
    // that.
    if (removed_) return;
    TowerFunction();
}

// ---- tower functions -------------------------------------------------------------------------

void UnitTower::TowerFunction() {
    if (!GameControl::HasGameStarted() || InConstruction() || IsStunned() || IsDestroyed()) return;

    // Each function below has its own flag and its own cooldown, so a tower with several flags
    // runs them independently.
    if (isResource && cooldownRsc <= 0.0f) {
        // The cooldown stays run out while the tower rests, so it yields as soon as a wave is on
        // again. Returning here skips nothing else, as the functions below rest between waves too.
        if (!activeBetweenWave && FieldQueries::IsBetweenWaves()) return;
        YieldResources();
    }
    if (FieldQueries::IsBetweenWaves()) return;
    if (isAOE && cooldownAOE <= 0.0f) PulseArea();
    if (isMine && cooldownMine <= 0.0f) TriggerMine();
}

// Makes the picture swell and shrink once. The rest scale is set first because the tween is
// relative: starting from a leftover scale would shift both of its ends.
void UnitTower::PulsePicture(float growth, float seconds) const {
    engine::SceneObject* picture = TowerSpriteImageAnim.Get();
    if (!IsScaleAnim || picture == nullptr) return;
    picture->SetLocalScale(glm::vec3(3.0f, 3.0f, 1.0f));
    // Without a tween system (a bare field) the picture only takes its rest scale.
    auto* tweens = GetWorld()->GetSystem<engine::TweenSystem>();
    if (tweens == nullptr) return;
    tweens->Scale(picture, glm::vec3(growth), seconds)
        .SetRelative()
        .SetLoops(2, engine::LoopType::Yoyo);
}

void UnitTower::YieldResources() {
    PulsePicture(0.8f, 0.2f);
    FireMiscEffect(shootEffObj_Resource);
    std::vector<float> gain = GetRscGain();
    RscManager::GainRsc(gain, RscManager::_GainType::RscTower);
    cooldownRsc = GetCooldown_Rsc();
}

void UnitTower::AttackAll(const std::vector<Unit*>& creeps, int family) {
    // Held by reference: an attack can end a creep and change the spawner's lists.
    std::vector<engine::Ref<Unit>> targets(creeps.begin(), creeps.end());
    for (const engine::Ref<Unit>& target : targets) {
        Unit* creep = target.Get();
        if (creep == nullptr) continue;
        // Each attack is built when its turn comes, after the earlier ones have landed, and not
        // for all targets in advance.
        AttackInfo attack(this, creep, family);
        creep->ApplyAttack(attack);
    }
}

void UnitTower::PulseArea() {
    const std::vector<Unit*> creeps =
        FieldQueries::CreepsWithinRange(GetPos(), GetAttackRange_AOE(), targetGroup);
    if (creeps.empty()) {
        cooldownAOE = kRetryAfterNoTarget;
        return;
    }
    PulsePicture(0.6f, 0.1f);
    FireMiscEffect(shootEffObj_AOE);
    cooldownAOE = GetCooldown_AOE();
    AttackAll(creeps, AttackInfo::kAOE);
}

// Uses two radii: a narrow one around the mine decides whether it goes off, and the blast radius
// then decides who is hit. The second scan is made afresh, as the first only answers whether a
// creep is there.
void UnitTower::TriggerMine() {
    const float trigger = TowerManager::GetGridSize() * kMineTriggerShare;
    if (!FieldQueries::AnyCreepWithinRange(GetPos(), trigger, targetGroup)) {
        cooldownMine = kRetryAfterNoTarget;
        return;
    }
    FireMiscEffect(shootEffObj_Mine);
    // The blast reaches further than the trigger when the mine's blast radius says so.
    AttackAll(FieldQueries::CreepsWithinRange(GetPos(), GetAOERange_Mine(), targetGroup),
              AttackInfo::kMine);
    cooldownMine = GetCooldown_Mine();
    if (destroyOnTrigger) {
        cooldownMine = kSpentMineCooldown;
        // The mine goes after its blast, since the attacks name this tower as their source. It
        // counts as destroyed but not by an attack, so the effect plays and no life is lost.
        Destroyed(true, false);
    }
}

// ---- removal ---------------------------------------------------------------------------------

void UnitTower::Destroyed(bool spawnEffDestroyed, bool destroyedByAttack) {
    // Once only: a sold tower may take a deadly hit in the frame it goes.
    if (removed_) return;
    // Set before the calls into other systems, so that one leading back here cannot run the
    // removal twice.
    removed_ = true;
    if (spawnEffDestroyed) {
        effectDestroyed.Spawn(GetPos(), kNoRotation);
        AudioManager::PlaySound(soundDestroyed, GetPos());
    }
    float delay = 0.0f;
    // Only a loss to an attack costs lives and plays the animation. The delay it returns holds
    // back the object alone; the registry entry and the node are given up at once below.
    if (destroyedByAttack) {
        if (lifeCostOnDestroyed > 0) GameControl::LostLife(lifeCostOnDestroyed);
        delay = AnimPlayDestroyed();
    }
    ClearAllEffect();
    TowerManager::RemoveTower(this);
    ReleaseNode(true);
    if (TowerManager::UseFreeFormMode() && buildPlatform) {
        // The one-node platform goes with the tower.
        buildPlatform->Owner()->SetParent(Owner());
    }
    GetWorld()->Destroy(Owner(), delay);
}

// Gives the tower's node back to its platform. updatePath is handed on, so a caller about to fill
// the node again can leave the paths alone.
void UnitTower::ReleaseNode(bool updatePath) {
    BuildPlatform* platform = buildPlatform.Get();
    if (platform == nullptr) return;
    // Only our own occupation is released; a node handed to another tower keeps it.
    NodeTD* node = platform->GetNode(nodeID);
    // Only a node held by another tower stops here; an empty node still goes on to the platform's
    // own removal.
    if (node != nullptr && node->GetTower() != nullptr && node->GetTower() != this) return;
    platform->RemoveTower(nodeID, updatePath);
}

// ---- upgrades --------------------------------------------------------------------------------

bool UnitTower::Upgrade(int upgradeIdx) {
    return UpgradeWith(upgradeIdx, true);
}

bool UnitTower::UpgradeBySkill(int upgradeIdx, bool UseRsc) {
    if (GetUpgradeType() != 0) engine::Log::Info("vao 3");
    return UpgradeWith(upgradeIdx, UseRsc);
}

bool UnitTower::UpgradeWith(int upgradeIdx, bool pay) {
    // A construction under way (build, upgrade or sale) would be thrown away with what it
    // cost; the tower is upgraded once it stands ready.
    if (removed_ || InConstruction()) return false;
    // upgradeIdx matters only for a branch: while a level is left, the tower takes that level
    // whatever index was asked for. A tower with nothing left goes on to BranchUpgrade, which
    // finds no template and returns false.
    if (GetUpgradeType() == 0) return LevelUpgrade(pay);
    return BranchUpgrade(upgradeIdx, pay);
}

// A skill's upgrade is its own reward: only the player's upgrade pays the level's cost.
bool UnitTower::LevelUpgrade(bool pay) {
    const std::vector<float> cost = GetUpgradeCost(0);
    // Asked before anything changes, so a refusal leaves the support links and the timer as they
    // were.
    if (pay && !RscManager::HasSufficientRsc(cost)) return false;
    // The links come back when the upgrade completes, with the new level's effects.
    RemoveTower(this);
    if (pay) RscManager::SpendRsc(cost);
    Build(true);
    return true;
}

// True when the node is empty or held by this tower. BranchUpgrade uses the platform without
// another null test and relies on this one.
bool UnitTower::NodeCanTakeBranch() const {
    BuildPlatform* platform = buildPlatform.Get();
    if (platform == nullptr) return false;
    NodeTD* node = platform->GetNode(nodeID);
    if (node == nullptr) return false;
    return node->GetTower() == nullptr || node->GetTower() == this;
}

// Replaces this tower with a new one of the chosen template on the same node. The node is given up
// first so the new tower can take it, and this object is destroyed only once the replacement
// exists.
bool UnitTower::BranchUpgrade(int upgradeIdx, bool useRsc) {
    UnitTower* branch = GetUpgradeTower(upgradeIdx);
    if (branch == nullptr) return false;
    // Everything that could refuse the new tower is asked before the old one goes.
    if (useRsc && !RscManager::HasSufficientRsc(branch->GetCost(-1))) return false;
    if (!NodeCanTakeBranch()) return false;

    BuildPlatform* platform = buildPlatform.Get();
    const int node = nodeID;
    TowerManager::RemoveTower(this);
    // No path update for a gap that the replacement is about to fill.
    ReleaseNode(false);
    // A one-node platform of our own (free-form, or a hand-placed tower off the grid) must
    // outlive this tower: the branch tower stands on it.
    engine::SceneObject* platformObject = platform->Owner();
    const bool ownPlatform = platformObject->Parent() == Owner();
    if (ownPlatform) platformObject->SetParent(nullptr);

    UnitTower* replacement = TowerManager::BuildTower(*branch, platform, node, useRsc, true, -1);
    if (replacement == nullptr) {
        // Not expected after the checks above; the old tower is put back rather than lost.
        engine::Log::Warning("branch upgrade refused; the tower stays");
        if (ownPlatform) platformObject->SetParent(Owner());
        TowerManager::AddTower(this, platform, node, false);
        return false;
    }
    // A parent given to the platform during BuildTower is kept; only one still without a parent is
    // handed to the replacement.
    if (ownPlatform && platformObject->Parent() == nullptr) {
        platformObject->SetParent(replacement->Owner());
    }
    // This way out bypasses Destroyed, because registry and node were dealt with above and no loss
    // is to be shown or charged. The flag makes a later call to Destroyed return at once.
    removed_ = true;
    ClearAllEffect();
    GetWorld()->Destroy(Owner());
    return true;
}

// Answers 0 for a further level, 1 for a branch to another tower and -1 for neither. With three
// records, levels 0 and 1 give 0; level 2 gives 1 or -1, depending on the branch list.
int UnitTower::GetUpgradeType() const {
    if (level < static_cast<int>(statsList.size()) - 1) return 0;
    return upgradeTowerList.empty() ? -1 : 1;
}

// Counts an upgrade under way as done. With three records, a tower going from level 1 to 2 already
// answers with its number of branches, while one resting at level 1 answers 1.
int UnitTower::GetUpgradeOptionCount() const {
    const int levels = static_cast<int>(statsList.size());
    if (levels >= 2 && level + (isUpgrading ? 1 : 0) < levels - 1) return 1;
    return static_cast<int>(upgradeTowerList.size());
}

// Null for an index outside the list and for an entry whose tower no longer exists.
UnitTower* UnitTower::GetUpgradeTower(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(upgradeTowerList.size())) return nullptr;
    return upgradeTowerList[static_cast<size_t>(idx)].Get();
}

// Level upgrades need no unlocking; only branches ask the perks, and only when
// unlockUpgradeViaPerk is set. The unlocked list is fetched once per value of the game time, so
// asking about several branches in one frame costs one query. While game time stands still, the
// list fetched earlier goes on answering.
bool UnitTower::ReadyForUpgrade(int idx) {
    const int levels = static_cast<int>(statsList.size());
    if ((levels >= 2 && level < levels - 1) || !unlockUpgradeViaPerk) return true;
    const float now = static_cast<float>(GetWorld()->Clock().gameTime);
    if (lastReadyForUpgradeCall != now) {
        lastReadyForUpgradeCall = now;
        readyForUpgradeList = PerkManager::GetTowerUpgradeUnlockedList(
            prefabID, static_cast<int>(upgradeTowerList.size()));
    }
    return std::find(readyForUpgradeList.begin(), readyForUpgradeList.end(), idx) !=
           readyForUpgradeList.end();
}

// ---- prices and durations --------------------------------------------------------------------

std::vector<float> UnitTower::GetUpgradeCost(int upgradeIdx) const {
    // A level upgrade ignores upgradeIdx. A branch is quoted at level 0 of its template, and an
    // index without a branch gives an empty cost.
    if (GetUpgradeType() == 0) return GetCost(level + 1);
    const UnitTower* branch = GetUpgradeTower(upgradeIdx);
    return branch != nullptr ? branch->GetCost(0) : std::vector<float>{};
}

// The price of a level, a negative one meaning the present level. Past the last record the cost is
// empty, whereas StatsAt would fall back to the last record.
std::vector<float> UnitTower::GetCost(int lvl) const {
    if (lvl < 0) lvl = level;
    if (lvl >= static_cast<int>(statsList.size())) return {};
    // A copy, so that perk changes do not pile up in the record from one call to the next.
    std::vector<float> cost = statsList[static_cast<size_t>(lvl)].cost;
    RscManager::ApplyModifier(cost, PerkManager::GetModUnitCost(prefabID));
    RscManager::ApplyMultiplier(cost, PerkManager::GetMulUnitCost(prefabID));
    return cost;
}

std::vector<float> UnitTower::GetSellValue() const {
    std::vector<float> value = CurrentStats().sellValue;
    RscManager::ApplyMultiplier(value, RscManager::GetSellMultiplier());
    return value;
}

const Stats& UnitTower::StatsAt(int lvl) const {
    // A tower loaded with no level records reads the defaults, as CurrentStats does.
    static const Stats kNone;
    if (statsList.empty()) return kNone;
    const int last = static_cast<int>(statsList.size()) - 1;
    // Levels outside the list are clamped: with three records, level 5 reads record 2 and level -1
    // reads record 0. The result refers into statsList, so it must not be kept while that list
    // changes.
    return statsList[static_cast<size_t>(std::clamp(lvl, 0, last))];
}

// The modifier is added before the multiplier applies: 4 s with a modifier of -1 and a multiplier
// of 0.5 gives 1.5 s, where the other order would give 1 s.
float UnitTower::GetBuildDuration(int lvl) const {
    return (StatsAt(lvl).buildDuration + PerkManager::GetModUnitBuildDur(prefabID, 0.0f)) *
           PerkManager::GetMulUnitBuildDur(prefabID, 1.0f);
}

float UnitTower::GetSellDuration(int lvl) const {
    return (StatsAt(lvl).sellDuration + PerkManager::GetModUnitSellDur(prefabID, 0.0f)) *
           PerkManager::GetMulUnitSellDur(prefabID, 1.0f);
}

// A share from 0 to 1 that rises during a build or an upgrade and falls during a sale. With 1 s
// left of 4 s, a build reads 0.75 and a sale 0.25.
float UnitTower::GetConstructionStatus() const {
    // Clamped: an idle timer sits below 0 and a zero-length construction has no ratio.
    const float left = constructDuration > 0.0f
                           ? std::clamp(constructRemained / constructDuration, 0.0f, 1.0f)
                           : 0.0f;
    return constructState == _ConstructState::Sell ? left : 1.0f - left;
}

// Levels count from 0 inside and from 1 on display, and an upgrade under way is shown as reached:
// level 0 while upgrading reads 2.
int UnitTower::GetDisplayLevel() const {
    return level + 1 + (isUpgrading ? 1 : 0);
}

// Only notes where the tower stands; the node's own record of its occupant is not touched.
void UnitTower::SetBuildPoint(BuildPlatform* platform, int ID) {
    buildPlatform = platform;
    nodeID = ID;
}

// ---- support links ---------------------------------------------------------------------------

UnitTower::SupportGrant* UnitTower::FindGrant(const UnitTower* tower) {
    // The result points into supportGrants_ and holds only until an entry is added or erased.
    for (SupportGrant& grant : supportGrants_) {
        if (grant.target.Get() == tower) return &grant;
    }
    return nullptr;
}

// Measured from centre to centre, without the target's radius; a tower exactly at the range is
// outside.
bool UnitTower::InSupportRange(const UnitTower& tower) const {
    return glm::distance(GetPos(), tower.GetPos()) < GetAttackRange_Support();
}

// Links this support to a tower and applies its effects. The link is noted in three places: the
// target list here, the source list of the tower, and the grant that counts the stacks given.
// SupportUnbuffTower undoes it.
void UnitTower::SupportBuffTower(UnitTower* tower) {
    if (!isSupport) {
        engine::Log::Info("calling non support tower to buff?");
        return;
    }
    if (tower == nullptr) return;
    // One entry per link; linking again only applies the effects once more (another stack).
    if (!Contains(supportTgtList, tower)) supportTgtList.emplace_back(tower);
    if (!Contains(tower->supportSrcList, this)) tower->supportSrcList.emplace_back(this);
    SupportGrant* grant = FindGrant(tower);
    if (grant == nullptr) {
        supportGrants_.push_back({engine::Ref<UnitTower>(tower), {}});
        grant = &supportGrants_.back();
    }
    const std::vector<int>& immune = tower->effectImmunityList;
    for (Effect& eff : GetEffectOnHit_Support()) {
        eff.fromSupport = true;
        // Without an end of its own, the buff lasts until the link is taken down.
        eff.duration = std::numeric_limits<float>::infinity();
        // An effect the target ignores gives no stack, so there is nothing to take back.
        if (std::find(immune.begin(), immune.end(), eff.prefabID) == immune.end()) {
            grant->effectIDs.push_back(eff.prefabID);
        }
        // The effect is moved away here, so its ID has to be noted before this call.
        tower->ApplyEffect(OverrideEffect(std::move(eff)));
    }
}

// Puts this tower's own buff values in place of those the effect carries; a value of 0 or less
// leaves the effect's value as it is. One damage figure fills both minimum and maximum, so it has
// no spread.
Effect UnitTower::OverrideEffect(Effect eff) const {
    if (MyDamageBuff > 0.0f) {
        eff.stats.damageMin = MyDamageBuff;
        eff.stats.damageMax = MyDamageBuff;
    }
    if (MyCritDmgBuff > 0.0f) eff.stats.critMultiplier = MyCritDmgBuff;
    if (MyAtkSpdBuff > 0.0f) eff.stats.cooldown = MyAtkSpdBuff;
    return eff;
}

// Takes the link down from both sides. removeFromList is false for a caller that goes through all
// targets and clears supportTgtList itself.
void UnitTower::SupportUnbuffTower(UnitTower* tower, bool removeFromList) {
    if (!isSupport) {
        engine::Log::Info("calling non support tower to unbuff?");
        return;
    }
    if (tower == nullptr) return;
    if (removeFromList) std::erase(supportTgtList, tower);
    std::erase(tower->supportSrcList, this);

    std::vector<int> granted;
    if (SupportGrant* grant = FindGrant(tower)) {
        // The IDs are moved out first, because the grant points into the list that the next step
        // erases from.
        granted = std::move(grant->effectIDs);
        std::erase_if(supportGrants_, [&](const SupportGrant& g) { return g.target == tower; });
    }
    TakeBackGrantedEffects(*tower, std::move(granted));
}

// Settles a debt of stacks per effect ID against the tower's effects that come from this type of
// support. If this support gave an effect twice and another of its type once, the stack is 3: two
// are owed and taken, and one stays.
void UnitTower::TakeBackGrantedEffects(UnitTower& tower, std::vector<int> effectIDs) const {
    // Every stack the link gave is taken back, from every effect it gave: a support with
    // several effects leaves none of them behind. Stacks other supports of the same type hold
    // stay.
    std::map<int, int> owed;
    for (int id : effectIDs) ++owed[id];
    for (Effect& eff : tower.allEffectList) {
        // Effects that have run out are passed over, so they use up none of the debt.
        if (eff.srcType != Effect::_SrcType::Tower || eff.srcPrefabID != prefabID ||
            eff.durationRemain <= 0.0f) {
            continue;
        }
        auto debt = owed.find(eff.prefabID);
        if (debt == owed.end() || debt->second <= 0) continue;
        // The debt may spread over several entries: with 2 owed and stacks of 1 and 2, one is
        // taken from each.
        const int taken = std::min(eff.stack, debt->second);
        debt->second -= taken;
        eff.stack -= taken;
        if (eff.stack <= 0) {
            eff.stack = 0;
            // The entry is only marked as run out, not erased, so the walk over the list is not
            // disturbed.
            eff.durationRemain = 0.0f;
        }
    }
}

void UnitTower::OnSupportTowerBuilt() {
    if (!isSupport) return;
    for (UnitTower* tower : Live(TowerManager::GetActiveTowerList())) {
        // Supports are left out as targets here and in NewTower.
        if (tower == this || tower->IsSupport() || !InSupportRange(*tower)) continue;
        SupportBuffTower(tower);
    }
}

// The counterpart of OnSupportTowerBuilt, seen from the target: the tower collects buffs from each
// support that reaches it. The support's range decides, not the tower's.
void UnitTower::NewTower(UnitTower* tower) {
    if (tower == nullptr || tower->IsSupport()) return;
    // Supports still under construction link too.
    for (UnitTower* support : Live(TowerManager::GetSupportTowerList())) {
        if (support == tower || !support->InSupportRange(*tower)) continue;
        support->SupportBuffTower(tower);
    }
}

// Takes down the links in both directions, those the tower gives as a support and those it
// receives. It leaves the registry and the node alone, so LevelUpgrade can use it on a tower that
// stays.
void UnitTower::RemoveTower(UnitTower* tower) {
    if (tower == nullptr) return;
    if (tower->IsSupport()) {
        for (UnitTower* target : Live(tower->supportTgtList)) {
            tower->SupportUnbuffTower(target, false);
        }
        // The loop passes over targets that no longer exist; clearing both lists drops their
        // entries too.
        tower->supportTgtList.clear();
        tower->supportGrants_.clear();
    }
    for (UnitTower* source : Live(tower->supportSrcList)) source->SupportUnbuffTower(tower, true);
    tower->supportSrcList.clear();
}

// ---- fields ----------------------------------------------------------------------------------

void UnitTower::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    // supportGrants_, initialised_, removed_ and constructionStarted_ are not handed to the
    // visitor here.
    Unit::Visit(v);
    Field(v, "LockSprite", LockSprite);
    Field(v, "MyStunChance", MyStunChance);
    Field(v, "MyStunTime", MyStunTime);
    Field(v, "MySlowChance", MySlowChance);
    Field(v, "MySlowMul", MySlowMul);
    Field(v, "MySlowTime", MySlowTime);
    Field(v, "MyCritChance", MyCritChance);
    Field(v, "MyCritMul", MyCritMul);
    Field(v, "MyDamageBuff", MyDamageBuff);
    Field(v, "MyCritDmgBuff", MyCritDmgBuff);
    Field(v, "MyAtkSpdBuff", MyAtkSpdBuff);
    Field(v, "MyMoveSpeed", MyMoveSpeed);
    Field(v, "MyHitBullet", MyHitBullet);
    Field(v, "MaxRank", MaxRank);
    Field(v, "UniqueRank", UniqueRank);
    Field(v, "IsPrebuild", IsPrebuild);
    Field(v, "TowerID", TowerID);
    Field(v, "TowerDBID", TowerDBID);
    Field(v, "TowerLevel", TowerLevel);
    Field(v, "IsShootAnim", IsShootAnim);
    Field(v, "IsScaleAnim", IsScaleAnim);
    Field(v, "TowerSpriteImageAnim", TowerSpriteImageAnim);
    Field(v, "TowerPrice", TowerPrice);
    Field(v, "StartUpPrice", StartUpPrice);
    Field(v, "PriceRank", PriceRank);
    Field(v, "UnLockChap", UnLockChap);
    Field(v, "IsSpaceship", IsSpaceship);
    Field(v, "SpaceShipID", SpaceShipID);
    Field(v, "IsDrone", IsDrone);
    Field(v, "DroneID", DroneID);
    Field(v, "towerType", towerType);
    Field(v, "isTurret", isTurret);
    Field(v, "isAOE", isAOE);
    Field(v, "isSupport", isSupport);
    Field(v, "isResource", isResource);
    Field(v, "isMine", isMine);
    Field(v, "IsGalaxyTower", IsGalaxyTower);
    Field(v, "_myTowerType", _myTowerType);
    Field(v, "targetGroup", targetGroup);
    Field(v, "activeBetweenWave", activeBetweenWave);
    Field(v, "isPreview", isPreview);
    Field(v, "prebuilt", prebuilt);
    Field(v, "disableSelling", disableSelling);
    Field(v, "lifeCostOnDestroyed", lifeCostOnDestroyed);
    Field(v, "hideInInspector", hideInInspector);
    Field(v, "constructDuration", constructDuration);
    Field(v, "constructRemained", constructRemained);
    Field(v, "constructState", constructState);
    Field(v, "limitInScene", limitInScene);
    Field(v, "typeID", typeID);
    Field(v, "destroyOnTrigger", destroyOnTrigger);
    Field(v, "effectBuilding", effectBuilding);
    Field(v, "effectBuilt", effectBuilt);
    Field(v, "effectSold", effectSold);
    Field(v, "effectDestroyed", effectDestroyed);
    Field(v, "soundBuilding", soundBuilding);
    Field(v, "soundBuilt", soundBuilt);
    Field(v, "soundUpgrading", soundUpgrading);
    Field(v, "soundUpgraded", soundUpgraded);
    Field(v, "soundSold", soundSold);
    Field(v, "soundDestroyed", soundDestroyed);
    Field(v, "radius", radius);
    Field(v, "isUpgrading", isUpgrading);
    Field(v, "supportTgtList", supportTgtList);
    Field(v, "supportSrcList", supportSrcList);
    Field(v, "buildPlatform", buildPlatform);
    Field(v, "nodeID", nodeID);
    Field(v, "unlockUpgradeViaPerk", unlockUpgradeViaPerk);
    Field(v, "upgradeTowerList", upgradeTowerList);
    Field(v, "lastReadyForUpgradeCall", lastReadyForUpgradeCall);
    Field(v, "readyForUpgradeList", readyForUpgradeList);
}
