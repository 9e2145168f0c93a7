#include <cmath>
#include <string>
#include <vector>

#include "battle/core/unit_creep.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

using Cell = glm::ivec2;  // (column, row)

// A grid drawn as text, top row first: '.' free, '#' obstacle, 'T' tower, 'M' mine, 'S' the
// start and 'E' the end of the search.
class GridTest : public FieldTest {
  protected:
    BuildPlatform* grid = nullptr;
    int start = -1;
    int end = -1;

    void Draw(const std::vector<std::string>& rows) {
        columns_ = static_cast<int>(rows.front().size());
        rows_ = static_cast<int>(rows.size());
        std::vector<std::pair<int, char>> towers;
        for (int line = 0; line < rows_; ++line) {
            const int r = rows_ - 1 - line;
            for (int c = 0; c < columns_; ++c) {
                const char mark = rows[static_cast<size_t>(line)][static_cast<size_t>(c)];
                if (mark == '#') Obstacle(CentreOf({c, r}) + glm::vec3(0, 0.2f, 0));
                if (mark == 'S') start = r * columns_ + c;
                if (mark == 'E') end = r * columns_ + c;
                if (mark == 'T' || mark == 'M') towers.emplace_back(r * columns_ + c, mark);
            }
        }
        grid = Platform(columns_, rows_);
        for (const auto& [id, mark] : towers) {
            ASSERT_TRUE(grid->GetNode(id)->SetTower(Tower(grid->GetNode(id)->pos, mark == 'M')));
        }
    }
    glm::vec3 CentreOf(Cell cell) const {
        return {static_cast<float>(cell.x) - (columns_ - 1) * 0.5f, 0.0f,
                static_cast<float>(cell.y) - (rows_ - 1) * 0.5f};
    }
    std::vector<Cell> CellsOf(const std::vector<glm::vec3>& route) const {
        std::vector<Cell> cells;
        for (const glm::vec3& p : route) {
            cells.emplace_back(static_cast<int>(std::lround(p.x + (columns_ - 1) * 0.5f)),
                               static_cast<int>(std::lround(p.z + (rows_ - 1) * 0.5f)));
        }
        return cells;
    }
    std::vector<Cell> Search(int blockIdx = -1, bool smooth = true) {
        return CellsOf(grid->searchPath(start, end, blockIdx, smooth));
    }
    void ExpectGridClear() {
        for (const NodeTD& node : grid->nodeGraph) {
            EXPECT_EQ(node.listState, _ListStateTD::Unassigned) << node.ID;
            EXPECT_EQ(node.parent, nullptr) << node.ID;
            EXPECT_EQ(node.scoreG, 0.0f) << node.ID;
            EXPECT_EQ(node.scoreH, 0.0f) << node.ID;
            EXPECT_EQ(node.scoreF, 0.0f) << node.ID;
        }
    }

  private:
    int columns_ = 0;
    int rows_ = 0;
};

TEST_F(GridTest, KeepingStraightOnWinsOverAnEqualTurn) {
    // Up, up, right costs 1 + 0.95 + 1; up, right, up costs 3. Without the bonus the two tie
    // and (1, 1), opened first into the lower slot, would win.
    Draw({".E", "..", "S#"});
    EXPECT_EQ(Search(), (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));
    ExpectGridClear();
}

TEST_F(GridTest, FreedSlotsAreReusedOldestFirst) {
    // The dead end above S is expanded first, then the node below it: slots 1 and 0 are freed
    // in that order. The node below then opens its left neighbour into slot 1 and its right
    // one into slot 0; the two tie in F and G, so the right one goes first and the route keeps
    // to the right. Reusing the newest freed slot, or never reusing one, would go left.
    Draw({"..E..", ".###.", ".#.#.", ".#S#.", "....."});
    EXPECT_EQ(Search(),
              (std::vector<Cell>{
                  {2, 1}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}}));
}

TEST_F(GridTest, EqualEstimatesGoToTheLowerSlotAndThenTheLowerCost) {
    // From S the left and right neighbours tie; the left one sits in slot 0 and wins, and
    // every later tie between the two sides goes the same way. The end, first scored from the
    // left, then ties in F with the right side's top corner and waits for it (the corner has
    // the lower G); reached again from there it is no cheaper, so it keeps its left parent.
    Draw({".E.", ".#.", ".S."});
    EXPECT_EQ(Search(), (std::vector<Cell>{{1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2}}));
}

