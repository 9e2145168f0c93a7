/*
 * Keeps the graph of roads that creeps walk. Init cuts each path's waypoints into sections, links
 * paths to their neighbours, lists the chains of paths from a start to an end, and uses lengths
 * along those chains to pick each path's next one; every step reads the results of the step
 * before. When a tower comes or goes, UpdatePlatformPath searches the touched sections again and
 * redirects creeps or turns them back. It refreshes only that path's own length: the choice of
 * next path and the distances to the end change in UpdateDistToEndOnAllPath.
 */
#include "battle/field/path.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <glm/geometric.hpp>

#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/astar.h"
#include "battle/field/build_platform.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"

// The graph shared by all paths: every path once, and every chain from a start to an end. Both are
// filled by Init, and the recursion bound below is taken from the size of the first.
std::vector<engine::Ref<Path>> Path::individualPathList;
std::vector<std::vector<engine::Ref<Path>>> Path::completePathList;

namespace {

bool Listed(const std::vector<Path*>* list, const Path* path) {
    return list != nullptr && std::find(list->begin(), list->end(), path) != list->end();
}

// The first match wins. A null item gives -1 as long as the list holds no empty ref, which is how
// "no next path" turns into the index -1.
template <class T>
int IndexOfRef(const std::vector<engine::Ref<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Get() == item) return static_cast<int>(i);
    }
    return -1;
}

// The limit is on the squared distance, so points closer than 0.00001 units count as one.
bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// Projects the point on the segment and clamps to its ends. For a point (3, 0, 4) and a segment
// from the origin to (10, 0, 0), t is 30 / 100 = 0.3, the nearest spot is (3, 0, 0) and the result
// is 4. A segment of no length is treated as its point a, which avoids a division by zero.
float DistanceToSegment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    if (lengthSquared <= 0.0f) return glm::distance(point, a);
    const float t = std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f);
    return glm::distance(point, a + ab * t);
}

// Recursion over the path graph; roads are checked to have no cycles but loop paths, and this
// bound keeps a malformed graph from recursing without end.
size_t GraphDepthLimit() {
    return Path::individualPathList.size() + 1;
}

// Searches depth first for a run of unblocked paths to an end. The ignore list is applied to the
// paths that follow, not to the path asked about. Cut entries between two paths are not looked at,
// so true does not yet mean that creeps can go on by the chosen branch.
bool ValidDestination(const Path* path, const std::vector<Path*>* ignoreList, size_t depth) {
    if (path == nullptr || depth > GraphDepthLimit()) return false;
    if (path->IsBlocked()) return false;
    if (path->IsEnd()) return true;
    for (const engine::Ref<Path>& next : path->nextPath) {
        const Path* n = next.Get();
        if (n == nullptr || Listed(ignoreList, n)) continue;
        if (ValidDestination(n, ignoreList, depth + 1)) return true;
    }
    return false;
}

// Looks for a way round by walking backwards: at each previous path it tries the other next paths,
// then climbs one path further. With A leading to B and C, asking about B finds C if C can be
// entered from A and reaches an end. A start has nothing before it, so it has no alternative.
bool AlternatePath(const Path* path, const std::vector<Path*>* ignoreList, size_t depth) {
    if (path == nullptr || path->IsStart() || depth > GraphDepthLimit()) return false;
    for (const engine::Ref<Path>& previous : path->prevPath) {
        const Path* prevP = previous.Get();
        if (prevP == nullptr) continue;
        for (const engine::Ref<Path>& next : prevP->nextPath) {
            const Path* n = next.Get();
            if (n == nullptr || n == path || Listed(ignoreList, n) || !n->hasValidDestination ||
                n->IsEntryBlocked(prevP)) {
                continue;
            }
            // The stored flag tested above knows nothing of the ignore list, so the search is made
            // again with it. It runs forward from a new path, hence the depth of 0.
            if (ValidDestination(n, ignoreList, 0)) return true;
        }
        if (AlternatePath(prevP, ignoreList, depth + 1)) return true;
    }
    return false;
}

}  // namespace

Path::Path() = default;

