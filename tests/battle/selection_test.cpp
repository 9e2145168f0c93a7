/*
 * Exercises the field displays of a battle: the range ring and node marker driven by the static
 * calls of SelectControl, and the lines PathIndicator draws along linked paths. The selection
 * tests wire a holder by hand, select towers or nodes, and measure the points left in the line
 * renderer against ranges and bearings. Tests with hand-made paths link them where needed and call
 * Path::Init before any line is read; frames are then stepped, because drawing lags behind the
 * start and behind tower events. Other tests use shipped roads, and the last loads the battle
 * scene to see the same parts wired there.
 */
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "battle/battle_scene.h"
#include "battle/field/path_indicator.h"
#include "battle/field/range_indicator.h"
#include "battle/field/select_control.h"
#include "engine/core/template_store.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

// The roles a tower may have; each role's range is distinct so the one drawn is unmistakable.
struct Roles {
    bool turret = false;
    bool aoe = false;
    bool support = false;
    bool mine = false;
    // Has no range constant below: a tower with this role alone draws no ring.
    bool resource = false;
};
// RangedTower writes all four values into a tower whatever its roles, so the radius of the ring
// alone tells which role was chosen.
constexpr float kTurretRange = 3.0f;
constexpr float kAoeRange = 4.0f;
constexpr float kSupportRange = 5.0f;
constexpr float kMineRange = 1.5f;

// Bearing of a horizontal offset in degrees, 0 toward +z and 90 toward +x, in [0, 360).
float Bearing(const glm::vec3& offset) {
    // With x as the first argument the angle is measured from +z. The result runs from -180 to 180
    // and the next line lifts the negative half: an offset of (-1, 0, 0) gives -90 and becomes
    // 270.
    const float degrees = glm::degrees(std::atan2(offset.x, offset.z));
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

// Smallest angle between two bearings, whichever way round. Arguments may run past 360, which the
// arc test relies on: 45 against 405 differs by 360, fmod makes that 0, and so is the gap. For 350
// against 10 the difference of 340 becomes 20.
float AngleGap(float a, float b) {
    const float gap = std::fmod(std::abs(a - b), 360.0f);
    return std::min(gap, 360.0f - gap);
}

// Leaves the height out, so radii are measured in the ground plane; ExpectRingAround checks y on
// its own.
float Horizontal(const glm::vec3& offset) {
    return glm::length(glm::vec2(offset.x, offset.z));
}

// A battlefield with the selection holder as the battle scene has it: the holder with its range
// indicator (a line) and its node marker (a flat sprite) as children, cells of 2.
class SelectionTest : public FieldTest {
  protected:
    void SetUp() override {
        FieldTest::SetUp();
        Manager(kGrid);
        engine::SceneObject* object = World().CreateObject("SelectControl");
        // Kept inactive while children and references are put in place, so the holder starts only
        // after it is switched on below, with both indicator fields filled.
        object->SetActive(false);
        engine::SceneObject* ringObject = World().CreateObject("RangeIndicator", object);
        ring = ringObject->AddComponent<engine::LineRenderer>();
        // Differs from the start widths the ranges in these tests produce (0.375 to 1.25), so
        // ExpectRingAround can tell that drawing a ring leaves this end alone.
        ring->endWidth = 0.1f;
        rangeIndicator = ringObject->AddComponent<RangeIndicator>();
        marker = World().CreateObject("NodeIndicator", object);
        // A billboard would turn to the camera, but the marker has to keep the rotation of its
        // platform.
        marker->AddComponent<engine::SpriteRenderer>()->billboard = false;
        holder = object->AddComponent<SelectControl>();
        holder->rIndicator = rangeIndicator;
        holder->nIndicator = marker;
        object->SetActive(true);
        StepFrames(1);  // the holder starts
    }

    // Makes a finished tower, with no construction time left, at a position and a yaw in degrees.
    // The ranges go into the first stats entry, which a test may edit later to change the range
    // behind the selection's back.
    UnitTower* RangedTower(const Roles& roles, glm::vec3 pos = glm::vec3(0.0f), float yaw = 0.0f,
                           bool preview = false) {
        return AddConfigured<UnitTower>("Tower", [&](UnitTower& tower) {
            tower.Owner()->SetLayer(Vornex::GetLayerTower());
            tower.Owner()->SetPose(pos, engine::Euler(0.0f, yaw, 0.0f));
            tower.isTurret = roles.turret;
            tower.isAOE = roles.aoe;
            tower.isSupport = roles.support;
            tower.isMine = roles.mine;
            tower.isResource = roles.resource;
            tower.isPreview = preview;
            tower.constructRemained = 0.0f;
            Stats& stats = tower.statsList[0];
            stats.attackRange = kTurretRange;
            stats.attackRange_AOE = kAoeRange;
            stats.attackRange_Support = kSupportRange;
            stats.aoeRange_Mine = kMineRange;
        });
    }

    // Asks for the state in the hierarchy, so the ring counts as shown only while its parent, the
    // holder's object, is active too.
    bool RingShown() const { return rangeIndicator->Owner()->ActiveInHierarchy(); }
    // The ring's points relative to the tower, and the checks every ring must pass: its outer
    // edge (the line is radius / 4 wide) lies on the range.
    void ExpectRingAround(const glm::vec3& centre, float range, size_t pointCount) {
        // A wrong count ends this helper only; the calling test carries on with its next check.
        ASSERT_EQ(ring->points.size(), pointCount);
        EXPECT_FLOAT_EQ(ring->startWidth, range * 0.25f);
        EXPECT_FLOAT_EQ(ring->endWidth, 0.1f);  // the scene's value stays
        for (const glm::vec3& point : ring->points) {
            // The line straddles its points: for a range of 4 it is 1 wide and the points sit at
            // 3.5, so half the width brings the outer edge to 4.
            EXPECT_NEAR(Horizontal(point - centre), range * 0.875f, 1e-4f);
            EXPECT_NEAR(point.y, centre.y, 1e-5f);
        }
    }

    static constexpr float kGrid = 2.0f;
    SelectControl* holder = nullptr;
    RangeIndicator* rangeIndicator = nullptr;
    engine::LineRenderer* ring = nullptr;
    engine::SceneObject* marker = nullptr;
};

TEST_F(SelectionTest, TheHolderStartsWithNothingShown) {
    EXPECT_EQ(SelectControl::instance.Get(), holder);
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(marker->ActiveSelf());
    // The marker already has the size of one cell before any node was selected.
    EXPECT_EQ(marker->LocalScale(), glm::vec3(kGrid));
    EXPECT_FALSE(SelectControl::IsSelect);
}

// One combination of roles and the range its ring must show. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct RingCase {
    const char* name;
    Roles roles;
    float range;
};

