#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/field/node_td.h"
#include "battle/field/path.h"
#include "battle/field/route.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

class SearchGrid;
class UnitTower;

// A flat rectangular build platform carrying a grid of square cells, one node per cell. Towers
// stand on nodes; creeps cross a platform that lies on their path along A* routes over the
// nodes. Formatting, done once, lays the platform flat at its yaw (rotation (90, yaw, 0), so its
// local x and y axes are the horizontal axes), stretches it to whole cells and builds the grid;
// afterwards only the towers on its nodes change. A tower change on a walkable platform
// re-routes the creeps one frame later.
class BuildPlatform : public engine::Component {
    ENGINE_COMPONENT(BuildPlatform)
  public:
    std::vector<int> unavailablePrefabIDList;  // tower types that may not be built here
    glm::vec2 size{0.0f};   // cells along the local x and y axes, set by formatting
    bool walkable = false;  // a path section crosses it; set by the sections themselves
    std::vector<engine::Ref<Path>> pathList;  // one entry per section on this platform
    engine::Ref<engine::SceneObject> thisT;
    bool formatted = false;
    std::vector<NodeTD> nodeGraph;  // indexed by node ID
    bool GizmoShowNodes = true;
    // Texture tiling set by formatting: one tile per cell, shifted by half a tile.
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};

    BuildPlatform();
    // A copy carries the authored fields only and is formatted on its own: the grid of the
    // original links nodes that are not the copy's.
    BuildPlatform(const BuildPlatform& other);
    ~BuildPlatform() override;

    glm::vec3 GetPos() const;
    glm::quat GetRot() const;
    // The platform's turn about the vertical axis, in degrees.
    float GetYaw() const;
    void Format(float gridSize = 1.0f, bool autoAdjustTextureToGrid = true);
    // The one-node platform of a free-form tower: node 0 at the platform's position.
    void SingleNodePlatform();
    // The centre of the cell that contains hitPos, at the platform's height.
    glm::vec3 GetTilePos(const glm::vec3& hitPos, float gridSize = 1.0f) const;
    int NodeCount() const { return static_cast<int>(nodeGraph.size()); }
    // None for an index outside the grid.
    NodeTD* GetNode(int idx);
    // The nearest node of the kind asked (AStar::GetNearestNode). When there is none, logs the
    // node count followed by "    node is null" and answers none: falling back to node 0
    // would send creeps to, or test placements on, a cell nobody asked for.
    NodeTD* GetNearestNode(const glm::vec3& point, int searchMode = 0);
    // The route from node entryID to node exitID, with node blockIdx blocked for this search;
    // empty when either end is not a node of this grid or no route exists.
    std::vector<glm::vec3> searchPath(int entryID, int exitID, int blockIdx = -1,
                                      bool smooth = true);
    // The same route, written into `route` (whose room is reused).
    void searchPath(int entryID, int exitID, int blockIdx, bool smooth,
                    std::vector<glm::vec3>& route);
    // Puts the tower on the node and, when asked, re-routes one frame later. Refused (false)
    // when the node does not exist or already holds a tower.
    bool BuildTower(int nodeIdx, UnitTower* tower, bool updatePath = true);
    void RemoveTower(int nodeIdx, bool updatePath = true);
    // Only on a walkable platform: re-routes every path of the platform one frame later for
    // the tower added (given) or removed (none).
    void UpdatePath(UnitTower* tower);
    // Placement test: whether a tower on the node leaves every path over the platform a way
    // to its end (always true on a platform no path crosses).
    bool CheckForNode(int nodeIdx);
    void AddPath(Path* path);

    // Re-routing asks the same question many times over: every creep that stands on the same
    // node and heads for the same exit wants the same route. While one of these is alive the
    // grid does not change (only the placement of a tower changes it, and the shared answers are
    // checked again at once when it does), so every search between the same nodes is made once
    // and its answer shared. Scopes nest. When the outermost one ends, the answers that depend
    // on nothing but the grid are kept with what each search read of it; the next re-route
    // checks them against the grid as it is then and keeps those whose search read no node that
    // changed: such a search would run exactly as before. The rest go, and so does every answer
    // that no search of the scope asked for.
    class SharedSearches {
      public:
        explicit SharedSearches(BuildPlatform& platform);
        ~SharedSearches();
        SharedSearches(const SharedSearches&) = delete;
        SharedSearches& operator=(const SharedSearches&) = delete;

      private:
        BuildPlatform& platform_;
    };
    // Drops every kept answer (for measuring re-routes that find none).
    void ForgetSearches();
    // How many answers are kept from the last re-route.
    size_t KeptSearches() const { return sharing_ == 0 ? sharedRoutes_.size() : 0; }

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnStarted() override;

  private:
    engine::Routine _UpdatePath(engine::Ref<UnitTower> tower);
    // The search copy of the grid, made at the first search after the grid was made.
    SearchGrid& Grid();

    std::unique_ptr<SearchGrid> searchGrid_;

    struct SearchKey {
        int entry;
        int exit;
        int block;
        bool smooth;
        bool operator==(const SearchKey&) const = default;
    };
    struct SearchKeyHash {
        size_t operator()(const SearchKey& key) const;
    };
    struct SharedRoute {
        Route route;
        bool lasting = false;            // depends on the grid alone, so it may outlive its scope
        bool asked = true;               // asked for in the current scope
        std::vector<uint64_t> expanded;  // lasting: the nodes its search expanded
    };
    // What kept answers depend on besides the grid.
    struct SearchSwitches {
        float gridSize = 0.0f;
        bool diagonal = false;
        int smoothing = 0;
        bool operator==(const SearchSwitches&) const = default;
    };
    static SearchSwitches CurrentSwitches();
    static bool SmoothingReadsMoreThanTheGrid(bool smooth);
    Route SharedSearch(const SearchKey& key, NodeTD* entry, NodeTD* exit, NodeTD* block);
    // Drops the kept answers whose search read a node that changed since they were made.
    void CheckKeptSearches();
    void EndSharing();

    int sharing_ = 0;
    bool keptChecked_ = false;  // the kept answers fit the grid as it is
    std::unordered_map<SearchKey, SharedRoute, SearchKeyHash> sharedRoutes_;
    std::vector<uint8_t> keptBlocked_;  // per node: blocked when the kept answers were made
    SearchSwitches keptSwitches_;
    std::vector<int> changedNodes_;
};
