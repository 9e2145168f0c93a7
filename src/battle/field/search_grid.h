#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/field/node_td.h"

struct GridSearchSettings;

// A flat copy of one platform grid's fixed parts, made for the A* search and the nearest-node
// lookup: node positions, neighbour lists as index arrays with their costs and directions, the
// cells beside each diagonal step, and a bucket index of the positions. What changes during a
// battle (walkability, towers) the nodes write into the kept states this copy takes them into,
// a byte a node, so a search reads the node records of tower cells only. The search keeps its
// scratch state here, set afresh from the kept states in one pass before each search, so a
// search allocates nothing and leaves the nodes' own search fields untouched.
//
// Built when a grid is first searched, from a grid that is complete: positions and neighbour
// lists must not change afterwards (a platform's grid is fixed once formatted). The owner of the
// grid makes a new one when it makes a new grid.
class SearchGrid {
  public:
    // Takes the nodes into the grid's kept states: those of another copy of the same array,
    // or new ones.
    explicit SearchGrid(std::vector<NodeTD>& graph);

    // Whether this copy was made from exactly this node array, its nodes still in its states.
    bool Matches(const std::vector<NodeTD>& graph) const;
    // The kept state of node `node`, as its writes left it.
    uint8_t KeptState(int node) const { return kept_->bytes[static_cast<size_t>(node)]; }

    // The A* search from node `start` to node `end` of `graph` (this copy's own grid), with the
    // corner rule, the straight-on bonus and the open set's tie order of the search that scans
    // the open nodes: lowest F, then lowest G, then the lowest slot, slots being refilled oldest
    // freed first. On success `nodesBackToStart` holds the route's nodes from end to start.
    bool FindRoute(std::vector<NodeTD>& graph, int start, int end,
                   const GridSearchSettings& settings, std::vector<NodeTD*>& nodesBackToStart);

    // The nearest node by straight distance among all nodes (mode 0), the walkable ones (1) or
    // the others (2); the lowest ID of equally near ones. None for any other mode or when no node
    // qualifies.
    NodeTD* Nearest(std::vector<NodeTD>& graph, const glm::vec3& point, int searchMode) const;

    // A list the caller may use for FindRoute's answer, kept so that searches allocate nothing.
    std::vector<NodeTD*>& RouteScratch() { return route_; }

    // What a search read of the grid, for keeping its answer while the grid changes elsewhere.
    // A search reads whether a node is blocked only for its start and for the neighbours of the
    // nodes it expands, so a search that expanded none of a changed node's neighbours runs the
    // same on the changed grid. Searches() counts the searches FindRoute ran; ExpandedBy()
    // marks the nodes the last one expanded, one bit a node.
    uint64_t Searches() const { return searches_; }
    void ExpandedBy(std::vector<uint64_t>& bits) const;
    // Whether a search that expanded the nodes of `expanded`, from `start`, read node `node`.
    bool Read(const std::vector<uint64_t>& expanded, int start, int node) const;
    // Whether node `node` is blocked for a search now.
    static bool BlockedNow(const NodeTD& node) {
        return !node.walkable || (node.IsOccupied() && node.IsBlocked());
    }
    // The same from a kept state, asking the node only when it holds a tower.
    static bool BlockedNow(uint8_t kept, const NodeTD& node) {
        return (kept & NodeStates::kUnwalkable) != 0 ||
               ((kept & NodeStates::kHoldsTower) != 0 && BlockedNow(node));
    }

  private:
    // A node's state for the current search in one word: whether the node is blocked, and its
    // list.
    enum List : uint32_t { kUnassigned = 0, kOpen = 1, kClose = 2 };
    static constexpr uint32_t kListBits = 3u;
    static constexpr uint32_t kBlockedBit = 4u;
    // An open node's slot, above its list and blocked bits.
    static constexpr uint32_t kSlotShift = 3u;