// Takes the settings only. Links, sections, creep lists and cached lengths belong to the
// original's place in the graph, so a copy has none of them until Init has run over it.
Path::Path(const Path& other)
    : engine::Component(other),
      dynamicOffset(other.dynamicOffset),
      IsSetOffset(other.IsSetOffset),
      loop(other.loop),
      warpToStart(other.warpToStart),
      waypointTList(other.waypointTList),
      nextPath(other.nextPath),
      fitPathToTerrain(other.fitPathToTerrain),
      fitPath_stepSize(other.fitPath_stepSize),
      fitPath_heightOffset(other.fitPath_heightOffset),
      showGizmo(other.showGizmo),
      gizmoColor(other.gizmoColor),
      pointRadius(other.pointRadius) {}

Path::~Path() = default;

// Covers the same settings as the copy constructor; a new setting has to be added to both, while
// run-time state stays out because Init rebuilds it.
void Path::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    Field(v, "dynamicOffset", dynamicOffset);
    Field(v, "IsSetOffset", IsSetOffset);
    Field(v, "loop", loop);
    Field(v, "warpToStart", warpToStart);
    Field(v, "waypointTList", waypointTList);
    Field(v, "nextPath", nextPath);
    Field(v, "fitPathToTerrain", fitPathToTerrain);
    Field(v, "fitPath_stepSize", fitPath_stepSize);
    Field(v, "fitPath_heightOffset", fitPath_heightOffset);
    Field(v, "showGizmo", showGizmo);
    Field(v, "gizmoColor", gizmoColor);
    Field(v, "pointRadius", pointRadius);
}

// ---- registry ------------------------------------------------------------------------------

void Path::Init() {
    engine::StaticState::Register("Path", [] {
        individualPathList.clear();
        completePathList.clear();
    });
    // Static lists outlive a world, so what an earlier Init left would double the paths and
    // chains. They are emptied even when there is no current world.
    individualPathList.clear();
    completePathList.clear();
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    const std::vector<Path*> paths = world->FindAll<Path>();
    // Links come from the other paths' initialisation, so they are all cleared first.
    for (Path* path : paths) path->ClearLinks();
    for (Path* path : paths) {
        path->_Init();
        individualPathList.emplace_back(path);
    }
    // Waits for the whole pass above, so that the walk follows next-path lists already stripped of
    // empty refs.
    for (Path* path : paths) {
        if (path->IsStart()) path->SetupLinkRecursively(nullptr);
    }
    // Needs the finished chains, since the shortest next path is looked up in them. Without the
    // flying bypass the bypass index stays at the 0 set by ClearLinks.
    UpdateDistToEndOnAllPath();
    if (AStar::EnableFlyingBypass()) UpdateBypassRouteOnAllPath();
}

// prevPath and blockedEntryPoint run in parallel, entry i of one belonging to entry i of the
// other, so they are cleared together and grow together in LinkNextPaths.
void Path::ClearLinks() {
    prevPath.clear();
    blockedEntryPoint.clear();
    blockedSec.clear();
    nextShortestIdx = 0;
    nextShortestIdxBypass = 0;
}

// The order matters: fitting replaces the waypoints, sections are cut from the waypoints, and both
// lengths are measured over the sections.
void Path::_Init() {
    creepOnPath.clear();
    // Unless the offset is marked as set, it is capped just under half a cell: with a grid size of
    // 2 the cap is 0.9, so 1.5 becomes 0.9 and 0.5 stays.
    if (!IsSetOffset) dynamicOffset = std::min(dynamicOffset, TowerManager::GetGridSize() * 0.45f);
    LinkNextPaths();
    if (fitPathToTerrain) FitPathToTerrain();
    BuildSections();
    UpdateDistance(false);
    UpdateDistance(true);
}

void Path::LinkNextPaths() {
    // Done for loop paths too, and before anything else, because the loop below and BuildSections
    // use each next path without testing it.
    std::erase_if(nextPath, [](const engine::Ref<Path>& next) { return !next; });
    // A loop is always an end: its next paths are neither linked nor followed.
    if (loop) return;
    for (const engine::Ref<Path>& next : nextPath) {
        next->prevPath.emplace_back(this);
        next->blockedEntryPoint.push_back(false);
    }
}