TEST_F(GridTest, DiagonalStepsNeverCutABlockedCorner) {
    Switches(true);
    Draw({"..E", ".T.", "S.."});
    const std::vector<Cell> route = Search();
    ASSERT_EQ(route.size(), 5u);
    EXPECT_EQ(route.front(), Cell(0, 0));
    EXPECT_EQ(route.back(), Cell(2, 2));
    for (size_t i = 1; i < route.size(); ++i) {
        const Cell step = route[i] - route[i - 1];
        EXPECT_EQ(std::abs(step.x) + std::abs(step.y), 1) << "a diagonal step at " << i;
    }
}

TEST_F(GridTest, AnOpenDiagonalIsTakenStraight) {
    Switches(true);
    Draw({"..E", "...", "S.."});
    EXPECT_EQ(Search(), (std::vector<Cell>{{0, 0}, {1, 1}, {2, 2}}));
}

TEST_F(GridTest, ScoringChargesTheCornerPenaltyAndTheStraightOnBonus) {
    Switches(true);
    Draw({"..E", "...", "S#."});
    NodeTD& s = *grid->GetNode(start);
    NodeTD& corner = *grid->GetNode(4);  // (1, 1), past the obstacle's corner
    NodeTD& side = *grid->GetNode(3);    // (0, 1)
    const glm::vec3 e = grid->GetNode(end)->pos;
    EXPECT_TRUE(AStar::IsDiagonallyBlocked(s, corner));
    EXPECT_FALSE(AStar::IsDiagonallyBlocked(s, side));

    s.ProcessNeighbour(e);
    const float root2 = std::sqrt(2.0f);
    EXPECT_NEAR(corner.scoreG, 2.0f + root2, 1e-5f);
    EXPECT_NEAR(corner.scoreH, 2.0f + root2, 1e-5f);
    EXPECT_NEAR(side.scoreG, 1.0f, 1e-6f);
    EXPECT_EQ(side.parent, &s);

    // An open node improved across a blocked corner carries the penalty in G only.
    side.listState = _ListStateTD::Close;
    corner.listState = _ListStateTD::Open;
    corner.scoreG = 10.0f;
    corner.scoreH = 1.0f;
    s.ProcessNeighbour(e);
    EXPECT_NEAR(corner.scoreG, 2.0f + root2, 1e-5f);
    EXPECT_NEAR(corner.scoreF, 3.0f + root2, 1e-5f);

    // Straight on along the diagonal: 0.95 of the step.
    NodeTD& far = *grid->GetNode(end);
    corner.parent = &s;
    corner.scoreG = root2;
    corner.ProcessNeighbour(e);
    EXPECT_NEAR(far.scoreG, root2 + 0.95f * root2, 1e-5f);
    EXPECT_EQ(far.scoreH, 0.0f);
    AStar::ResetGraph(grid->nodeGraph);
    ExpectGridClear();
}

TEST_F(GridTest, ABlockedStartFindsNothingAndTouchesNothing) {
    Draw({"..E", "...", "T.."});
    start = 0;
    grid->GetNode(5)->scoreG = 7.0f;  // a mark a search would clear
    EXPECT_TRUE(Search(4).empty());
    EXPECT_EQ(grid->GetNode(5)->scoreG, 7.0f);
    EXPECT_TRUE(grid->GetNode(4)->IsWalkable());
}

TEST_F(GridTest, MinesDoNotBlockButTowersAtEitherEndDo) {
    Draw({"..M", "...", "T.."});
    start = 8;  // the mine
    end = 4;
    EXPECT_EQ(Search(), (std::vector<Cell>{{2, 2}, {1, 2}, {1, 1}}));
    end = 0;  // the tower
    EXPECT_TRUE(Search().empty());
    start = end = 4;
    EXPECT_EQ(Search(), (std::vector<Cell>{{1, 1}}));
}

TEST_F(GridTest, AnExtraBlockedNodeCountsForOneSearchOnly) {
    Draw({"#E#", "#.#", "#S#"});
    EXPECT_TRUE(Search(4).empty());
    EXPECT_TRUE(grid->GetNode(4)->IsWalkable());
    EXPECT_EQ(Search().size(), 3u);
    // An obstacle cell asked about stays an obstacle afterwards.
    EXPECT_EQ(Search(3).size(), 3u);
    EXPECT_FALSE(grid->GetNode(3)->IsWalkable());
    ExpectGridClear();
}

