/*
 * Builds a platform's walking grid, finds routes over it and straightens them. GenerateNode places
 * the nodes, tests them against colliders and links them; Search then turns two of those nodes
 * into a list of points, with the actual search done by SearchGrid. The nodes refer to each other
 * by pointer and by position in one vector, so that vector must stay in place while links are in
 * use. The switches of the single live AStar component choose diagonal links and the kind of
 * smoothing, and fall back to defaults when there is none.
 */
#include "battle/field/astar.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/core/vornex.h"
#include "battle/field/search_grid.h"
#include "battle/field/tower_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"

engine::Ref<AStar> AStar::instance;

namespace {

// Cell counts come from float divisions; n cells of g must not read as n - 1 because the
// quotient came out a hair below n.
int WholeCells(float extent, float gridSize) {
    // A quotient of 2.99999 counts as 3 cells, while 2.9 stays at 2.
    return static_cast<int>(std::floor(extent / gridSize + 1e-4f));
}

// A component already marked destroyed counts as absent, so the switches below then give their
// defaults.
AStar* LiveSwitches() {
    AStar* switches = AStar::instance.Get();
    return switches != nullptr && !switches->IsDestroyed() ? switches : nullptr;
}

// A null object means the current world. The result is null when there is no world, and callers
// must be ready for that.
engine::PhysicsWorld* PhysicsOf(const engine::SceneObject* object) {
    engine::World* world = object != nullptr ? object->GetWorld() : engine::World::Current();
    return world != nullptr ? &world->Physics() : nullptr;
}

// Colliders on these layers never make a cell unwalkable: the platform itself, towers, the
// ground, no-build areas and height probes.
engine::LayerMask CellBlockingMask() {
    return engine::kAllLayers & ~(engine::LayerBit(Vornex::GetLayerPlatform()) |
                                  engine::LayerBit(Vornex::GetLayerTower()) |
                                  engine::LayerBit(Vornex::GetLayerTerrain()) |
                                  engine::LayerBit(Vornex::GetLayerNoBuild()) |
                                  engine::LayerBit(Vornex::GetLayerPlatformHeightOffset()));
}

glm::vec3 ProbeHeight(engine::PhysicsWorld* physics, const glm::vec3& cell) {
    if (physics == nullptr) return cell;
    // The line runs downward from 500 above the cell to 500 below, so the nearest hit is the
    // topmost probe collider. The node sits 0.05 above it; a miss leaves the cell's height alone.
    const glm::vec3 lift(0.0f, 500.0f, 0.0f);
    const auto hit = physics->LinecastNearest(
        cell + lift, cell - lift, engine::LayerBit(Vornex::GetLayerPlatformHeightOffset()));
    return hit ? hit->point + glm::vec3(0.0f, 0.05f, 0.0f) : cell;
}

// The candidate cells of a node, in the order its neighbour list takes them. The first and
// last rows leave out the row that is not there; the odd exclusions keep IDs inside the grid.
std::vector<int> NeighbourCandidates(int id, int columns, int count) {
    std::vector<int> ids;
    auto add = [&](int candidate) {
        // Needed for small grids: with a single row the first branch is taken and still proposes
        // the row after it, whose IDs reach past the count.
        if (candidate >= 0 && candidate < count) ids.push_back(candidate);
    };
    if (id < columns) {
        if (id != 0) add(id - 1);
        add(id + 1);
        add(id + columns - 1);
        add(id + columns);
        add(id + columns + 1);
    } else if (id >= count - columns) {
        add(id - 1);
        if (id != count - 1) add(id + 1);
        if (id != count - columns) add(id - columns - 1);
        add(id - columns);
        add(id - columns + 1);
    } else {
        // With 4 columns and 12 nodes, node 5 gets 0, 1, 2, 4, 6, 8, 9 and 10. Node 4, at the
        // row's start, also gets 3 and 7 from the far side, which LinkNeighbours drops by
        // distance.
        if (id != columns) add(id - columns - 1);
        add(id - columns);
        add(id - columns + 1);
        add(id - 1);
        add(id + 1);
        add(id + columns - 1);
        add(id + columns);
        if (id != count - columns - 1) add(id + columns + 1);
    }
    return ids;
}

void LinkNeighbours(std::vector<NodeTD>& nodes, int columns, float gridSize, bool diagonal) {
    const int count = static_cast<int>(nodes.size());
    // Side cells are 1 cell away, diagonal ones about 1.41 and the next straight ones 2. A reach
    // of 1.5 takes in the diagonals and 1.1 leaves them out.
    const float reach = (diagonal ? 1.5f : 1.1f) * gridSize;
    for (NodeTD& node : nodes) {
        // An unwalkable node gets no links of its own, yet walkable nodes beside it still list it.
        // Code that follows links therefore has to test for blocked nodes itself.
        if (!node.walkable) continue;
        std::vector<NodeTD*> neighbours;
        std::vector<float> costs;
        // Cells at the far end of the neighbouring row fail the distance test.
        for (int candidate : NeighbourCandidates(node.ID, columns, count)) {
            NodeTD& other = nodes[static_cast<size_t>(candidate)];
            // Measured without height, so a step in the platform does not cut the link between
            // adjoining cells.
            const float distance = AStar::GetHorizontalDistance(node.pos, other.pos);
            if (distance < reach) {
                // Points into the nodes vector. Moving the vector keeps these valid, but growing
                // it would break them, and a copy's links would still lead to the original.
                neighbours.push_back(&other);
                costs.push_back(distance);
            }
        }
        node.SetNeighbour(std::move(neighbours), std::move(costs));
    }
}

std::vector<glm::vec3> PositionsOf(const std::vector<NodeTD*>& nodes) {
    std::vector<glm::vec3> points;
    points.reserve(nodes.size());
    for (const NodeTD* n : nodes) points.push_back(n->pos);
    return points;
}

bool ExactDiagonal(const glm::vec3& d, float gridSize) {
    // Grid positions are sums of floats; a difference far below a cell is rounding, not slope.
    const float tolerance = 1e-5f * gridSize;
    const float ax = std::abs(d.x);
    const float az = std::abs(d.z);
    // With cells of size 1, (2, 2) and (2, -2) pass, while (2, 1) and (2, 0) do not. Height plays
    // no part.
    return ax > tolerance && az > tolerance && std::abs(ax - az) <= tolerance;
}

bool Contains(const std::vector<NodeTD*>& nodes, const NodeTD* node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Whether the corner i -> i+1 -> i+2 may be cut: the cells beside it are free.
bool CornerIsFree(const NodeTD& a, const NodeTD& b) {
    std::vector<NodeTD*> common;
    for (NodeTD* n : a.neighbourNode) {
        if (Contains(b.neighbourNode, n) && !Contains(common, n)) common.push_back(n);
    }
    if (common.size() < 2) return false;
    return std::all_of(common.begin(), common.end(),
                       [](const NodeTD* n) { return n->IsWalkable() && !n->IsOccupied(); });
}

// The diagonal nodes from `from` toward `to` (exclusive), or none when the walk gives up.
bool WalkDiagonal(const NodeTD& from, const NodeTD& to, const glm::vec3& dir,
                  std::vector<NodeTD*>& collected) {
    const NodeTD* current = &from;
    while (true) {
        NodeTD* next = current->GetDiagonalNode(dir);
        // Reaching the target is tested first, so the target itself is neither collected nor
        // checked for being blocked.
        if (next == &to) return true;
        if (next == nullptr || next->neighbourNode.empty() || next->IsBlocked()) return false;
        collected.push_back(next);
        // The cells beside each step count as well, so the straight line does not clip a blocked
        // corner. On failure collected may be partly filled, so callers use it only after a true
        // result.
        for (const NodeTD* n : next->neighbourNode) {
            if (n->IsBlocked()) return false;
        }
        current = next;
    }
}

bool AnyLineHits(engine::PhysicsWorld* physics, const glm::vec3& from, const glm::vec3& to,
                 float gridSize) {
    // Without physics no line counts as hit, and smoothing then straightens freely.
    if (physics == nullptr) return false;
    const engine::LayerMask mask =
        engine::LayerBit(Vornex::GetLayerTower()) | engine::LayerBit(Vornex::GetLayerObstacle());
    const glm::vec3 d = engine::SafeNormalize(to - from);
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), d) * gridSize * 0.45f;
    return physics->Linecast(from, to, mask) || physics->Linecast(from + side, to + side, mask) ||
           physics->Linecast(from - side, to - side, mask);
}

}  // namespace