// Makes one section per waypoint, so a section's index is also its waypoint's index and can be
// compared with a creep's wpIdx. A platform between two waypoints is crossed by a route from the
// one before to the one after; a platform at the very end gets one route for each next path.
void Path::BuildSections() {
    wpSecList.clear();
    std::erase_if(waypointTList, [](const engine::Ref<engine::SceneObject>& wp) { return !wp; });
    const size_t count = waypointTList.size();
    wpSecList.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        engine::SceneObject& waypoint = *waypointTList[i];
        const int index = static_cast<int>(i);
        // The layer decides first: an object on another layer is walked as a point, whatever
        // components it carries.
        BuildPlatform* platform = waypoint.Layer() == Vornex::GetLayerPlatform()
                                      ? waypoint.GetComponent<BuildPlatform>()
                                      : nullptr;
        if (platform != nullptr && i > 0 && i + 1 < count) {
            wpSecList.emplace_back(index, *this, *platform, waypointTList[i - 1]->Position(),
                                   waypointTList[i + 1]->Position());
            platform->AddPath(this);
        } else if (platform != nullptr && i > 0 && i + 1 == count && !nextPath.empty()) {
            // The exits keep the order of nextPath, so route k of this section leads to
            // nextPath[k]. cachedDistList, GetLastWP and nextShortestIdx all rely on that shared
            // index.
            std::vector<glm::vec3> exits;
            for (const engine::Ref<Path>& next : nextPath) exits.push_back(next->GetFirstWP());
            wpSecList.emplace_back(index, *this, *platform, waypointTList[i - 1]->Position(),
                                   exits);
            platform->AddPath(this);
        } else {
            // The first waypoint, or the last of a path without next paths, is walked as a point
            // even when it is a platform.
            wpSecList.emplace_back(index, *this, waypoint);
        }
    }
}

// Each call extends its own copy of the chain, so branches do not see each other's steps. If A
// leads to B and C and both lead to the end D, the result is the two chains A, B, D and A, C, D. A
// chain that can only go back to paths it already holds is dropped.
void Path::SetupLinkRecursively(const std::vector<Path*>* list) {
    std::vector<Path*> chain = list != nullptr ? *list : std::vector<Path*>{};
    chain.push_back(this);
    if (IsEnd()) {
        completePathList.emplace_back(chain.begin(), chain.end());
        return;
    }
    for (const engine::Ref<Path>& next : nextPath) {
        Path* n = next.Get();
        // A path met again on the same chain would make the chain endless; only loop paths
        // may close a circle, and a loop ends every chain that reaches it.
        if (n == nullptr || std::find(chain.begin(), chain.end(), n) != chain.end()) continue;
        n->SetupLinkRecursively(&chain);
    }
}

// Gives one entry per chain, not per start: a start with two ways to an end appears twice, so
// callers that need distinct paths must filter.
std::vector<Path*> Path::GetAllStartingPath() {
    std::vector<Path*> starts;
    for (const auto& chain : completePathList) {
        if (!chain.empty() && chain.front()) starts.push_back(chain.front().Get());
    }
    return starts;
}

// ---- links and cut state -------------------------------------------------------------------

bool Path::IsEntryBlocked(const Path* prevP) const {
    // A path that is not among the previous ones has index -1 and counts as not blocked.
    const int idx = IndexOfRef(prevPath, prevP);
    return idx >= 0 && static_cast<size_t>(idx) < blockedEntryPoint.size() &&
           blockedEntryPoint[static_cast<size_t>(idx)];
}

void Path::AddBlockedEntry(const Path* prevP) {
    const int idx = IndexOfRef(prevPath, prevP);
    if (idx >= 0 && static_cast<size_t>(idx) < blockedEntryPoint.size()) {
        // A flag, not a count: one RemoveBlockedEntry undoes any number of these calls.
        blockedEntryPoint[static_cast<size_t>(idx)] = true;
    }
}

void Path::RemoveBlockedEntry(const Path* prevP) {
    const int idx = IndexOfRef(prevPath, prevP);
    if (idx >= 0 && static_cast<size_t>(idx) < blockedEntryPoint.size()) {
        blockedEntryPoint[static_cast<size_t>(idx)] = false;
    }
}

