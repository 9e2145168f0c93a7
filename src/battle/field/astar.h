#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/field/node_td.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}
class SearchGrid;

// What a search reads of the switches and the tower manager, taken once per search instead of
// once per step.
struct GridSearchSettings {
    float gridSize = 1.0f;
    bool diagonal = false;  // grids have corner neighbours, so corner cuts are tested

    static GridSearchSettings Current();
    // What a step across a blocked corner costs on top of its length.
    static float CornerPenalty(float gridSize) { return 2.0f * gridSize; }
};

// The routing switches of a battle, and the grid search that uses them: node generation for a
// build platform, nearest-node lookup, the A* search with its corner rule and straight-on
// bonus, and the two ways of smoothing a found route. The switches must be registered before
// the first platform is formatted, or grids get side neighbours only.
class AStar : public engine::Component {
    ENGINE_COMPONENT(AStar)
  public:
    enum class _Smoothing { None = 0, Diagonal = 1, Free = 2 };

    bool flyingBypass = false;  // flying creeps cross platforms straight and ignore towers
    bool diagonalNeighbour = false;
    _Smoothing pSmoothing = _Smoothing::None;

    // The switches in use; the first component created wins, later ones are ignored.
    static engine::Ref<AStar> instance;

    // Without switches flying creeps bypass and every other switch is off.
    static bool EnableFlyingBypass();
    static bool EnableDiagonal();
    static bool EnableSmoothing();
    static bool EnableDiagonalSmoothing();
    static bool EnableFreeSmoothing();

    // Makes sure switches exist: the scene's first, or a new object "AStar" with all off.
    static void Init();

    // The grid of a formatted platform: nodes row by row (ID = row x columns + column), placed
    // at the cell centres and lifted onto height-offset colliders, flagged by the obstacle and
    // no-build colliders on them, and linked to their neighbours in a fixed order.
    static std::vector<NodeTD> GenerateNode(const engine::SceneObject& platform,
                                            float gridSize = 1.0f, float heightOffset = 0.0f);
    static float GetHorizontalDistance(const glm::vec3& p1, const glm::vec3& p2);
    // Nearest by straight distance among all nodes (mode 0), walkable ones (1) or blocked ones
    // (2); the first of equally near nodes wins. None for any other mode or without candidates.
    static NodeTD* GetNearestNode(const glm::vec3& point, std::vector<NodeTD>& graph,
                                  int searchMode = 0);

    // The route from startN to endN, running from start to end; empty when there is none.
    // blockN counts as blocked for this search only. The search keeps its state in `grid`, the
    // search copy of `graph` (a platform keeps one with its grid), and leaves the nodes' own
    // search fields as they were. Without a copy, one is made for the search.
    static std::vector<glm::vec3> Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                         SearchGrid& grid, NodeTD* blockN = nullptr,
                                         bool smoothing = true);
    static std::vector<glm::vec3> Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                         NodeTD* blockN = nullptr, bool smoothing = true);
    static bool IsDiagonallyBlocked(const NodeTD& srcN, const NodeTD& tgtN);
    static bool IsDiagonallyBlocked(const NodeTD& srcN, const NodeTD& tgtN,
                                    const GridSearchSettings& settings);
    // Straightens a route wherever no tower or obstacle collider stands in the way, once in
    // each direction, and resamples it.
    static std::vector<glm::vec3> PathSmoothingFree(std::vector<glm::vec3> srcPath,
                                                    bool reverse = false);
    // Cuts staircase corners of a route on a grid without corner neighbours.
    static std::vector<glm::vec3> PathSmoothing(std::vector<NodeTD*> srcPath);
    // Splits segments longer than 1.1 cells into pieces of 1.1 cells, in place.
    static void ResamplePath(std::vector<glm::vec3>& path);
    static void ResetGraph(std::vector<NodeTD>& nodeGraph);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
};
