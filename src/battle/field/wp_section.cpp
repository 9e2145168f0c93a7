/*
 * Keeps the routes creeps walk across one section of a path. A plain waypoint is a route of one
 * point; a platform section searches its nodes from entry to exit, and a branching one holds a
 * route for each next path. After every search the section reports to its parent path, and to the
 * next paths of a branch, whether it is cut, and a re-route repeats search and report. The
 * placement tests run the same searches with one more node blocked and leave the stored routes
 * alone.
 */
#include "battle/field/wp_section.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "battle/core/unit_creep.h"
#include "battle/field/build_platform.h"
#include "battle/field/path.h"

namespace {

// A missing node becomes -1, which the code below treats as no node.
int NodeID(const NodeTD* node) {
    return node != nullptr ? node->ID : -1;
}

}  // namespace

// ---- building ------------------------------------------------------------------------------

WPSection::WPSection(int sectionIndex, Path& path, engine::SceneObject& waypoint)
    : parentPath(&path), index(sectionIndex), wpT(&waypoint) {
    wpList = MakeRoute({waypoint.Position()});
}

WPSection::WPSection(int sectionIndex, Path& path, BuildPlatform& crossed, const glm::vec3& entry,
                     const glm::vec3& exit)
    : parentPath(&path), index(sectionIndex) {
    // Has to come first: NodePosition reads the platform and wpT set here.
    StartOnPlatform(crossed);
    entryNodeID = NodeID(crossed.GetNearestNode(entry, 1));
    exitNodeID = NodeID(crossed.GetNearestNode(exit, 1));
    wpList = MakeRoute(crossed.searchPath(entryNodeID, exitNodeID, -1, true));
    // The bypass is a straight line between two nodes and ignores what stands on the platform, so
    // re-routing never rebuilds it. Both nodes must exist, or NodePosition would slip the
    // platform's own position into it.
    if (entryNodeID >= 0 && exitNodeID >= 0) {
        wpListBypass = MakeRoute({NodePosition(entryNodeID), NodePosition(exitNodeID)});
    }
    MarkCutState();
}

WPSection::WPSection(int sectionIndex, Path& path, BuildPlatform& crossed, const glm::vec3& entry,
                     const std::vector<glm::vec3>& exits)
    : parentPath(&path), index(sectionIndex), branch(true) {
    StartOnPlatform(crossed);
    entryNodeID = NodeID(crossed.GetNearestNode(entry, 1));
    for (const glm::vec3& exit : exits) {
        const int exitID = NodeID(crossed.GetNearestNode(exit, 1));
        // A missing exit is stored as -1 rather than skipped, so that index k means the same
        // branch in exitNodeIDList, wpListList and the parent's nextPath.
        exitNodeIDList.push_back(exitID);
        wpListList.push_back(MakeRoute(crossed.searchPath(entryNodeID, exitID, -1, true)));
    }
    // Flying creeps cross toward the exit nearest the entry, whichever path they take next.
    if (entryNodeID >= 0) {
        const glm::vec3 from = NodePosition(entryNodeID);
        int nearest = -1;
        float nearestDistance = 0.0f;
        for (int exitID : exitNodeIDList) {
            if (exitID < 0) continue;
            const float distance = glm::distance(from, NodePosition(exitID));
            // The strict comparison keeps the earlier exit on a tie: distances 9, 4 and 4 choose
            // the second exit.
            if (nearest < 0 || distance < nearestDistance) {
                nearest = exitID;
                nearestDistance = distance;
            }
        }
        if (nearest >= 0) wpListBypass = MakeRoute({from, NodePosition(nearest)});
    }
    MarkCutState();
}

void WPSection::StartOnPlatform(BuildPlatform& crossed) {
    isPlatform = true;
    platform = &crossed;
    crossed.walkable = true;
    wpT = crossed.Owner();
}

// Cut state always follows the last search, the first one included: a section without a
// route from the start is marked cut like one cut by a tower.
void WPSection::MarkCutState() {
    // Each next path learns whether this path can still enter it. The section itself counts as cut
    // only when no branch has a route: with one of three routes empty, that next path gets a
    // blocked entry while this section stays open.
    if (branch) {
        for (size_t k = 0; k < wpListList.size() && k < parentPath->nextPath.size(); ++k) {
            Path* next = parentPath->nextPath[k].Get();
            if (next == nullptr) continue;
            if (wpListList[k]->empty()) {
                next->AddBlockedEntry(parentPath);
            } else {
                next->RemoveBlockedEntry(parentPath);
            }
        }
    }
    if (LeadsOn()) {
        parentPath->RemoveBlockSec(index);
    } else {
        parentPath->AddBlockSec(index);
    }
}