void Path::AddBlockSec(int idx) {
    // Each section index is kept at most once, however often it is reported as cut.
    if (std::find(blockedSec.begin(), blockedSec.end(), idx) == blockedSec.end()) {
        blockedSec.push_back(idx);
    }
}

void Path::RemoveBlockSec(int idx) {
    std::erase(blockedSec, idx);
}

// Looking at the last section is enough, since BuildSections gives a list of exits to no other.
bool Path::HasBranchingPlatformEnd() const {
    return !wpSecList.empty() && wpSecList.back().IsBranchingEnd();
}

int Path::IndexOfNextPath(const Path* path) const {
    return IndexOfRef(nextPath, path);
}

// ---- points --------------------------------------------------------------------------------

const Route& Path::GetWP(int idx, bool bypass) const {
    // An index outside the sections gives the empty route instead of failing. For a branching end,
    // the route returned is the one toward the currently chosen next path.
    if (idx < 0 || idx >= GetWPCount()) return EmptyRoute();
    return GetWpSec(idx).GetWaypointList(nextShortestIdx, bypass);
}

glm::vec3 Path::GetFirstWP() const {
    if (waypointTList.empty() || !waypointTList.front()) return Owner()->Position();
    return waypointTList.front()->Position();
}

// The index picks an exit only when the path ends on a branching platform; otherwise it is ignored
// and the last waypoint counts.
glm::vec3 Path::GetLastWP(int idx) const {
    if (HasBranchingPlatformEnd()) return wpSecList.back().GetExitPoint(idx);
    if (waypointTList.empty() || !waypointTList.back()) return Owner()->Position();
    return waypointTList.back()->Position();
}

glm::vec3 Path::GetSpawnPoint() const {
    return wpSecList.empty() ? GetFirstWP() : wpSecList.front().GetEntryPoint();
}

Path* Path::GetNextShortestPath() const {
    // An index of -1 means that no chain onward is usable. A path without next paths fails the
    // upper test with its index of 0, so both cases give null.
    if (nextShortestIdx < 0 || nextShortestIdx >= static_cast<int>(nextPath.size())) {
        return nullptr;
    }
    return nextPath[static_cast<size_t>(nextShortestIdx)].Get();
}

Path* Path::GetNextShortestPathFlying() const {
    if (nextShortestIdxBypass < 0 || nextShortestIdxBypass >= static_cast<int>(nextPath.size())) {
        return nullptr;
    }
    return nextPath[static_cast<size_t>(nextShortestIdxBypass)].Get();
}

// Lists the points in walking order: the start, then each section's entry, and on platforms the
// route's further nodes. At a branching end only the route toward the chosen next path is
// included.
std::vector<glm::vec3> Path::GetAllWaypointList() const {
    std::vector<glm::vec3> points;
    if (wpSecList.empty()) return points;
    points.push_back(wpSecList.front().GetExitPoint(0));
    for (size_t i = 1; i < wpSecList.size(); ++i) {
        const WPSection& section = wpSecList[i];
        points.push_back(section.GetEntryPoint());
        if (!section.isPlatform) continue;
        // The route starts on the entry node, which is already in.
        const std::vector<glm::vec3>& route = *section.GetWaypointList(nextShortestIdx);
        for (size_t k = 1; k < route.size(); ++k) points.push_back(route[k]);
    }
    return points;
}

// ---- lengths -------------------------------------------------------------------------------