class RingRadiusTest : public SelectionTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingRadiusTest, ASelectedTowerShowsTheRangeOfItsFirstRole) {
    // Away from the origin on all three axes, so a ring drawn around the origin or at height 0
    // would fail.
    const glm::vec3 at(3.0f, 0.5f, -2.0f);
    UnitTower* tower = RangedTower(GetParam().roles, at);
    SelectControl::SelectUnit(tower);
    EXPECT_TRUE(RingShown());
    EXPECT_TRUE(SelectControl::IsSelect);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), tower);
    EXPECT_EQ(rangeIndicator->Owner()->Position(), at);
    // A full circle has 50 segments of 7.2 degrees and therefore 51 points; point 25 lies at 25 x
    // 7.2 = 180 degrees.
    ExpectRingAround(at, GetParam().range, 51);
    // A closed circle: the last point is the first again, a quarter turn is 12.5 segments on.
    EXPECT_NEAR(glm::distance(ring->points.front(), ring->points.back()), 0.0f, 1e-4f);
    EXPECT_NEAR(Bearing(ring->points[0] - at), 0.0f, 1e-3f);
    EXPECT_NEAR(Bearing(ring->points[25] - at), 180.0f, 1e-3f);
}

// The paired cases fix the order of precedence as turret, aoe, support, mine. The last one shows
// that the resource role does not suppress the range of a mine.
INSTANTIATE_TEST_SUITE_P(
    Roles, RingRadiusTest,
    ::testing::Values(RingCase{"turret", {.turret = true}, kTurretRange},
                      RingCase{"aoe", {.aoe = true}, kAoeRange},
                      RingCase{"support", {.support = true}, kSupportRange},
                      RingCase{"mine", {.mine = true}, kMineRange},
                      RingCase{"turret_before_aoe", {.turret = true, .aoe = true}, kTurretRange},
                      RingCase{"aoe_before_support", {.aoe = true, .support = true}, kAoeRange},
                      RingCase{
                          "support_before_mine", {.support = true, .mine = true}, kSupportRange},
                      RingCase{"resource_and_mine", {.mine = true, .resource = true}, kMineRange}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected firstBearing is yaw + targetingDir - fov / 2, brought into 0 to 360: quarter_turned
// gives 30 + 20 - 45 = 5, and wide gives 90 - 90 - 50 = -50, which is 310.
struct ArcCase {
    const char* name;
    float yaw;
    float targetingDir;
    float fov;
    size_t segments;
    float firstBearing;
};

class ArcTest : public SelectionTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(ArcTest, AConeTowerDrawsAnArcCentredOnItsTargetDirection) {
    const ArcCase& c = GetParam();
    const glm::vec3 at(-2.0f, 0.0f, 4.0f);
    UnitTower* tower = RangedTower({.turret = true}, at, c.yaw);
    tower->targetingFov = c.fov;
    tower->targetingDir = c.targetingDir;
    SelectControl::SelectUnit(tower);
    // Both edges of the cone get a point, hence one more point than segments.
    ExpectRingAround(at, kTurretRange, c.segments + 1);
    const float step = c.fov / static_cast<float>(c.segments);
    // The expected bearing is not wrapped: quarter_facing_z runs from 315 to 405 in 13 steps of
    // about 6.92 degrees. AngleGap absorbs the full turn.
    for (size_t i = 0; i < ring->points.size(); ++i) {
        EXPECT_LT(AngleGap(Bearing(ring->points[i] - at), c.firstBearing + step * i), 1e-2f)
            << "point " << i;
    }
}

// Before rounding up, the counts are 12.5, 12.5, 6.25, 13.9 and 0.7, so even the thinnest cone
// here keeps one segment.
INSTANTIATE_TEST_SUITE_P(
    Cones, ArcTest,
    // Segments: the smallest whole number not below fov x 50 / 360.
    ::testing::Values(ArcCase{"quarter_facing_z", 0.0f, 0.0f, 90.0f, 13, 315.0f},
                      ArcCase{"quarter_turned", 30.0f, 20.0f, 90.0f, 13, 5.0f},
                      ArcCase{"eighth_across_north", 350.0f, 30.0f, 45.0f, 7, 357.5f},
                      ArcCase{"wide", 90.0f, -90.0f, 100.0f, 14, 310.0f},
                      ArcCase{"narrow_one_segment", 180.0f, 0.0f, 5.0f, 1, 177.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, ClearingTheSelectionHidesTheRing) {
    SelectControl::SelectUnit(RangedTower({.turret = true}));
    ASSERT_TRUE(RingShown());
    SelectControl::ClearUnit();
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(SelectControl::IsSelect);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    // Later frames must not bring the ring back once the selection is gone.
    StepFrames(2);
    EXPECT_FALSE(RingShown());
}

// A unit without a range to show leaves the previous tower's ring standing until the selection
// is cleared.
TEST_F(SelectionTest, SelectingAUnitWithoutARangeLeavesThePreviousRingUntilCleared) {
    UnitTower* gold = RangedTower({.resource = true}, {4, 0, 0});
    auto* creep = Add<UnitCreep>("Creep");
    for (Unit* other : std::vector<Unit*>{gold, creep}) {
        // Each pass begins with no selection and then picks a turret tower, so the ring and the
        // flag checked below stem from that pick and not from the pass before.
        SelectControl::ClearUnit();
        SelectControl::SelectUnit(RangedTower({.turret = true}));
        ASSERT_TRUE(RingShown());
        SelectControl::SelectUnit(other);
        EXPECT_EQ(SelectControl::GetSelectedUnit(), other);
        EXPECT_TRUE(RingShown());
        // The selection flag tells whether a tower was picked; a creep leaves it as it was.
        EXPECT_TRUE(SelectControl::IsSelect);
    }
    SelectControl::ClearUnit();
    // The other half of the flag rule: after a clear it is false, and picking a creep does not
    // raise it.
    SelectControl::SelectUnit(creep);
    EXPECT_FALSE(SelectControl::IsSelect);
}

TEST_F(SelectionTest, APreviewRingFollowsItsTowerEveryFrameABuiltOneOnlyWhenRefreshed) {
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "built");
        UnitTower* tower = RangedTower({.turret = true}, {0, 0, 0}, 0.0f, preview);
        SelectControl::SelectUnit(tower);
        EXPECT_EQ(rangeIndicator->refreshEveryFrame, preview);
        const glm::vec3 moved(6.0f, 0.0f, 2.0f);
        // Position and range both change without a new selection. One frame later the preview ring
        // must show both, while the built tower's ring still stands at the origin with the range
        // of 3 it was drawn with.
        tower->Owner()->SetPosition(moved);
        tower->statsList[0].attackRange = 2.0f;
        StepFrames(1);
        const glm::vec3 centre = preview ? moved : glm::vec3(0.0f);
        EXPECT_EQ(rangeIndicator->Owner()->Position(), centre);
        ExpectRingAround(centre, preview ? 2.0f : kTurretRange, 51);

        // The tower panel's direction slider refreshes a built tower's ring.
        tower->targetingFov = 90.0f;
        // One refresh picks up all that changed: the place, the range of 2 and the 90 degree cone,
        // whose 13 segments give 14 points.
        SelectControl::RefreshUnit();
        ExpectRingAround(moved, 2.0f, 14);
        SelectControl::ClearUnit();
    }
}

TEST_F(SelectionTest, TheRingHidesItselfWhenItsTowerIsGone) {
    UnitTower* tower = RangedTower({.turret = true});
    SelectControl::SelectUnit(tower);
    World().Destroy(tower->Owner());
    StepFrames(1);  // the destroy takes effect at the end of this frame
    // The indicator can notice the loss only in a frame after the one that removed the tower.
    StepFrames(1);
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
}

TEST_F(SelectionTest, TheNodeMarkerSitsOnTheNodeTurnedAsItsPlatform) {
    // Raised, turned by 30 degrees and away from the origin, so the marker has to take over the
    // platform's whole pose to match.
    BuildPlatform* platform = Platform(3, 2, {5, 0.5f, -3}, 30.0f, kGrid);
    for (int node : {0, 4}) {
        SelectControl::SelectNode(platform, node);
        EXPECT_TRUE(marker->ActiveSelf());
        EXPECT_LT(glm::distance(marker->Position(), platform->GetNode(node)->pos), 1e-5f);
        EXPECT_LT(engine::Angle(marker->Rotation(), platform->GetRot()), 1e-2f);
        EXPECT_EQ(marker->LocalScale(), glm::vec3(kGrid));
    }
    SelectControl::ClearNode();
    EXPECT_FALSE(marker->ActiveSelf());

    // A node that does not exist has no cell: the marker does not stay on the last one.
    for (int missing : {-1, platform->NodeCount()}) {
        SelectControl::SelectNode(platform, 1);
        SelectControl::SelectNode(platform, missing);
        EXPECT_FALSE(marker->ActiveSelf()) << missing;
    }
    SelectControl::SelectNode(platform, 1);
    // A null platform counts as no node as well, whatever the index.
    SelectControl::SelectNode(nullptr, 1);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(SelectionTest, ClearAllTakesDownRingAndMarker) {
    BuildPlatform* platform = Platform(2, 2, {0, 0, 0}, 0.0f, kGrid);
    SelectControl::SelectUnit(RangedTower({.turret = true}));
    SelectControl::SelectNode(platform, 0);
    // One call has to undo both selections; ClearUnit and ClearNode take down one each.
    SelectControl::ClearAll();
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_EQ(SelectControl::GetSelectUnit(), nullptr);
}

// ---- path lines -----------------------------------------------------------------------------

// A line starts in its first frame and is drawn two frames later.
constexpr int kStartAndDraw = 3;

// Builds paths from waypoint objects and reads back the points an indicator has put into its line
// renderer. Expected lines are joined from the paths' own waypoint lists, so the tests check which
// paths are followed and where the line ends.
class PathLineTest : public FieldTest {
  protected:
    // Creates one scene object per point and hands the list over while the path is configured.
    // Call Path::Init once the paths are made and linked, before asking for a route.
    Path* HandPath(const std::string& name, const std::vector<glm::vec3>& points) {
        std::vector<engine::Ref<engine::SceneObject>> waypoints;
        for (const glm::vec3& p : points) {
            engine::SceneObject* wp = World().CreateObject(name + "_wp");
            wp->SetPosition(p);
            waypoints.emplace_back(wp);
        }
        return AddConfigured<Path>(name, [&](Path& path) { path.waypointTList = waypoints; });
    }
    // Links one way only; a circle needs a second call leading back.
    static void Link(Path* from, Path* to) { from->nextPath.emplace_back(to); }

    // Gives the indicator its path and a line renderer of its own before its first frame, in which
    // it starts.
    PathIndicator* Indicator(Path* path) {
        return AddConfigured<PathIndicator>("PathIndicator", [&](PathIndicator& indicator) {
            indicator.path = path;
            indicator.rend = indicator.Owner()->AddComponent<engine::LineRenderer>();
        });
    }
    static const std::vector<glm::vec3>& Drawn(const PathIndicator* indicator) {
        return indicator->rend->points;
    }
    // Lays the waypoint lists end to end in the order given and drops or adds no point; a test
    // that expects a closed line appends the closing point itself.
    static std::vector<glm::vec3> Joined(std::initializer_list<const Path*> paths) {
        std::vector<glm::vec3> all;
        for (const Path* path : paths) {
            const std::vector<glm::vec3> part = path->GetAllWaypointList();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
    // Finds an indicator by the name of its path's object. Indicators without a path are passed
    // over, and the result is null when no name fits.
    PathIndicator* RoadIndicator(const std::string& pathName) {
        for (PathIndicator* indicator : World().FindAll<PathIndicator>()) {
            if (indicator->path && indicator->path->Owner()->Name() == pathName) return indicator;
        }
        return nullptr;
    }
};

TEST_F(PathLineTest, TheLineIsDrawnTwoFramesAfterTheStartThroughTheShortestNextPaths) {
    Path* start = HandPath("Start", {{0, 0, 0}, {0, 0, 5}});
    // Long measures about 30.1 from its first to its last waypoint and Short about 12.0. Counting
    // the step to Home as well, 1 against about 13, Short still wins with 25.1 to 31.1.
    Path* longWay = HandPath("Long", {{0, 0, 6}, {-9, 0, 20}, {0, 0, 30}});
    Path* shortWay = HandPath("Short", {{0, 0, 6}, {1, 0, 18}});
    Path* home = HandPath("Home", {{0, 0, 31}, {0, 0, 40}});
    Link(start, longWay);
    Link(start, shortWay);
    Link(longWay, home);
    Link(shortWay, home);
    Path::Init();
    ASSERT_EQ(start->GetNextShortestPath(), shortWay);
    PathIndicator* indicator = Indicator(start);
    StepFrames(1);  // it starts and waits
    StepFrames(1);
    EXPECT_TRUE(Drawn(indicator).empty());
    StepFrames(1);
    EXPECT_EQ(Drawn(indicator), Joined({start, shortWay, home}));
}

struct LoopCase {
    const char* name;
    bool chained;  // the loop is reached from another path
    bool loop;
    bool warpToStart;
    // Expected outcome, true only where loop is set and warpToStart is not.
    bool closes;
};

class LoopEndTest : public PathLineTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopEndTest, AnEndThatLoopsWithoutWarpingClosesTheLine) {
    const LoopCase& c = GetParam();
    Path* entry = HandPath("Entry", {{0, 0, -8}, {0, 0, -2}});
    Path* end = HandPath("Ring", {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {0, 0, 6}});
    end->loop = c.loop;
    end->warpToStart = c.warpToStart;
    // In the cases that are not chained, Entry stays unlinked and the indicator begins at Ring.
    if (c.chained) Link(entry, end);
    Path::Init();
    PathIndicator* indicator = Indicator(c.chained ? entry : end);
    StepFrames(kStartAndDraw);
    std::vector<glm::vec3> expected = c.chained ? Joined({entry, end}) : Joined({end});
    // The line closes on the first waypoint of the looping path, not of the path it was entered
    // from: a chained line ends at (0, 0, 0), not at (0, 0, -8).
    if (c.closes) expected.push_back(end->GetFirstWP());
    EXPECT_EQ(Drawn(indicator), expected);
}

INSTANTIATE_TEST_SUITE_P(Ends, LoopEndTest,
                         ::testing::Values(LoopCase{"alone_loop", false, true, false, true},
                                           LoopCase{"alone_loop_warp", false, true, true, false},
                                           LoopCase{"alone_no_loop", false, false, false, false},
                                           LoopCase{"alone_warp_without_loop", false, false, true,
                                                    false},
                                           LoopCase{"chained_loop", true, true, false, true},
                                           LoopCase{"chained_loop_warp", true, true, true, false},
                                           LoopCase{"chained_no_loop", true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The routing allows a circle of next paths without a loop flag; the line must still end.
TEST_F(PathLineTest, ACircleOfNextPathsEndsTheLineAtThePathMetAgain) {
    Path* start = HandPath("Start", {{0, 0, 0}, {0, 0, 4}});
    Path* a = HandPath("A", {{0, 0, 5}, {4, 0, 5}});
    Path* b = HandPath("B", {{4, 0, 6}, {0, 0, 6}});
    Link(start, a);
    Link(a, b);
    Link(b, a);
    Path::Init();
    // Asks for the points directly, without an indicator or frames. After B the next path is A,
    // which was already walked, so the line stops there and A's points are not added twice.
    EXPECT_EQ(PathIndicator::LinePoints(*start), Joined({start, a, b}));
}

TEST_F(PathLineTest, ATowerThatReroutesThePathRedrawsTheLine) {
    UseShippedRoads();
    ShowRoad("roads/road_01");
    Path* main = FindPath("Main");
    BuildPlatform* crossing = FindPlatform("Crossing");
    PathIndicator* indicator = RoadIndicator("Main");
    ASSERT_NE(indicator, nullptr);
    StepFrames(kStartAndDraw);
    const std::vector<glm::vec3> straight = Drawn(indicator);
    ASSERT_EQ(straight, main->GetAllWaypointList());

    TowerOn(*crossing, NodeAt(*crossing, 0, 0));  // raises the tower event
    StepFrames(1);                                // the platform re-routes
    const std::vector<glm::vec3> detour = main->GetAllWaypointList();
    ASSERT_NE(detour, straight);
    // The line is one frame behind the platform: the waypoints change in the frame before, and
    // this one draws them.
    StepFrames(1);
    EXPECT_EQ(Drawn(indicator), detour);

    // Removing the tower is a tower change as well.
    TowerManager::RemoveTower(crossing->GetNode(NodeAt(*crossing, 0, 0))->GetTower());
    crossing->RemoveTower(NodeAt(*crossing, 0, 0));
    StepFrames(2);
    EXPECT_EQ(Drawn(indicator), straight);
}

TEST_F(PathLineTest, ASwitchedOffIndicatorIgnoresTowerChanges) {
    Path* path = HandPath("Only", {{0, 0, 0}, {0, 0, 9}});
    Path::Init();
    PathIndicator* indicator = Indicator(path);
    StepFrames(kStartAndDraw);
    indicator->Owner()->SetActive(false);
    // Emptied by hand, because a redraw would yield the same points as before and go unnoticed.
    indicator->rend->points.clear();
    Vornex::OnNewTower(nullptr);
    indicator->Owner()->SetActive(true);
    // More than the two frames a redraw takes, so a change remembered from the inactive time would
    // have shown by now.
    StepFrames(3);
    EXPECT_TRUE(Drawn(indicator).empty());
    Vornex::OnNewTower(nullptr);
    StepFrames(2);
    EXPECT_EQ(Drawn(indicator), path->GetAllWaypointList());
}

TEST_F(PathLineTest, TheTextureScrollsOnGameTimeAndStandsStillWhenPaused) {
    Path* path = HandPath("Only", {{0, 0, 0}, {0, 0, 9}});
    Path::Init();
    PathIndicator* indicator = Indicator(path);
    // Set before the first frame, so all of the game time counts at this speed.
    indicator->scrollSpeed = 0.8f;
    StepFrames(5);
    const double gameTime = World().Clock().gameTime;
    ASSERT_GT(gameTime, 0.0);
    // The offset is the negated game time multiplied by the speed; 2 seconds would give -1.6.
    EXPECT_FLOAT_EQ(indicator->rend->textureOffset.x, static_cast<float>(-gameTime * 0.8));
    EXPECT_EQ(indicator->rend->textureOffset.y, 0.0f);
    const float held = indicator->rend->textureOffset.x;
    World().SetTimeScale(0.0f);
    StepFrames(4);
    EXPECT_EQ(indicator->rend->textureOffset.x, held);
}

TEST_F(PathLineTest, EveryShippedRoadGivesItsEntryPathsALineToTheirEnds) {
    UseShippedRoads();
    engine::SceneObject* shown = ShowRoad("roads/road_02");
    StepFrames(kStartAndDraw);
    // Only the entry path carries an indicator; the paths behind it are drawn as part of its line.
    ASSERT_EQ(shown->GetComponentsInChildren<PathIndicator>().size(), 1u);
    Path* approach = FindPath("Approach");
    ASSERT_EQ(RoadIndicator("Approach"), shown->GetComponentInChildren<PathIndicator>());
    Path* branch = approach->GetNextShortestPath();
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(Drawn(RoadIndicator("Approach")), Joined({approach, branch, FindPath("Home")}));
    World().Destroy(shown);
    // Lets the destroy take effect, so the lookups by name below find the new road alone.
    StepFrames(1);

    // Two loops, one warping back (no closing point) and one walking back to its start.
    shown = ShowRoad("roads/road_03");
    StepFrames(kStartAndDraw);
    ASSERT_EQ(shown->GetComponentsInChildren<PathIndicator>().size(), 2u);
    Path* ring = FindPath("Ring");
    Path* orbit = FindPath("Orbit");
    EXPECT_EQ(Drawn(RoadIndicator("Ring")), Joined({ring}));
    std::vector<glm::vec3> closed = Joined({orbit});
    closed.push_back(orbit->GetFirstWP());
    EXPECT_EQ(Drawn(RoadIndicator("Orbit")), closed);
}

// ---- the battle scene -------------------------------------------------------------------------

class BattleSelectionTest : public battle_testing::BattleTest {};

TEST_F(BattleSelectionTest, TheBattleSceneShowsSelectionAndPathLines) {
    RegisterBattleScene(World());
    engine::Assets::SetContentDir({});
    engine::TemplateStore::Global().LoadFolder();
    World().LoadScene(kBattleSceneName);
    StepFrames(1 + kStartAndDraw);  // the scene comes in at the end of the first frame
    // Nothing is wired by the test here: the holder, its ring and its marker must all come from
    // the scene.
    ASSERT_TRUE(SelectControl::instance);
    SelectControl* holder = SelectControl::instance.Get();
    ASSERT_TRUE(holder->rIndicator);
    ASSERT_TRUE(holder->nIndicator);
    EXPECT_TRUE(holder->rIndicator->line);
    EXPECT_FALSE(holder->rIndicator->Owner()->ActiveSelf());
    EXPECT_FALSE(holder->nIndicator->ActiveSelf());
    // The cell size is the tower manager's in this scene, not the fixture's kGrid.
    EXPECT_EQ(holder->nIndicator->LocalScale(), glm::vec3(TowerManager::GetGridSize()));

    const auto lines = World().FindAll<PathIndicator>();
    ASSERT_FALSE(lines.empty());
    for (PathIndicator* line : lines) {
        if (!line->Owner()->ActiveInHierarchy()) continue;
        // Two points are the fewest that make a visible line.
        EXPECT_GE(line->rend->points.size(), 2u);
    }

    BuildPlatform* platform = World().FindAll<BuildPlatform>().front();  // active ones only
    ASSERT_GT(platform->NodeCount(), 0);
    SelectControl::SelectNode(platform, 0);
    EXPECT_TRUE(holder->nIndicator->ActiveSelf());
}

}  // namespace