glm::vec3 WPSection::NodePosition(int nodeID) const {
    const NodeTD* node = platform != nullptr ? platform->GetNode(nodeID) : nullptr;
    if (node != nullptr) return node->pos;
    // A platform without a walkable node for this end: its own position stands in.
    return wpT ? wpT->Position() : glm::vec3(0.0f);
}

// ---- points --------------------------------------------------------------------------------

glm::vec3 WPSection::GetEntryPoint() const {
    if (isPlatform) return NodePosition(entryNodeID);
    return wpList->empty() ? glm::vec3(0.0f) : wpList->front();
}

// The index matters only on a branching section, where it picks the next path; an index out of
// range gives the platform's own position.
glm::vec3 WPSection::GetExitPoint(int i) const {
    if (branch) {
        if (i < 0 || i >= static_cast<int>(exitNodeIDList.size())) {
            return wpT ? wpT->Position() : glm::vec3(0.0f);
        }
        return NodePosition(exitNodeIDList[static_cast<size_t>(i)]);
    }
    if (isPlatform) return NodePosition(exitNodeID);
    // The route of a waypoint holds one point, so its exit is the same as its entry.
    return wpList->empty() ? glm::vec3(0.0f) : wpList->front();
}

const Route& WPSection::GetWaypointList(int nextPathIdx, bool bypass) const {
    if (!isPlatform) return wpList;
    // Tested before the branch, so a bypassing creep gets the same crossing whatever nextPathIdx
    // is, even an invalid one. The result refers to a member that a re-route may replace; whoever
    // needs the old route afterwards must hold its own Route.
    if (bypass) return wpListBypass;
    if (branch) {
        if (nextPathIdx < 0 || nextPathIdx >= static_cast<int>(wpListList.size())) {
            return EmptyRoute();
        }
        return wpListList[static_cast<size_t>(nextPathIdx)];
    }
    return wpList;
}

bool WPSection::LeadsOn() const {
    if (branch) {
        return std::any_of(wpListList.begin(), wpListList.end(),
                           [](const Route& route) { return !route->empty(); });
    }
    return !wpList->empty();
}

// ---- re-routing ----------------------------------------------------------------------------

void WPSection::UpdatePlatformPath() {
    if (!isPlatform || platform == nullptr) return;
    // New lists replace the old ones; a creep holding an old route keeps walking it.
    if (branch) {
        // Entry and exit nodes stay as the constructor found them; only the way between them is
        // searched again. Both lists were filled together, so k is valid in each.
        for (size_t k = 0; k < exitNodeIDList.size(); ++k) {
            wpListList[k] = MakeRoute(platform->searchPath(entryNodeID, exitNodeIDList[k]));
        }
    } else {
        wpList = MakeRoute(platform->searchPath(entryNodeID, exitNodeID));
    }
    // The cut state goes first, so that the distances are updated with the path's blocked sections
    // already current.
    MarkCutState();
    parentPath->UpdateDistance(false);
}

int WPSection::GetUnitNearestNodeID(const UnitCreep& creep) const {
    if (platform == nullptr) return -1;
    const NodeTD* ahead = platform->GetNearestNode(creep.targetPos, 1);
    const NodeTD* behind = platform->GetNearestNode(creep.lastTargetPos, 1);
    if (ahead == nullptr || behind == nullptr) return NodeID(ahead != nullptr ? ahead : behind);
    const glm::vec3 at = creep.Owner()->Position();
    return glm::distance(at, ahead->pos) <= glm::distance(at, behind->pos) ? ahead->ID : behind->ID;
}

std::vector<glm::vec3> WPSection::GetPathForUnit(const UnitCreep& creep, bool toExit,
                                                 int blockIdx) const {
    std::vector<glm::vec3> route;
    GetPathForUnit(creep, toExit, blockIdx, route);
    return route;
}

void WPSection::GetPathForUnit(const UnitCreep& creep, bool toExit, int blockIdx,
                               std::vector<glm::vec3>& route) const {
    // Cleared before any return, so every early exit reads as no route and nothing is left from
    // the caller's last use of the vector.
    route.clear();
    if (!isPlatform || platform == nullptr) return;
    int end = entryNodeID;
    if (toExit && branch) {
        // Toward the exit of the path's shortest next path; none while every one is cut.
        const int shortest = parentPath->nextShortestIdx;
        if (shortest < 0 || shortest >= static_cast<int>(exitNodeIDList.size())) return;
        end = exitNodeIDList[static_cast<size_t>(shortest)];
    } else if (toExit) {
        end = exitNodeID;
    }
    platform->searchPath(GetUnitNearestNodeID(creep), end, blockIdx, true, route);
}