void Path::UpdateDistance(bool bypass) {
    // Adds up the gaps between sections and, on the ground, the routes across platforms. With gaps
    // of 3 and 4 and a platform route of 5, the ground length is 12 and the bypass length 7,
    // because the bypass leaves platform routes out.
    float distance = 0.0f;
    for (size_t i = 1; i < wpSecList.size(); ++i) {
        const WPSection& section = wpSecList[i];
        distance += glm::distance(wpSecList[i - 1].GetExitPoint(0), section.GetEntryPoint());
        if (bypass || !section.isPlatform) continue;
        // The running sum is not raised here, so cachedDistance stays the length up to the
        // platform. With 10 up to there and routes of 4 and 6, cachedDistList becomes 14 and 16
        // while cachedDistance is 10. The branching section is the last one, so nothing is added
        // after it.
        if (section.branch) {
            cachedDistList.assign(nextPath.size(), distance);
            for (size_t k = 0; k < cachedDistList.size(); ++k) {
                cachedDistList[k] += PolylineLength(*section.GetWaypointList(static_cast<int>(k)));
            }
        } else {
            distance += PolylineLength(*section.GetWaypointList(0));
        }
    }
    if (bypass) {
        cachedDistanceBypass = distance;
    } else {
        cachedDistance = distance;
    }
}

float Path::GetDistance(bool recalculate, int nextPathIdx, bool bypass) {
    if (recalculate) UpdateDistance(bypass);
    return CachedLength(nextPathIdx, bypass);
}

float Path::CachedLength(int nextPathIdx, bool bypass) const {
    if (bypass) return cachedDistanceBypass;
    // A negative index asks for the branch now in use. That may be -1 itself, which the range test
    // below catches.
    if (nextPathIdx < 0) nextPathIdx = nextShortestIdx;
    if (!HasBranchingPlatformEnd()) return cachedDistance;
    // With every continuation cut (index -1) there is no branch to measure; the length up to
    // the branching platform is what remains.
    if (nextPathIdx < 0 || nextPathIdx >= static_cast<int>(cachedDistList.size())) {
        return cachedDistance;
    }
    return cachedDistList[static_cast<size_t>(nextPathIdx)];
}

// Follows the chosen next paths to an end, adding each path's length and the gap to the next: 10
// for this path, a gap of 1 and an end path of 5 give 16. It reads stored lengths, indices and
// flags, so those must be up to date first. The step bound stops a walk that goes in a circle,
// which then counts as having no destination.
float Path::CalculateDistToEnd(float dist) const {
    const Path* path = this;
    size_t steps = 0;
    while (path != nullptr && path->hasValidDestination && steps++ <= GraphDepthLimit()) {
        // Measured along the branch the walk takes: the length and the exit of branch 0 would
        // count the way toward a next path that is not followed.
        const int branch = std::max(path->nextShortestIdx, 0);
        const float own = path->CachedLength(branch, false);
        if (path->IsEnd()) return dist + own;
        const Path* next = path->GetNextShortestPath();
        // A path may still reach an end while no chain qualifies for its next path (its only
        // open branch leads into a cut path, its open next paths are entered through a cut
        // branch): creeps cannot go on from it, so there is no distance to the end.
        if (next == nullptr) return kNoDestination;
        dist += own + glm::distance(path->GetLastWP(branch), next->GetFirstWP());
        path = next;
    }
    return kNoDestination;
}

float Path::GetDistanceToEnd(bool recalculate) {
    // Only this path's figure is renewed; the flags and next-path choices along the way are used
    // as they were last stored.
    if (recalculate) cachedDistToEnd = CalculateDistToEnd(0.0f);
    return cachedDistToEnd;
}

// ---- the graph -----------------------------------------------------------------------------