    // A node's state for the current search, what every step to it reads in one small record,
    // four to a cache line: its word, and its scores and its link in its bucket's list once its
    // word says it was reached. Its estimate is no part of it: a node is only ever opened by a
    // step that cuts no corner, so its estimate is its distance to the end, kept for the end. A
    // node that may not be stepped onto (closed, or blocked) carries a G of minus infinity and
    // one not yet reached plus infinity, so on a grid of sound scale a single comparison with
    // the tentative G tells whether a step improves anything. An open node's bucket is the one
    // its F falls in; its list runs one way, the wall cell at its end.
    struct alignas(16) Cell {
        uint32_t word = 0;  // blocked, list, slot
        float g = 0.0f;     // beside the word: both are set afresh as one
        float f = 0.0f;
        int32_t next = 0;  // open: the next node in its bucket's list
    };
    static_assert(sizeof(Cell) == 16, "a cell is a quarter of a cache line");
    // What only nodes reached need, and only to tell their route afterwards: the edge from
    // its parent (-1 for the start).
    struct Reach {
        int32_t parentEdge = -1;
    };
    // One step to a neighbour, as the search reads it.
    struct Edge {
        int32_t target = 0;
        float cost = 0.0f;
    };
    // The same step in a quarter of a cache line per node of four: the target counted from the
    // source (a step onto the wall leads back to the source, which is closed while its steps are
    // read), the length as an index into the grid's few lengths, and the straight-on mask.
    struct CompactStep {
        int16_t delta = 0;
        uint8_t length = 0;
        uint8_t straightOn = 0;
    };
    static_assert(sizeof(CompactStep) == 4);

    // The steps of a node on a grid of four steps a node whose steps fall into few kinds: the
    // four lengths, the four targets counted from the node and which of the target's own steps
    // keep straight on after each. A platform's nodes share a
    // handful of kinds, so their records stay in the nearest cache while the search reads each
    // node's kind from its cell.
    struct alignas(16) StepKind {
        float length[4];
        int16_t delta[4];
        uint8_t straightOn[4];
    };
    static_assert(sizeof(StepKind) == 32);

    struct OpenBuckets;  // a search's working view of the open set and the slot queue
    template <bool kDiagonal>
    bool SearchWith(int start, int end, float gridSize);
    // The search of grids with step kinds, without the corner rule: a node's slot and the
    // straight-on mask of the step that reached it kept in its word, and whether it is open
    // told by its G alone, so that an expansion reads little beyond the cells it steps onto.
    bool SearchKinds(int start, int end);
    void BuildStepKinds();
    template <bool kDiagonal, bool kSoundScale, int kStride, bool kCompact = false>
    bool Search(int start, int end, float gridSize);
    void BuildCompactSteps();
    // Every node unreached, blocked as the kept states say, and the wall closed; for the search
    // of step kinds (given the distances to the end), with each node's kind in its word and its
    // distance in place of F.
    void ResetCells(const std::vector<NodeTD>& graph, const float* kindDistances);
    // An open node's F, as the search of the moment keeps it.
    float ScoreF(const Cell& c) const { return distanceInCells_ ? c.g + c.f : c.f; }
    // The straight distances of every node to `end`, kept while searches go there.
    const float* DistancesTo(int end);
    void PrepareCorners(float gridSize);
    void BuildBuckets();
    void ResetOpenSet(int64_t firstBucket);
    int64_t BucketOf(float f) const;
    // Makes room for `bucket`, the bucket of a node of score `f` about to be opened.
    void GrowBuckets(int64_t bucket, float f);
    void Rescale(float f);

    static constexpr int kMaxDegree = 16;  // neighbours a straight-on mask can tell apart

    void TakeIn(std::vector<NodeTD>& graph);

