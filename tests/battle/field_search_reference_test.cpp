#include <deque>
#include <random>
#include <string>
#include <vector>

#include "battle/field/search_grid.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

// The search written out plainly, step by step, with the state in the nodes themselves: one
// slot per node, a linear scan for the best open node, the oldest freed slot refilled first,
// and the whole grid cleared at the end. The platform's search must find exactly its routes.
// `closed`, when given, gets the nodes the search closes, in order.
std::vector<glm::vec3> ReferenceSearch(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                       NodeTD* blockN, bool smoothing,
                                       std::vector<const NodeTD*>* closed = nullptr) {
    AStar::Init();
    if (startN == nullptr || endN == nullptr || startN->IsBlocked()) return {};
    const bool blockWasWalkable = blockN != nullptr && blockN->walkable;
    if (blockN != nullptr) blockN->walkable = false;
    bool found = startN == endN;
    std::vector<NodeTD*> slots(graph.size(), nullptr);
    size_t used = 0;
    std::deque<size_t> freed;
    NodeTD* current = startN;
    while (!found) {
        current->listState = _ListStateTD::Close;
        if (closed != nullptr) closed->push_back(current);
        current->ProcessNeighbour(*endN);
        for (NodeTD* n : current->neighbourNode) {
            if (n->listState != _ListStateTD::Unassigned || n->IsBlocked() ||
                AStar::IsDiagonallyBlocked(*current, *n)) {
                continue;
            }
            n->listState = _ListStateTD::Open;
            if (!freed.empty()) {
                slots[freed.front()] = n;
                freed.pop_front();
            } else {
                slots[used++] = n;
            }
        }
        if (used == 0) break;
        size_t best = used;
        for (size_t i = 0; i < used; ++i) {
            const NodeTD* n = slots[i];
            if (n == nullptr) continue;
            if (best == used || n->scoreF < slots[best]->scoreF ||
                (n->scoreF == slots[best]->scoreF && n->scoreG < slots[best]->scoreG)) {
                best = i;
            }
        }
        if (best == used) break;
        NodeTD* picked = slots[best];
        slots[best] = nullptr;
        freed.push_back(best);
        if (picked == endN) found = true;
        current = picked;
    }
    std::vector<glm::vec3> route;
    if (found) {
        std::vector<NodeTD*> nodes;
        for (NodeTD* n = endN; n != nullptr; n = n->parent) nodes.push_back(n);
        std::vector<glm::vec3> points;
        for (const NodeTD* n : nodes) points.push_back(n->pos);
        if (smoothing && AStar::EnableFreeSmoothing()) {
            route = AStar::PathSmoothingFree(points, false);
        } else if (smoothing && AStar::EnableDiagonalSmoothing() && !AStar::EnableDiagonal()) {
            route = AStar::PathSmoothing(nodes);
        } else {
            route = points;
        }
        std::reverse(route.begin(), route.end());
    }
    if (blockN != nullptr) blockN->walkable = blockWasWalkable;
    AStar::ResetGraph(graph);
    return route;
}

class SearchReferenceTest : public FieldTest {
  protected:
    std::mt19937 random{20240611};

    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    bool Chance(int inEight) { return Pick(8) < inEight; }

    // A path from `in` across the platform to `out`, initialised as a battle does.
    Path* PathAcross(BuildPlatform& platform, const glm::vec3& in, const glm::vec3& out) {
        engine::SceneObject* pathObject = World().CreateObject("Path");
        pathObject->SetActive(false);
        Path* path = pathObject->AddComponent<Path>();
        for (const glm::vec3& at : {in, out}) {
            engine::SceneObject* wp = World().CreateObject("wp");
            wp->SetPosition(at);
            path->waypointTList.emplace_back(wp);
        }
        path->waypointTList.insert(path->waypointTList.begin() + 1, platform.Owner());
        pathObject->SetActive(true);
        Path::Init();
        return path;
    }