bool WPSection::HasExitPath(const UnitCreep& creep, int blockIdx) const {
    if (branch) return true;
    if (!isPlatform || platform == nullptr) return true;
    const int start = GetUnitNearestNodeID(creep);
    // Either way out is enough, back to the entry or on to the exit; the second search runs only
    // if the first finds nothing.
    return !platform->searchPath(start, entryNodeID, blockIdx, true).empty() ||
           !platform->searchPath(start, exitNodeID, blockIdx, true).empty();
}

// ---- placement tests -----------------------------------------------------------------------

bool WPSection::CheckForNode(int nodeIdx) const {
    if (!isPlatform || platform == nullptr) return true;
    // Every route of the section starts at the entry, so a tower there would close all of them.
    if (nodeIdx == entryNodeID) return false;
    if (branch) {
        // A tower on one exit only closes that branch.
        for (size_t k = 0; k < exitNodeIDList.size() && k < parentPath->nextPath.size(); ++k) {
            const Path* next = parentPath->nextPath[k].Get();
            // An exit under the new tower, or one whose next path is gone or has no valid
            // destination, does not count as a way on. With exits 5 and 9 and a tower on 5, only a
            // route to 9 that avoids 5 can answer true.
            if (exitNodeIDList[k] == nodeIdx || next == nullptr || !next->hasValidDestination) {
                continue;
            }
            if (!platform->searchPath(entryNodeID, exitNodeIDList[k], nodeIdx, false).empty()) {
                return true;
            }
        }
        return false;
    }
    if (nodeIdx == exitNodeID) return false;
    return !platform->searchPath(entryNodeID, exitNodeID, nodeIdx, false).empty();
}

// Judges a tower that would cut this section: creeps need another path, and those already on this
// one must not be trapped between the new cut and an existing one.
bool WPSection::CheckForNodeAlt(int nodeIdx, const std::vector<Path*>& ignoreList) const {
    const Path& parent = *parentPath;
    if (!Path::HasAlternatePath(&parent, &ignoreList)) return false;
    std::vector<const UnitCreep*> creeps;
    for (const engine::Ref<UnitCreep>& ref : parent.creepOnPath) {
        if (ref && !ref->IsDestroyed()) creeps.push_back(ref.Get());
    }
    // Without creeps here or an earlier cut, the alternate path alone decides.
    if (creeps.empty() || parent.blockedSec.empty()) return true;

    const int s = index;
    int r = parent.blockedSec.front();
    // Of several cuts only the outermost one facing this section matters. With cuts at 2, 5 and 7,
    // section 1 is tested against 2 and section 9 against 7, while section 4 already lies between
    // cuts and passes at once.
    if (parent.blockedSec.size() > 1) {
        const auto [lowest, highest] =
            std::minmax_element(parent.blockedSec.begin(), parent.blockedSec.end());
        const int lo = std::min(*lowest, parent.GetWPCount() - 1);
        const int hi = std::max(*highest, 0);
        if (s <= lo) {
            r = lo;
        } else if (s < hi) {
            return true;
        } else {
            r = hi;
        }
    }
    const WPSection& cutSection = parent.GetWpSec(r);
    for (const UnitCreep* creep : creeps) {
        const int w = creep->wpIdx;
        if (r == s) {
            // The section is already cut, so only creeps standing on it can lose their last way
            // out.
            if (w == s && !HasExitPath(*creep, nodeIdx)) return false;
        } else if (r < s) {
            // Shut in between the old cut and this one, or unable to get out of either.
            if (r < w && w < s) return false;
            // With the old cut at 2 and this section at 5, creeps on 3 or 4 are refused above. One
            // on 5 must reach the exit around the new tower, and one on 2 must get back to that
            // section's entry, searched with -1 because the new tower is not on it.
            if (w == s && GetPathForUnit(*creep, true, nodeIdx).empty()) return false;
            if (w == r && cutSection.GetPathForUnit(*creep, false, -1).empty()) return false;
        } else {
            // The mirror case, with the directions swapped: for this section at 4 and the old cut
            // at 7, a creep on 4 must get back to the entry and one on 7 must reach the exit.
            if (s < w && w < r) return false;
            if (w == s && GetPathForUnit(*creep, false, nodeIdx).empty()) return false;
            if (w == r && cutSection.GetPathForUnit(*creep, true, -1).empty()) return false;
        }
    }
    return true;
}