Path* Path::GetNextShortestPath(Path* path, bool bypass) {
    // Measures every chain that runs on beyond this path and returns the path that follows it on
    // the shortest one. For the ground, a chain with a cut path or a cut entry after this point is
    // out; the bypass skips those tests. If no chain is left the result is null, which callers
    // turn into the index -1.
    float best = kNoDestination;
    Path* result = nullptr;
    for (const auto& chain : completePathList) {
        const int b = IndexOfRef(chain, path);
        if (b < 0 || static_cast<size_t>(b) + 1 >= chain.size()) continue;
        float sum = 0.0f;
        bool usable = true;
        for (size_t c = static_cast<size_t>(b); c + 1 < chain.size(); ++c) {
            Path* cur = chain[c].Get();
            Path* nxt = chain[c + 1].Get();
            if (cur == nullptr || nxt == nullptr ||
                (!bypass && (nxt->IsBlocked() || nxt->IsEntryBlocked(cur)))) {
                usable = false;
                break;
            }
            int k = 0;
            // Without a branching end, the path's own length is the same on every chain and cannot
            // change which one wins, so it is left out. With one, it depends on the branch and has
            // to count.
            if (cur->HasBranchingPlatformEnd()) {
                k = cur->IndexOfNextPath(nxt);
                // Every path's length counts once: past the first step, cur's length came in
                // when it was the next path, toward the same branch.
                if (c == static_cast<size_t>(b)) sum += cur->CachedLength(k, bypass);
            }
            sum += glm::distance(cur->GetLastWP(k), nxt->GetFirstWP());
            // The next path's length is taken along the branch toward the chain's following path;
            // at the end of the chain there is none, and index 0 is used.
            int k2 = 0;
            if (nxt->HasBranchingPlatformEnd() && c + 2 < chain.size()) {
                k2 = nxt->IndexOfNextPath(chain[c + 2].Get());
            }
            sum += nxt->CachedLength(k2, bypass);
        }
        // The comparison is strict, so of two chains of equal length the one listed first is kept.
        if (usable && sum < best) {
            best = sum;
            result = chain[static_cast<size_t>(b) + 1].Get();
        }
    }
    return result == path ? nullptr : result;
}

// Works in three passes: next-path choices, then destination flags, then distances, because
// CalculateDistToEnd follows the first and tests the second on other paths too. Call it after any
// change to lengths or cuts.
void Path::UpdateDistToEndOnAllPath() {
    for (const engine::Ref<Path>& ref : individualPathList) {
        Path* path = ref.Get();
        // With a single next path there is nothing to choose, and the index stays at 0.
        if (path == nullptr || path->nextPath.size() < 2) continue;
        const int k = path->IndexOfNextPath(GetNextShortestPath(path, false));
        if (k == path->nextShortestIdx) continue;
        path->nextShortestIdx = k;
        // Only creeps already on the branching platform are walking toward the old branch. Those
        // further back get the route for the new index from GetWP.
        if (!path->HasBranchingPlatformEnd()) continue;
        for (UnitCreep* creep : LiveCreeps(*path)) {
            if (creep->wpIdx + 1 == path->GetWPCount()) creep->ForceAltPath();
        }
    }
    // Every flag first: the distance of a path reads the flags of the paths after it.
    for (const engine::Ref<Path>& ref : individualPathList) {
        if (Path* path = ref.Get()) path->hasValidDestination = HasValidDestination(path, nullptr);
    }
    for (const engine::Ref<Path>& ref : individualPathList) {
        if (Path* path = ref.Get()) path->cachedDistToEnd = path->CalculateDistToEnd(0.0f);
    }
}

void Path::UpdateBypassRouteOnAllPath() {
    for (const engine::Ref<Path>& ref : individualPathList) {
        Path* path = ref.Get();
        if (path == nullptr || path->nextPath.size() < 2) continue;
        path->nextShortestIdxBypass = path->IndexOfNextPath(GetNextShortestPath(path, true));
    }
}

bool Path::HasValidDestination(const Path* path, const std::vector<Path*>* ignoreList) {
    return ValidDestination(path, ignoreList, 0);
}

bool Path::HasAlternatePath(const Path* path, const std::vector<Path*>* ignoreList) {
    return AlternatePath(path, ignoreList, 0);
}

// ---- creeps --------------------------------------------------------------------------------

void Path::OnCreepEnter(UnitCreep* creep) {
    creepOnPath.emplace_back(creep);
}

void Path::OnCreepExit(UnitCreep* creep) {
    const int idx = IndexOfRef(creepOnPath, creep);
    if (idx >= 0) creepOnPath.erase(creepOnPath.begin() + idx);
}

// Takes a snapshot of raw pointers, so creeps may enter or leave the path while the caller loops;
// it is meant to last for one pass only. The list's storage is borrowed from the path to save
// allocations, and a nested snapshot simply starts from an empty list.
Path::LiveCreeps::LiveCreeps(const Path& path) : path_(path) {
    creeps_.swap(path.creepList_);
    creeps_.clear();
    for (const engine::Ref<UnitCreep>& ref : path.creepOnPath) {
        UnitCreep* creep = ref.Get();
        if (creep != nullptr && !creep->IsDestroyed()) creeps_.push_back(creep);
    }
}

