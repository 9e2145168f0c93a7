#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ref.h"

class UnitTower;
struct GridSearchSettings;

enum class _ListStateTD { Unassigned = 0, Open = 1, Close = 2 };

// What a search must know of each node of one grid, one byte a node, kept beside the grid's
// search copy so that a search reads a byte where it would read the node's large record. Nodes
// write their own byte the moment their walkability or their tower changes. A node holding a
// tower is only marked so: whether a tower blocks can change with the tower itself (a mine, a
// tower torn down), so for those few nodes a search still asks the node.
struct NodeStates {
    static constexpr uint8_t kUnwalkable = 1;
    static constexpr uint8_t kHoldsTower = 2;

    explicit NodeStates(size_t count) : bytes(count, 0) {}
    std::vector<uint8_t> bytes;
};

// A node's walkability: read and set as a bool. It carries the node's place in its grid's kept
// states, and writes the node's byte there whenever it is set. A node made by moving another is
// in no grid's states until a search copy takes it in; a node assigned over keeps its own place.
class NodeWalkable {
  public:
    NodeWalkable(bool value = true) : value_(value) {}
    NodeWalkable(const NodeWalkable&) = delete;
    NodeWalkable(NodeWalkable&& other) noexcept : value_(other.value_) {}
    NodeWalkable& operator=(const NodeWalkable&) = delete;
    NodeWalkable& operator=(NodeWalkable&& other) noexcept { return *this = other.value_; }
    NodeWalkable& operator=(bool value) {
        value_ = value;
        Tell(NodeStates::kUnwalkable, !value);
        return *this;
    }
    operator bool() const { return value_; }

  private:
    friend struct NodeTD;
    friend class SearchGrid;
    void Tell(uint8_t bit, bool set) {
        if (!kept_) return;
        uint8_t& byte = kept_->bytes[index_];
        byte = static_cast<uint8_t>(set ? byte | bit : byte & ~bit);
    }

    bool value_ = true;
    size_t index_ = 0;
    std::shared_ptr<NodeStates> kept_;
};

// One cell of a build platform's grid. Towers stand on nodes; creeps step from node to node
// along A* routes. The neighbour lists point into the platform's own node array, which is built
// once and never resized, so a node is neither copied nor moved once the grid is linked.
struct NodeTD {
    int ID = 0;
    glm::vec3 pos{0.0f};  // the cell centre at probed height
    // Where a creep may step from here, with the horizontal distance to each; empty for a node
    // that was not walkable when the grid was made.
    std::vector<NodeTD*> neighbourNode;
    std::vector<NodeTD*> NeighbourNodeD;  // never filled
    std::vector<float> neighbourCost;
    // Search scratch state; every search clears it again before it returns.
    NodeTD* parent = nullptr;
    float scoreG = 0.0f;
    float scoreH = 0.0f;
    float scoreF = 0.0f;
    _ListStateTD listState = _ListStateTD::Unassigned;
    float tempScoreG = 0.0f;
    NodeWalkable walkable = true;  // false when an obstacle stands on the cell
    bool blockedForTower = false;  // the cell lies on no-build ground

    NodeTD();
    NodeTD(const glm::vec3& position, int id);
    ~NodeTD();
    NodeTD(NodeTD&&) noexcept;
    NodeTD& operator=(NodeTD&&) noexcept;
    NodeTD(const NodeTD&) = delete;
    NodeTD& operator=(const NodeTD&) = delete;

    void SetNeighbour(std::vector<NodeTD*> neighbours, std::vector<float> costs);
    const glm::vec3& GetPos() const { return pos; }
    UnitTower* GetTower() const;
    // Puts a tower on the node. A node that already holds a tower keeps it: the new one is
    // refused with the warning "Node has been occupied!" and false is returned.
    bool SetTower(UnitTower* tower);
    void ClearTower();
    void SetWalkable(bool value) { walkable = value; }
    bool IsWalkable() const { return walkable; }
    void SetBlockedForTower(bool value) { blockedForTower = value; }

    // Creeps never step here: an obstacle, or a tower that is not a mine.
    bool IsBlocked() const;
    // No tower may be placed here: an obstacle, or no-build ground.
    bool IsBlockedForTower() const { return !walkable || blockedForTower; }
    bool IsOccupied() const { return static_cast<bool>(occupiedTower); }

    // Scores the neighbours toward the end of a search (see AStar::Search).
    void ProcessNeighbour(const NodeTD& endN);
    void ProcessNeighbour(const glm::vec3& endPos);
    void ProcessNeighbour(const glm::vec3& endPos, const GridSearchSettings& settings);
    // The node one diagonal step away along `dir`, or none.
    NodeTD* GetDiagonalNode(const glm::vec3& dir) const;
    void UpdateScoreF(NodeTD* newParent, float newScoreG);

    // The byte this node's kept state should hold now.
    uint8_t KeptState() const {
        return static_cast<uint8_t>((walkable ? 0 : NodeStates::kUnwalkable) |
                                    (occupiedTower ? NodeStates::kHoldsTower : 0));
    }

  private:
    // Set and cleared only through SetTower and ClearTower, which keep the grid's states.
    engine::Ref<UnitTower> occupiedTower;
};