// ---- switches ------------------------------------------------------------------------------

GridSearchSettings GridSearchSettings::Current() {
    return {TowerManager::GetGridSize(), AStar::EnableDiagonal()};
}

void AStar::OnCreated() {
    engine::StaticState::Register("AStar", [] { instance = nullptr; });
    // The first live component stays in charge; a second one does not replace it.
    if (LiveSwitches() == nullptr) instance = this;
}

void AStar::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "flyingBypass", flyingBypass);
    engine::Field(v, "diagonalNeighbour", diagonalNeighbour);
    engine::Field(v, "pSmoothing", pSmoothing);
}

bool AStar::EnableFlyingBypass() {
    const AStar* switches = LiveSwitches();
    // With no component, flying bypass is on, while diagonals and smoothing in the functions below
    // are off.
    return switches == nullptr || switches->flyingBypass;
}

bool AStar::EnableDiagonal() {
    const AStar* switches = LiveSwitches();
    return switches != nullptr && switches->diagonalNeighbour;
}

bool AStar::EnableSmoothing() {
    const AStar* switches = LiveSwitches();
    return switches != nullptr && switches->pSmoothing != _Smoothing::None;
}

bool AStar::EnableDiagonalSmoothing() {
    const AStar* switches = LiveSwitches();
    return switches != nullptr && switches->pSmoothing == _Smoothing::Diagonal;
}