Path::LiveCreeps::~LiveCreeps() {
    // The larger list is kept: an outer pass hands back the one it took.
    if (creeps_.capacity() > path_.creepList_.capacity()) path_.creepList_.swap(creeps_);
}

// ---- terrain fitting -----------------------------------------------------------------------

void Path::FitPathToTerrain() {
    std::erase_if(waypointTList, [](const engine::Ref<engine::SceneObject>& wp) { return !wp; });
    if (waypointTList.empty()) return;
    engine::World* world = GetWorld();
    engine::SceneObject* owner = Owner();
    const int platformLayer = Vornex::GetLayerPlatform();
    std::vector<engine::Ref<engine::SceneObject>> fitted;
    auto addPoint = [&](const std::string& name, const glm::vec3& position) {
        engine::SceneObject* point = world->CreateObject(name, owner);
        point->SetPosition(position);
        fitted.emplace_back(point);
    };
    // The first point keeps its position, without a ground probe, so the place where previous
    // paths join this one does not move.
    addPoint("wp0", waypointTList.front()->Position());
    int counter = 0;
    const glm::vec3 lift(0.0f, 999.0f, 0.0f);
    for (size_t i = 1; i < waypointTList.size(); ++i) {
        engine::SceneObject& waypoint = *waypointTList[i];
        const engine::SceneObject& previous = *waypointTList[i - 1];
        // Next to a platform the waypoint object itself is kept: BuildSections has to find the
        // platform on it, and no points are laid toward or away from it.
        if (waypoint.Layer() == platformLayer || previous.Layer() == platformLayer) {
            ++counter;
            fitted.push_back(waypointTList[i]);
            continue;
        }
        const glm::vec3 a = previous.Position();
        const glm::vec3 b = waypoint.Position();
        const glm::vec3 d = engine::SafeNormalize(b - a);
        // A step of no length would never arrive; the last step lands on b within rounding.
        const float step = fitPath_stepSize > 0.0f ? fitPath_stepSize : glm::distance(a, b);
        const float arrive = step * (1.0f + 1e-4f);
        // The position moves along the straight line and never takes on the probed height, so
        // slopes do not bend the line. For points 10 apart and a step of 4, the new ones lie at 4,
        // 8 and 10; the distance left is measured before each move, and the 2 left at the end is
        // shorter than a step, which ends the loop.
        glm::vec3 current = a;
        while (true) {
            const float remaining = glm::distance(current, b);
            current += d * std::min(step, remaining);
            const auto hit = world->Physics().LinecastNearest(current + lift, current - lift);
            const glm::vec3 point =
                hit ? hit->point + glm::vec3(0.0f, fitPath_heightOffset, 0.0f) : current;
            // Counted for kept waypoints too, so the number in a new point's name is its index in
            // the fitted list.
            ++counter;
            addPoint("wp" + std::to_string(counter), point);
            if (remaining <= arrive) break;
        }
    }
    waypointTList = std::move(fitted);
}

// ---- re-routing ----------------------------------------------------------------------------

bool Path::SectionPassesTower(const WPSection& section, const glm::vec3& towerPos) const {
    const float g = TowerManager::GetGridSize();
    const bool turnsCount = AStar::EnableDiagonal() || AStar::EnableSmoothing();
    // A diagonal leg can cut a corner, so a tower near its start matters even when the leg misses
    // the tower's cell. With a grid size of 2 the reach is 2.3, or 3.5 with free smoothing.
    const float turnReach = g * (AStar::EnableFreeSmoothing() ? 1.75f : 1.15f);
    auto passes = [&](const std::vector<glm::vec3>& route) {
        for (size_t i = 0; i < route.size(); ++i) {
            if (SamePoint(route[i], towerPos)) return true;
            if (i + 1 >= route.size()) continue;
            const glm::vec3& a = route[i];
            const glm::vec3& b = route[i + 1];
            if (turnsCount && a.x != b.x && a.z != b.z && glm::distance(a, towerPos) < turnReach) {
                return true;
            }
            // A smoothed route runs between its points, not only through them: a tower whose
            // cell the route crosses blocks it even when no route point lies on that cell.
            if (DistanceToSegment(towerPos, a, b) < 0.5f * g) return true;
        }
        return false;
    };
    if (section.branch) {
        if (nextPath.empty()) return false;
        // One crossed route is enough, whichever next path it leads to.
        return std::any_of(section.wpListList.begin(), section.wpListList.end(),
                           [&](const Route& route) { return passes(*route); });
    }
    return passes(*section.wpList);
}

