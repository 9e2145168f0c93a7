/*
 * Drives towers onto and off walkable platforms and checks how the paths crossing them re-route,
 * what the placement test refuses, and which creeps are told to take a new route or turn back. A
 * road is shown first, creeps are put at chosen sections, and a tower change takes effect on the
 * routes only once frames are stepped. The results are read from the section's wpList, the path's
 * distances and blockedSec, and the counters forced and reversed on the recording creeps.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;
using field_testing::RecordingCreep;

// Compares within a small tolerance, since route points are computed floats. An empty route holds
// no point, so the answer is then false.
bool RouteHas(const std::vector<glm::vec3>& route, const glm::vec3& point) {
    for (const glm::vec3& p : route) {
        if (glm::distance(p, point) < 1e-4f) return true;
    }
    return false;
}

class StraightRoadTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        UseShippedRoads();
        ShowRoad("roads/road_01");
        main = FindPath("Main");
        crossing = FindPlatform("Crossing");
    }
    // Returns the live section by reference, so a call made after a re-route sees the new list.
    const WPSection& Section() { return main->GetWpSec(1); }
    int Node(float x, float z) { return NodeAt(*crossing, x, z); }

    Path* main = nullptr;
    BuildPlatform* crossing = nullptr;
};

TEST_F(StraightRoadTest, ATowerOnTheRouteReroutesOneFrameLater) {
    RecordingCreep* before = Creep(*main, 0, {0, 0, -10}, {0, 0, -16}, {0, 0, -3});
    RecordingCreep* on = Creep(*main, 1, {0, 0, -1.5f}, {0, 0, -2}, {0, 0, -1});
    RecordingCreep* past = Creep(*main, 2, {0, 0, 8}, {0, 0.25f, 3}, {0, 0, 16});
    // Must be a copy of the handle: a reference would follow the section to its new list, and the
    // comparisons below would compare that list with itself.
    const Route held = Section().wpList;
    const float length = main->GetDistance();

    TowerOn(*crossing, Node(0, 0));
    EXPECT_EQ(Section().wpList, held);  // not in the same frame
    EXPECT_EQ(on->forced, 0);

    StepFrames(1);
    const Route& fresh = Section().wpList;
    EXPECT_NE(fresh, held);
    EXPECT_EQ(held->size(), 7u);  // the old list is replaced, never edited
    EXPECT_TRUE(RouteHas(*held, {0, 0, 0}));
    EXPECT_FALSE(RouteHas(*fresh, {0, 0, 0}));
    EXPECT_TRUE(RouteHas(*fresh, Section().GetEntryPoint()));
    EXPECT_TRUE(RouteHas(*fresh, Section().GetExitPoint()));
    // Going round the blocked cell costs one cell sideways and one back, on a grid of size 1,
    // hence 2.0 more.
    EXPECT_NEAR(main->GetDistance(), length + 2.0f, 1e-3f);  // a detour of two cells
    EXPECT_NEAR(main->GetDistanceToEnd(), main->GetDistance(), 1e-4f);
    // Only the creep on the changed section is told. The ones on sections 0 and 2 still have a
    // route that holds.
    EXPECT_EQ(on->forced, 1);
    EXPECT_EQ(before->forced + past->forced, 0);
    EXPECT_EQ(before->reversed + on->reversed + past->reversed, 0);
    EXPECT_TRUE(main->blockedSec.empty());
}

TEST_F(StraightRoadTest, ATowerBesideTheRouteLeavesTheRouteAlone) {
    RecordingCreep* on = Creep(*main, 1, {0, 0, -1.5f}, {0, 0, -2}, {0, 0, -1});
    const Route held = Section().wpList;
    TowerOn(*crossing, Node(1, 0));
    StepFrames(2);
    // Compares the handles, not the points, so even a fresh search that found the same points
    // would fail here.
    EXPECT_EQ(Section().wpList, held);
    EXPECT_EQ(on->forced, 0);
}

TEST_F(StraightRoadTest, RemovingATowerSearchesEverySectionAgain) {
    RecordingCreep* on = Creep(*main, 1, {0, 0, -1.5f}, {0, 0, -2}, {0, 0, -1});
    TowerOn(*crossing, Node(0, 0));
    StepFrames(1);
    const Route detour = Section().wpList;
    crossing->RemoveTower(Node(0, 0));
    StepFrames(1);
    // The detour is still walkable after the removal, so nothing forces a change. Only a new
    // search finds the straight way of seven points again.
    EXPECT_NE(Section().wpList, detour);
    EXPECT_EQ(Section().wpList->size(), 7u);
    // Once for the tower placed and once for its removal.
    EXPECT_EQ(on->forced, 2);
}

TEST_F(StraightRoadTest, ATowerThatWouldCutEveryWayIsRefused) {
    EXPECT_FALSE(crossing->CheckForNode(Section().entryNodeID));
    EXPECT_FALSE(crossing->CheckForNode(Section().exitNodeID));
    EXPECT_TRUE(crossing->CheckForNode(Node(0, 0)));
    // Fills the row z = 0 except x = 0. The route already runs through that gap, so it stays
    // non-empty, but the gap becomes the one cell that must not be taken.
    for (float x : {-2.0f, -1.0f, 1.0f, 2.0f}) TowerOn(*crossing, Node(x, 0));
    StepFrames(1);
    EXPECT_FALSE(Section().wpList->empty());
    // The last gap of the only path from the start: no other way exists.
    EXPECT_FALSE(crossing->CheckForNode(Node(0, 0)));
    // A platform no path crosses takes any tower.
    BuildPlatform* side = FindPlatform("West1");
    EXPECT_FALSE(side->walkable);
    EXPECT_TRUE(side->CheckForNode(4));
}

TEST_F(StraightRoadTest, ACutSectionTurnsBackTheCreepsThatCannotPass) {
    for (float x : {-2.0f, -1.0f, 1.0f, 2.0f}) TowerOn(*crossing, Node(x, 0), false);
    RecordingCreep* start = Creep(*main, 0, {0, 0, -10}, {0, 0, -16}, {0, 0, -3});
    // This creep and the next share section 1 but stand on either side of the row z = 0, so
    // turning back has to be decided for each creep and not for the section as a whole.
    RecordingCreep* below = Creep(*main, 1, {0, 0, -1.5f}, {0, 0, -2}, {0, 0, -1});
    RecordingCreep* above = Creep(*main, 1, {0, 0, 1.5f}, {0, 0, 1}, {0, 0.25f, 2});
    RecordingCreep* past = Creep(*main, 2, {0, 0, 8}, {0, 0.25f, 3}, {0, 0, 16});
    TowerOn(*crossing, Node(0, 0));
    StepFrames(1);
    EXPECT_EQ(main->blockedSec, std::vector<int>{1});
    EXPECT_TRUE(Section().wpList->empty());
    EXPECT_FALSE(main->hasValidDestination);
    EXPECT_EQ(main->GetDistanceToEnd(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(start->reversed, 1);
    EXPECT_EQ(below->reversed, 1);
    EXPECT_EQ(above->reversed, 0);  // it still reaches the exit
    EXPECT_EQ(past->reversed, 0);
    // With no route left across the section there is nothing to hand out, so the cut shows in
    // reversed and never in forced.
    EXPECT_EQ(start->forced + below->forced + above->forced + past->forced, 0);
}

class ForkedRoadTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        UseShippedRoads();
        ShowRoad("roads/road_02");
        approach = FindPath("Approach");
        left = FindPath("Left");
        right = FindPath("Right");
        fork = FindPlatform("Fork");
        gate = FindPlatform("Gate");
    }
    Path* approach = nullptr;
    Path* left = nullptr;
    Path* right = nullptr;
    BuildPlatform* fork = nullptr;
    BuildPlatform* gate = nullptr;
};

TEST_F(ForkedRoadTest, CuttingOneBranchSendsTheCreepsAlongTheOther) {
    RecordingCreep* onFork = Creep(*approach, 2, {0, 0, -8.5f}, {0, 0, -9}, {0, 0, -8});
    RecordingCreep* enteringRight = Creep(*right, 0, {6, 0, -1}, {5, 0, -3}, {6, 0, -2});
    RecordingCreep* onGate = Creep(*right, 1, {6, 0, 8.5f}, {6, 0, 8}, {6, 0, 9});
    // Row 6 of the gate has an obstacle at x = 5; towers close the rest but the last cell.
    // The detour through that cell makes the right branch 20 long, longer than the left one.
    for (float x : {4.0f, 6.0f, 7.0f}) TowerOn(*gate, NodeAt(*gate, x, 6));
    // All three towers are placed before this frame, and each creep checked below is still told
    // just once.
    StepFrames(1);
    EXPECT_FALSE(right->IsBlocked());
    // The creeps' line is x = 6 and the free cell is x = 8: two cells over and two back add 4 to
    // the open length of 16.
    EXPECT_NEAR(right->GetDistance(), 20.0f, 1e-4f);
    // Index 0 is the left branch and 1 the right. Right wins at 16 and loses at 20, so this detour
    // alone is enough to turn the fork.
    EXPECT_EQ(approach->nextShortestIdx, 0);
    EXPECT_EQ(onFork->forced, 1);  // the fork's choice changed under it
    EXPECT_EQ(onGate->forced, 1);  // its section found a new route
    const int last = NodeAt(*gate, 8, 6);
    // The cut passes: the fork still leads left, and nobody would be trapped.
    EXPECT_TRUE(gate->CheckForNode(last));

    TowerOn(*gate, last);
    StepFrames(1);
    EXPECT_TRUE(right->IsBlocked());
    EXPECT_FALSE(right->hasValidDestination);
    EXPECT_EQ(right->GetDistanceToEnd(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(approach->GetNextShortestPath(), left);
    // The approach adds the rest of the chosen branch only, so its distance stays finite while the
    // right branch is infinite.
    EXPECT_NEAR(approach->GetDistanceToEnd(), 24.0f + std::sqrt(2.0f) + left->GetDistanceToEnd(),
                1e-3f);
    EXPECT_EQ(onFork->forced, 1);  // the choice stayed
    EXPECT_EQ(enteringRight->reversed, 1);
    EXPECT_EQ(onGate->reversed, 0);  // beyond the cut row, it still reaches the exit
    EXPECT_EQ(onGate->forced, 1);

    for (float x : {4.0f, 6.0f, 7.0f, 8.0f}) gate->RemoveTower(NodeAt(*gate, x, 6));
    StepFrames(1);
    EXPECT_FALSE(right->IsBlocked());
    EXPECT_NEAR(right->GetDistance(), 16.0f, 1e-4f);
    // At 16 the right branch is the shorter one again, so the choice flips back and the creep on
    // the fork is told a second time.
    EXPECT_EQ(approach->nextShortestIdx, 1);
    EXPECT_EQ(onFork->forced, 2);
}

// S splits into P and Q; P crosses two one-column platforms at its sections 2 and 4.
constexpr const char* kTwoCutRoad = R"({
  "name": "TwoCuts", "gridSize": 1,
  "platforms": [
    {"name": "P2", "position": [-4, 0, 9], "cells": [1, 3], "walkable": true},
    {"name": "P4", "position": [-4, 0, 15], "cells": [1, 3], "walkable": true}
  ],
  "paths": [
    {"name": "S", "waypoints": [[0, 0, 0], [0, 0, 2]], "next": ["P", "Q"]},
    {"name": "P", "waypoints": [[-4, 0, 4], [-4, 0, 6], "P2", [-4, 0, 12], "P4", [-4, 0, 18]]},
    {"name": "Q", "waypoints": [[4, 0, 4], [4, 0, 18]]}
  ]})";

TEST_F(FieldTest, ACreepBetweenTwoCutsForbidsTheSecond) {
    WriteContent("roads/twocuts", kTwoCutRoad);
    ShowRoad("roads/twocuts");
    Path& p = *FindPath("P");
    BuildPlatform& second = *FindPlatform("P2");
    BuildPlatform& fourth = *FindPlatform("P4");
    // The platform is one column wide, so a tower on node 1, the middle of its three cells, closes
    // it completely.
    EXPECT_TRUE(second.CheckForNode(1));  // P may be cut: S leads on through Q
    TowerOn(second, 1);
    StepFrames(1);
    ASSERT_EQ(p.blockedSec, std::vector<int>{2});
    EXPECT_EQ(FindPath("S")->GetNextShortestPath(), FindPath("Q"));

    // Section 3 lies between the cut at 2 and the platform at 4. A second cut would leave this
    // creep no way on to the exit and none back to S, although new creeps could still use Q.
    RecordingCreep* between = Creep(p, 3, {-4, 0, 12}, {-4, 0, 10}, {-4, 0, 12});
    EXPECT_FALSE(fourth.CheckForNode(1));
    // Taking the creep off the path lifts the refusal, which shows that the creep caused it and
    // not the first cut.
    p.OnCreepExit(between);
    EXPECT_TRUE(fourth.CheckForNode(1));
}

TEST_F(FieldTest, ATowerInsideASmoothedStretchReroutesIt) {
    Switches(false, AStar::_Smoothing::Free);
    WriteContent("roads/strip", R"({
      "name": "Strip", "gridSize": 1,
      "platforms": [{"name": "Strip", "position": [0, 0, 0], "cells": [3, 5], "walkable": true}],
      "paths": [{"name": "P", "waypoints": [[0, 0, -6], "Strip", [0, 0, 6]]}]})");
    ShowRoad("roads/strip");
    Path& path = *FindPath("P");
    BuildPlatform& strip = *FindPlatform("Strip");
    const Route held = path.GetWpSec(1).wpList;
    // The straight route is cut into pieces of 1.1 cells: no route point lies on (0, -1).
    ASSERT_FALSE(RouteHas(*held, {0, 0, -1}));
    UnitTower* tower = Tower({0, 0, -1});
    // Half of this 0.8 width is the 0.4 clearance demanded of every segment below.
    tower->Owner()->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.8f));
    ASSERT_TRUE(strip.BuildTower(NodeAt(strip, 0, -1), tower));
    StepFrames(1);
    const Route& fresh = path.GetWpSec(1).wpList;
    ASSERT_NE(fresh, held);
    ASSERT_GE(fresh->size(), 2u);
    for (size_t i = 1; i < fresh->size(); ++i) {
        const glm::vec3 a = (*fresh)[i - 1];
        const glm::vec3 b = (*fresh)[i];
        const glm::vec3 ab = b - a;
        // Finds the point of the segment nearest the tower, clamped to its ends. From (0, 0, -2)
        // to (0, 0, 0), t is 2 / 4 = 0.5, which lands on the tower at distance 0 and fails.
        // Checking the route points alone would miss a segment that passes through the tower
        // between them.
        const float t =
            std::clamp(glm::dot(glm::vec3(0, 0, -1) - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        EXPECT_GT(glm::distance(a + ab * t, glm::vec3(0, 0, -1)), 0.4f) << "segment " << i;
    }
}

}  // namespace
