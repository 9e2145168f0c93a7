#pragma once

#include <limits>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "battle/field/wp_section.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class BuildPlatform;
class UnitCreep;
class UnitTower;

// A waypoint path that creeps walk. Paths are linked into a directed graph by their next paths:
// a path no other path leads to is a start, a path without next paths (or a loop) is an end.
// A waypoint that is a build platform becomes a section crossed along an A* route, so every
// path keeps a cut state and cached lengths that re-routing renews one frame after a tower
// change on a walkable platform. Creeps ask a path for the points of each section, for the next
// path at its end and for the distance left; they register on the path they walk.
class Path : public engine::Component {
    ENGINE_COMPONENT(Path)
  public:
    static constexpr float kNoDestination = std::numeric_limits<float>::infinity();

    float cachedDistToEnd = 0.0f;  // along the shortest next paths; infinity without a way out
    int nextShortestIdx = 0;       // -1 when every continuation is cut
    int nextShortestIdxBypass = 0;
    std::vector<bool> blockedEntryPoint;  // per previous path: its branch into here is cut
    std::vector<int> blockedSec;          // indices of this path's sections without a route
    bool hasValidDestination = true;
    float dynamicOffset = 0.0f;  // default half-width of the creeps' sideways spread
    bool IsSetOffset = false;    // false: the spread is capped at 0.45 cells
    bool loop = false;           // creeps start the path again at its end
    bool warpToStart = false;    // with loop: they are put back at the start at once
    std::vector<engine::Ref<engine::SceneObject>> waypointTList;
    std::vector<WPSection> wpSecList;  // one per waypoint, built at initialisation
    std::vector<engine::Ref<Path>> prevPath;
    std::vector<engine::Ref<Path>> nextPath;
    bool fitPathToTerrain = false;
    float fitPath_stepSize = 0.25f;
    float fitPath_heightOffset = 0.0f;
    std::vector<float> cachedDistList;  // branching end: the length toward each next path
    float cachedDistance = 0.0f;
    float cachedDistanceBypass = 0.0f;
    std::vector<engine::Ref<UnitCreep>> creepOnPath;
    bool showGizmo = true;
    glm::vec4 gizmoColor{0.0f, 0.0f, 1.0f, 1.0f};
    float pointRadius = 0.1f;

    // Every path found by Init, and every chain of paths from a start to an end.
    static std::vector<engine::Ref<Path>> individualPathList;
    static std::vector<std::vector<engine::Ref<Path>>> completePathList;

    Path();
    // A copy carries the authored fields only; it is initialised on its own.
    Path(const Path& other);
    ~Path() override;

    // Collects the active paths of the scene, builds their sections, chains and distances.
    // Platforms must be formatted first.
    static void Init();
    // The first path of every chain, in chain order: a start from which n chains begin is
    // listed n times.
    static std::vector<Path*> GetAllStartingPath();
    static Path* GetNextShortestPath(Path* path, bool bypass = false);
    static void UpdateDistToEndOnAllPath();
    static void UpdateBypassRouteOnAllPath();
    static bool HasValidDestination(const Path* path, const std::vector<Path*>* ignoreList);
    static bool HasAlternatePath(const Path* path, const std::vector<Path*>* ignoreList);

    void _Init();
    bool IsStart() const { return prevPath.empty(); }
    bool IsEnd() const { return loop || nextPath.empty(); }
    bool IsBlocked() const { return !blockedSec.empty(); }
    bool IsEntryBlocked(const Path* prevP) const;
    void AddBlockedEntry(const Path* prevP);
    void RemoveBlockedEntry(const Path* prevP);
    void AddBlockSec(int idx);
    void RemoveBlockSec(int idx);
    bool HasBranchingPlatformEnd() const;
    int GetWPCount() const { return static_cast<int>(wpSecList.size()); }
    WPSection& GetWpSec(int idx) { return wpSecList[static_cast<size_t>(idx)]; }
    const WPSection& GetWpSec(int idx) const { return wpSecList[static_cast<size_t>(idx)]; }
    // The points a creep walks through section idx (its shared route, not a copy).
    const Route& GetWP(int idx, bool bypass = false) const;
    glm::vec3 GetFirstWP() const;
    // With a branching end the exit toward next path idx, else the last waypoint.
    glm::vec3 GetLastWP(int idx = 0) const;
    glm::vec3 GetSpawnPoint() const;
    // None when every continuation is cut (index -1). A creep that reaches the end of such a
    // path, which is not an end, has nowhere to go and ends its walk there.
    Path* GetNextShortestPath() const;
    Path* GetNextShortestPathFlying() const;
    int IndexOfNextPath(const Path* path) const;
    float GetDistance(bool recalculate = false, int nextPathIdx = 0, bool bypass = false);
    void UpdateDistance(bool bypass = false);
    float CalculateDistToEnd(float dist = 0.0f) const;
    float GetDistanceToEnd(bool recalculate = false);
    std::vector<glm::vec3> GetAllWaypointList() const;
    void OnCreepEnter(UnitCreep* creep);
    void OnCreepExit(UnitCreep* creep);
    void FitPathToTerrain();

    // Re-routing of this path's sections on `platform` after `tower` was added there, or a
    // tower was removed (none): the affected sections search again, and the creeps on them
    // are told to take their new route or turned back.
    void UpdatePlatformPath(BuildPlatform* platform, UnitTower* tower);
    // Placement tests over the sections of this path on `platform`.
    bool CheckForNode(const BuildPlatform* platform, int nodeIdx) const;
    bool CheckForNodeAltPath(const BuildPlatform* platform, int nodeIdx,
                             const std::vector<Path*>& ignoreList) const;

    void Visit(engine::FieldVisitor& v) override;

  private:
    float CachedLength(int nextPathIdx, bool bypass) const;
    void SetupLinkRecursively(const std::vector<Path*>* list);
    void ClearLinks();
    void LinkNextPaths();
    void BuildSections();
    bool SectionPassesTower(const WPSection& section, const glm::vec3& towerPos) const;
    void RedirectCreepsOnSection(const WPSection& section);
    void TurnBackCreepsBefore(const WPSection& section);

    // The live creeps on a path, gathered into a list the path keeps between passes, so that
    // re-routing allocates nothing once warm. Passes may nest (a creep told to turn back may set
    // off another pass over the same path); a nested pass gathers into a list of its own.
    class LiveCreeps {
      public:
        explicit LiveCreeps(const Path& path);
        ~LiveCreeps();
        LiveCreeps(const LiveCreeps&) = delete;
        LiveCreeps& operator=(const LiveCreeps&) = delete;
        std::vector<UnitCreep*>::const_iterator begin() const { return creeps_.begin(); }
        std::vector<UnitCreep*>::const_iterator end() const { return creeps_.end(); }

      private:
        const Path& path_;
        std::vector<UnitCreep*> creeps_;
    };
    mutable std::vector<UnitCreep*> creepList_;
    // What turning creeps back gathers: the creeps that turn, and each one's route ahead.
    std::vector<UnitCreep*> turningList_;
    std::vector<glm::vec3> turnRoute_;
};
