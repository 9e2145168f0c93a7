#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/field/route.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class BuildPlatform;
class Path;
class UnitCreep;

// One waypoint of a path as creeps walk it. A plain section is a point. A platform section
// crosses a build platform along an A* route from the walkable node nearest the waypoint before
// it (entry) to the one nearest the waypoint after it (exit). A branching platform end crosses
// the last platform of a path toward one exit per next path. A section belongs to its path and
// lives as long as it; its platform belongs to the same road.
struct WPSection {
    Path* parentPath = nullptr;
    int index = 0;  // position in the path's section list, equal to its waypoint's index
    engine::Ref<engine::SceneObject> wpT;  // the waypoint, or the platform's own object
    bool isPlatform = false;
    BuildPlatform* platform = nullptr;
    int pathID = 0;  // not used by the game
    // Plain: the waypoint position. Platform section: the current route (empty while cut).
    // Branching end: always empty.
    Route wpList = EmptyRoute();
    // The straight crossing of flying creeps: entry node and exit node (for a branching end the
    // exit nearest the entry). Empty for a plain section; never searched again.
    Route wpListBypass = EmptyRoute();
    int entryNodeID = 0;  // -1 when the platform had no walkable node for it
    int exitNodeID = 0;
    std::vector<Route> wpListList;    // branching end: the route toward each next path
    std::vector<int> exitNodeIDList;  // branching end: the exit toward each next path
    bool branch = false;

    // A plain waypoint.
    WPSection(int index, Path& path, engine::SceneObject& waypoint);
    // A platform crossed from the node nearest `entry` to the node nearest `exit`; marks the
    // platform walkable and searches the route at once.
    WPSection(int index, Path& path, BuildPlatform& platform, const glm::vec3& entry,
              const glm::vec3& exit);
    // The branching end toward the given exits, one per next path in the path's order.
    WPSection(int index, Path& path, BuildPlatform& platform, const glm::vec3& entry,
              const std::vector<glm::vec3>& exits);

    bool IsPlatformSection() const { return isPlatform && !branch; }
    bool IsBranchingEnd() const { return isPlatform && branch; }

    glm::vec3 GetEntryPoint() const;
    glm::vec3 GetExitPoint(int i = 0) const;
    // The points of the section: the shared route itself, not a copy. A branching end answers
    // the route toward next path `nextPathIdx`, or an empty route for an index outside its
    // branches (such as -1, when every continuation is cut).
    const Route& GetWaypointList(int nextPathIdx = 0, bool bypass = false) const;
    // Whether the section leads on: its route, or one of its branch routes, has a point.
    bool LeadsOn() const;

    // Searches the routes again after a tower change and brings the parent's cut marks and
    // lengths up to date.
    void UpdatePlatformPath();
    // A new route for a creep on this section, from the node it stands on to the exit (for a
    // branching end the exit of the parent's shortest next path) or back to the entry.
    std::vector<glm::vec3> GetPathForUnit(const UnitCreep& creep, bool toExit = true,
                                          int blockIdx = -1) const;
    // The same route, written into `route` (whose room is reused).
    void GetPathForUnit(const UnitCreep& creep, bool toExit, int blockIdx,
                        std::vector<glm::vec3>& route) const;
    // The walkable node nearer the creep of the two nearest its target point and its last
    // point; -1 when the platform has no walkable node.
    int GetUnitNearestNodeID(const UnitCreep& creep) const;
    bool HasExitPath(const UnitCreep& creep, int blockIdx = -1) const;
    // Placement tests: whether the section keeps a route with a tower on node nodeIdx, and
    // whether cutting it is acceptable given the creeps on the parent path.
    bool CheckForNode(int nodeIdx) const;
    bool CheckForNodeAlt(int nodeIdx, const std::vector<Path*>& ignoreList) const;

  private:
    void StartOnPlatform(BuildPlatform& crossed);
    glm::vec3 NodePosition(int nodeID) const;
    void MarkCutState();
};