bool AStar::EnableFreeSmoothing() {
    const AStar* switches = LiveSwitches();
    return switches != nullptr && switches->pSmoothing == _Smoothing::Free;
}

// Tries the known instance, then a component in the scene that is not yet registered, and creates
// one last. Search calls it each time, so after the first call it normally returns at once.
void AStar::Init() {
    if (LiveSwitches() != nullptr) return;
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    if (AStar* found = world->FindFirst<AStar>()) {
        instance = found;
        return;
    }
    // A component made here registers itself as it is created.
    world->CreateObject("AStar")->AddComponent<AStar>();
}

// ---- grid ----------------------------------------------------------------------------------

std::vector<NodeTD> AStar::GenerateNode(const engine::SceneObject& platform, float gridSize,
                                        float heightOffset) {
    const float g = gridSize;
    // Counted in the world, like the formatting that sized the platform.
    const glm::vec3 extent = Vornex::GetWorldScale(platform);
    // Cells are counted from the corner, so an extent of 7 with cells of 2 gives 3 columns and
    // leaves a strip of 1 uncovered at the far side. A platform smaller than a cell still gets
    // one.
    const int columns = std::max(1, WholeCells(extent.x, g));
    const int rows = std::max(1, WholeCells(extent.y, g));
    // The yaw frame: x along the platform's local x axis, z along its local y axis, y up.
    const glm::quat yawFrame =
        engine::Euler(0.0f, engine::EulerAngles(platform.Rotation()).y, 0.0f);
    const glm::vec3 corner = platform.TransformPoint(glm::vec3(-0.5f, -0.5f, 0.0f));
    engine::PhysicsWorld* physics = PhysicsOf(&platform);

    std::vector<NodeTD> nodes;
    nodes.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The half cell puts the node in the middle of its cell: with cells of 2, column 3
            // lies at 1 + 6 = 7 from the corner.
            const glm::vec3 offset(g * 0.5f + static_cast<float>(c) * g, heightOffset,
                                   g * 0.5f + static_cast<float>(r) * g);
            // The ID equals the index in the vector, row by row. NeighbourCandidates does its
            // arithmetic on it, and LinkNeighbours uses the results as indexes.
            nodes.emplace_back(ProbeHeight(physics, corner + yawFrame * offset), r * columns + c);
        }
    }
    if (physics != nullptr) {
        // The sphere is 0.9 of a cell wide, so a collider that ends at the cell's border does not
        // block the cell next to it.
        const float radius = 0.45f * g;
        const engine::LayerMask blocking = CellBlockingMask();
        const engine::LayerMask noBuild = engine::LayerBit(Vornex::GetLayerNoBuild());
        for (NodeTD& node : nodes) {
            if (physics->CheckSphere(node.pos, radius, blocking)) node.walkable = false;
            // Kept apart from walkable: units may cross a no-build cell, but it is marked against
            // towers.
            if (physics->CheckSphere(node.pos, radius, noBuild)) node.blockedForTower = true;
        }
    }
    // Must follow the collider tests, because linking skips nodes already found unwalkable.
    LinkNeighbours(nodes, columns, g, EnableDiagonal());
    return nodes;
}