void Path::RedirectCreepsOnSection(const WPSection& section) {
    for (UnitCreep* creep : LiveCreeps(*this)) {
        if (creep->wpIdx == section.index) creep->ForceAltPath();
    }
}

// Handles a section that no longer leads on. Creeps past it are left alone, and creeps still at
// waypoint 0 turn back without a search. The others are asked for a route from where they stand,
// and only those that get an empty one turn back.
void Path::TurnBackCreepsBefore(const WPSection& section) {
    // The kept lists are taken for this pass and handed back after it, so a nested pass (a
    // creep turning back may set one off) gathers into lists of its own.
    std::vector<UnitCreep*> turning;
    turning.swap(turningList_);
    turning.clear();
    std::vector<glm::vec3> route;
    route.swap(turnRoute_);
    for (UnitCreep* creep : LiveCreeps(*this)) {
        if (creep->wpIdx > section.index) continue;
        if (creep->wpIdx == 0) {
            turning.push_back(creep);
            continue;
        }
        section.GetPathForUnit(*creep, true, -1, route);
        if (route.empty()) turning.push_back(creep);
    }
    // Collected first: a creep turning back may leave this path and its list.
    for (UnitCreep* creep : turning) creep->Reverse();
    if (turning.capacity() > turningList_.capacity()) turningList_.swap(turning);
    if (route.capacity() > turnRoute_.capacity()) turnRoute_.swap(route);
}

// Call this after the tower has been put on its node or taken off it, with a null tower for a
// removal. Each section on the platform gets its new route before its creeps are touched, since
// they are redirected or turned back by what that route allows.
void Path::UpdatePlatformPath(BuildPlatform* platform, UnitTower* tower) {
    // The section's new route and every creep's route from where it stands come from one
    // unchanging grid: creeps on the same node share one search.
    std::optional<BuildPlatform::SharedSearches> sharing;
    if (platform != nullptr) sharing.emplace(*platform);
    const bool towerAdded = tower != nullptr;
    const glm::vec3 towerPos = towerAdded ? tower->Owner()->Position() : glm::vec3(0.0f);
    bool searched = false;
    for (size_t i = 0; i < wpSecList.size(); ++i) {
        WPSection& section = wpSecList[i];
        if (!section.isPlatform || section.platform != platform) continue;
        // A new tower only matters to routes it stands on; a removed one may open any of them.
        if (towerAdded && !SectionPassesTower(section, towerPos)) continue;
        section.UpdatePlatformPath();
        searched = true;
        if (section.LeadsOn()) {
            RedirectCreepsOnSection(section);
        } else {
            TurnBackCreepsBefore(section);
        }
    }
    // Only the ground length depends on platform routes, so the bypass length is left as it is.
    if (searched) UpdateDistance(false);
}

// A path may cross the same platform more than once, so every section on it has to agree, and the
// first refusal decides. A path that does not use the platform has no objection and gives true.
bool Path::CheckForNode(const BuildPlatform* platform, int nodeIdx) const {
    for (const WPSection& section : wpSecList) {
        if (section.isPlatform && section.platform == platform && !section.CheckForNode(nodeIdx)) {
            return false;
        }
    }
    return true;
}

bool Path::CheckForNodeAltPath(const BuildPlatform* platform, int nodeIdx,
                               const std::vector<Path*>& ignoreList) const {
    // Asks the same sections as CheckForNode, but lets each weigh other ways round, leaving out
    // the paths in the ignore list.
    for (const WPSection& section : wpSecList) {
        if (section.isPlatform && section.platform == platform &&
            !section.CheckForNodeAlt(nodeIdx, ignoreList)) {
            return false;
        }
    }
    return true;
}
