#include "battle/field/node_td.h"

#include <glm/geometric.hpp>

#include "battle/field/astar.h"
#include "battle/field/unit_tower.h"
#include "engine/math/math.h"
#include "engine/services/log.h"

namespace {

// Directions count as the same when their unit vectors differ by less than this, squared.
constexpr float kSameDirection = 1e-10f;

bool SameDirection(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < kSameDirection;
}

}  // namespace

NodeTD::NodeTD() = default;
NodeTD::NodeTD(const glm::vec3& position, int id) : ID(id), pos(position) {}
NodeTD::~NodeTD() = default;
NodeTD::NodeTD(NodeTD&&) noexcept = default;

NodeTD& NodeTD::operator=(NodeTD&& other) noexcept {
    // Member by member, the walkability telling this node's place in its grid's states; the
    // tower is told here.
    ID = other.ID;
    pos = other.pos;
    neighbourNode = std::move(other.neighbourNode);
    NeighbourNodeD = std::move(other.NeighbourNodeD);
    neighbourCost = std::move(other.neighbourCost);
    parent = other.parent;
    scoreG = other.scoreG;
    scoreH = other.scoreH;
    scoreF = other.scoreF;
    listState = other.listState;
    tempScoreG = other.tempScoreG;
    walkable = std::move(other.walkable);
    blockedForTower = other.blockedForTower;
    occupiedTower = std::move(other.occupiedTower);
    walkable.Tell(NodeStates::kHoldsTower, static_cast<bool>(occupiedTower));
    return *this;
}

void NodeTD::SetNeighbour(std::vector<NodeTD*> neighbours, std::vector<float> costs) {
    neighbourNode = std::move(neighbours);
    neighbourCost = std::move(costs);
}

UnitTower* NodeTD::GetTower() const {
    return occupiedTower.Get();
}

bool NodeTD::SetTower(UnitTower* tower) {
    // Replacing the occupant would leave a tower standing on a node that no longer knows it,
    // which no later removal could free; the second tower is refused instead.
    if (occupiedTower) {
        engine::Log::Warning("Node has been occupied!");
        return false;
    }
    occupiedTower = tower;
    walkable.Tell(NodeStates::kHoldsTower, static_cast<bool>(occupiedTower));
    return true;
}

void NodeTD::ClearTower() {
    occupiedTower = nullptr;
    walkable.Tell(NodeStates::kHoldsTower, false);
}

bool NodeTD::IsBlocked() const {
    if (!walkable) return true;
    const UnitTower* tower = occupiedTower.Get();
    return tower != nullptr && !tower->IsMine();
}

void NodeTD::ProcessNeighbour(const NodeTD& endN) {
    ProcessNeighbour(endN.pos, GridSearchSettings::Current());
}

void NodeTD::ProcessNeighbour(const glm::vec3& endPos) {
    ProcessNeighbour(endPos, GridSearchSettings::Current());
}

void NodeTD::ProcessNeighbour(const glm::vec3& endPos, const GridSearchSettings& settings) {
    const bool hasParent = parent != nullptr;
    const glm::vec3 inward = hasParent ? engine::SafeNormalize(pos - parent->pos) : glm::vec3(0.0f);
    for (size_t i = 0; i < neighbourNode.size(); ++i) {
        NodeTD& n = *neighbourNode[i];
        if (n.IsBlocked()) continue;
        const float penalty = AStar::IsDiagonallyBlocked(*this, n, settings)
                                  ? GridSearchSettings::CornerPenalty(settings.gridSize)
                                  : 0.0f;
        // Keeping straight on is a little cheaper, so a straight line beats a zig-zag of the
        // same length; the first step out of the start has nothing to continue.
        const bool straightOn =
            hasParent && SameDirection(inward, engine::SafeNormalize(n.pos - pos));
        const float factor = straightOn ? 0.95f : 1.0f;
        const float tentative = scoreG + factor * (penalty + neighbourCost[i]);
        tempScoreG = tentative;
        switch (n.listState) {
            case _ListStateTD::Close:
                break;
            case _ListStateTD::Open:
                if (n.scoreG > tentative) {
                    n.parent = this;
                    n.scoreG = tentative;
                    n.scoreF = n.scoreG + n.scoreH;
                }
                break;
            case _ListStateTD::Unassigned:
                // Scored whether or not the search opens it afterwards; a node first reached
                // across a blocked corner carries the penalty in its estimate too.
                n.scoreH = penalty + glm::distance(n.pos, endPos);
                n.parent = this;
                n.scoreG = tentative;
                n.scoreF = n.scoreG + n.scoreH;
                break;
        }
    }
}

NodeTD* NodeTD::GetDiagonalNode(const glm::vec3& dir) const {
    const glm::vec3 wanted = engine::SafeNormalize(dir);
    for (NodeTD* n : neighbourNode) {
        const bool ahead = (dir.x > 0.0f && n->pos.x > pos.x) ||
                           (dir.x < 0.0f && n->pos.x < pos.x) ||
                           (dir.z > 0.0f && n->pos.z > pos.z) || (dir.z < 0.0f && n->pos.z < pos.z);
        if (!ahead || n->neighbourNode.empty()) continue;
        for (NodeTD* m : n->neighbourNode) {
            if (SameDirection(engine::SafeNormalize(m->pos - pos), wanted)) return m;
        }
    }
    return nullptr;
}

void NodeTD::UpdateScoreF(NodeTD* newParent, float newScoreG) {
    parent = newParent;
    scoreG = newScoreG;
    scoreF = scoreG + scoreH;
}