    // The route a reference search of its own finds for each creep, from the nearer of the
    // nodes it walks between to the platform's exit node.
    std::vector<std::vector<glm::vec3>> OwnSearches(const std::vector<UnitCreep*>& creeps,
                                                    BuildPlatform& platform, int exitNode) {
        std::vector<std::vector<glm::vec3>> routes;
        for (const UnitCreep* creep : creeps) {
            NodeTD* ahead = AStar::GetNearestNode(creep->targetPos, platform.nodeGraph, 1);
            NodeTD* behind = AStar::GetNearestNode(creep->lastTargetPos, platform.nodeGraph, 1);
            const glm::vec3 at = creep->Owner()->Position();
            NodeTD* from =
                glm::distance(at, ahead->pos) <= glm::distance(at, behind->pos) ? ahead : behind;
            routes.push_back(ReferenceSearch(from, platform.GetNode(exitNode), platform.nodeGraph,
                                             nullptr, true));
        }
        return routes;
    }

    // One obstacle in ten cells of a square platform of `side` cells centred on `origin`,
    // leaving the outer columns and the two rows at each end free for the way in and out.
    void ScatterObstacles(int side, const glm::vec3& origin) {
        for (int i = 0; i < side * side / 10; ++i) {
            const int c = 1 + Pick(side - 2);
            const int r = 2 + Pick(side - 4);
            Obstacle(origin + glm::vec3(static_cast<float>(c) - (side - 1) * 0.5f, 0.2f,
                                        static_cast<float>(r) - (side - 1) * 0.5f));
        }
    }

    // A platform of random size far from the others, with obstacles, towers and mines on
    // random cells, a random turn, and now and then a raised strip of cells.
    BuildPlatform* RandomPlatform(int index, int maxSide, int minSide = 1) {
        const int columns = minSide + Pick(maxSide - minSide + 1);
        const int rows = minSide + Pick(maxSide - minSide + 1);
        const glm::vec3 origin(static_cast<float>(index) * 200.0f, 0.0f, 0.0f);
        const float yaw = Chance(2) ? static_cast<float>(Pick(360)) : 0.0f;
        const glm::quat turn = engine::Euler(0.0f, yaw, 0.0f);
        auto cellCentre = [&](int c, int r) {
            const glm::vec3 local(static_cast<float>(c) - (columns - 1) * 0.5f, 0.0f,
                                  static_cast<float>(r) - (rows - 1) * 0.5f);
            return origin + turn * local;
        };
        const int density = Pick(4);  // none to three in eight cells under an obstacle
        std::vector<int> towerCells;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (Pick(8) < density) Obstacle(cellCentre(c, r) + glm::vec3(0, 0.2f, 0));
                if (Chance(1)) towerCells.push_back(r * columns + c);
            }
        }
        if (Chance(2)) {
            const int r = Pick(rows);
            Box(Vornex::GetLayerPlatformHeightOffset(), cellCentre(columns / 2, r),
                glm::vec3(static_cast<float>(columns), 0.4f, 0.9f));
        }
        BuildPlatform* platform = Platform(columns, rows, origin, yaw);
        for (int id : towerCells) {
            NodeTD* node = platform->GetNode(id);
            if (node == nullptr || node->IsOccupied()) continue;
            EXPECT_TRUE(node->SetTower(Tower(node->pos, Chance(3))));
        }
        return platform;
    }

    // Random searches on `platform`: starts, ends, extra blocked nodes and smoothing, each
    // compared point for point with the plain search.
    void CompareSearches(BuildPlatform& platform, int searches) {
        const int count = platform.NodeCount();
        for (int i = 0; i < searches; ++i) {
            const int start = Pick(count);
            const int end = Chance(1) ? start : Pick(count);
            const int block = Chance(3) ? Pick(count) : -1;
            const bool smooth = Chance(4);
            const std::vector<glm::vec3> fast = platform.searchPath(start, end, block, smooth);
            const std::vector<glm::vec3> plain =
                ReferenceSearch(platform.GetNode(start), platform.GetNode(end), platform.nodeGraph,
                                block >= 0 ? platform.GetNode(block) : nullptr, smooth);
            ASSERT_EQ(fast, plain) << "from " << start << " to " << end << " blocking " << block
                                   << " smoothing " << smooth << " on " << count << " nodes";
        }
    }
    // Two raised strips across a platform of fine cells (0.02) about to be made at `origin`:
    // estimates jump by thousands of cells from one row to the next.
    void TallStrips(int columns, int rows, const glm::vec3& origin) {
        for (int strip = 0; strip < 2; ++strip) {
            const float row = static_cast<float>(Pick(rows)) - (rows - 1) * 0.5f;
            Box(Vornex::GetLayerPlatformHeightOffset(), origin + glm::vec3(0.0f, 0.0f, row * 0.02f),
                glm::vec3(static_cast<float>(columns) * 0.02f, 200.0f + 150.0f * strip, 0.018f));
        }
    }
};

