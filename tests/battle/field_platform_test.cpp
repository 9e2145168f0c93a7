/*
 * Builds platforms directly in the test world and checks the grid each one makes: its cell count,
 * node positions, neighbours, blocking and towers. A platform reads its surroundings once, when it
 * is formatted, so colliders, path switches and the tower manager must be in place before that.
 * Tests that run several cases in one world therefore clear away what the next case could pick up.
 * Expected positions and costs are worked out by hand from the cell size and the platform's yaw.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

// World scale, rotation and grid size before formatting, then the cell counts and yaw expected
// after it. For example 2.25 x 1.75 on a grid of 0.5 is 4.5 x 3.5 cells; both halves go to the
// even number, giving 4 x 4.
struct FormatCase {
    glm::vec2 worldScale;
    glm::vec3 euler;
    float grid;
    glm::ivec2 cells;
    float yaw;
};

// Cell counts round half to even and never drop below one; only the yaw survives.
const FormatCase kFormatCases[] = {
    {{3.4f, 2.5f}, {0, 0, 0}, 1.0f, {3, 2}, 0.0f},
    {{0.3f, 0.3f}, {0, 0, 0}, 1.0f, {1, 1}, 0.0f},
    {{3.5f, 4.5f}, {0, 0, 0}, 1.0f, {4, 4}, 0.0f},
    {{2.25f, 1.75f}, {0, 0, 0}, 0.5f, {4, 4}, 0.0f},
    {{5.0f, 2.0f}, {30, 45, 10}, 1.0f, {5, 2}, 45.0f},
    {{2.0f, 3.0f}, {90, 120, 0}, 1.0f, {2, 3}, 120.0f},
    {{1.5f, 6.0f}, {0, 300, 0}, 2.0f, {1, 3}, 300.0f},
    {{2.1f, 0.9f}, {90, 0, 0}, 0.7f, {3, 1}, 0.0f},
};

TEST_F(FieldTest, FormattingSnapsToWholeCellsAndKeepsOnlyTheYaw) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.worldScale.x << "x" << c.worldScale.y << " grid " << c.grid);
        BuildPlatform* platform = RawPlatform("P", glm::vec3(1, 0, 2), c.euler, c.worldScale);
        platform->Format(c.grid);
        const glm::vec3 euler = engine::EulerAngles(platform->GetRot());
        // The platform ends up pitched by 90 degrees whatever pitch it came with, which lays its
        // local x and y axes flat on the ground.
        EXPECT_NEAR(euler.x, 90.0f, 1e-3f);
        EXPECT_NEAR(platform->GetYaw(), c.yaw, 1e-3f);
        // The roll may be read back as just under 360 instead of 0. Shifting by 180 around the
        // fmod turns 359.9999 into -0.0001, so both readings pass.
        EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
        EXPECT_EQ(platform->size, glm::vec2(c.cells));
        const glm::vec3 scale = platform->Owner()->LocalScale();
        // The scale is set to whole cells, so 3.4 x 2.5 on a grid of 1 becomes 3 x 2. These
        // platforms have no parent, so local and world scale are the same here.
        EXPECT_NEAR(scale.x, c.cells.x * c.grid, 1e-5f);
        EXPECT_NEAR(scale.y, c.cells.y * c.grid, 1e-5f);
        EXPECT_EQ(scale.z, 1.0f);
        EXPECT_EQ(platform->NodeCount(), c.cells.x * c.cells.y);
        EXPECT_EQ(platform->textureOffset, glm::vec2(0.5f, 0.5f));
        // The texture scale follows the number of cells and not the world size, so 4 cells of 0.5
        // give 4 and not 2.
        EXPECT_NEAR(platform->textureScale.x, static_cast<float>(c.cells.x), 1e-4f);
        EXPECT_NEAR(platform->textureScale.y, static_cast<float>(c.cells.y), 1e-4f);
    }
}

TEST_F(FieldTest, APlatformFormatsOnceAndCountsItsParentsScale) {
    engine::SceneObject* holder = World().CreateObject("Holder");
    holder->SetLocalScale(glm::vec3(2.0f));
    BuildPlatform* platform = RawPlatform("P", glm::vec3(0.0f), {90, 0, 0}, {1.25f, 1.0f});
    // Passing false keeps the local scale of 1.25 x 1, so the parent's factor of 2 makes it 2.5 x
    // 2 in the world.
    platform->Owner()->SetParent(holder, false);
    platform->Format(1.0f);
    EXPECT_EQ(platform->size, glm::vec2(2.0f, 2.0f));  // world 2.5 x 2 rounds to 2 x 2
    // The platform is as large in the world as its grid, whatever its parent's scale.
    const glm::vec3 world = Vornex::GetWorldScale(*platform->Owner());
    EXPECT_NEAR(world.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    // Nodes half a unit either side of the centre show a spacing of one full cell in world units,
    // not doubled by the parent.
    EXPECT_NEAR(glm::distance(platform->GetNode(0)->pos, glm::vec3(-0.5f, 0, -0.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(platform->GetNode(3)->pos, glm::vec3(0.5f, 0, 0.5f)), 0.0f, 1e-4f);
    // A second call with another grid must change nothing. If it took effect, 2 units at 0.5 would
    // give 4 x 4 cells and 16 nodes.
    platform->Format(0.5f);
    EXPECT_EQ(platform->size, glm::vec2(2.0f, 2.0f));
    EXPECT_EQ(platform->NodeCount(), 4);
}

TEST_F(FieldTest, NodesRunRowByRowAcrossTheTurnedPlatform) {
    // Yaw 90 turns the platform's local x axis to -z and its local y axis to +x.
    BuildPlatform* platform = Platform(3, 2, glm::vec3(10, 0, 5), 90.0f);
    // The ID is row * 3 + column. Columns run along -z from 6 to 4 and rows along +x from 9.5 to
    // 10.5, so ID 4, row 1 and column 1, is at (10.5, 0, 5).
    const std::vector<glm::vec3> expected = {{9.5f, 0, 6},  {9.5f, 0, 5},  {9.5f, 0, 4},
                                             {10.5f, 0, 6}, {10.5f, 0, 5}, {10.5f, 0, 4}};
    ASSERT_EQ(platform->NodeCount(), 6);
    for (int id = 0; id < 6; ++id) {
        EXPECT_EQ(platform->GetNode(id)->ID, id);
        EXPECT_NEAR(glm::distance(platform->GetNode(id)->pos, expected[id]), 0.0f, 1e-4f) << id;
    }
}

// A hit point in world space and the cell centre it should snap to, on a platform centred at the
// origin.
struct TileCase {
    glm::ivec2 cells;
    float yaw;
    glm::vec3 hit;
    glm::vec3 expected;
};

TEST_F(FieldTest, HitsSnapToTheCentreOfTheirCell) {
    // In the turned case local x is -z, so z 1.2 is -1.2 along the four columns, whose centres are
    // at -1.5, -0.5, 0.5 and 1.5. It snaps to -1.5, which is z 1.5 in the world. The height of a
    // hit is dropped: 0.3 above the platform still gives y 0.
    const TileCase cases[] = {
        {{2, 3}, 0.0f, {0.2f, 0, 0.2f}, {0.5f, 0, 0}},    // even columns sit half a cell over
        {{2, 3}, 0.0f, {-0.2f, 0, 0.6f}, {-0.5f, 0, 1}},  // odd rows are centred
        {{3, 3}, 0.0f, {1.4f, 0.3f, -1.2f}, {1, 0, -1}},
        {{4, 2}, 90.0f, {0.3f, 0, 1.2f}, {0.5f, 0, 1.5f}},  // local x runs along -z here
        {{2, 2}, 0.0f, {0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}},   // (0.5 + 0.5) / 1 is whole
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells.x << "x" << c.cells.y << " yaw " << c.yaw);
        BuildPlatform* platform = Platform(c.cells.x, c.cells.y, glm::vec3(0.0f), c.yaw);
        EXPECT_NEAR(glm::distance(platform->GetTilePos(c.hit, 1.0f), c.expected), 0.0f, 1e-4f);
        platform->Owner()->SetActive(false);
    }
}

struct NeighbourCase {
    int columns;
    int rows;
    bool diagonal;
    int id;
    std::vector<int> expected;
};

// Keeps order and repeats, since both are part of what is checked.
std::vector<int> NeighbourIds(const NodeTD& node) {
    std::vector<int> ids;
    for (const NodeTD* n : node.neighbourNode) ids.push_back(n->ID);
    return ids;
}

TEST_F(FieldTest, NeighboursFollowTheFixedCandidateOrder) {
    // IDs count along the rows, so on 3 x 3 node 4 is the centre and node 8 the last corner. The
    // order is not by ID: node 8 lists 7 before 4 and 5.
    const NeighbourCase cases[] = {
        {3, 3, false, 4, {1, 3, 5, 7}},
        {3, 3, true, 4, {0, 1, 2, 3, 5, 6, 7, 8}},
        {3, 3, false, 0, {1, 3}},
        {3, 3, true, 0, {1, 3, 4}},
        {3, 3, false, 2, {1, 5}},
        {3, 3, true, 2, {1, 4, 5}},
        {3, 3, true, 8, {7, 4, 5}},
        {3, 3, true, 6, {7, 3, 4}},
        {3, 3, true, 3, {0, 1, 4, 6, 7}},
        {2, 2, false, 0, {1, 1, 2}},  // two columns repeat a cell
        // One column: a node lists itself (at cost 0), some cells twice.
        {1, 3, false, 1, {0, 1, 0, 2, 1, 2}},
        {1, 2, false, 0, {1, 0, 1}},
    };
    for (const NeighbourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " diagonal " << c.diagonal
                                        << " node " << c.id);
        // The switches come before the platform because neighbours are worked out while the grid
        // is made.
        AStar* switches = Switches(c.diagonal);
        BuildPlatform* platform = Platform(c.columns, c.rows);
        const NodeTD& node = *platform->GetNode(c.id);
        EXPECT_EQ(NeighbourIds(node), c.expected);
        for (size_t i = 0; i < node.neighbourNode.size(); ++i) {
            const glm::vec3 d = node.neighbourNode[i]->pos - node.pos;
            // The cost is the flat distance between the two nodes, with height left out. A node
            // that lists itself therefore costs 0.
            EXPECT_NEAR(node.neighbourCost[i], std::sqrt(d.x * d.x + d.z * d.z), 1e-5f);
        }
        platform->Owner()->SetActive(false);
        World().Destroy(switches->Owner());
        // A frame passes after the switches are destroyed, so the next case runs with its own
        // diagonal setting alone.
        StepFrames(1);
    }
}

TEST_F(FieldTest, DiagonalCornersCostTheirLength) {
    Switches(true);
    BuildPlatform* platform = Platform(3, 3, glm::vec3(0.0f), 0.0f, 2.0f);
    const NodeTD& centre = *platform->GetNode(4);
    ASSERT_EQ(centre.neighbourCost.size(), 8u);
    // With diagonals on, the centre's first neighbour is node 0, a corner: 2 * sqrt(2), about
    // 2.83. The second is node 1, straight across, at one cell of 2.
    EXPECT_NEAR(centre.neighbourCost[0], 2.0f * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(centre.neighbourCost[1], 2.0f, 1e-5f);
}

// Walking and building are judged apart: a no-build area can be walked on but takes no tower,
// while an obstacle rules out both.
struct CellCase {
    int layer;
    bool walkable;
    bool blockedForTower;
};

TEST_F(FieldTest, CollidersOnACellDecideWhatItIsFor) {
    const CellCase cases[] = {
        {Vornex::GetLayerObstacle(), false, true}, {Vornex::GetLayerCreep(), false, true},
        {Vornex::GetLayerTerrain(), true, false},  {Vornex::GetLayerTower(), true, false},
        {Vornex::GetLayerNoBuild(), true, true},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer);
        // The box stays inside the middle cell, which reaches 0.5 each way, so the two end cells
        // must remain free. It is placed before the platform because the cell's state is read as
        // the grid is made.
        engine::SceneObject* box = Box(c.layer, glm::vec3(0.0f), glm::vec3(0.4f));
        BuildPlatform* platform = Platform(3, 1);
        const NodeTD& covered = *platform->GetNode(1);
        EXPECT_EQ(covered.IsWalkable(), c.walkable);
        EXPECT_EQ(covered.IsBlockedForTower(), c.blockedForTower);
        EXPECT_TRUE(platform->GetNode(0)->IsWalkable());
        EXPECT_FALSE(platform->GetNode(0)->IsBlockedForTower());
        // A cell that cannot be walked on gets no neighbours at all, so no route can lead on from
        // it.
        EXPECT_EQ(covered.neighbourNode.empty(), !c.walkable);
        // Every case uses the same spot. An obstacle box left standing would make the middle cell
        // unwalkable in the terrain case too.
        box->SetActive(false);
        platform->Owner()->SetActive(false);
    }
}

TEST_F(FieldTest, HeightProbesLiftTheNodesAboveThem) {
    // The box covers x from -1 to 0 and so lies under node 0 only. Its top is at 0.2 + 0.2 = 0.4.
    Box(Vornex::GetLayerPlatformHeightOffset(), glm::vec3(-0.5f, 0.2f, 0.0f),
        glm::vec3(1.0f, 0.4f, 1.0f));
    BuildPlatform* platform = Platform(2, 1, glm::vec3(0.0f, 0.1f, 0.0f));
    EXPECT_NEAR(platform->GetNode(0)->pos.y, 0.45f, 1e-4f);  // top of the probe + 0.05
    EXPECT_NEAR(platform->GetNode(1)->pos.y, 0.1f, 1e-4f);   // the platform's own height
}

TEST_F(FieldTest, TheNearestNodeOfAKindOrNoneAndNeverNodeZero) {
    engine::LogCapture log;
    Obstacle(glm::vec3(-1, 0.2f, 0));
    Obstacle(glm::vec3(0, 0.2f, 0));
    BuildPlatform* platform = Platform(3, 1);
    // The last argument selects the kind of node: 0 takes any, 1 only walkable ones and 2 only
    // those that are not. With nodes 0 and 1 under obstacles, kind 1 has to skip them and go to
    // node 2, though it is the farthest.
    EXPECT_EQ(platform->GetNearestNode(glm::vec3(-5, 0, 0), 0)->ID, 0);
    EXPECT_EQ(platform->GetNearestNode(glm::vec3(-5, 0, 0), 1)->ID, 2);
    EXPECT_EQ(platform->GetNearestNode(glm::vec3(5, 0, 0), 2)->ID, 1);
    // Equally near: the first wins.
    EXPECT_EQ(platform->GetNearestNode(glm::vec3(-0.5f, 0, 0), 2)->ID, 0);
    EXPECT_TRUE(log.Lines().empty());

    Obstacle(glm::vec3(1, 0.2f, 0));
    // A new platform is needed because the first keeps the grid it made before the third obstacle
    // was added. Now no node is walkable, and the answer is null and not node 0.
    BuildPlatform* blocked = Platform(3, 1, glm::vec3(0, 0, 0));
    EXPECT_EQ(blocked->GetNearestNode(glm::vec3(0.0f), 1), nullptr);
    // No node matches kind 3, so it fails like a search without a result and logs the same
    // warning.
    EXPECT_EQ(blocked->GetNearestNode(glm::vec3(0.0f), 3), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"3    node is null", "3    node is null"}));
}

TEST_F(FieldTest, AnOccupiedNodeKeepsItsTower) {
    engine::LogCapture log;
    BuildPlatform* platform = Platform(2, 1);
    UnitTower* first = Tower(platform->GetNode(0)->pos);
    UnitTower* second = Tower(platform->GetNode(0)->pos);
    EXPECT_TRUE(platform->BuildTower(0, first));
    // The refusal leaves the first tower in place and is reported both by the return value and by
    // a warning.
    EXPECT_FALSE(platform->BuildTower(0, second));
    EXPECT_EQ(platform->GetNode(0)->GetTower(), first);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"Node has been occupied!"});
    // The platform has only IDs 0 and 1. An ID outside the grid gives false instead of reading
    // past the nodes.
    EXPECT_FALSE(platform->BuildTower(7, second));  // no such node

    platform->RemoveTower(0);
    EXPECT_FALSE(platform->GetNode(0)->IsOccupied());
    EXPECT_TRUE(platform->BuildTower(0, second));
    EXPECT_EQ(platform->GetNode(0)->GetTower(), second);
}

TEST_F(FieldTest, TowersBlockNodesButMinesDoNot) {
    Box(Vornex::GetLayerNoBuild(), glm::vec3(0.5f, 0, 0), glm::vec3(0.4f));
    BuildPlatform* platform = Platform(2, 1);
    NodeTD& free = *platform->GetNode(0);
    NodeTD& noBuild = *platform->GetNode(1);
    EXPECT_FALSE(free.IsBlocked());
    EXPECT_TRUE(noBuild.IsBlockedForTower());
    // A no-build area affects building only, so the node does not count as blocked.
    EXPECT_FALSE(noBuild.IsBlocked());

    ASSERT_TRUE(free.SetTower(Tower(free.pos, true)));
    EXPECT_TRUE(free.IsOccupied());
    EXPECT_FALSE(free.IsBlocked());
    EXPECT_FALSE(free.IsBlockedForTower());
    // An occupied node refuses another tower, so the mine has to be cleared before the ordinary
    // one can be set.
    free.ClearTower();
    ASSERT_TRUE(free.SetTower(Tower(free.pos)));
    EXPECT_TRUE(free.IsBlocked());
    // The building flag does not reflect a tower standing there. Code that looks for a free spot
    // has to ask IsOccupied as well.
    EXPECT_FALSE(free.IsBlockedForTower());
}

TEST_F(FieldTest, SwitchesRegisteredLateDoNotChangeAGridAlreadyMade) {
    BuildPlatform* early = Platform(3, 3);
    // With no switches registered the defaults apply: flying bypass on, diagonals off.
    EXPECT_TRUE(AStar::EnableFlyingBypass());
    EXPECT_FALSE(AStar::EnableDiagonal());
    Switches(true);
    BuildPlatform* late = Platform(3, 3, glm::vec3(10, 0, 0));
    // The early grid keeps its four straight neighbours and only the late one gets all eight, so
    // diagonals cannot be changed for a platform once it is formatted.
    EXPECT_EQ(early->GetNode(4)->neighbourNode.size(), 4u);
    EXPECT_EQ(late->GetNode(4)->neighbourNode.size(), 8u);
    EXPECT_FALSE(AStar::EnableFlyingBypass());
}

TEST_F(FieldTest, TheTowerManagerFormatsTheActivePlatformsWithItsGrid) {
    Manager(0.5f);
    BuildPlatform* shown = RawPlatform("Shown", glm::vec3(0.0f), {0, 10, 0}, {2.0f, 1.0f});
    BuildPlatform* hidden = RawPlatform("Hidden", glm::vec3(5.0f), {0, 0, 0}, {2.0f, 1.0f});
    // Hidden before Init on purpose, as Init is expected to format only the platforms that are
    // active when it runs.
    hidden->Owner()->SetActive(false);
    TowerManager::Init();
    EXPECT_TRUE(shown->formatted);
    EXPECT_EQ(shown->size, glm::vec2(4.0f, 2.0f));
    EXPECT_EQ(shown->Owner()->Layer(), Vornex::GetLayerPlatform());
    EXPECT_FALSE(hidden->formatted);
    // A platform shown later formats itself when it starts.
    hidden->Owner()->SetActive(true);
    // The platform formats itself as it starts, which takes a frame. It uses the manager's grid of
    // 0.5, so 2 x 1 units become 4 x 2 cells as on the other platform.
    StepFrames(1);
    EXPECT_TRUE(hidden->formatted);
    EXPECT_EQ(hidden->size, glm::vec2(4.0f, 2.0f));
}

}  // namespace