float AStar::GetHorizontalDistance(const glm::vec3& p1, const glm::vec3& p2) {
    const float dx = p1.x - p2.x;
    const float dz = p1.z - p2.z;
    return std::sqrt(dx * dx + dz * dz);
}

NodeTD* AStar::GetNearestNode(const glm::vec3& point, std::vector<NodeTD>& graph, int searchMode) {
    // Mode 0 takes any node, 1 only walkable and 2 only unwalkable ones. Another mode, or no node
    // that fits, gives null.
    if (searchMode < 0 || searchMode > 2) return nullptr;
    NodeTD* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (NodeTD& node : graph) {
        if (searchMode == 1 && !node.walkable) continue;
        if (searchMode == 2 && node.walkable) continue;
        const float distance = glm::distance(point, node.pos);
        // The strict comparison keeps the earlier node when two are equally near.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &node;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// ---- search --------------------------------------------------------------------------------

std::vector<glm::vec3> AStar::Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                     NodeTD* blockN, bool smoothing) {
    // Without a grid of its own to keep the search's copy with, the caller pays for one.
    SearchGrid grid(graph);
    return Search(startN, endN, graph, grid, blockN, smoothing);
}

std::vector<glm::vec3> AStar::Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                     SearchGrid& grid, NodeTD* blockN, bool smoothing) {
    Init();
    // A blocked start gives an empty route, the same answer as when no route is found. A blocked
    // end is not turned away here.
    if (startN == nullptr || endN == nullptr || startN->IsBlocked()) return {};
    const GridSearchSettings settings = GridSearchSettings::Current();
    // The extra blocked node gets its own flag back afterwards: a node under an obstacle must
    // stay unwalkable after a placement test asked about it.
    const bool blockWasWalkable = blockN != nullptr && blockN->walkable;
    // Set only after the start test above. From here to the restoring line there must be no early
    // return, or the node would stay unwalkable after the search.
    if (blockN != nullptr) blockN->walkable = false;

    // The search keeps its state in the grid's copy, never in the nodes, so the nodes' own
    // search fields stay clear without a pass over the whole grid.
    std::vector<glm::vec3> route;
    std::vector<NodeTD*>& nodes = grid.RouteScratch();
    // Subtracting the vector's start gives the index, which works only if both nodes belong to
    // this graph and not to a copy of it.
    const int start = static_cast<int>(startN - graph.data());
    const int end = static_cast<int>(endN - graph.data());
    if (grid.FindRoute(graph, start, end, settings, nodes)) {
        if (smoothing && EnableFreeSmoothing()) {
            // Free smoothing may leave the cell centres, diagonal smoothing keeps to nodes. The
            // latter is skipped when diagonal links are on, as the search itself can then step
            // diagonally.
            route = PathSmoothingFree(PositionsOf(nodes), false);
        } else if (smoothing && EnableDiagonalSmoothing() && !settings.diagonal) {
            route = PathSmoothing(nodes);
        } else {
            route = PositionsOf(nodes);
        }
        std::reverse(route.begin(), route.end());
    }
    if (blockN != nullptr) blockN->walkable = blockWasWalkable;
    return route;
}

bool AStar::IsDiagonallyBlocked(const NodeTD& srcN, const NodeTD& tgtN) {
    return IsDiagonallyBlocked(srcN, tgtN, GridSearchSettings::Current());
}

bool AStar::IsDiagonallyBlocked(const NodeTD& srcN, const NodeTD& tgtN,
                                const GridSearchSettings& settings) {
    if (!settings.diagonal) return false;
    // With cells of 1 the limit is 1.1, so a side step returns early and a diagonal of about 1.41
    // goes on. A blocked neighbour of the source within 1.1 of the target is one of the two cells
    // beside the step, and one is enough to forbid it.
    const float side = 1.1f * settings.gridSize;
    if (glm::distance(srcN.pos, tgtN.pos) < side) return false;
    for (const NodeTD* n : srcN.neighbourNode) {
        if (n != &tgtN && n->IsBlocked() && glm::distance(n->pos, tgtN.pos) < side) return true;
    }
    return false;
}

// Clears search fields only; walkable flags, build blocks and links stay as they are.
void AStar::ResetGraph(std::vector<NodeTD>& nodeGraph) {
    for (NodeTD& node : nodeGraph) {
        node.parent = nullptr;
        node.listState = _ListStateTD::Unassigned;
        node.scoreG = 0.0f;
        node.scoreH = 0.0f;
        node.scoreF = 0.0f;
        node.tempScoreG = 0.0f;
    }
}