TEST_F(SearchReferenceTest, RandomGridsFindTheSameRoutes) {
    AStar* switches = Switches(false);
    int index = 0;
    for (int round = 0; round < 600; ++round) {
        switches->diagonalNeighbour = Chance(4);
        switches->pSmoothing = static_cast<AStar::_Smoothing>(Pick(3));
        BuildPlatform* platform = RandomPlatform(index++, round % 20 == 0 ? 40 : 12);
        // Now and then searched under the other neighbour switch than the grid was made with.
        if (Chance(1)) switches->diagonalNeighbour = !switches->diagonalNeighbour;
        CompareSearches(*platform, 24);
        if (HasFatalFailure()) return;
    }
}

// Grids as large as the largest platforms and beyond, where the open set holds hundreds of
// nodes and its buckets have to grow.
TEST_F(SearchReferenceTest, LargeGridsFindTheSameRoutes) {
    AStar* switches = Switches(false);
    for (int round = 0; round < 6; ++round) {
        switches->diagonalNeighbour = round % 2 == 1;
        switches->pSmoothing = AStar::_Smoothing::None;
        BuildPlatform* platform = RandomPlatform(round, 80, 48);
        CompareSearches(*platform, 4);
        if (HasFatalFailure()) return;
        // Corner to corner, the longest search of the grid.
        const int last = platform->NodeCount() - 1;
        ASSERT_EQ(platform->searchPath(0, last, -1, false),
                  ReferenceSearch(platform->GetNode(0), platform->GetNode(last),
                                  platform->nodeGraph, nullptr, false))
            << "round " << round;
    }
}

// Fine cells under a tall raised strip: estimates jump by thousands of cells from one row to
// the next, more than the open set keeps buckets for, so it makes its buckets coarser while
// searching.
TEST_F(SearchReferenceTest, TallStepsOnFineCellsFindTheSameRoutes) {
    AStar* switches = Switches(false);
    Manager(0.02f);
    for (int round = 0; round < 8; ++round) {
        switches->diagonalNeighbour = round % 2 == 1;
        switches->pSmoothing = AStar::_Smoothing::None;
        const int columns = 6 + Pick(12);
        const int rows = 6 + Pick(12);
        const glm::vec3 origin(static_cast<float>(round) * 200.0f, 0.0f, 0.0f);
        TallStrips(columns, rows, origin);
        BuildPlatform* platform = Platform(columns, rows, origin, 0.0f, 0.02f);
        CompareSearches(*platform, 24);
        if (HasFatalFailure()) return;
    }
}

