/*
 * Drives the path code end to end: road descriptions in JSON are loaded and shown, and the chains,
 * routes, lengths and branch choices that result are compared with values worked out by hand.
 * Paths refer to one another through static lists on Path, so a check made through those lists
 * depends on which roads are present at that moment. Content has to be put in place before a road
 * is shown, and paths added directly to the world need Path::Init before their results can be
 * read. The last tests stop at loading and compare complete error messages, or show that a very
 * large road is still accepted.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/terrain_collider.h"
#include "engine/services/json_util.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

// Keeps order and repeats, because a path that starts several chains is expected once for each of
// them.
std::vector<std::string> Names(const std::vector<Path*>& paths) {
    std::vector<std::string> names;
    for (const Path* path : paths) names.push_back(path->Owner()->Name());
    return names;
}

// Turns the static chain list into owner names, so expected values can be written as plain text.
// Both the order of the chains and the order inside each chain are kept and compared.
std::vector<std::vector<std::string>> Chains() {
    std::vector<std::vector<std::string>> chains;
    for (const auto& chain : Path::completePathList) {
        std::vector<std::string> names;
        for (const auto& path : chain) names.push_back(path->Owner()->Name());
        chains.push_back(names);
    }
    return chains;
}

// Expected result for one road. The starts list runs parallel to the chains, one entry per chain,
// so a road that forks once names its first path twice.
struct ShippedRoad {
    std::string asset;
    std::vector<std::vector<std::string>> chains;
    std::vector<std::string> starts;
    std::vector<std::string> walkable;
};

TEST_F(FieldTest, TheShippedRoadsLinkTheirPathsIntoChains) {
    UseShippedRoads();
    const ShippedRoad roads[] = {
        {"roads/road_01", {{"Main"}}, {"Main"}, {"Crossing"}},
        {"roads/road_02",
         {{"Approach", "Left", "Home"}, {"Approach", "Right", "Home"}},
         {"Approach", "Approach"},
         {"Fork", "Gate"}},
        {"roads/road_03", {{"Ring"}, {"Orbit"}}, {"Ring", "Orbit"}, {"Hub"}},
    };
    // The roads are shown one after another in the same world, so each pass also checks that the
    // chain and start lists hold nothing from the road before.
    for (const ShippedRoad& road : roads) {
        SCOPED_TRACE(road.asset);
        engine::SceneObject* shown = ShowRoad(road.asset);
        EXPECT_EQ(Chains(), road.chains);
        EXPECT_EQ(Names(Path::GetAllStartingPath()), road.starts);
        std::vector<std::string> walkable;
        // The walkable names are compared in the order FindAll returns the platforms, so a change
        // of that order fails here even when the flags are right.
        const auto platforms = World().FindAll<BuildPlatform>();
        for (const BuildPlatform* platform : platforms) {
            EXPECT_TRUE(platform->formatted);
            if (platform->walkable) walkable.push_back(platform->Owner()->Name());
        }
        // Guards the loop above: with no platforms found, its formatted checks would pass without
        // testing anything.
        EXPECT_GE(platforms.size(), 10u);
        EXPECT_EQ(walkable, road.walkable);
        // Every path must have somewhere to go and must start with no blocked sections, since no
        // tower has been built at this point.
        for (const engine::Ref<Path>& path : Path::individualPathList) {
            EXPECT_TRUE(path->hasValidDestination) << path->Owner()->Name();
            EXPECT_TRUE(path->blockedSec.empty()) << path->Owner()->Name();
        }
        // Hides this road before the next is shown. The next pass expects FindAll and the path
        // lists to yield its own road alone.
        shown->SetActive(false);
    }
}

TEST_F(FieldTest, TheStraightRoadCrossesItsPlatformUpTheRamp) {
    UseShippedRoads();
    ShowRoad("roads/road_01");
    Path& main = *FindPath("Main");
    // Three waypoints: the start point, the platform and the end point. The platform counts as one
    // waypoint however many cells its route has, and its section is index 1.
    ASSERT_EQ(main.GetWPCount(), 3);
    const WPSection& crossing = main.GetWpSec(1);
    EXPECT_TRUE(crossing.IsPlatformSection());
    // Straight up the middle column; the last two rows stand on the height probe.
    const std::vector<glm::vec3> expected = {{0, 0, -3}, {0, 0, -2},    {0, 0, -1},   {0, 0, 0},
                                             {0, 0, 1},  {0, 0.25f, 2}, {0, 0.25f, 3}};
    const std::vector<glm::vec3>& route = *crossing.GetWaypointList();
    ASSERT_EQ(route.size(), expected.size());
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_NEAR(glm::distance(route[i], expected[i]), 0.0f, 1e-4f) << i;
    }
    // 13 from the start at z -16 to the first cell at z -3, then five level steps of 1: four up to
    // z 1 and one from z 2 to z 3. The step onto the ramp rises 0.25, giving sqrt(1 + 0.0625), and
    // the way down to the end at z 16 is sqrt(13 * 13 + 0.0625). The sum is about 32.03.
    const float length = 13.0f + 5.0f + std::sqrt(1.0625f) + std::sqrt(169.0625f);
    EXPECT_NEAR(main.GetDistance(), length, 1e-3f);
    // With no path after this one, the distance to the end is just the path's own length.
    EXPECT_NEAR(main.GetDistanceToEnd(), length, 1e-3f);
    EXPECT_EQ(main.GetNextShortestPath(), nullptr);
    // The static form must agree with the member form, including the null that marks the last path
    // of a chain.
    EXPECT_EQ(Path::GetNextShortestPath(&main), nullptr);
    // The whole line: the start, the route, the end.
    std::vector<glm::vec3> line = {{0, 0, -16}};
    line.insert(line.end(), expected.begin(), expected.end());
    line.push_back({0, 0, 16});
    const std::vector<glm::vec3> all = main.GetAllWaypointList();
    // The sizes are asserted first because the loop below indexes both lists. A match also shows
    // that the platform's cells replace its centre point in the full list.
    ASSERT_EQ(all.size(), line.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_NEAR(glm::distance(all[i], line[i]), 0.0f, 1e-4f);
}

TEST_F(FieldTest, TheForkedRoadTakesTheShorterBranch) {
    UseShippedRoads();
    ShowRoad("roads/road_02");
    Path& approach = *FindPath("Approach");
    Path& left = *FindPath("Left");
    Path& right = *FindPath("Right");
    Path& home = *FindPath("Home");
    ASSERT_TRUE(approach.HasBranchingPlatformEnd());
    // The fork is the path's last waypoint, so its section holds one route for each next path, in
    // the order of the next paths: index 0 goes to Left and index 1 to Right.
    const WPSection& fork = approach.GetWpSec(2);
    EXPECT_EQ(fork.wpListList.size(), 2u);
    // The obstacle in the middle of the fork leaves L-shaped routes of 11 cells each way.
    EXPECT_NEAR(PolylineLength(*fork.wpListList[0]), 11.0f, 1e-4f);
    EXPECT_NEAR(PolylineLength(*fork.wpListList[1]), 11.0f, 1e-4f);
    // On a branching path the cached distance stops where the platform begins, here 13. Each entry
    // of the list adds the route toward one exit: 13 + 11 = 24 for both, so the platform itself
    // cannot decide between the branches.
    ASSERT_EQ(approach.cachedDistList.size(), 2u);
    EXPECT_NEAR(approach.cachedDistList[0], 24.0f, 1e-4f);
    EXPECT_NEAR(approach.cachedDistList[1], 24.0f, 1e-4f);
    EXPECT_NEAR(approach.cachedDistance, 13.0f, 1e-4f);

    // The gap between the end of either branch and the start of Home, the same on both sides. It
    // belongs to neither path's own length and has to be added when distances are chained.
    const float toHome = std::sqrt(52.0f);
    EXPECT_NEAR(home.GetDistanceToEnd(), 6.0f, 1e-4f);
    // Right gives 16 + 7.21 + 6 = 29.21 and Left 17.89 + 7.21 + 6 = 31.10. The fork routes are
    // equal, so this difference of about 1.9 is what makes index 1 the choice below.
    EXPECT_NEAR(right.GetDistanceToEnd(), 16.0f + toHome + 6.0f, 1e-3f);
    EXPECT_NEAR(left.GetDistanceToEnd(), 2.0f * std::sqrt(80.0f) + toHome + 6.0f, 1e-3f);
    EXPECT_EQ(approach.nextShortestIdx, 1);
    EXPECT_EQ(approach.GetNextShortestPath(), &right);
    EXPECT_EQ(Path::GetNextShortestPath(&approach), &right);
    EXPECT_EQ(Path::GetNextShortestPath(&right), &home);
    // The sqrt(2) is the gap from the fork's exit cell to the first waypoint of Right. The total
    // is about 24 + 1.41 + 29.21 = 54.63.
    EXPECT_NEAR(approach.GetDistanceToEnd(), 24.0f + std::sqrt(2.0f) + right.GetDistanceToEnd(),
                1e-3f);
    // Flying creeps cross toward the exit nearest the entry (the left one, found first).
    const std::vector<glm::vec3>& bypass = *fork.GetWaypointList(0, true);
    // The bypass is a straight line of two points, the second being the exit, while the ground
    // routes need 11 units of steps to get round the obstacle.
    ASSERT_EQ(bypass.size(), 2u);
    EXPECT_NEAR(glm::distance(bypass[1], glm::vec3(-5, 0, -3)), 0.0f, 1e-4f);
}

TEST_F(FieldTest, TheLoopingRoadEndsEachChainAtItsLoop) {
    UseShippedRoads();
    ShowRoad("roads/road_03");
    Path& ring = *FindPath("Ring");
    Path& orbit = *FindPath("Orbit");
    // A loop counts as an end whether or not it warps to its start, which is why each of these
    // paths forms a chain of its own.
    EXPECT_TRUE(ring.loop && ring.warpToStart && ring.IsEnd());
    EXPECT_TRUE(orbit.loop && !orbit.warpToStart && orbit.IsEnd());
    EXPECT_NEAR(orbit.GetDistanceToEnd(), 30.0f, 1e-4f);
    // Adds the legs in order: 10, about 7.52 with a climb of 0.35 (0.1225 is its square), 4 on the
    // level, about 1.06 for a step of 1 that undoes the climb, about 7.52 and 10. Together they
    // make about 40.10.
    const float ring_length = 10.0f + std::sqrt(56.25f + 0.1225f + 0.25f) + 4.0f +
                              std::sqrt(1.1225f) + std::sqrt(56.5f) + 10.0f;
    EXPECT_NEAR(ring.GetDistanceToEnd(), ring_length, 1e-3f);
    EXPECT_EQ(ring.GetNextShortestPath(), nullptr);
    EXPECT_NEAR(glm::distance(ring.GetSpawnPoint(), glm::vec3(-10, 0, -10)), 0.0f, 1e-5f);
}

// S leads to A (a branching end toward D and C) and to B; T leads to X and Y, twins.
constexpr const char* kTwinRoad = R"({
  "name": "Twin", "gridSize": 1,
  "platforms": [{"name": "PA", "position": [-4, 0, 10], "cells": [3, 3], "walkable": true}],
  "paths": [
    {"name": "S", "waypoints": [[0, 0, 0], [0, 0, 2]], "next": ["A", "B"]},
    {"name": "A", "waypoints": [[-4, 0, 4], "PA"], "next": ["D", "C"]},
    {"name": "D", "waypoints": [[-8, 0, 13], [-8, 0, 30]]},
    {"name": "C", "waypoints": [[-4, 0, 13], [-4, 0, 14]]},
    {"name": "B", "waypoints": [[4, 0, 4], [4, 0, 17]]},
    {"name": "T", "waypoints": [[20, 0, 0], [20, 0, 2]], "next": ["X", "Y"]},
    {"name": "X", "waypoints": [[18, 0, 4], [18, 0, 8]]},
    {"name": "Y", "waypoints": [[22, 0, 4], [22, 0, 8]]}
  ]})";

// The file is read when the road is shown, so it is written first. The road has two separate
// starts, S and T, and the chains are expected depth first, following the order of each next list.
TEST_F(FieldTest, EveryPathOfAChainCountsOnceTowardItsLength) {
    WriteContent("roads/twin", kTwinRoad);
    ShowRoad("roads/twin");
    Path& s = *FindPath("S");
    Path& a = *FindPath("A");
    EXPECT_EQ(Chains(), (std::vector<std::vector<std::string>>{
                            {"S", "A", "D"}, {"S", "A", "C"}, {"S", "B"}, {"T", "X"}, {"T", "Y"}}));
    EXPECT_EQ(Names(Path::GetAllStartingPath()),
              (std::vector<std::string>{"S", "S", "S", "T", "T"}));
    // Toward D the fork route has 3 cells, toward C 2.
    ASSERT_EQ(a.cachedDistList.size(), 2u);
    // From A's first waypoint at z 4 to the entry cell at z 9 is 5. The exit toward D is a corner
    // cell, one column over and two rows on, which adds 3; the exit toward C lies straight ahead
    // and adds 2.
    EXPECT_NEAR(a.cachedDistList[0], 8.0f, 1e-4f);
    EXPECT_NEAR(a.cachedDistList[1], 7.0f, 1e-4f);
    // C wins although it is listed second: 7 + 2 + 1 = 10, against 8 + sqrt(13) + 17, about 28.6,
    // for D. Taking the first next path would fail here.
    EXPECT_EQ(a.GetNextShortestPath(), FindPath("C"));
    // Through A and C: sqrt(20) + 7 + 2 + 1 = 14.47; through B: sqrt(20) + 13 = 17.47. Counting
    // A's length a second time, as the branching path it is, would make B look shorter.
    EXPECT_EQ(s.GetNextShortestPath(), &a);
    // A's distance to the end follows the branch toward C, its exit included.
    EXPECT_NEAR(a.GetDistanceToEnd(), 7.0f + 2.0f + 1.0f, 1e-4f);
    // S's own length of 2, the gap of sqrt(20) to A, and the 10 that A still has to go, about
    // 16.47 in all.
    EXPECT_NEAR(s.GetDistanceToEnd(), 2.0f + std::sqrt(20.0f) + 10.0f, 1e-4f);
    // Equal chains: the one found first.
    EXPECT_EQ(FindPath("T")->GetNextShortestPath(), FindPath("X"));
}

// One spread setting and its outcome. The cap is 0.45 of the grid size: an offset of 1 becomes
// 0.45 on a grid of 1 and 0.9 on a grid of 2, while 0.3 is already below the cap and stays. With
// isSet true the value is kept as given.
struct OffsetCase {
    float offset;
    bool isSet;
    float grid;
    float expected;
};

TEST_F(FieldTest, TheCreepSpreadIsCappedUnlessSetByHand) {
    const OffsetCase cases[] = {
        {1.0f, false, 1.0f, 0.45f},
        {1.0f, true, 1.0f, 1.0f},
        {0.3f, false, 1.0f, 0.3f},
        {1.0f, false, 2.0f, 0.9f},
    };
    for (const OffsetCase& c : cases) {
        // The manager carries the grid size that the cap is taken from, so it has to exist before
        // Path::Init runs.
        TowerManager* manager = Manager(c.grid);
        Path* path = AddConfigured<Path>("P", [&](Path& p) {
            p.dynamicOffset = c.offset;
            p.IsSetOffset = c.isSet;
            p.waypointTList = {World().CreateObject("a"), World().CreateObject("b")};
        });
        Path::Init();
        EXPECT_NEAR(path->dynamicOffset, c.expected, 1e-6f);
        World().Destroy(path->Owner());
        World().Destroy(manager->Owner());
        // Lets a frame pass after both objects are destroyed, so that the next case does not meet
        // the old manager with its different grid size.
        StepFrames(1);
    }
}

TEST_F(FieldTest, TerrainFittingLiftsEvenStepsOntoTheGround) {
    engine::SceneObject* ground = World().CreateObject("Ground");
    ground->SetLayer(Vornex::GetLayerTerrain());
    // A level ground at height 0.5. With the path's height offset of 0.1, fitted points are
    // expected at 0.6.
    ground->AddComponent<engine::TerrainCollider>()->SetPlane(0.5f);
    engine::SceneObject* a = World().CreateObject("a");
    engine::SceneObject* b = World().CreateObject("b");
    engine::SceneObject* c = World().CreateObject("c");
    engine::SceneObject* d = World().CreateObject("d");
    b->SetPosition({1.0f, 0, 0});
    c->SetPosition({1.3f, 0, 0});
    d->SetPosition({1.55f, 0, 0});
    // The step size is not set here, so the path's default applies; the expected positions show it
    // to be 0.25.
    Path* path = AddConfigured<Path>("P", [&](Path& p) {
        p.fitPathToTerrain = true;
        p.fitPath_heightOffset = 0.1f;
        p.waypointTList = {a, b, c, d};
    });
    Path::Init();
    std::vector<std::string> names;
    std::vector<float> xs;
    // Path::Init replaces the four waypoints given above with newly named objects. They must be
    // children of the path's owner, and their names must follow their order along the path.
    for (const auto& wp : path->waypointTList) {
        names.push_back(wp->Name());
        xs.push_back(wp->Position().x);
        EXPECT_EQ(wp->Parent(), path->Owner());
    }
    // 1.0 in four steps of 0.25, 0.3 in two (the last one short), 0.25 in one.
    EXPECT_EQ(names,
              (std::vector<std::string>{"wp0", "wp1", "wp2", "wp3", "wp4", "wp5", "wp6", "wp7"}));
    // One start point plus 4 + 2 + 1 steps makes eight points. The original corners at 1.0, 1.3
    // and 1.55 are all kept, since each stretch ends exactly on its corner even when that shortens
    // the last step.
    const std::vector<float> expected = {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.3f, 1.55f};
    ASSERT_EQ(xs.size(), expected.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4f);
    EXPECT_NEAR(path->waypointTList[3]->Position().y, 0.6f, 1e-4f);
    EXPECT_NEAR(path->waypointTList[0]->Position().y, 0.0f, 1e-6f);  // the start is not fitted
}

// The platforms stand 4 apart in a line. Those at the two ends are marked as not walkable although
// the path names them, because a path only crosses a platform that has a waypoint on either side.
constexpr const char* kSectionRoad = R"({
  "name": "Sections", "gridSize": 1,
  "platforms": [
    {"name": "First", "position": [0, 0, 0], "cells": [1, 1], "walkable": false},
    {"name": "Mid1", "position": [0, 0, 4], "cells": [3, 3], "walkable": true},
    {"name": "Mid2", "position": [0, 0, 8], "cells": [3, 3], "walkable": true},
    {"name": "Last", "position": [0, 0, 12], "cells": [1, 1], "walkable": false}
  ],
  "paths": [{"name": "P", "waypoints": ["First", "Mid1", "Mid2", "Last"]}]})";

TEST_F(FieldTest, PlatformsBecomeSectionsOnlyBetweenTwoWaypoints) {
    WriteContent("roads/sections", kSectionRoad);
    ShowRoad("roads/sections");
    Path& path = *FindPath("P");
    ASSERT_EQ(path.GetWPCount(), 4);
    EXPECT_FALSE(path.GetWpSec(0).isPlatform);
    EXPECT_TRUE(path.GetWpSec(1).IsPlatformSection());
    EXPECT_TRUE(path.GetWpSec(2).IsPlatformSection());
    EXPECT_FALSE(path.GetWpSec(3).isPlatform);
    // Entry and exit face the neighbouring waypoints, platforms or not.
    EXPECT_NEAR(glm::distance(path.GetWpSec(1).GetEntryPoint(), glm::vec3(0, 0, 3)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(path.GetWpSec(1).GetExitPoint(), glm::vec3(0, 0, 5)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(path.GetWpSec(2).GetEntryPoint(), glm::vec3(0, 0, 7)), 0, 1e-4f);
    // In order: 3 to the near edge cell of Mid1, 2 across it, 2 over the gap, 2 across Mid2 and 3
    // to the centre of Last, 12 together. Measuring between platform centres would give the same
    // total, so the entry and exit checks above are needed as well.
    EXPECT_NEAR(path.GetDistance(), 3 + 2 + 2 + 2 + 3, 1e-4f);
    EXPECT_FALSE(FindPlatform("First")->walkable);
    // A crossed platform keeps a list of the paths over it, and this one path must be entered
    // once.
    EXPECT_EQ(FindPlatform("Mid1")->pathList.size(), 1u);
}

struct BadRoad {
    std::string text;
    std::string error;
};

TEST_F(FieldTest, AFaultyRoadFileIsRefusedNamingTheField) {
    // Marked as walkable, but the case that uses it names it as the last waypoint. Such a platform
    // is only an end point, so the flag is refused.
    const std::string platform =
        R"({"name": "P", "position": [0, 0, 0], "cells": [2, 2], "walkable": true})";
    // Each message gives the file, the exact field and the reason. For the circle A to B to A the
    // field is the link that closes it, paths[1].next[0], not the first link of the circle.
    const BadRoad cases[] = {
        {R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0], "Q", [0,0,5]]}]})",
         "roads/bad.json: field 'paths[0].waypoints[1]': no platform named 'Q'"},
        {R"({"name": "R", "platforms": [)" + platform +
             R"(], "paths": [{"name": "A", "waypoints": [[0,0,0], "P"]}]})",
         "roads/bad.json: field 'platforms[0].walkable': no path crosses this platform"},
        {R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0], [0,0,1]], "next": ["B"]},
             {"name": "B", "waypoints": [[0,0,2], [0,0,3]], "next": ["A"]}]})",
         "roads/bad.json: field 'paths[1].next[0]': the next paths go round in a circle; only a "
         "loop path may start a path again"},
        {R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0], [0,0,1]], "lop": true}]})",
         "roads/bad.json: field 'paths[0].lop': unknown field"},
        {R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0], [0,0,1]], "loop": true,
             "next": ["A"]}]})",
         "roads/bad.json: field 'paths[0].next': a loop path has no next path"},
        {R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0]]}]})",
         "roads/bad.json: field 'paths[0].waypoints': expected at least 2 waypoints"},
        {R"({"name": "R", "platforms": [{"name": "P", "position": [0,0,0], "cells": [0, 2],
             "walkable": false}], "paths": []})",
         "roads/bad.json: field 'platforms[0].cells': expected 1 to 256 cells each way"},
    };
    for (const BadRoad& c : cases) {
        WriteContent("roads/bad", c.text);
        // Caught by hand because the whole message is compared, not just the exception type.
        // Reaching the line after Load means the road was accepted, which is the failure.
        try {
            engine::Assets::Load<RoadData>("roads/bad");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

// A road file is read against bounds, so a damaged one can neither run the game out of memory
// nor make a frame endless (a platform a million units away once did).
TEST_F(FieldTest, ARoadBeyondItsBoundsIsRefusedNamingTheField) {
    // Extra top-level fields go in through rest, which has to bring its own leading comma because
    // it is placed directly after the closed list of paths.
    auto road = [](const std::string& platforms, const std::string& paths,
                   const std::string& rest = "") {
        return R"({"name": "R", "platforms": [)" + platforms + R"(], "paths": [)" + paths + "]" +
               rest + "}";
    };
    // Position and cells are pasted in as raw JSON, so cases can use forms such as 1e6. The
    // platform is not walkable, so no path has to cross it and only the bound under test can fail.
    auto platform = [](const std::string& name, const std::string& position,
                       const std::string& cells) {
        return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "cells": )" + cells +
               R"(, "walkable": false})";
    };
    const std::string path = R"({"name": "A", "waypoints": [[0,0,0], [0,0,5]]})";
    std::string manyPoints;
    // Runs from 0 to 4096 inclusive, which makes 4097 points, one over the limit. The largest
    // coordinate is 4096, well inside the range, so only the count is at fault.
    for (int i = 0; i <= 4096; ++i)
        manyPoints += (i ? ", [0,0," : "[0,0,") + std::to_string(i) + "]";
    // Several cases sit right at a limit. Four platforms of 256 x 256 make exactly 262144 cells,
    // so the single cell of the fifth is refused, at index 4. A step of 0.05 is allowed by itself,
    // but 38000 units divided by it would make 760000 points, so the total is what is refused.
    const BadRoad cases[] = {
        {road(platform("P", "[0, 0, 1e6]", "[2, 2]"), path),
         "roads/bad.json: field 'platforms[0].position[2]': expected a coordinate from -20000 to "
         "20000"},
        {road(platform("P", "[0, 0, 0]", "[3, 7000000]"), path),
         "roads/bad.json: field 'platforms[0].cells': expected 1 to 256 cells each way"},
        {road(platform("P", "[0, 0, 0]", "[256, 256]") + "," +
                  platform("Q", "[0, 0, 300]", "[256, 256]") + "," +
                  platform("S", "[0, 0, 600]", "[256, 256]") + "," +
                  platform("T", "[0, 0, 900]", "[256, 256]") + "," +
                  platform("U", "[0, 0, 1200]", "[1, 1]"),
              path),
         "roads/bad.json: field 'platforms[4].cells': the road's platforms have more than 262144 "
         "cells together"},
        {road("", R"({"name": "A", "waypoints": [)" + manyPoints + "]}"),
         "roads/bad.json: field 'paths[0].waypoints': expected at most 4096 entries, got 4097"},
        {road("", R"({"name": "A", "waypoints": [[0,0,0], [0,0,5]], "fitPath_stepSize": 1e-30})"),
         "roads/bad.json: field 'paths[0].fitPath_stepSize': expected a step from 0.05 to 20000"},
        {road("", R"({"name": "A", "waypoints": [[0,0,-19000], [0,0,19000]],
                      "fitPathToTerrain": true, "fitPath_stepSize": 0.05})"),
         "roads/bad.json: field 'paths[0].fitPath_stepSize': fitting the path to the terrain at "
         "this step would make more than 100000 points"},
        {road("", path, R"(, "terrain": {"size": [1e9, 40]})"),
         "roads/bad.json: field 'terrain.size[0]': expected a number above 0 and at most 20000"},
        {road("", path, R"(, "gridSize": 1e6)"),
         "roads/bad.json: field 'gridSize': expected a number above 0 and at most 100"},
        {road(R"({"name": "P", "position": [0,0,0], "yaw": 1e9, "cells": [1, 1],
                  "walkable": false})",
              path),
         "roads/bad.json: field 'platforms[0].yaw': expected an angle from -3600 to 3600 degrees"},
        {road("", path, R"(, "obstacles": [{"position": [0,0,0], "radius": 1e9}])"),
         "roads/bad.json: field 'obstacles[0].radius': expected a number above 0 and at most "
         "20000"},
        {road(
             "", path,
             R"(, "waves": [{"subWaveList": [{"prefab": "@CreepScout", "spawnCount": 1000000}]}])"),
         "roads/bad.json: field 'waves[0].subWaveList[0].spawnCount': expected at most 10000 "
         "creeps"},
    };
    for (const BadRoad& c : cases) {
        WriteContent("roads/bad", c.text);
        try {
            engine::Assets::Load<RoadData>("roads/bad");
            // Prints the expected message instead of the road text, which can run to thousands of
            // points.
            ADD_FAILURE() << "accepted: " << c.error;
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        // All cases share one asset name, so the cache is emptied to make the next Load read the
        // new text.
        engine::Assets::ClearCache();
    }
}

// The bounds leave room for the campaign's largest roads: platforms of 64 x 64 cells, paths of
// hundreds of waypoints, coordinates thousands of units out.
TEST_F(FieldTest, TheLargestCampaignRoadsAreWithinTheBounds) {
    // Thirty platforms of 64 x 64 make 122880 cells, under half of the shared limit. They stand
    // 400 apart from x -6000 to x 5600.
    std::string platforms;
    for (int i = 0; i < 30; ++i) {
        if (i > 0) platforms += ", ";
        platforms += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                     std::to_string(-6000 + i * 400) + R"(, 0, 6000], "cells": [64, 64],
                     "walkable": false})";
    }
    std::string waypoints;
    // The z value alternates between 0 and 30 while x advances by 40, so each leg is 50 long and
    // the 399 legs make 19950. At a step of 0.25 that is 79800 fitted points, still below the
    // limit of 100000.
    for (int i = 0; i < 400; ++i) {
        if (i > 0) waypoints += ", ";
        waypoints +=
            "[" + std::to_string(-8000 + i * 40) + ", 0, " + std::to_string(i % 2 * 30) + "]";
    }
    // Terrain fitting is switched on so that the bound on fitted points applies to this road too.
    WriteContent("roads/large", R"({"name": "Large", "terrain": {"size": [18000, 18000]},
        "platforms": [)" + platforms +
                                    R"(], "paths": [{"name": "A", "waypoints": [)" + waypoints +
                                    R"(], "fitPathToTerrain": true}]})");
    // A refusal would throw and fail the test; the counts then show that no platform or waypoint
    // was dropped.
    const auto road = engine::Assets::Load<RoadData>("roads/large");
    EXPECT_EQ(road->platforms.size(), 30u);
    EXPECT_EQ(road->paths.front().waypoints.size(), 400u);
}

}  // namespace