    const NodeTD* data_ = nullptr;
    size_t count_ = 0;
    std::shared_ptr<NodeStates> kept_;
    std::vector<glm::vec3> pos_;
    // Node i's edges are edgeFirst_[i] .. edgeFirst_[i + 1]. Grids of few neighbours a node give
    // every node the same number, stride_, padding with steps onto the wall: the cell after the
    // last node, closed and blocked in every search. Without a stride (0) they are packed.
    int stride_ = 0;
    bool IsWall(size_t edge) const { return edges_[edge].target == Wall(); }
    int32_t Wall() const { return static_cast<int32_t>(count_); }
    std::vector<int32_t> edgeFirst_;
    std::vector<int32_t> edgeSource_;
    std::vector<Edge> edges_;
    // The edges into each node, by their sources: node i is reached from inSource_[inFirst_[i]]
    // .. inSource_[inFirst_[i + 1] - 1].
    std::vector<int32_t> inFirst_;
    std::vector<int32_t> inSource_;
    // Per edge into a node, which of that node's own edges keep the same direction (bit k for
    // its k-th edge): the straight-on bonus without normalising anything while searching.
    std::vector<uint16_t> edgeStraightOn_;
    // Grids with a stride, steps short in IDs and few lengths: their steps compacted. Empty
    // where any of these fails.
    std::vector<CompactStep> compact_;
    std::vector<float> lengths_;
    // Grids of four steps a node and sound scale, whose steps fall into at most 256 kinds:
    // the kinds and each node's kind. Empty for any other grid.
    std::vector<StepKind> stepKinds_;
    std::vector<uint8_t> stepKindOf_;
    // Only for grids with nodes of more neighbours than a mask holds: the directions themselves.
    std::vector<glm::vec3> wideDirection_;

    // Corner cells per edge, for the grid size they were worked out for.
    float cornerGridSize_ = -1.0f;
    std::vector<uint8_t> edgeIsSideStep_;  // no corner to cut
    std::vector<int32_t> cornerFirst_;
    std::vector<int32_t> corner_;

    // Positions bucketed on the horizontal plane, node IDs ascending in each bucket.
    glm::vec3 bucketOrigin_{0.0f};
    float bucketSize_ = 1.0f;
    int bucketsX_ = 1;
    int bucketsZ_ = 1;
    std::vector<int32_t> bucketFirst_;
    std::vector<int32_t> bucketNodes_;

    std::vector<Cell> cells_;
    // Whether the cells hold their node's distance to the end instead of F, F being G plus it:
    // the search of step kinds reads it from the cell it steps onto.
    bool distanceInCells_ = false;
    std::vector<Reach> reach_;
    // The estimate's distance of every node to the end of the searches, for end distanceEnd_
    // (none while negative); positions never change, so it holds as long as the end does.
    std::vector<float> distance_;
    int distanceEnd_ = -1;
    std::vector<uint32_t> freedSlots_;  // the freed slots of a search, a queue: oldest first
    std::vector<int32_t> expanded_;     // the nodes the last search expanded, in order
    size_t expandedCount_ = 0;
    uint64_t searches_ = 0;

    // The open set: open nodes in buckets by F, each bucket a list through the scratch state,
    // and a bit per bucket saying whether it holds any. A bucket's head means something only
    // while its bit is set, so nothing but the bits is cleared between searches.
    bool ordinaryScale_ = true;  // finite positions and costs of battlefield size
    float bucketScale_ = 1.0f;   // buckets per unit of F
    int64_t bucketBase_ = 0;     // the bucket held in openHeads_[0]; a multiple of 64
    std::vector<int32_t> openHeads_;
    std::vector<uint64_t> openBits_;
    int64_t touchedLow_ = 0;  // buckets used by the last search, their bits cleared before the next
    int64_t touchedHigh_ = -1;
    int64_t lowestBucket_ = 0;       // handed over to and back from a rescale
    std::vector<int32_t> rescaled_;  // the open nodes while they are put into coarser buckets
    std::vector<NodeTD*> route_;
};
