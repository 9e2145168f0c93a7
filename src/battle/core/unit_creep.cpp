/*
 * Drives one creep along its route from spawn to arrival or death, then hands it back to the
 * object pool. Init puts it on a path; on each physics step Move walks it toward targetPos, and
 * NextWaypoint advances a nested position: the point in subPath, the section wpIdx, then the next
 * path, with prevPathList holding the way back. After walking, the same step lets it halt to
 * attack, pulse, buff or spawn. Death, or arrival on a path that does not loop, sets left_, which
 * stops further steps until Init clears it. Support creeps and their targets reference each other,
 * and LeaveField cuts those links before reuse.
 */
#include "battle/core/unit_creep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "battle/core/attack_info.h"
#include "battle/core/audio_manager.h"
#include "battle/core/field_queries.h"
#include "battle/core/game_control.h"
#include "battle/core/object_pool_manager.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/astar.h"
#include "battle/field/path.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

namespace {

constexpr float kSharedPointDistance = 0.05f;

// Gives a zero vector for a near-zero input instead of dividing by it. Move depends on this when
// the creep stands exactly on its target, and GetPathOffset uses the zero to detect a missing
// direction.
glm::vec3 UnitVector(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// An offset of 0 asks for the range -0 to 0, which compares equal, so it returns without drawing
// from the shared random source.
float RandomRange(float lo, float hi) {
    // A range without width cannot change the value; no roll is spent on it.
    if (lo == hi) return lo;
    return engine::Services::Random().Range(lo, hi);
}

// Turns an absent route into an empty list, so callers test only for emptiness. The reference
// points at the route's own points, which is why the walking code copies them into subPath before
// changing anything.
const std::vector<glm::vec3>& Points(const Route& route) {
    static const std::vector<glm::vec3> none;
    return route ? *route : none;
}

}  // namespace

// ---- queries ---------------------------------------------------------------------------------

float UnitCreep::GetDistToTargetPos() const {
    return glm::distance(GetPos(), targetPos);
}

float UnitCreep::GetPathDist() const {
    Path* p = path.Get();
    return p != nullptr ? p->GetDistanceToEnd(false) : 0.0f;
}

// Decides which variant of a section's route is requested throughout the walking code. Both
// conditions must hold: a flying creep uses ordinary routes while the global switch is off.
bool UnitCreep::EnableBypass() const {
    return flying && AStar::EnableFlyingBypass();
}

// Heading in degrees from the last waypoint to the current target, not from the creep's actual
// position. Zero is +z and the angle grows toward +x; a direction of (-1, 0, 0) gives atan2 = -90,
// which wraps to 270. Without horizontal movement the result is 0.
float UnitCreep::GetMoveAngle() const {
    const glm::vec3 d = targetPos - lastTargetPos;
    if (d.x == 0.0f && d.z == 0.0f) return 0.0f;
    float angle = glm::degrees(std::atan2(d.x, d.z));
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

void UnitCreep::ResetPathOffset() {
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) pathOffsetV = GetPathOffset();
}

// ---- overrides -------------------------------------------------------------------------------

Stats& UnitCreep::LevelStats() {
    if (statsList.empty()) statsList.emplace_back();
    const int idx = std::clamp(level, 0, static_cast<int>(statsList.size()) - 1);
    return statsList[static_cast<size_t>(idx)];
}

// Overrides full HP, or restores the original when the value is zero or negative. The first call
// saves the original, and a negative cachedHP means nothing is saved yet. With a base of 100,
// SetHP(250) stores 100 and writes 250; a later SetHP(-1) writes 100 back. SetSH and SetSpeed
// follow the same rule.
void UnitCreep::SetHP(float value) {
    Stats& s = LevelStats();
    if (cachedHP < 0.0f) cachedHP = s.hp;
    s.hp = value > 0.0f ? value : cachedHP;
}

void UnitCreep::SetSH(float value) {
    Stats& s = LevelStats();
    if (cachedSH < 0.0f) cachedSH = s.sh;
    s.sh = value > 0.0f ? value : cachedSH;
}

void UnitCreep::SetSpeed(float value) {
    Stats& s = LevelStats();
    if (cachedSpd < 0.0f) cachedSpd = s.speed;
    s.speed = value > 0.0f ? value : cachedSpd;
}

void UnitCreep::ResetHP() {
    if (cachedHP >= 0.0f) LevelStats().hp = cachedHP;
}

void UnitCreep::ResetSH() {
    if (cachedSH >= 0.0f) LevelStats().sh = cachedSH;
}

void UnitCreep::ResetSpeed() {
    if (cachedSpd >= 0.0f) LevelStats().speed = cachedSpd;
}

// Passing no list restores the saved one, while an empty list is a real override that grants
// nothing. The original is saved before the first overwrite, so repeated overrides do not replace
// it.
void UnitCreep::SetRscGainOnDestroy(std::optional<std::vector<int>> list) {
    if (cachedRscOnDestroy.empty()) cachedRscOnDestroy = rscGainOnDestroyed;
    rscGainOnDestroyed = list ? std::move(*list) : cachedRscOnDestroy;
}

void UnitCreep::ResetRscGainOnDestroy() {
    if (!cachedRscOnDestroy.empty()) rscGainOnDestroyed = cachedRscOnDestroy;
}

// ---- start -----------------------------------------------------------------------------------

void UnitCreep::OnCreated() {
    Unit::OnCreated();
    RscManager::MatchRscList(rscGainOnDestroyed, 0);
}

// Turns at once, without the easing in OnFrame, for a creep that has just been placed. A point at
// the creep's own position gives no direction, so the rotation is left alone.
void UnitCreep::FaceToward(const glm::vec3& point) {
    const glm::vec3 forward = point - GetPos();
    if (glm::dot(forward, forward) < 1e-10f) return;
    Owner()->SetRotation(engine::LookRotation(forward));
}

// Starts a new life on a pooled or fresh creep. Stat overrides have to be applied before this
// call, because hp and sh are filled from the full values here. Negative indices become 0, and a
// FixOffset of zero or less means the path's own dynamicOffset is used.
void UnitCreep::Init(int waveIndex, Path* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
                     float FixOffset, const std::vector<engine::Ref<Path>>* prevP,
                     const std::vector<glm::vec3>* sPath) {
    left_ = false;
    waveIdx = waveIndex;
    wpIdx = std::max(wpIndex, 0);
    subWpIdx = std::max(subWpIndex, 0);
    reverse = rr;
    prevPathList = prevP != nullptr ? *prevP : std::vector<engine::Ref<Path>>{};
    path = p;
    if (p != nullptr) {
        p->OnCreepEnter(this);
        const float r = FixOffset > 0.0f ? FixOffset : p->dynamicOffset;
        // A spawned sub creep receives its parent's current points, so the parent's subWpIdx fits
        // them even when the parent walks a route computed for it alone. Otherwise the points come
        // from the path's section.
        subPath = sPath != nullptr ? *sPath : Points(p->GetWP(wpIdx, EnableBypass()));
        switch (pathOffsetMode) {
            case _PathOffsetMode::None:
                pathOffset = 0.0f;
                pathOffsetV = glm::vec3(0.0f);
                break;
            case _PathOffsetMode::Simple: {
                const float x = RandomRange(-r, r);
                const float z = RandomRange(-r, r);
                pathOffsetV = glm::vec3(x, 0.0f, z);
                break;
            }
            case _PathOffsetMode::AlignToPath:
                pathOffset = RandomRange(-r, r);
                // Making the previous point equal to the current one leaves no incoming direction,
                // so GetPathOffset takes the sideways shift from the outgoing leg alone. The index
                // is checked because it comes from the caller.
                if (subWpIdx < static_cast<int>(subPath.size())) {
                    lastTargetPos = subPath[static_cast<size_t>(subWpIdx)];
                }
                pathOffsetV = GetPathOffset();
                break;
        }
        // Runs after the offset is chosen, since both the start position and the facing include
        // it. Sub creeps pass false and stay where they were spawned.
        if (resetPos) {
            const auto& first = Points(p->GetWP(0, false));
            if (!first.empty()) Owner()->SetPosition(first.front() + pathOffsetV);
            if (faceTravelingDir && p->GetWPCount() > 1) {
                const auto& second = Points(p->GetWP(1, false));
                if (!second.empty()) FaceToward(second.front() + pathOffsetV);
            }
        }
    }
    // Target and position coincide until the first Move sets a real target, so OnFrame sees no
    // direction and keeps the rotation chosen above.
    lastTargetPos = GetPos();
    targetPos = lastTargetPos;
    hp = GetFullHP();
    sh = GetFullSH();
    cooldown = GetCooldown();
    cooldownSpawner = cooldown_Spawner;
    effectSpawn.Spawn(GetPos());
    AudioManager::PlaySound(soundSpawn, glm::vec3(0.0f));
    AnimReset();
    AnimPlaySpawn();
    Vornex::OnNewUnit(this);
}

// ---- steps -----------------------------------------------------------------------------------

void UnitCreep::OnFrame() {
    Unit::OnFrame();
    if (!faceTravelingDir || left_) return;
    const glm::vec3 forward = targetPos - GetPos();
    // Compares squared length: 1e-10 corresponds to a distance of 0.00001. Below that there is no
    // usable direction for LookRotation.
    if (glm::dot(forward, forward) < 1e-10f) return;
    const glm::quat look = engine::LookRotation(forward);
    if (snapToDir) {
        Owner()->SetRotation(look);
    } else {
        // The turn covers a share of the remaining angle each frame, so it slows as it nears the
        // heading. With rotateSpeed 10 and a frame of 0.02 s the share is 0.2; the cap at 1 keeps
        // a long frame from turning past the heading.
        const float t = std::min(rotateSpeed * GetWorld()->Clock().deltaTime, 1.0f);
        Owner()->SetRotation(engine::Slerp(Owner()->Rotation(), look, t));
    }
}

void UnitCreep::OnPhysicsStep() {
    // After arriving the creep only plays its arrival animation: it neither walks, attacks,
    // pulses nor spawns, and it cannot be killed any more.
    if (left_) return;
    Unit::OnPhysicsStep();
    // The base step may have destroyed the creep, so this is tested before walking, and again
    // after it together with stun.
    if (IsDestroyed()) return;
    const float step = GetWorld()->Clock().fixedDeltaTime;
    if (!IsStunned()) Move(step);
    // Move can reach the destination, which sets left_ and clears the path. Going on would let an
    // arrived creep attack or spawn.
    if (left_) return;
    lastAttackTime -= step;
    stopToAttackCD -= step;
    if (IsDestroyed() || IsStunned()) return;
    if (IsTurret()) HaltToAttack();
    CreepFunction();
}

// Counts an attack toward the limit for one stop. With attackLimitPerStop 3, the third attack
// drops the target, resets the counter and starts stopToAttackCD. A limit below 1 means unlimited
// attacks per stop.
void UnitCreep::CreepAttackCount() {
    lastAttackTime = static_cast<float>(GetWorld()->Clock().gameTime);
    attackLimitPerStopCounter += 1;
    if (attackLimitPerStopCounter >= attackLimitPerStop && attackLimitPerStop >= 1) {
        ClearTarget();
        attackLimitPerStopCounter = 0;
        stopToAttackCD = stopToAttackCooldown;
    }
}

// Stops the creep by setting speedMultiplier to 0 rather than by skipping Move, so the path logic
// keeps running. Both early returns also skip the aim reset at the bottom, which is meant for a
// turret that has no target.
void UnitCreep::HaltToAttack() {
    const bool hasTarget = GetTarget() != nullptr;
    if (stopToAttack) {
        const float sinceAttack = static_cast<float>(GetWorld()->Clock().gameTime) - lastAttackTime;
        if (hasTarget && !CreepIsOnAttackCD()) {
            speedMultiplier = 0.0f;
            return;
        }
        if (sinceAttack < 0.5f) {
            speedMultiplier = 0.0f;
            return;
        }
        speedMultiplier = 1.0f;
    }
    // A turret that never turned has nothing to turn back: no routine is made for it.
    if (!hasTarget && !resetingAim && turretShifted && turretPivot) StartRoutine(ResetAim());
}

// ---- walking ---------------------------------------------------------------------------------

void UnitCreep::Move(float deltaT) {
    Path* p = path.Get();
    if (p == nullptr) return;
    // A creep sent backward turns forward as soon as its path has a valid destination again.
    // Creeps using the flying bypass are left out of this check.
    if (!EnableBypass() && reverse && p->hasValidDestination) ClearReverse();
    if (subPath.empty()) {
        engine::Log::Warning("no subpath?");
        return;
    }
    if (subWpIdx >= static_cast<int>(subPath.size())) {
        engine::Log::Warning("subWpIdx exceed subpath length?");
        // Pulls the index back to the last point and gives up this step; walking resumes from
        // there on the next one.
        subWpIdx = static_cast<int>(subPath.size()) - 1;
        return;
    }
    targetPos = subPath[static_cast<size_t>(subWpIdx)] + pathOffsetV;
    const float step = GetSpeed() * deltaT;
    currentSpeed = step;
    const glm::vec3 pos = GetPos();
    // The reach test uses the distance before the step.
    const float dist = glm::distance(pos, targetPos);
    // The step is not shortened near the target, so the creep may pass it by less than one step.
    // The reach test of two steps absorbs this: at speed 2 and 0.02 s the step is 0.04, and a
    // waypoint counts as reached when the distance was under 0.08. A step of 0 never reaches one.
    Owner()->SetPosition(pos + UnitVector(targetPos - pos) * step);
    if (dist < 2.0f * step) NextWaypoint();
    AnimPlayMove(step);
}

// Moves on to the next section, or the next path at the end of this one. False when the walk
// stops here (arrival, or no way on).
bool UnitCreep::NextSection() {
    subWpIdx = 0;
    wpIdx += 1;
    Path* p = path.Get();
    if (wpIdx < p->GetWPCount()) return true;
    wpIdx = 0;
    // Tested before looking for a next path. A looping arrival also returns false, because
    // ReachDestination has already set the indices for the next lap.
    if (p->IsEnd()) {
        ReachDestination();
        return false;
    }
    Path* next = EnableBypass() ? p->GetNextShortestPathFlying() : p->GetNextShortestPath();
    if (next == nullptr) {
        // Every continuation is cut: the creep waits at the last point of its path, still
        // in its wave and still killable, until a way opens again.
        wpIdx = p->GetWPCount() - 1;
        subWpIdx = std::max(static_cast<int>(subPath.size()) - 1, 0);
        return false;
    }
    // The path being left is told before the new one is entered, and it goes onto prevPathList so
    // that a reversed creep can walk back through it.
    p->OnCreepExit(this);
    prevPathList.emplace_back(p);
    path = next;
    next->OnCreepEnter(this);
    return true;
}

// Called when the current waypoint is reached. Going forward, it repeats until it finds a section
// that still has a point to walk, since a section holding just the shared point becomes empty
// after the erase. Going backward, it takes one step back per call.
void UnitCreep::NextWaypoint() {
    while (true) {
        // Remembers the point just reached before any index moves; the offset calculation and the
        // shared point test both measure from it.
        if (subWpIdx < static_cast<int>(subPath.size())) {
            lastTargetPos = subPath[static_cast<size_t>(subWpIdx)];
        }
        if (reverse) {
            MoveReverseReachWaypoint();
            break;
        }
        subWpIdx += 1;
        if (subWpIdx < static_cast<int>(subPath.size())) break;
        // Returns rather than breaks, skipping the offset update: after arrival the path may
        // already be null, and a waiting creep keeps the offset it has.
        if (!NextSection()) return;
        Path* p = path.Get();
        if (Points(p->GetWP(wpIdx, false)).empty()) break;
        subPath = Points(p->GetWP(wpIdx, EnableBypass()));
        // Where one path ends and the next begins the shared point is walked once.
        if (!subPath.empty() &&
            glm::distance(lastTargetPos, subPath.front()) < kSharedPointDistance) {
            subPath.erase(subPath.begin());
        }
        if (!subPath.empty()) break;
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) pathOffsetV = GetPathOffset();
}

// Steps backward through the same three levels that NextWaypoint climbs: point, section, then
// path. Entering an earlier section or path starts at its last point, because the index counts
// down.
void UnitCreep::MoveReverseReachWaypoint() {
    subWpIdx -= 1;
    if (subWpIdx >= 0) return;
    Path* p = path.Get();
    if (p == nullptr) return;
    wpIdx -= 1;
    if (wpIdx >= 0) {
        subPath = Points(p->GetWP(wpIdx, EnableBypass()));
        subWpIdx = std::max(static_cast<int>(subPath.size()) - 1, 0);
        return;
    }
    if (prevPathList.empty() || !prevPathList.back()) {
        // Back at the start of the path it began on: nowhere further back, so it turns
        // forward again from the first section.
        reverse = false;
        wpIdx = 0;
        subPath = Points(p->GetWP(0, EnableBypass()));
        subWpIdx = 0;
        return;
    }
    // Takes the latest path off the history, undoing what NextSection added, so going forward
    // again does not record it twice. Exit and enter calls stay paired, as in the forward
    // direction.
    p->OnCreepExit(this);
    Path* prev = prevPathList.back().Get();
    prevPathList.pop_back();
    path = prev;
    wpIdx = prev->GetWPCount() - 1;
    prev->OnCreepEnter(this);
    if (prev->HasBranchingPlatformEnd()) {
        subPath = prev->GetWpSec(wpIdx).GetPathForUnit(*this, false, -1);
        // The walk counts down from the last index, so flipping the list makes the first point
        // returned by GetPathForUnit the first one visited.
        std::reverse(subPath.begin(), subPath.end());
    } else {
        subPath = Points(prev->GetWP(wpIdx, EnableBypass()));
    }
    subWpIdx = std::max(static_cast<int>(subPath.size()) - 1, 0);
}

// Sends the creep back the way it came. The point it was heading for becomes lastTargetPos, so the
// direction from there to the new target already points backward when the offset is next computed.
void UnitCreep::Reverse() {
    reverse = true;
    if (subWpIdx >= 0 && subWpIdx < static_cast<int>(subPath.size())) {
        lastTargetPos = subPath[static_cast<size_t>(subWpIdx)];
    }
    // The creep keeps to the same side of the road.
    pathOffset = -pathOffset;
    MoveReverseReachWaypoint();
}

void UnitCreep::ClearReverse() {
    reverse = false;
    Path* p = path.Get();
    // On a platform section the points are recomputed for the forward walk and start at index 0.
    // Elsewhere the creep keeps its current points and continues forward from the one it was
    // heading for.
    if (p != nullptr && p->HasBranchingPlatformEnd() && wpIdx >= 0 && wpIdx < p->GetWPCount() &&
        p->GetWpSec(wpIdx).isPlatform) {
        subPath = p->GetWpSec(wpIdx).GetPathForUnit(*this, true, -1);
        subWpIdx = 0;
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) pathOffsetV = GetPathOffset();
}

// Swaps the creep onto a fresh route across the platform it is on. Sections that are not platforms
// keep their points, and so do flying creeps on the bypass. A route already waiting in altPath is
// used as it is, and if none can be found the old one stays.
void UnitCreep::ForceAltPath() {
    if (EnableBypass()) return;
    Path* p = path.Get();
    if (p == nullptr || wpIdx < 0 || wpIdx >= p->GetWPCount()) return;
    const WPSection& section = p->GetWpSec(wpIdx);
    if (!section.isPlatform) return;
    if (altPath.empty()) section.GetPathForUnit(*this, !reverse, -1, altPath);
    if (altPath.empty()) return;
    // The old route's room is kept for the next one: a re-route of many creeps allocates
    // nothing once each has held a route as long.
    subPath.swap(altPath);
    const int old = subWpIdx;
    // A creep already past the second point aims for index 1 of the new route, avoiding a step
    // back to its start. For example, old index 3 becomes 1, unless that point is more than one
    // grid cell away, in which case it becomes 0. Old index 1 also becomes 0.
    subWpIdx = old > 1 ? 1 : 0;
    if (old >= 2 && subPath.size() >= 2 &&
        glm::distance(GetPos(), subPath[1]) > TowerManager::GetGridSize()) {
        subWpIdx = 0;
    }
    altPath.clear();
}

// Computes the sideways shift that keeps the creep in its lane around a corner. It needs the
// previous point, the current one and the next, so the lookahead below crosses into the following
// section or path when the current points run out.
glm::vec3 UnitCreep::GetPathOffset() {
    lastPathOffsetV = pathOffsetV;
    Path* p = path.Get();
    if (subPath.empty() || p == nullptr) return pathOffsetV;
    const int at = std::clamp(subWpIdx, 0, static_cast<int>(subPath.size()) - 1);
    const glm::vec3 c = subPath[static_cast<size_t>(at)];
    const glm::vec3 prev = lastTargetPos;
    const bool bypass = EnableBypass();
    std::optional<glm::vec3> n;
    auto firstOf = [&n](const Route& route) {
        if (route && !route->empty()) n = route->front();
    };
    if (!reverse) {
        if (at + 1 < static_cast<int>(subPath.size())) {
            n = subPath[static_cast<size_t>(at + 1)];
        } else if (wpIdx + 1 < p->GetWPCount()) {
            firstOf(p->GetWP(wpIdx + 1, bypass));
        } else if (p->IsEnd()) {
            if (p->loop) firstOf(p->GetWP(0, false));
        } else {
            Path* next = bypass ? p->GetNextShortestPathFlying() : p->GetNextShortestPath();
            // Reads section 1 of the next path, because section 0 can repeat the shared joining
            // point and would then give no direction.
            if (next != nullptr) firstOf(next->GetWP(1, bypass));
        }
    } else {
        if (at - 1 >= 0) {
            n = subPath[static_cast<size_t>(at - 1)];
        } else if (wpIdx - 1 >= 0) {
            firstOf(p->GetWP(wpIdx - 1, bypass));
        } else if (!prevPathList.empty() && prevPathList.back()) {
            Path* last = prevPathList.back().Get();
            const Route& route = last->GetWP(last->GetWPCount() - 1, bypass);
            if (route && !route->empty()) n = route->back();
        }
    }
    // With no following point the route is treated as running straight on, so the shift is
    // perpendicular to the incoming leg.
    if (!n) n = c + UnitVector(c - prev);
    const glm::vec3 d1 = Flat(UnitVector(c - prev));
    const glm::vec3 d2 = Flat(UnitVector(*n - c));
    // The sum of both directions points along the middle of the turn, and the shift is
    // perpendicular to it. A corner needs a longer shift to stay equally far from both legs, hence
    // k, which grows from 1 on a straight to 1.4142 at 90 degrees. With offset 0.5, turning from
    // +z to +x, b is (0.7071, 0, 0.7071) and the result is (-0.5, 0, 0.5): half a unit from either
    // leg.
    const glm::vec3 b = Flat(UnitVector(d1 + d2));
    const bool none = glm::length(d1) <= 0.00001f || glm::length(d2) <= 0.00001f;
    const float a = none ? 0.0f : engine::AngleBetween(d1, d2);
    const float k = 1.0f + 0.4142f * std::min(a / 90.0f, 1.0f);
    return glm::vec3(-b.z * pathOffset * k, 0.0f, b.x * pathOffset * k);
}

// ---- creep functions -------------------------------------------------------------------------

void UnitCreep::CreepFunction() {
    if (!GameControl::HasGameStarted()) return;
    const float step = GetWorld()->Clock().fixedDeltaTime;
    if (IsAOE() && cooldownAOE <= 0.0f) AreaPulse();
    if (IsSupport()) SupportPass(step);
    if (IsSpawner() && spawnerCount >= 1 && spawnerPrefab) SpawnerPass(step);
}

void UnitCreep::AreaPulse() {
    const std::vector<Unit*> towers =
        FieldQueries::TowersWithinRange(GetPos(), GetAttackRange_AOE());
    // With no tower in range the full cooldown is not spent. The creep looks again after 0.1, and
    // the effect is shown just when there is something to hit.
    if (towers.empty()) {
        cooldownAOE = 0.1f;
        return;
    }
    FireMiscEffect(shootEffObj_AOE);
    cooldownAOE = GetCooldown_AOE();
    for (Unit* tower : towers) {
        AttackInfo attack(this, tower, AttackInfo::kAOE);
        tower->ApplyAttack(attack);
    }
}

// Keeps the buffs of nearby creeps in step with who is in range, first dropping those who left and
// then adding newcomers. The pass repeats on a short cooldown rather than on every step.
void UnitCreep::SupportPass(float step) {
    if (cooldownSupport > 0.0f) {
        cooldownSupport -= step;
        return;
    }
    const float range = GetAttackRange_Support();
    // Targets gone or out of reach lose the buff, in list order; the rest close up in one go.
    // The creeps kept, and those this pass adds, carry this creep's mark while the pass runs:
    // together exactly the target list as it grows.
    const glm::vec3 here = GetPos();
    size_t kept = 0;
    for (size_t i = 0; i < supportTgtList.size(); ++i) {
        UnitCreep* target = supportTgtList[i].Get();
        // The extra 0.25 keeps a creep at the edge from losing and regaining the buff in turn.
        // With range 3, a creep joins within 3 and is dropped beyond 3.25.
        if (target != nullptr && glm::distance(target->GetPos(), here) <= range + 0.25f) {
            if (kept != i) supportTgtList[kept] = std::move(supportTgtList[i]);
            ++kept;
            target->supportMark_ = this;
            continue;
        }
        if (target != nullptr) ClearBuffOnTarget(target);
    }
    supportTgtList.resize(kept);
    std::vector<Unit*>& inReach = inReachScratch_;
    SpawnManager::GetUnitsWithinRange(here, range, 0, inReach);
    // The buff's records, made once a pass for every creep it reaches.
    std::optional<std::vector<Effect>> buffs;
    for (Unit* unit : inReach) {
        UnitCreep* creep = unit->GetCreep();
        // The flag itself, not the virtual question: no kind of creep answers it otherwise.
        if (creep == nullptr || creep == this || creep->isSupport) continue;
        // A marked creep already has this buff, so it is skipped without searching the list.
        // Applying it again would add a second source entry for the same support creep.
        if (creep->supportMark_ == this) continue;
        if (!buffs) {
            buffs = GetEffectOnHit_Support();
            for (Effect& effect : *buffs) {
                effect.fromSupport = true;
                // The buff has no time limit of its own; it ends when ClearBuffOnTarget takes it
                // away.
                effect.duration = std::numeric_limits<float>::infinity();
            }
        }
        for (const Effect& effect : *buffs) creep->ApplyEffect(effect);
        // The plain addresses mirror supportSrcList entry by entry. If the two lengths already
        // differ, nothing is added, and the mismatch makes ClearBuffOnTarget rebuild the mirror.
        if (creep->sourceAddresses_.size() == creep->supportSrcList.size()) {
            creep->sourceAddresses_.push_back(this);
        }
        creep->supportSrcList.emplace_back(this);
        supportTgtList.emplace_back(creep);
        creep->supportMark_ = this;
    }
    // Marks are valid for one pass. One left behind would make this creep skip that target later,
    // even after its buff was removed.
    for (const engine::Ref<UnitCreep>& ref : supportTgtList) {
        if (UnitCreep* target = ref.Get()) target->supportMark_ = nullptr;
    }
    cooldownSupport = 0.1f;
}

void UnitCreep::SpawnerPass(float step) {
    // The step that brings the cooldown to zero or below still returns, and spawning happens on
    // the next call. With 0.05 left and steps of 0.02, the fourth call spawns.
    if (cooldownSpawner > 0.0f) {
        cooldownSpawner -= step;
        return;
    }
    const SubValues values = SubValuesOf(spawnerOverride);
    for (int i = 0; i < spawnerCount; ++i) {
        SpawnSubCreep(spawnerPrefab.Get(), values.hp, values.sh, values.spd, values.rsc);
    }
    cooldownSpawner = cooldown_Spawner;
}

// Scales this creep's own values for its sub creeps. A negative multiplier yields -1, which the
// setters read as keeping the prefab's value; a multiplier of 0 has the same effect, since they
// accept just positive values. With full HP 200 and mulHP 0.5 the sub creep gets 100. The resource
// list is passed on in either case, scaled when mulRsc is not negative.
UnitCreep::SubValues UnitCreep::SubValuesOf(const SubUnitOverride& o) const {
    SubValues values;
    values.hp = o.mulHP < 0.0f ? -1.0f : GetFullHP() * o.mulHP;
    values.sh = o.mulSH < 0.0f ? -1.0f : GetFullSH() * o.mulSH;
    values.spd = o.mulSpd < 0.0f ? -1.0f : GetSpeed() * o.mulSpd;
    values.rsc = rscGainOnDestroyed;
    if (o.mulRsc >= 0.0f) RscManager::ApplyMultiplier(values.rsc, o.mulRsc);
    return values;
}

void UnitCreep::ClearBuffOnTarget(UnitCreep* tgtCreep) {
    if (tgtCreep == nullptr) return;
    // The sources are only ever asked who they are, never in which order they came: the last
    // takes the leaver's place.
    std::vector<engine::Ref<UnitCreep>>& sources = tgtCreep->supportSrcList;
    std::vector<const UnitCreep*>& addresses = tgtCreep->sourceAddresses_;
    if (addresses.size() != sources.size()) {
        addresses.clear();
        for (const engine::Ref<UnitCreep>& ref : sources) addresses.push_back(ref.Get());
    }
    // The index stays put after a removal, because the entry moved in from the end has not been
    // tested yet. The address comparison comes first, and the reference then has to confirm the
    // match.
    for (size_t i = 0; i < addresses.size();) {
        if (addresses[i] != this || !sources[i].Refers(*this)) {
            ++i;
            continue;
        }
        if (i + 1 != sources.size()) {
            sources[i] = std::move(sources.back());
            addresses[i] = addresses.back();
        }
        sources.pop_back();
        addresses.pop_back();
    }
    for (Effect& effect : tgtCreep->allEffectList) {
        // Effects are matched by prefab, not by individual creep, so two support creeps of one
        // kind share a stacked effect. When one leaves, a stack of 2 drops to 1 and the buff
        // stays; at 1 the remaining duration is set to 0.
        if (!effect.FromCreep() || effect.srcPrefabID != prefabID) continue;
        if (effect.stack < 2) {
            effect.durationRemain = 0.0f;
        } else {
            effect.stack -= 1;
        }
    }
}

void UnitCreep::SupportClearAllTarget() {
    // Clearing a target's buff leaves this list alone, so it is walked once and emptied after.
    for (const engine::Ref<UnitCreep>& ref : supportTgtList) ClearBuffOnTarget(ref.Get());
    supportTgtList.clear();
}

void UnitCreep::DetachFromSources() {
    // Leaving also releases this creep from the support creeps that buff it, so they neither
    // hold it in their lists nor skip it when the pool hands it out again.
    for (const engine::Ref<UnitCreep>& ref : supportSrcList) {
        UnitCreep* source = ref.Get();
        if (source == nullptr) continue;
        std::erase_if(source->supportTgtList,
                      [this](const engine::Ref<UnitCreep>& t) { return t.Refers(*this); });
    }
    supportSrcList.clear();
    sourceAddresses_.clear();
}

// Cuts the links in both directions: creeps this one buffs, and support creeps that buff it. Both
// lists are empty afterward, so the later call from OnDeactivated finds no links left to undo.
void UnitCreep::LeaveField() {
    SupportClearAllTarget();
    DetachFromSources();
    ClearAllEffect();
    ClearTarget();
}

// Places a sub creep up to half a unit ahead of or behind this one along its walking direction, so
// several spawned together do not all start on one spot. The sub creep continues from the same
// path position and in the same direction.
void UnitCreep::SpawnSubCreep(UnitCreep* prefab, float orHP, float orSH, float orSpd,
                              std::optional<std::vector<int>> orRsc) {
    if (prefab == nullptr || prefab->Owner() == nullptr) return;
    glm::vec3 dir(0.0f);
    if (subWpIdx >= 0 && subWpIdx < static_cast<int>(subPath.size())) {
        dir = UnitVector(subPath[static_cast<size_t>(subWpIdx)] - GetPos());
    }
    const glm::vec3 at = GetPos() + dir * RandomRange(-0.5f, 0.5f);
    engine::SceneObject* obj =
        ObjectPoolManager::Spawn(prefab->Owner(), at, Owner()->Rotation(), -1.0f);
    if (obj == nullptr) return;
    UnitCreep* sub = obj->GetComponent<UnitCreep>();
    if (sub == nullptr) return;
    // Set before Init, which fills the current values from these. Passing -1 also matters for a
    // pooled creep, because it removes an override left from an earlier life.
    sub->SetHP(orHP);
    sub->SetSH(orSH);
    sub->SetSpeed(orSpd);
    if (orRsc) sub->SetRscGainOnDestroy(std::move(orRsc));
    const std::vector<engine::Ref<Path>> prev = prevPathList;
    sub->Init(waveIdx, path.Get(), wpIdx, subWpIdx, false, reverse, -1.0f, &prev, &subPath);
    SpawnManager::SubUnitSpawned(sub);
}

// ---- leaving ---------------------------------------------------------------------------------

void UnitCreep::ReachDestination() {
    effectDestination.Spawn(GetPos());
    AudioManager::PlaySound(soundDestination, glm::vec3(0.0f));
    GameControl::LostLife(lifeLostOnDestination);
    Path* p = path.Get();
    if (p->loop) {
        // NextSection adds 1 before it loads a section, so -1 leads back to section 0.
        wpIdx = -1;
        subWpIdx = 0;
        SpawnManager::ClearCleanWaveFlag(waveIdx);
        if (!p->warpToStart) return;
        if (pathOffsetMode == _PathOffsetMode::AlignToPath) pathOffsetV = GetPathOffset();
        const auto& first = Points(p->GetWP(0, false));
        if (!first.empty()) Owner()->SetPosition(first.front() + pathOffsetV);
        if (faceTravelingDir && p->GetWPCount() > 1) {
            const auto& second = Points(p->GetWP(1, false));
            if (!second.empty()) FaceToward(second.front() + pathOffsetV);
        }
        subPath = Points(p->GetWP(0, EnableBypass()));
        lastTargetPos = GetPos();
        return;
    }
    // Set before the clean-up, so a Destroyed call from here on returns at once and the arrival
    // cannot also count as a kill.
    left_ = true;
    p->OnCreepExit(this);
    path = nullptr;
    AnimPlayMove(0.0f);
    const float t = AnimPlayDestination();
    // Its next life starts clean, and the creeps it buffed are let go.
    LeaveField();
    Vornex::OnDestroyUnit(this);
    SpawnManager::CreepDestroyed(this, true);
    ObjectPoolManager::Unspawn(Owner(), t);
}

void UnitCreep::Destroyed(bool spawnEffDestroyed, bool /*destroyedByAttack*/) {
    // An arrived or already killed creep has left its wave: it cannot be killed again.
    if (left_) return;
    hp = 0.0f;
    if (MyGameControl* control = MyGameControl::instance.Get()) control->TotalEnemyKill += 1;
    Path* p = path.Get();
    if (p == nullptr) return;
    left_ = true;
    p->OnCreepExit(this);
    if (spawnEffDestroyed) {
        effectDestroyed.Spawn(GetTargetPoint());
        AudioManager::PlaySound(soundDestroyed, glm::vec3(0.0f));
    }
    if (IsSupport()) SupportClearAllTarget();
    // Sub creeps are made while path, indices and history are still in place, since they copy
    // them. They are reported to SpawnManager before this creep is reported destroyed.
    if (spawnOnDestroyed && sodCount >= 1) {
        const SubValues values = SubValuesOf(sodOverride);
        for (int i = 0; i < sodCount; ++i) {
            SpawnSubCreep(spawnOnDestroyed.Get(), values.hp, values.sh, values.spd, values.rsc);
        }
    }
    ClearAllEffect();
    LeaveField();
    // Both chances are fractions compared with a separate roll between 0 and 1, so 0.25 means
    // about one death in four.
    if (RandomRange(0.0f, 1.0f) < lifeGainedOnDestroyedChance) {
        GameControl::GainLife(lifeGainedOnDestroyed);
    }
    if (PercentChanceResOnDestroy >= RandomRange(0.0f, 1.0f)) {
        RscManager::GainRsc(rscGainOnDestroyed, RscManager::_GainType::CreepKilled);
    }
    Vornex::OnDestroyUnit(this);
    Vornex::OnDestroyCreep(this);
    const float t = AnimPlayDestroyed();
    SpawnManager::CreepDestroyed(this, false);
    ObjectPoolManager::Unspawn(Owner(), t);
}

void UnitCreep::OnDeactivated() {
    Unit::OnDeactivated();
    // Back in the pool (or gone with its scene): no links survive into the next life.
    if (GetWorld() != nullptr) LeaveField();
}

// ---- fields ----------------------------------------------------------------------------------

void UnitCreep::SubUnitOverride::Visit(engine::FieldVisitor& v) {
    engine::Field(v, "mulHP", mulHP);
    engine::Field(v, "mulSH", mulSH);
    engine::Field(v, "mulSpd", mulSpd);
    engine::Field(v, "mulExp", mulExp);
    engine::Field(v, "mulRsc", mulRsc);
}

// Pairs configurable members with their names, base fields first. Working state such as waveIdx,
// reverse and the support lists is not included; Init overwrites wpIdx and subWpIdx when a life
// starts.
void UnitCreep::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    Unit::Visit(v);
    Field(v, "creepType", creepType);
    Field(v, "isTurret", isTurret);
    Field(v, "isAOE", isAOE);
    Field(v, "isSupport", isSupport);
    Field(v, "isSpawner", isSpawner);
    Field(v, "TrainID", TrainID);
    Field(v, "IsBoss", IsBoss);
    Field(v, "IsMidBoss", IsMidBoss);
    Field(v, "IsNomalCreep", IsNomalCreep);
    Field(v, "IsTitanCreep", IsTitanCreep);
    Field(v, "IsCosmosCreep", IsCosmosCreep);
    Field(v, "wpIdx", wpIdx);
    Field(v, "subWpIdx", subWpIdx);
    Field(v, "flying", flying);
    Field(v, "faceTravelingDir", faceTravelingDir);
    Field(v, "snapToDir", snapToDir);
    Field(v, "rotateSpeed", rotateSpeed);
    Field(v, "pathOffsetMode", pathOffsetMode);
    Field(v, "pathOffset", pathOffset);
    Field(v, "stopToAttack", stopToAttack);
    Field(v, "attackLimitPerStop", attackLimitPerStop);
    Field(v, "stopToAttackCooldown", stopToAttackCooldown);
    Field(v, "lifeGainedOnDestroyedChance", lifeGainedOnDestroyedChance);
    Field(v, "lifeGainedOnDestroyed", lifeGainedOnDestroyed);
    Field(v, "expGainOnDestroyed", expGainOnDestroyed);
    Field(v, "rscGainOnDestroyed", rscGainOnDestroyed);
    Field(v, "PercentChanceResOnDestroy", PercentChanceResOnDestroy);
    Field(v, "lifeLostOnDestination", lifeLostOnDestination);
    Field(v, "effectSpawn", effectSpawn);
    Field(v, "effectDestroyed", effectDestroyed);
    Field(v, "effectDestination", effectDestination);
    Field(v, "soundSpawn", soundSpawn);
    Field(v, "soundDestroyed", soundDestroyed);
    Field(v, "soundDestination", soundDestination);
    Field(v, "spawnerPrefab", spawnerPrefab);
    Field(v, "spawnerCount", spawnerCount);
    Field(v, "cooldown_Spawner", cooldown_Spawner);
    Field(v, "spawnerOverride", spawnerOverride);
    Field(v, "spawnOnDestroyed", spawnOnDestroyed);
    Field(v, "sodCount", sodCount);
    Field(v, "sodOverride", sodOverride);
}