struct ResampleCase {
    float grid;
    float length;
    std::vector<float> expected;  // distances from the start
};

TEST_F(FieldTest, ResamplingCutsLongSegmentsWithoutEmptyOnes) {
    const ResampleCase cases[] = {
        {1.0f, 2.5f, {0.0f, 1.1f, 2.2f, 2.5f}},
        {1.0f, 1.1f, {0.0f, 1.1f}},  // one step long: kept whole, no repeated end point
        {1.0f, 2.2f, {0.0f, 1.1f, 2.2f}},
        {1.0f, 1.0f, {0.0f, 1.0f}},
        {0.5f, 1.3f, {0.0f, 0.55f, 1.1f, 1.3f}},
    };
    for (const ResampleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << c.grid << " length " << c.length);
        TowerManager* manager = Manager(c.grid);
        const glm::vec3 dir = glm::normalize(glm::vec3(3, 0, 4));
        std::vector<glm::vec3> path = {glm::vec3(1, 0, 1), glm::vec3(1, 0, 1) + dir * c.length};
        AStar::ResamplePath(path);
        ASSERT_EQ(path.size(), c.expected.size());
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_NEAR(glm::distance(path[i], path.front()), c.expected[i], 1e-4f);
            if (i > 0) {
                EXPECT_GT(glm::distance(path[i], path[i - 1]), 1e-3f);
            }
        }
        World().Destroy(manager->Owner());
        StepFrames(1);
    }
}

TEST_F(GridTest, FreeSmoothingStraightensAnOpenRouteAndResamplesIt) {
    Switches(false, AStar::_Smoothing::Free);
    Draw({"....E", ".....", ".....", "S...."});
    const std::vector<glm::vec3> route = grid->searchPath(start, end);
    ASSERT_GE(route.size(), 2u);
    const glm::vec3 a = grid->GetNode(start)->pos;
    const glm::vec3 b = grid->GetNode(end)->pos;
    EXPECT_EQ(route.front(), a);
    EXPECT_EQ(route.back(), b);
    const glm::vec3 d = glm::normalize(b - a);
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        EXPECT_NEAR(glm::distance(route[i], a + d * (1.1f * static_cast<float>(i))), 0.0f, 1e-4f);
    }
    EXPECT_EQ(route.size(), 2u + static_cast<size_t>(glm::distance(a, b) / 1.1f));
}

TEST_F(GridTest, FreeSmoothingKeepsTheCornerOfAnLShapedCorridor) {
    Switches(false, AStar::_Smoothing::Free);
    Draw({"E...", "###.", "###.", "S..."});
    const std::vector<glm::vec3> route = grid->searchPath(start, end);
    const std::vector<Cell> cells = CellsOf(route);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), Cell(0, 0));
    EXPECT_EQ(cells.back(), Cell(0, 3));
    // Both corners of the corridor stay on the route; nothing cuts across the wall.
    EXPECT_NE(std::find(cells.begin(), cells.end(), Cell(3, 0)), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), Cell(3, 3)), cells.end());
    for (const glm::vec3& p : route) EXPECT_FALSE(p.x < 1.0f && p.z > -1.0f && p.z < 1.0f);
}

TEST_F(GridTest, DiagonalSmoothingCutsStairsOnlyWhereTheCellsBesideAreFree) {
    Switches(false, AStar::_Smoothing::Diagonal);
    Draw({"...E", "....", "....", "S..."});
    const std::vector<Cell> route = Search();
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), Cell(0, 0));
    EXPECT_EQ(route.back(), Cell(3, 3));
    int diagonalSteps = 0;
    for (size_t i = 1; i < route.size(); ++i) {
        const Cell step = route[i] - route[i - 1];
        if (std::abs(step.x) == 1 && std::abs(step.y) == 1) ++diagonalSteps;
    }
    EXPECT_GT(diagonalSteps, 0);
    EXPECT_LT(route.size(), 7u);  // the unsmoothed staircase has 7 cells

    // The same staircase beside a tower keeps the corner next to it.
    grid->Owner()->SetActive(false);
    Draw({"..E", ".T.", "S.."});
    const std::vector<Cell> walled = Search();
    for (size_t i = 1; i < walled.size(); ++i) {
        const Cell step = walled[i] - walled[i - 1];
        EXPECT_EQ(std::abs(step.x) + std::abs(step.y), 1) << "a cut corner at " << i;
    }
}

}  // namespace