// More than equal routes: the search expands exactly the nodes the plain search closes, on fine
// cells under tall strips, where the open set makes its buckets coarser while searching, with
// side and corner neighbours.
TEST_F(SearchReferenceTest, SearchesExpandTheNodesThePlainSearchCloses) {
    AStar* switches = Switches(false);
    Manager(0.02f);
    int compared = 0;
    for (int round = 0; round < 8; ++round) {
        switches->diagonalNeighbour = round % 2 == 1;
        switches->pSmoothing = AStar::_Smoothing::None;
        const int columns = 6 + Pick(12);
        const int rows = 6 + Pick(12);
        const glm::vec3 origin(static_cast<float>(round) * 200.0f, 0.0f, 0.0f);
        TallStrips(columns, rows, origin);
        // One cell in ten under an obstacle of the cells' own size.
        for (int i = 0; i < columns * rows / 10; ++i) {
            const glm::vec3 cell(static_cast<float>(Pick(columns)) - (columns - 1) * 0.5f, 10.0f,
                                 static_cast<float>(Pick(rows)) - (rows - 1) * 0.5f);
            Box(Vornex::GetLayerObstacle(), origin + cell * 0.02f, glm::vec3(0.01f));
        }
        BuildPlatform* platform = Platform(columns, rows, origin, 0.0f, 0.02f);
        std::vector<NodeTD>& graph = platform->nodeGraph;
        SearchGrid grid(graph);
        const GridSearchSettings settings = GridSearchSettings::Current();
        std::vector<NodeTD*> route;
        std::vector<uint64_t> expanded;
        for (int i = 0; i < 24; ++i) {
            const int start = Pick(platform->NodeCount());
            const int end = Pick(platform->NodeCount());
            if (graph[static_cast<size_t>(start)].IsBlocked()) continue;
            std::vector<const NodeTD*> closed;
            ReferenceSearch(&graph[static_cast<size_t>(start)], &graph[static_cast<size_t>(end)],
                            graph, nullptr, false, &closed);
            grid.FindRoute(graph, start, end, settings, route);
            grid.ExpandedBy(expanded);
            std::vector<uint64_t> expected(expanded.size(), 0);
            for (const NodeTD* n : closed) {
                const size_t id = static_cast<size_t>(n - graph.data());
                expected[id >> 6] |= uint64_t{1} << (id & 63);
            }
            ASSERT_EQ(expanded, expected)
                << "from " << start << " to " << end << " round " << round;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(SearchReferenceTest, NearestNodesMatchTheFullScan) {
    Switches(false);
    for (int round = 0; round < 40; ++round) {
        BuildPlatform* platform = RandomPlatform(round, 16);
        const glm::vec3 centre = platform->GetPos();
        for (int i = 0; i < 60; ++i) {
            const float reach = Chance(6) ? 10.0f : 400.0f;
            const glm::vec3 point =
                centre + glm::vec3(std::uniform_real_distribution<float>(-reach, reach)(random),
                                   std::uniform_real_distribution<float>(-2.0f, 2.0f)(random),
                                   std::uniform_real_distribution<float>(-reach, reach)(random));
            // Points on cell centres and edges, where ties between nodes are decided by ID.
            const glm::vec3 snapped = Chance(3) ? glm::round(point * 2.0f) * 0.5f : point;
            for (int mode = 0; mode < 3; ++mode) {
                const NodeTD* scanned = AStar::GetNearestNode(snapped, platform->nodeGraph, mode);
                const NodeTD* indexed = platform->GetNearestNode(snapped, mode);
                ASSERT_EQ(indexed, scanned) << "mode " << mode << " round " << round;
            }
        }
    }
}

// Re-routing: every creep told to take a new route gets the route a search of its own from
// the node it stands on finds, although creeps on the same node now share one search.
TEST_F(SearchReferenceTest, ReroutedCreepsGetTheRouteOfTheirOwnSearch) {
    AStar* switches = Switches(false);
    for (int round = 0; round < 12; ++round) {
        switches->diagonalNeighbour = Chance(4);
        switches->pSmoothing = static_cast<AStar::_Smoothing>(Pick(3));
        const int side = 12 + Pick(20);
        const glm::vec3 origin(static_cast<float>(round) * 200.0f, 0.0f, 0.0f);
        ScatterObstacles(side, origin);
        BuildPlatform* platform = Platform(side, side, origin);
        const float reach = static_cast<float>(side);
        const glm::vec3 in = origin + glm::vec3(Pick(3) - 1.0f, 0, -reach);
        const glm::vec3 out = origin + glm::vec3(Pick(5) - 2.0f, 0, reach);
        Path* path = PathAcross(*platform, in, out);
        const std::vector<glm::vec3> route = *path->GetWpSec(1).wpList;
        if (route.size() < 6) continue;

        // Creeps along the route and beside it, several to a node.
        std::vector<UnitCreep*> creeps;
        for (int i = 0; i < 60; ++i) {
            const size_t at = 1 + static_cast<size_t>(Pick(static_cast<int>(route.size()) - 1));
            engine::SceneObject* object = World().CreateObject("Creep");
            object->SetLayer(Vornex::GetLayerCreep());
            const glm::vec3 aside(Pick(3) - 1.0f, 0.0f, Pick(3) - 1.0f);
            object->SetPosition(glm::mix(route[at - 1], route[at], 0.3f) + aside * 0.4f);
            UnitCreep* creep = object->AddComponent<UnitCreep>();
            creep->Init(0, path, 1, static_cast<int>(at), false, false, -1.0f, nullptr, nullptr);
            creep->lastTargetPos = route[at - 1] + aside;
            creep->targetPos = route[at] + aside;
            creeps.push_back(creep);
        }
        // A tower on the route, away from its ends; what every creep's own search finds then.
        const int node =
            platform
                ->GetNearestNode(
                    route[2 + static_cast<size_t>(Pick(static_cast<int>(route.size()) - 4))], 0)
                ->ID;
        UnitTower* tower = Tower(platform->GetNode(node)->pos);
        ASSERT_TRUE(platform->BuildTower(node, tower, false));
        const std::vector<std::vector<glm::vec3>> expected =
            OwnSearches(creeps, *platform, path->GetWpSec(1).exitNodeID);
        path->UpdatePlatformPath(platform, tower);
        if (!path->GetWpSec(1).LeadsOn()) continue;  // cut: the creeps turn back instead
        for (size_t i = 0; i < creeps.size(); ++i) {
            if (expected[i].empty()) continue;  // no way on from there: the route stays
            ASSERT_EQ(creeps[i]->subPath, expected[i]) << "creep " << i << " round " << round;
        }
    }
}

// Re-routes one after another, towers placed and removed, creeps moved now and then: each
// re-route keeps the answers of the one before whose search read no cell that changed, and
// every creep still gets exactly the route a search of its own finds on the grid of the moment.
TEST_F(SearchReferenceTest, KeptAnswersMatchFreshSearchesTowerAfterTower) {
    AStar* switches = Switches(false);
    int compared = 0;
    int kept = 0;
    for (int round = 0; round < 10; ++round) {
        // Mostly the game's own switches, whose answers are kept; now and then smoothing, whose
        // answers are not.
        switches->diagonalNeighbour = Chance(3);
        switches->pSmoothing =
            Chance(6) ? AStar::_Smoothing::None : static_cast<AStar::_Smoothing>(1 + Pick(2));
        const int side = 12 + Pick(20);
        const glm::vec3 origin(static_cast<float>(round) * 200.0f, 0.0f, 0.0f);
        ScatterObstacles(side, origin);
        BuildPlatform* platform = Platform(side, side, origin);
        const float reach = static_cast<float>(side);
        const float across = Chance(4) ? reach * 0.5f : 0.0f;  // now and then corner to corner
        const glm::vec3 in = origin + glm::vec3(-across, 0, -reach);
        const glm::vec3 out = origin + glm::vec3(across + Pick(3) - 1.0f, 0, reach);
        Path* path = PathAcross(*platform, in, out);
        const WPSection& section = path->GetWpSec(1);
        if (section.wpList->size() < 6) continue;

        std::vector<UnitCreep*> creeps;
        auto place = [&](UnitCreep& creep) {
            const std::vector<glm::vec3>& route = *section.wpList;
            const size_t at = 1 + static_cast<size_t>(Pick(static_cast<int>(route.size()) - 1));
            const glm::vec3 aside(Pick(3) - 1.0f, 0.0f, Pick(3) - 1.0f);
            creep.Owner()->SetPosition(glm::mix(route[at - 1], route[at], 0.3f) + aside * 0.4f);
            creep.lastTargetPos = route[at - 1] + aside;
            creep.targetPos = route[at] + aside;
        };
        for (int i = 0; i < 40; ++i) {
            engine::SceneObject* object = World().CreateObject("Creep");
            object->SetLayer(Vornex::GetLayerCreep());
            UnitCreep* creep = object->AddComponent<UnitCreep>();
            creep->Init(0, path, 1, 1, false, false, -1.0f, nullptr, nullptr);
            place(*creep);
            creeps.push_back(creep);
        }
        std::vector<std::pair<int, UnitTower*>> towers;
        for (int step = 0; step < 8; ++step) {
            // A tower on the route, or one of the towers taken away again.
            UnitTower* added = nullptr;
            if (!towers.empty() && Chance(3)) {
                const size_t which = static_cast<size_t>(Pick(static_cast<int>(towers.size())));
                platform->RemoveTower(towers[which].first, false);
                towers.erase(towers.begin() + static_cast<std::ptrdiff_t>(which));
            } else {
                const std::vector<glm::vec3>& route = *section.wpList;
                if (route.size() < 5) break;
                const int node =
                    platform
                        ->GetNearestNode(route[2 + static_cast<size_t>(
                                                       Pick(static_cast<int>(route.size()) - 4))],
                                         0)
                        ->ID;
                if (platform->GetNode(node)->IsOccupied()) continue;
                added = Tower(platform->GetNode(node)->pos);
                ASSERT_TRUE(platform->BuildTower(node, added, false));
                towers.emplace_back(node, added);
            }
            if (Chance(3)) {
                for (UnitCreep* creep : creeps) {
                    if (Chance(2)) place(*creep);
                }
            }
            const std::vector<std::vector<glm::vec3>> expected =
                OwnSearches(creeps, *platform, section.exitNodeID);
            const size_t keptBefore = platform->KeptSearches();
            const Route old = section.wpList;
            path->UpdatePlatformPath(platform, added);
            if (section.wpList == old) continue;  // the tower stands beside every route
            kept += static_cast<int>(keptBefore);
            if (!section.LeadsOn()) break;  // cut: the creeps turn back instead
            for (size_t i = 0; i < creeps.size(); ++i) {
                if (expected[i].empty()) continue;  // no way on from there: the route stays
                ASSERT_EQ(creeps[i]->subPath, expected[i])
                    << "creep " << i << " round " << round << " step " << step;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(kept, 20);  // answers were kept from one re-route to the next
}

// Every way the game and its tests change a node, in random order: the state a search reads for
// each node stays what the node itself says after every change, and searches on the changed
// grid find the plain search's routes.
TEST_F(SearchReferenceTest, KeptStatesFollowEveryChangeOfANode) {
    AStar* switches = Switches(false);
    for (int round = 0; round < 8; ++round) {
        switches->diagonalNeighbour = Chance(4);
        BuildPlatform* platform = RandomPlatform(round, 14, 4);
        std::vector<NodeTD>& graph = platform->nodeGraph;
        const int count = platform->NodeCount();
        // A second copy of the grid shares the states of the platform's own.
        SearchGrid copy(graph);
        std::vector<int> held;  // nodes given a tower by the test
        // The tower on one of those nodes, picked at random; none while there are none.
        auto HeldTower = [&]() -> UnitTower* {
            if (held.empty()) return nullptr;
            const int at = held[static_cast<size_t>(Pick(static_cast<int>(held.size())))];
            return platform->GetNode(at)->GetTower();
        };
        for (int step = 0; step < 200; ++step) {
            const int id = Pick(count);
            NodeTD& node = graph[static_cast<size_t>(id)];
            const int change = Pick(9);
            switch (change) {
                case 0:  // a tower or a mine placed as the game places one
                    if (platform->BuildTower(id, Tower(node.pos, Chance(3)), false)) {
                        held.push_back(id);
                    }
                    break;
                case 1:  // and removed as the game removes one
                    if (!held.empty()) {
                        platform->RemoveTower(
                            held[static_cast<size_t>(Pick(static_cast<int>(held.size())))], false);
                    }
                    break;
                case 2:
                    node.walkable = !node.walkable;
                    break;
                case 3:
                    node.SetWalkable(Chance(5));
                    break;
                case 4:  // a tower turned into a mine or back, standing where it is
                    if (UnitTower* tower = HeldTower()) {
                        tower->isMine = !tower->isMine;
                    }
                    break;
                case 5:  // a tower torn down while its node still names it
                    if (UnitTower* tower = HeldTower()) {
                        World().Destroy(tower->Owner());
                        StepFrames(1);
                    }
                    break;
                case 6:  // the node's own calls
                    if (node.IsOccupied()) {
                        node.ClearTower();
                    } else if (node.SetTower(Tower(node.pos, Chance(2)))) {
                        held.push_back(id);
                    }
                    break;
                case 7:  // a placement test blocks a node for one search only
                    platform->searchPath(Pick(count), Pick(count), id, false);
                    break;
                default:  // a node taken over by a moved one, its own record moved back
                {
                    NodeTD moved = std::move(node);
                    moved.walkable = !moved.walkable;
                    node = std::move(moved);
                    break;
                }
            }
            for (int i = 0; i < count; ++i) {
                const NodeTD& n = graph[static_cast<size_t>(i)];
                ASSERT_EQ(SearchGrid::BlockedNow(copy.KeptState(i), n), SearchGrid::BlockedNow(n))
                    << "node " << i << " after change " << change << " at step " << step;
                ASSERT_EQ((copy.KeptState(i) & NodeStates::kUnwalkable) != 0, !n.walkable)
                    << "node " << i << " after change " << change << " at step " << step;
            }
            const int start = Pick(count);
            const int end = Pick(count);
            ASSERT_EQ(platform->searchPath(start, end, -1, false),
                      ReferenceSearch(platform->GetNode(start), platform->GetNode(end), graph,
                                      nullptr, false))
                << "from " << start << " to " << end << " after change " << change << " at step "
                << step;
        }
    }
}

// Nodes swapped or assigned over in place keep telling the states of the place they are in.
TEST_F(SearchReferenceTest, NodesMovedInPlaceKeepTheirPlacesStatesInStep) {
    Switches(false);
    BuildPlatform* platform = RandomPlatform(0, 10, 6);
    std::vector<NodeTD>& graph = platform->nodeGraph;
    SearchGrid grid(graph);
    graph[1].walkable = false;
    ASSERT_TRUE(graph[2].SetTower(Tower(graph[2].pos)));
    std::swap(graph[1], graph[2]);
    std::swap(graph[3], graph[1]);
    graph[4] = NodeTD(graph[4].pos, 4);
    ASSERT_TRUE(grid.Matches(graph));
    for (int i = 0; i < platform->NodeCount(); ++i) {
        const NodeTD& n = graph[static_cast<size_t>(i)];
        EXPECT_EQ(SearchGrid::BlockedNow(grid.KeptState(i), n), SearchGrid::BlockedNow(n))
            << "node " << i;
    }
    // An array made anew, whatever its place, is no longer the one the grid was made for.
    std::vector<NodeTD> other;
    other.reserve(graph.size());
    for (NodeTD& n : graph) other.push_back(std::move(n));
    graph.swap(other);
    EXPECT_FALSE(grid.Matches(graph));
}

}  // namespace