// ---- smoothing -----------------------------------------------------------------------------

std::vector<glm::vec3> AStar::PathSmoothingFree(std::vector<glm::vec3> srcPath, bool reverse) {
    const float g = TowerManager::GetGridSize();
    engine::PhysicsWorld* physics = PhysicsOf(nullptr);
    std::vector<glm::vec3>& path = srcPath;
    for (size_t i = 0; i + 2 < path.size(); ++i) {
        size_t passed = 0;
        // Looks ahead until the first line that is blocked. If point 0 sees points 2 and 3 but not
        // 4, passed is 2, points 1 and 2 go, and the path runs 0, 3, 4.
        for (size_t j = i + 2; j < path.size(); ++j) {
            if (AnyLineHits(physics, path[i], path[j], g)) break;
            ++passed;
        }
        const auto first = path.begin() + static_cast<std::ptrdiff_t>(i + 1);
        path.erase(first, first + static_cast<std::ptrdiff_t>(passed));
    }
    std::vector<glm::vec3> copy = path;
    ResamplePath(copy);
    // Ends the second pass, so the function calls itself only once. The first pass turns the
    // result back, which leaves the caller's direction unchanged.
    if (reverse) return copy;
    // Once more from the other end, which finds the shortcuts a one-way pass misses.
    std::reverse(copy.begin(), copy.end());
    std::vector<glm::vec3> back = PathSmoothingFree(std::move(copy), true);
    std::reverse(back.begin(), back.end());
    return back;
}

void AStar::ResamplePath(std::vector<glm::vec3>& path) {
    const float step = 1.1f * TowerManager::GetGridSize();
    // A segment no longer than one step (give or take rounding) stays whole: splitting it would
    // put a point on its end and leave a segment of no length.
    const float splitAbove = step * (1.0f + 1e-4f);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec3 segment = path[i + 1] - path[i];
        if (glm::length(segment) > splitAbove) {
            const glm::vec3 cut = path[i] + engine::SafeNormalize(segment) * step;
            // The new point becomes the start of the next round. With cells of 1 the step is 1.1,
            // so a segment of 3 is cut at 1.1 and 2.2 and leaves a last piece of 0.8.
            path.insert(path.begin() + static_cast<std::ptrdiff_t>(i + 1), cut);
        }
    }
}

std::vector<glm::vec3> AStar::PathSmoothing(std::vector<NodeTD*> srcPath) {
    const float g = TowerManager::GetGridSize();
    std::vector<NodeTD*>& nodes = srcPath;
    size_t i = 0;
    size_t span = 2;
    auto moveOn = [&] {
        ++i;
        span = 2;
    };
    // Each round either widens the span from node i or moves on to the next i, so the loop ends.
    // The nodes themselves are not changed, only the list of pointers.
    while (i + 2 < nodes.size()) {
        const size_t j = i + span;
        const glm::vec3 d = nodes[j]->pos - nodes[i]->pos;
        if (!ExactDiagonal(d, g)) {
            // Node j was the last to compare with, so no wider span is left for this i.
            if (j + 1 >= nodes.size()) {
                moveOn();
            } else {
                ++span;
            }
            continue;
        }
        // A span of 2 is a single corner with no node to collect between its ends, so (0, 0), (1,
        // 0), (1, 1) just loses its middle node when the cells beside the cut are free.
        if (span == 2) {
            if (CornerIsFree(*nodes[i], *nodes[j])) {
                nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1));
            }
            moveOn();
            continue;
        }
        std::vector<NodeTD*> collected;
        // For (0, 0), (1, 0), (2, 0), (2, 1), (2, 2) the span is 4 and the walk collects (1, 1).
        // The three inner nodes are replaced by that one. If the walk fails the list stays
        // untouched.
        if (WalkDiagonal(*nodes[i], *nodes[j], d, collected)) {
            const auto first = nodes.begin() + static_cast<std::ptrdiff_t>(i + 1);
            nodes.erase(first, first + static_cast<std::ptrdiff_t>(span - 1));
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i + 1), collected.begin(),
                         collected.end());
            // Skips the inserted nodes, so that after moveOn the next round begins at the far end
            // of the diagonal.
            i += collected.size();
        }
        moveOn();
    }
    return PositionsOf(nodes);
}
