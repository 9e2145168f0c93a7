/*
 * Drives tower placement from two sides, simulated pointer frames that drag a copy onto the field
 * and direct calls to the static TowerManager functions, then checks node, gold, messages and
 * registry. Each fixture sets up on top of PlacementTest: the road fixture loads real platforms
 * and a path, the build-list and registry fixtures work without a road, and the free-form fixture
 * has open terrain. A drag runs from creating the copy, through a query kept in
 * TowerManager::sInfo, to a release that either builds or destroys the copy. Manager, selection,
 * camera lock and events are reached statically, so templates and manager must stand before a test
 * acts, and event subscriptions are undone in TearDown.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/core/field_queries.h"
#include "battle/core/perk_manager.h"
#include "battle/field/camera_control.h"
#include "battle/field/select_control.h"
#include "battle/field/tower_buff_spot.h"
#include "engine/physics/box_collider.h"
#include "engine/services/log.h"
#include "placement_test_util.h"

namespace {

using placement_testing::PlacementTest;
using placement_testing::TowerRecipe;

// The values matter as well as the names: expected lists below are written as plain numbers such
// as {0, 1, 2, 3}, and RegistryTest finds its per-type counters under the same numbers.
constexpr int kBlaster = 0;
constexpr int kMine = 1;
constexpr int kLimited = 2;  // at most one at a time
constexpr int kPricey = 3;
constexpr int kHidden = 4;

// The third value is the price. From a stock of 100 a Blaster leaves 50, a Mine 80 and a Limited
// 70, while a Pricey at 500 can't be bought. A limit of 0 means no limit, and the last flag keeps
// Hidden out of the initial build list. Changing a price or a flag here shifts the expectations of
// several tables.
const std::vector<TowerRecipe> kTowers = {
    {"Blaster", kBlaster, 50.0f},
    {"Mine", kMine, 20.0f, true},
    {"Limited", kLimited, 30.0f, false, false, 1},
    {"Pricey", kPricey, 500.0f},
    {"Hidden", kHidden, 10.0f, false, false, 0, true},
};

// Compares axis by axis, so one wrong coordinate is reported by itself. The tolerance absorbs the
// rounding of a trip from world to pixel and back. A failure is reported at these lines and not at
// the caller's.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- the shipped straight road: a walkable crossing with platforms on both sides ---------------

class RoadPlacementTest : public PlacementTest {
  protected:
    // The order counts: the templates exist before the manager that lists them, and the road is
    // shown before its platforms are looked up by name. The stock of 100 is the amount from which
    // each expected gold value below is worked out.
    void SetUp() override {
        PlacementTest::SetUp();
        UseShippedRoads();
        InstallTowers(kTowers);
        ConfiguredManager(1.0f);
        Stock(100);
        TopCamera();
        ShowRoad("roads/road_01");
        recorder.Attach();
        crossing = FindPlatform("Crossing");
        east3 = FindPlatform("East3");
    }
    // Reads the node through which the main path enters the crossing from the live path section,
    // so the tests don't depend on a fixed node number. Occupying this node cuts the route, which
    // the two RouteCut rows rely on. Valid once SetUp has found the crossing.
    glm::vec3 EntryNodePos() {
        const WPSection& section = FindPath("Main")->GetWpSec(1);
        return crossing->GetNode(section.entryNodeID)->pos;
    }
    // Builds on the node nearest to the point without charging for it. Preparations can therefore
    // place towers while the gold expectations still start from 100.
    UnitTower* BuildFree(int prefabID, BuildPlatform& platform, glm::vec3 at) {
        return TowerManager::BuildTower(*Template(prefabID), &platform,
                                        platform.GetNearestNode(at)->ID, false);
    }
    // Resolves the point to its nearest node, so it need not be exact. Returns null while that
    // node is free.
    UnitTower* TowerAt(BuildPlatform& platform, glm::vec3 at) {
        return platform.GetNearestNode(at)->GetTower();
    }

    // Filled in by SetUp and used without a null check, so a road with other platform names would
    // break the tests at their first use.
    BuildPlatform* crossing = nullptr;
    BuildPlatform* east3 = nullptr;
};

// What already stands on the field before the drag. LimitedElsewhere uses up the one allowed
// Limited tower, and TwoBlastersElsewhere shows that a type with limit 0 can still be built after
// two of its kind.
enum class Prep { None, OccupyTarget, LimitedElsewhere, TwoBlastersElsewhere };

// One row describes both the answer of the query and the result of the drop, because the two can
// differ: the Pricey type is offered at a free node and still refused when it is dropped without
// enough gold.
struct DropCase {
    const char* name;
    Prep prep;
    int dragged;
    glm::vec3 target;  // ignored when atEntryNode
    bool atEntryNode;
    // Compared element by element, so the order of the build list is part of the expectation.
    std::vector<int> offered;
    // The query's own text. It stays empty when a platform was hit but the node takes nothing, and
    // is filled when no platform was hit at all.
    const char* queryText;
    bool built;
    // What the player is told by the drop, which is separate from the query's text.
    const char* message;  // "" for none
    int goldAfter;
};

const glm::vec3 kEast3Centre{6, 0, 0};
const glm::vec3 kEast2Centre{6, 0, -6};
const glm::vec3 kEast5Centre{6, 0, 12};  // that platform refuses blasters
// On a platform but closed to building: the query finds the platform and offers nothing. The next
// point lies beside every platform and gives the query a text instead.
const glm::vec3 kNoBuildNode{2, 0, -3};
const glm::vec3 kOffPlatform{0, 0, 10};

// Expected gold is 100 minus the price when the drop builds and 100 otherwise. At the entry node
// the query offers type 1 alone, so the Blaster is refused at 100 while the Mine builds and leaves
// 80. With a Limited already standing, type 2 drops out and {0, 1, 3} remains; without one it is
// offered and leaves 70. Pricey stays in the list because the price is checked at the drop and not
// in the query.
const DropCase kDropCases[] = {
    {"FreeNode", Prep::None, kBlaster, kEast3Centre, false, {0, 1, 2, 3}, "", true, "", 50},
    {"OccupiedNode",
     Prep::OccupyTarget,
     kBlaster,
     kEast3Centre,
     false,
     {},
     "",
     false,
     "Invalid Build Point",
     100},
    {"NoBuildArea",
     Prep::None,
     kBlaster,
     kNoBuildNode,
     false,
     {},
     "",
     false,
     "Invalid Build Point",
     100},
    {"RouteCutRefusesATurret",
     Prep::None,
     kBlaster,
     {},
     true,
     {1},
     "",
     false,
     "Invalid Build Point",
     100},
    {"RouteCutTakesAMine", Prep::None, kMine, {}, true, {1}, "", true, "", 80},
    {"LimitReached",
     Prep::LimitedElsewhere,
     kLimited,
     kEast3Centre,
     false,
     {0, 1, 3},
     "",
     false,
     "Invalid Build Point",
     100},
    {"LimitNotYetReached",
     Prep::None,
     kLimited,
     kEast3Centre,
     false,
     {0, 1, 2, 3},
     "",
     true,
     "",
     70},
    {"LimitZeroIsNoLimit",
     Prep::TwoBlastersElsewhere,
     kBlaster,
     kEast3Centre,
     false,
     {0, 1, 2, 3},
     "",
     true,
     "",
     50},
    {"InsufficientResources",
     Prep::None,
     kPricey,
     kEast3Centre,
     false,
     {0, 1, 2, 3},
     "",
     false,
     "Insufficient Resources",
     100},
    {"ExcludedByThePlatform",
     Prep::None,
     kBlaster,
     kEast5Centre,
     false,
     {1, 2, 3},
     "",
     false,
     "Invalid Build Point",
     100},
    {"OffEveryPlatform",
     Prep::None,
     kBlaster,
     kOffPlatform,
     false,
     {},
     "No platform has been found",
     false,
     "Invalid Build Point",
     100},
};

// Adds the row parameter to the road fixture, so each row runs with a freshly set-up road and
// stock.
class DropTest : public RoadPlacementTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, TheQueryOffersTheTypesAndTheDropBuildsOrSaysWhy) {
    const DropCase& c = GetParam();
    // Rows that aim at the entry node leave their target empty, since that position is known at
    // run time.
    const glm::vec3 target = c.atEntryNode ? EntryNodePos() : c.target;
    UnitTower* before = nullptr;
    // Preparations come before the count and the query below, so both see the field as the drag
    // will meet it.
    switch (c.prep) {
        case Prep::OccupyTarget:
            before = BuildFree(kBlaster, *east3, target);
            break;
        case Prep::LimitedElsewhere:
            BuildFree(kLimited, *FindPlatform("East2"), kEast2Centre);
            break;
        case Prep::TwoBlastersElsewhere:
            BuildFree(kBlaster, *FindPlatform("East2"), kEast2Centre);
            BuildFree(kBlaster, *FindPlatform("East4"), glm::vec3(6, 0, 6));
            break;
        case Prep::None:
            break;
    }
    // Counts the prepared towers too. Instance numbers run up from zero, so with two Blasters
    // standing as 0 and 1 this is 2, which is also the number the dropped tower must get.
    const size_t registered = TowerManager::GetActiveTowerList().size();

    // Asked before the drop, because a successful drop occupies the node and the same question
    // would then offer nothing.
    const SelectInfo info = QueryAt(target);
    EXPECT_EQ(PrefabIDs(info.buildableList), c.offered);
    EXPECT_EQ(info.invalidText, c.queryText);

    // Held as a Ref and not as a raw pointer: a refused copy is destroyed, and the Ref then tests
    // false where a raw pointer would dangle.
    const engine::Ref<UnitTower> dragged = DragAndDrop(c.dragged, target);
    // However the drop ends, the drag must leave nothing behind: no dragged copy, no selection,
    // and camera scrolling given back.
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(CameraControl::IsScrollCursorDragDisabled());
    EXPECT_EQ(Gold(), c.goldAfter);
    if (std::string(c.message).empty()) {
        EXPECT_TRUE(recorder.messages.empty());
    } else {
        // Compares the whole list, so a second or repeated message would fail as well as a wrong
        // one.
        EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message});
    }
    if (c.built) {
        // The manager keeps the answer it used for the drop, which names the platform built on.
        // The assertions stop the test before a null platform or tower is used.
        BuildPlatform* platform = TowerManager::sInfo.platform.Get();
        ASSERT_NE(platform, nullptr);
        ASSERT_TRUE(dragged);
        EXPECT_EQ(TowerAt(*platform, target), dragged.Get());
        EXPECT_EQ(dragged->buildPlatform.Get(), platform);
        EXPECT_FALSE(dragged->isPreview);
        EXPECT_EQ(dragged->instanceID, static_cast<int>(registered));
        EXPECT_EQ(TowerManager::GetActiveTowerList().size(), registered + 1);
        EXPECT_FLOAT_EQ(dragged->constructRemained, 2.5f);  // its construction has started
    } else {
        EXPECT_FALSE(dragged);
        EXPECT_EQ(TowerManager::GetActiveTowerList().size(), registered);
        // The query may have found no platform, as in the OffEveryPlatform row. Otherwise the node
        // must hold what it held before: null for a free node, or the earlier tower for an
        // occupied one.
        if (info.platform) {
            EXPECT_EQ(TowerAt(*info.platform, target), before);
        }
    }
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Placement, DropTest, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag started by clicking a button would otherwise be dropped by the release of that very
// click. The test sends a full click in the first frame, then drags and drops in later frames, and
// last checks how long the drag phase outlives the drop.
TEST_F(RoadPlacementTest, AReleaseWithinTheGraceIsIgnoredAndTheGraceFollowsTheDrop) {
    UnitTower* dragged = TowerManager::CreateDragNDropTower(*Template(kBlaster));
    EXPECT_EQ(SelectControl::GetSelectedUnit(), dragged);
    EXPECT_TRUE(CameraControl::IsScrollCursorDragDisabled());
    EXPECT_TRUE(dragged->isPreview);
    const glm::vec2 pixel = PixelOf(kEast3Centre);

    // Move, press and release all fall into the copy's first frame. The release must not drop it,
    // and the copy stays parked at a height of 999, out of view, because it has not been placed
    // under the pointer yet.
    Frame({engine::InputEvent::Move(pixel),
           engine::InputEvent::Press(engine::PointerButton::Primary, pixel),
           engine::InputEvent::Release(engine::PointerButton::Primary, pixel)});
    EXPECT_EQ(TowerManager::GetDragNDropTower(), dragged);
    ExpectNear(dragged->Owner()->Position(), {0, 999, 0});
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Gold(), 100);

    // The grace is over and the pointer has moved since the last drag.
    Frame({engine::InputEvent::Press(engine::PointerButton::Primary, pixel)});
    ExpectNear(dragged->Owner()->Position(), kEast3Centre);
    EXPECT_TRUE(TowerManager::DnDHasValidPos());

    Frame({engine::InputEvent::Release(engine::PointerButton::Primary, pixel)});
    EXPECT_EQ(TowerAt(*east3, kEast3Centre), dragged);
    EXPECT_EQ(Gold(), 50);
    EXPECT_TRUE(TowerManager::InDragNDropPhase());  // the release that dropped it
    // The drag phase still counts as running in the frame of the drop, so that other code can tell
    // this release from an ordinary click. Two empty frames later it has ended.
    Frame();
    Frame();
    EXPECT_FALSE(TowerManager::InDragNDropPhase());
}

// Cancelling works on the press, without waiting for a release. It destroys the copy, charges
// nothing and says nothing, unlike a drop on a bad point, which gives a message.
TEST_F(RoadPlacementTest, TheSecondaryButtonEndsTheDragWithoutBuilding) {
    const engine::Ref<UnitTower> dragged = TowerManager::CreateDragNDropTower(*Template(kBlaster));
    const glm::vec2 pixel = PixelOf(kEast3Centre);
    // The first frame falls into the grace after creation; the second brings the copy to the node,
    // so the cancel happens over a place where a drop would have built.
    Frame({engine::InputEvent::Move(pixel)});
    Frame();
    Frame({engine::InputEvent::Press(engine::PointerButton::Secondary, pixel)});
    EXPECT_FALSE(dragged);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(TowerAt(*east3, kEast3Centre), nullptr);
    EXPECT_EQ(Gold(), 100);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(CameraControl::IsScrollCursorDragDisabled());
}

// With no valid node to snap to, the copy hangs on the pointer's ray: 50 - 15 = 35 units high,
// with x and z still those of the platform. Moving to a free node snaps it down again.
TEST_F(RoadPlacementTest, OverAnOccupiedNodeTheCopyFloatsUnderThePointer) {
    BuildFree(kBlaster, *east3, kEast3Centre);
    UnitTower* dragged = TowerManager::CreateDragNDropTower(*Template(kBlaster));
    Frame({engine::InputEvent::Move(PixelOf(kEast3Centre))});
    Frame();
    // Fifteen units in front of a camera fifty units up.
    ExpectNear(dragged->Owner()->Position(), {6, 35, 0});
    EXPECT_FALSE(TowerManager::DnDHasValidPos());

    // One frame is enough here because the grace has already passed.
    Frame({engine::InputEvent::Move(PixelOf(kEast2Centre))});
    ExpectNear(dragged->Owner()->Position(), kEast2Centre);
}

// The query must use the pointer plus the offset. The pointer rests over East2, and the offset is
// the pixel distance from there to East3, so the sum is exactly East3's centre and the copy must
// land there.
TEST_F(RoadPlacementTest, TheDragOffsetShiftsThePointThatIsAsked) {
    UnitTower* dragged = TowerManager::CreateDragNDropTower(*Template(kBlaster));
    const glm::vec2 pointer = PixelOf(kEast2Centre);
    TowerManager::SetDragNDropOffset(PixelOf(kEast3Centre) - pointer);
    Frame({engine::InputEvent::Move(pointer)});
    Frame();
    ExpectNear(dragged->Owner()->Position(), kEast3Centre);
    EXPECT_EQ(TowerManager::sInfo.platform.Get(), east3);
}

// A drag reuses its answer while it stays on one node, so the check for a change must look at the
// platform as well as the node number. With the number alone, moving from West1 to West2 would
// keep the old platform and build there.
TEST_F(RoadPlacementTest, TheSameNodeNumberOnAnotherPlatformIsANewAnswer) {
    BuildPlatform* west1 = FindPlatform("West1");
    BuildPlatform* west2 = FindPlatform("West2");
    const glm::vec3 centre1{-6, 0, -12};
    const glm::vec3 centre2{-6, 0, -6};
    // Guards the premise: if the two centres had different numbers, the test would pass without
    // showing anything.
    ASSERT_EQ(west1->GetNearestNode(centre1)->ID, west2->GetNearestNode(centre2)->ID);

    UnitTower* dragged = TowerManager::CreateDragNDropTower(*Template(kBlaster));
    Frame({engine::InputEvent::Move(PixelOf(centre1))});
    Frame();
    EXPECT_EQ(TowerManager::sInfo.platform.Get(), west1);

    // Move and press arrive together, so the new answer has to be in place within this same frame.
    Frame({engine::InputEvent::Move(PixelOf(centre2)),
           engine::InputEvent::Press(engine::PointerButton::Primary, PixelOf(centre2))});
    EXPECT_EQ(TowerManager::sInfo.platform.Get(), west2);
    ExpectNear(dragged->Owner()->Position(), centre2);

    // The tower must stand on the second platform, and the first must have stayed free.
    Frame({engine::InputEvent::Release(engine::PointerButton::Primary, PixelOf(centre2))});
    EXPECT_EQ(TowerAt(*west2, centre2), dragged);
    EXPECT_EQ(TowerAt(*west1, centre1), nullptr);
}

// Shows the reuse from outside: the build list is shortened behind the drag's back, and the answer
// changes only once the drag asks again. The entry removed is type 3, the last one offered.
TEST_F(RoadPlacementTest, WithinOneNodeTheDragKeepsItsAnswer) {
    TowerManager::CreateDragNDropTower(*Template(kBlaster));
    Frame({engine::InputEvent::Move(PixelOf(kEast3Centre))});
    Frame();
    EXPECT_EQ(PrefabIDs(TowerManager::sInfo.buildableList), (std::vector<int>{0, 1, 2, 3}));

    // A fresh answer would no longer offer the last type.
    TowerManager::GetBuildableList().pop_back();
    // A shift of 0.3 and 0.2 is under half a cell of one unit, so the nearest node is the same and
    // the old list, with type 3, remains.
    Frame({engine::InputEvent::Move(PixelOf(kEast3Centre + glm::vec3(0.3f, 0, 0.2f)))});
    EXPECT_EQ(PrefabIDs(TowerManager::sInfo.buildableList), (std::vector<int>{0, 1, 2, 3}));
    // One whole unit reaches the next node. The query runs again and now offers the shortened
    // list.
    Frame({engine::InputEvent::Move(PixelOf(kEast3Centre + glm::vec3(1, 0, 0)))});
    EXPECT_EQ(PrefabIDs(TowerManager::sInfo.buildableList), (std::vector<int>{0, 1, 2}));
}

// Calls BuildTower directly on a platform turned by 30 degrees, first with enough gold and then
// without. A failed build must return null, leave the node free and keep the gold.
TEST_F(RoadPlacementTest, BuildTowerStandsTheTowerUpOnTheNodeOrSpendsNothing) {
    // Must exist before the calls whose log output is checked at the end.
    engine::LogCapture log;
    BuildPlatform* turned = HitPlatform(3, 3, {-14, 0, 0}, 30.0f);
    const glm::vec3 centre = turned->GetNode(4)->pos;

    // Node 4 is the middle of the three by three grid. The call charges the price, 100 - 50 = 50,
    // and passes a type id that differs from the template's own number.
    UnitTower* tower =
        TowerManager::BuildTower(*Template(kBlaster), turned, 4, true, false, /*typeID=*/kMine);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(Gold(), 50);
    ExpectNear(tower->Owner()->Position(), centre);
    // Upright, turned by the platform's yaw only.
    ExpectNear(tower->Owner()->Up(), {0, 1, 0});
    ExpectNear(tower->Owner()->Forward(), engine::Euler(0, 30, 0) * glm::vec3(0, 0, 1));
    // The type id passed to the call wins over the template's number, so a Blaster can be counted
    // as another type.
    EXPECT_EQ(tower->GetTypeID(), kMine);
    EXPECT_EQ(turned->GetNode(4)->GetTower(), tower);

    // The price of 500 is checked against the remaining 50.
    EXPECT_EQ(TowerManager::BuildTower(*Template(kPricey), turned, 5), nullptr);
    EXPECT_EQ(Gold(), 50);
    EXPECT_EQ(turned->GetNode(5)->GetTower(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Insufficient resources"));
}

// A normal build on the crossing makes the path find a new route; a build flagged as an upgrade
// takes the node and leaves the route alone. The node is free beforehand so that the difference
// can be seen.
TEST_F(RoadPlacementTest, ABranchUpgradeTakesTheNodeWithoutReRouting) {
    const WPSection& section = FindPath("Main")->GetWpSec(1);
    // A copy, because the section is held by reference and its list changes in place when the
    // route does.
    const Route held = section.wpList;
    const int centre = crossing->GetNearestNode(glm::vec3(0.0f))->ID;

    TowerManager::BuildTower(*Template(kBlaster), crossing, centre, false, /*isUpgrade=*/true);
    // Gives a re-route the time to happen, so that an unchanged list means none was started.
    StepFrames(2);
    EXPECT_EQ(section.wpList, held);

    // The node has to be freed before the same build can be repeated without the upgrade flag. The
    // route then changes, which proves that this node lies in its way and that the first check
    // meant something.
    crossing->RemoveTower(centre, false);
    TowerManager::BuildTower(*Template(kBlaster), crossing, centre, false, false);
    StepFrames(2);
    EXPECT_NE(section.wpList, held);
}

// Previews are kept at the same index as their template in the build list, so type 1 is found at
// index 1. Showing one also selects it.
TEST_F(RoadPlacementTest, PreviewsShowAtTheBuildPointAndHideAgain) {
    const SelectInfo info = QueryAt(kEast3Centre);
    TowerManager::ShowSampleTower(kMine, info);
    TowerManager* manager = TowerManager::instance.Get();
    UnitTower* sample = manager->sampleList[1].Get();
    EXPECT_EQ(manager->activeSampleTowerIdx, 1);
    EXPECT_TRUE(sample->Owner()->ActiveSelf());
    ExpectNear(sample->Owner()->Position(), kEast3Centre);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), sample);

    TowerManager::HideSampleTower();
    EXPECT_FALSE(sample->Owner()->ActiveSelf());
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    // The index survives hiding, so it says which preview was shown last and not whether one is
    // visible now.
    EXPECT_EQ(manager->activeSampleTowerIdx, 1);
}

// ---- the build list ----------------------------------------------------------------------------

class BuildListTest : public PlacementTest {
  protected:
    // Installs the templates but no manager, since each test picks its own build settings and one
    // runs without any manager.
    void SetUp() override {
        PlacementTest::SetUp();
        InstallTowers(kTowers);
    }
};

// Type 2 is excluded through the manager's settings and type 4 by its own flag, which leaves {0,
// 1, 3}. The build list holds the templates themselves, while the previews are separate objects.
TEST_F(BuildListTest, TheListSkipsUnavailableAndHiddenTypesAndEachGetsAHiddenPreview) {
    TowerManager* manager = ConfiguredManager(1.0f, false, {kLimited});
    EXPECT_EQ(PrefabIDs(manager->buildableList), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(manager->buildableList[0].Get(), Template(kBlaster));
    // Stops here on a wrong size, before the loop indexes both lists in step.
    ASSERT_EQ(manager->sampleList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        UnitTower* sample = manager->sampleList[i].Get();
        EXPECT_NE(sample, manager->buildableList[i].Get());
        EXPECT_EQ(sample->prefabID, manager->buildableList[i]->prefabID);
        EXPECT_TRUE(sample->isPreview);
        EXPECT_FALSE(sample->Owner()->ActiveSelf());
        EXPECT_EQ(sample->Owner()->Layer(), Vornex::GetLayerTerrain());
        // Previews hang under the manager's object, so they belong to its part of the scene.
        EXPECT_EQ(sample->Owner()->Parent(), manager->Owner());
    }
    // Counters are created when a type is first registered, so a fresh manager has none.
    EXPECT_TRUE(manager->towerCounterTypeID.empty());
    EXPECT_TRUE(manager->towerCounterList.empty());
}

// One call to AddBuildable with the resulting list and the event it must raise.
struct BuildableCase {
    const char* name;
    int prefabID;
    // The type to replace; -1 asks for none.
    int replacePID;
    std::vector<int> listAfter;
    std::string event;  // "new 2", "replace 0 2" or "" with the warning
    size_t slot;        // where the added template stands
};

class AddBuildableTest : public BuildListTest, public ::testing::WithParamInterface<BuildableCase> {
  public:
    // The handlers are public because the test body, a derived class, takes their address through
    // this class's name, which C++ doesn't allow for protected members.
    void OnNew(UnitTower* tower) { events.push_back("new " + std::to_string(tower->prefabID)); }
    // Records the slot first and the new type second, so "replace 0 2" means type 2 now stands in
    // slot 0.
    void OnReplace(int idx, UnitTower* tower) {
        events.push_back("replace " + std::to_string(idx) + " " + std::to_string(tower->prefabID));
    }

  protected:
    // The events are static and outlive the fixture, so both subscriptions must go before this
    // object does. Doing it here covers tests that a failed assertion ends early.
    void TearDown() override {
        Vornex::onNewBuildableE.Unsubscribe(this, &AddBuildableTest::OnNew);
        Vornex::onReplaceBuildableE.Unsubscribe(this, &AddBuildableTest::OnReplace);
        BuildListTest::TearDown();
    }
    std::vector<std::string> events;
};

// Starts from {0, 1}, because two types are unavailable and one is hidden. The list, the previews
// and the raised event must then agree with one another.
TEST_P(AddBuildableTest, AddsOrReplacesWithItsEvent) {
    const BuildableCase& c = GetParam();
    TowerManager* manager = ConfiguredManager(1.0f, false, {kLimited, kPricey});
    Vornex::onNewBuildableE.Subscribe(this, &AddBuildableTest::OnNew);
    Vornex::onReplaceBuildableE.Subscribe(this, &AddBuildableTest::OnReplace);
    // Copies the references, so the earlier previews can still be examined after one of them has
    // left the manager's list.
    const std::vector<engine::Ref<UnitTower>> samplesBefore = manager->sampleList;
    engine::LogCapture log;

    TowerManager::AddBuildable(c.prefabID, c.replacePID);

    EXPECT_EQ(PrefabIDs(manager->buildableList), c.listAfter);
    ASSERT_EQ(manager->sampleList.size(), c.listAfter.size());
    for (size_t i = 0; i < c.listAfter.size(); ++i) {
        UnitTower* sample = manager->sampleList[i].Get();
        EXPECT_EQ(sample->prefabID, c.listAfter[i]);
        EXPECT_TRUE(sample->isPreview);
        EXPECT_FALSE(sample->Owner()->ActiveSelf());
    }
    // An unknown type changes nothing and raises no event; the log warning is the single sign of
    // it.
    if (c.event.empty()) {
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Invalid prefabID?"));
    } else {
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        // The slot holds the installed template itself and not a copy of it.
        EXPECT_EQ(manager->buildableList[c.slot].Get(), Template(c.prefabID));
    }
    // A replaced preview stays in the scene, inactive.
    for (const engine::Ref<UnitTower>& old : samplesBefore) {
        ASSERT_TRUE(old);
        EXPECT_FALSE(old->Owner()->ActiveSelf());
    }
}

// All rows start from {0, 1}. Replacing type 0 by type 2 keeps the slot and gives {2, 1}. Asking
// to replace type 4, which is not in the list, falls back to appending at slot 2.
const BuildableCase kBuildableCases[] = {
    {"Appends", kLimited, -1, {0, 1, 2}, "new 2", 2},
    {"ReplacesTheFirstMatch", kLimited, kBlaster, {2, 1}, "replace 0 2", 0},
    {"AppendsWhenNothingMatches", kLimited, kHidden, {0, 1, 2}, "new 2", 2},
    {"WarnsAboutAnUnknownType", 42, -1, {0, 1}, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Placement, AddBuildableTest, ::testing::ValuesIn(kBuildableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first perk puts type 4 in the slot of type 0. The second names nothing to replace and
// appends type 4 again, so duplicates are accepted. The type's hidden flag keeps it out of the
// initial list and does not stop it from being added later.
TEST_F(BuildListTest, ANewTowerPerkPutsItsTypeInTheSlotOfTheOneItReplaces) {
    TowerManager* manager = ConfiguredManager(1.0f, false, {kHidden});
    WriteContent("DB/PerkDB", R"({"perkList": [
        {"prefabID": 0, "name": "Hidden", "type": 0, "newTowerPID": 4, "replaceTowerPID": 0},
        {"prefabID": 1, "name": "Hidden too", "type": 0, "newTowerPID": 4}]})");
    Add<PerkManager>("Perks");
    // Lets the perk manager start before perks are bought by their number in the table.
    StepFrames(2);
    ASSERT_TRUE(PerkManager::PurchasePerk(0));
    EXPECT_EQ(PrefabIDs(manager->buildableList),
              (std::vector<int>{kHidden, kMine, kLimited, kPricey}));
    ASSERT_TRUE(PerkManager::PurchasePerk(1));
    EXPECT_EQ(PrefabIDs(manager->buildableList),
              (std::vector<int>{kHidden, kMine, kLimited, kPricey, kHidden}));
    EXPECT_EQ(manager->sampleList.size(), manager->buildableList.size());
}

// The static functions must also work with no manager alive: adding does nothing, the list is
// empty, the cell size falls back to 1 and no limit applies, even a limit of one.
TEST_F(BuildListTest, WithoutAManagerNothingIsAddedAndCellsAreOneUnit) {
    TowerManager::AddBuildable(kBlaster);
    EXPECT_TRUE(TowerManager::GetBuildableList().empty());
    EXPECT_FLOAT_EQ(TowerManager::GetGridSize(), 1.0f);
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(kLimited, 1));
}

// Results are given by name, because two of the offered towers share one type number and numbers
// couldn't tell them apart.
struct ExclusionCase {
    const char* name;
    std::vector<int> excluded;
    std::vector<std::string> offered;
};

class ExclusionTest : public BuildListTest, public ::testing::WithParamInterface<ExclusionCase> {};

// A platform's exclusion list works by entries, not by types: each listing takes out the first
// match that is still there. With {0, 0}, the first 0 removes Blaster, the second removes
// BlasterTwin, and Mine is left.
TEST_P(ExclusionTest, EachListingRemovesOneEntry) {
    const ExclusionCase& c = GetParam();
    TowerManager* manager = ConfiguredManager(1.0f);
    // The game's battle controller sets the line-up itself; here a type stands in it twice.
    engine::SceneObject* twin = MakeTemplate({"BlasterTwin", kBlaster});
    // Replaces the manager's list directly, which leaves the previews as they were; the node query
    // below reads the build list.
    manager->buildableList = {Template(kBlaster), Template(kMine), twin->GetComponent<UnitTower>()};
    BuildPlatform* platform = Platform(3, 3);
    platform->unavailablePrefabIDList = c.excluded;

    std::vector<std::string> offered;
    // Asks about the node directly, so neither camera nor pointer is needed.
    for (const auto& tower : SelectInfo::Node(platform, 4).buildableList) {
        offered.push_back(tower->unitName);
    }
    EXPECT_EQ(offered, c.offered);
}

// Once both Blasters are gone a third listing finds nothing and is ignored, as is a listing of a
// type that isn't offered. In TwoTypes, Mine goes first, then the first Blaster, leaving the twin.
const ExclusionCase kExclusionCases[] = {
    {"NoListing", {}, {"Blaster", "Mine", "BlasterTwin"}},
    {"ListedOnce", {kBlaster}, {"Mine", "BlasterTwin"}},
    {"ListedTwice", {kBlaster, kBlaster}, {"Mine"}},
    {"ListedMoreOftenThanOffered", {kBlaster, kBlaster, kBlaster}, {"Mine"}},
    {"TwoTypes", {kMine, kBlaster}, {"BlasterTwin"}},
    {"NotOffered", {kPricey}, {"Blaster", "Mine", "BlasterTwin"}},
};

INSTANTIATE_TEST_SUITE_P(Placement, ExclusionTest, ::testing::ValuesIn(kExclusionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- registration ------------------------------------------------------------------------------

class RegistryTest : public BuildListTest {
  protected:
    // Subscribes after the manager and platform are ready, so each test starts with an empty
    // record of announcements.
    void SetUp() override {
        BuildListTest::SetUp();
        manager = ConfiguredManager(1.0f);
        platform = Platform(3, 3);
        Vornex::onNewTowerE.Subscribe(this, &RegistryTest::OnNewTower);
    }
    // Unsubscribes before the base tears down, so nothing that happens during the teardown reaches
    // this fixture.
    void TearDown() override {
        Vornex::onNewTowerE.Unsubscribe(this, &RegistryTest::OnNewTower);
        BuildListTest::TearDown();
    }

  public:
    // Receives null when a tower is removed, so the record must not be dereferenced blindly.
    void OnNewTower(UnitTower* tower) { announced.push_back(tower); }

  protected:
    // Marks the tower as a preview first, so that the tests can see registration clear the mark.
    // The type number is set before AddTower, which files the tower under it.
    UnitTower* Register(int prefabID, int node) {
        UnitTower* tower = Tower(platform->GetNode(node)->pos);
        tower->prefabID = prefabID;
        tower->isPreview = true;
        TowerManager::AddTower(tower, platform, node);
        return tower;
    }
    // The type numbers and the counts are two lists read at the same index. A result of -1 means
    // the type was never registered; 0 means its towers have all been removed.
    int Count(int typeID) const {
        for (size_t i = 0; i < manager->towerCounterTypeID.size(); ++i) {
            if (manager->towerCounterTypeID[i] == typeID) return manager->towerCounterList[i];
        }
        return -1;  // no entry
    }

    TowerManager* manager = nullptr;
    BuildPlatform* platform = nullptr;
    std::vector<UnitTower*> announced;
};

// Three registrations receive the numbers 0, 1 and 2. With two Limited towers standing, a limit of
// 2 is already reached, a limit of 3 leaves room, and 0 or a type without a counter passes.
// Removing both brings the counter to zero without deleting it, and a limit of 1 then passes
// again.
TEST_F(RegistryTest, RegisteringNumbersOccupiesAndCountsAndRemovingLeavesTheEntryAtZero) {
    UnitTower* a = Register(kLimited, 0);
    UnitTower* b = Register(kLimited, 1);
    UnitTower* c = Register(kBlaster, 2);
    EXPECT_EQ(a->instanceID, 0);
    EXPECT_EQ(b->instanceID, 1);
    EXPECT_EQ(c->instanceID, 2);
    EXPECT_FALSE(a->isPreview);
    EXPECT_EQ(platform->GetNode(1)->GetTower(), b);
    EXPECT_EQ(b->buildPlatform.Get(), platform);
    EXPECT_EQ(b->nodeID, 1);
    EXPECT_EQ(Count(kLimited), 2);
    EXPECT_EQ(Count(kBlaster), 1);
    EXPECT_EQ(announced, (std::vector<UnitTower*>{a, b, c}));
    EXPECT_FALSE(TowerManager::CheckTowerCounterLimit(kLimited, 2));
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(kLimited, 3));
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(kLimited, 0));
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(kPricey, 1));  // no entry yet

    TowerManager::RemoveTower(a);
    TowerManager::RemoveTower(b);
    EXPECT_EQ(Count(kLimited), 0);
    EXPECT_EQ(PrefabIDs(manager->activeTowerList), std::vector<int>{kBlaster});
    // A removal is announced with null, which tells listeners that the registry changed without
    // handing them a tower that is leaving.
    EXPECT_EQ(announced.back(), nullptr);
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(kLimited, 1));
    // Freeing the node is the tower's own step.
    EXPECT_EQ(platform->GetNode(0)->GetTower(), a);
}

// A support tower is held in the support list and the active list, and a removal must take it out
// of both. Afterwards the plain tower is the one left.
TEST_F(RegistryTest, SupportTowersJoinTheSupportList) {
    UnitTower* plain = Register(kBlaster, 0);
    UnitTower* support = Tower(platform->GetNode(1)->pos);
    // Set before registering, because that is when the tower is sorted into the lists.
    support->isSupport = true;
    TowerManager::AddTower(support, platform, 1);
    EXPECT_EQ(manager->supportTowerList.size(), 1u);
    EXPECT_EQ(manager->supportTowerList[0].Get(), support);
    TowerManager::RemoveTower(support);
    EXPECT_TRUE(manager->supportTowerList.empty());
    EXPECT_EQ(manager->activeTowerList.size(), 1u);
    EXPECT_EQ(manager->activeTowerList[0].Get(), plain);
}

struct RangeCase {
    const char* name;
    float range;
    bool found;
};

class RangeTest : public RegistryTest, public ::testing::WithParamInterface<RangeCase> {};

// A tower three units away with a radius of a half: in reach strictly below 3.
TEST_P(RangeTest, TowersCountStrictlyInsideRangePlusRadius) {
    const RangeCase& c = GetParam();
    // This node stands at x = 1 and the search starts at x = -2, hence the distance of 3.
    UnitTower* tower = Register(kBlaster, NodeAt(*platform, 1, 0));
    tower->unitRadius = 0.5f;
    const glm::vec3 from{-2, 0, 0};
    const std::vector<Unit*> expected = c.found ? std::vector<Unit*>{tower} : std::vector<Unit*>{};
    // The registry and the general field query must give the same answer while a manager exists.
    EXPECT_EQ(TowerManager::GetUnitsWithinRange(from, c.range), expected);
    EXPECT_EQ(FieldQueries::TowersWithinRange(from, c.range), expected);
}

// Adding the radius of 0.5: 2.501 gives 3.001 and reaches the tower, 2.5 gives exactly 3 and
// doesn't, 2.0 gives 2.5 and falls short. Both 2.5 and 0.5 are exact as floats, so the edge case
// is not at the mercy of rounding.
const RangeCase kRangeCases[] = {
    {"JustInside", 2.501f, true},
    {"ExactlyAtTheEdge", 2.5f, false},
    {"Outside", 2.0f, false},
};

INSTANTIATE_TEST_SUITE_P(Placement, RangeTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// While a manager lives, a tower on the field that isn't registered stays invisible to the query.
// Without a manager the query finds both towers, each one unit from the origin.
TEST_F(RegistryTest, FieldQueriesAnswerFromTheRegistryWhileAManagerLives) {
    UnitTower* registered = Register(kBlaster, NodeAt(*platform, 1, 0));
    Tower(glm::vec3(0, 0, 1));  // on the field, not yet registered
    EXPECT_EQ(FieldQueries::TowersWithinRange(glm::vec3(0.0f), 5.0f),
              std::vector<Unit*>{registered});
    // A search around a tower includes that tower itself, so callers that want its neighbours have
    // to leave it out.
    EXPECT_EQ(TowerManager::GetUnitsWithinRange(registered, 0.1f), std::vector<Unit*>{registered});

    World().Destroy(manager->Owner());
    StepFrames(1);
    EXPECT_EQ(FieldQueries::TowersWithinRange(glm::vec3(0.0f), 5.0f).size(), 2u);
}

// The first tower is 0.3 and 0.2 away from node (1, 0, 0) and is moved onto it. The second is far
// outside the grid and gets a platform as a child of its own object. Both end up registered.
TEST_F(RegistryTest, AHandPlacedTowerTakesTheNearestNodeOrAPlatformOfItsOwn) {
    platform->Owner()->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(1.0f, 1.0f, 0.05f));
    UnitTower* near = Tower(glm::vec3(1.3f, 0, 0.2f));
    TowerManager::PreBuildTower(near);
    EXPECT_EQ(platform->GetNode(NodeAt(*platform, 1, 0))->GetTower(), near);
    ExpectNear(near->Owner()->Position(), {1, 0, 0});

    UnitTower* away = Tower(glm::vec3(9, 0, 9));
    TowerManager::PreBuildTower(away);
    BuildPlatform* own = away->buildPlatform.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Owner()->Parent(), away->Owner());
    EXPECT_EQ(own->GetNode(0)->GetTower(), away);
    EXPECT_EQ(manager->activeTowerList.size(), 2u);
}

// The node already points to this tower, so registration must recognise it as its own. Claiming
// the node again would log that it is occupied.
TEST_F(RegistryTest, ATowerAlreadyOnItsNodeIsRegisteredThereWithoutASecondClaim) {
    platform->Owner()->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(1.0f, 1.0f, 0.05f));
    engine::LogCapture log;
    // On its node by hand, not yet registered, as a tower placed in the scene stands.
    UnitTower* onNode = Tower(platform->GetNode(0)->pos);
    // Claims the node on the platform alone; the manager doesn't know the tower until the next
    // call.
    ASSERT_TRUE(platform->BuildTower(0, onNode));
    TowerManager::PreBuildTower(onNode);
    EXPECT_EQ(onNode->instanceID, 0);
    EXPECT_EQ(onNode->nodeID, 0);
    EXPECT_EQ(platform->GetNode(0)->GetTower(), onNode);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Node has been occupied!"));
}

// ---- build spots -------------------------------------------------------------------------------

class BuffSpotTest : public RegistryTest {
  protected:
    // Position and effects are set in the configuration callback, so that they are in place as the
    // spot is set up.
    TowerBuffSpot* Spot(glm::vec3 pos, std::vector<int> effects) {
        return AddConfigured<TowerBuffSpot>("Spot", [&](TowerBuffSpot& s) {
            s.Owner()->SetPosition(pos);
            s.buffEffectPIDList = effects;
        });
    }
};

struct SpotCase {
    const char* name;
    glm::vec3 pos;
    bool matches;
};

class SpotMatchTest : public BuffSpotTest, public ::testing::WithParamInterface<SpotCase> {};

// Cells of two units: the square reaches half a unit each way, its edge excluded.
TEST_P(SpotMatchTest, MatchesStrictlyInsideAQuarterCell) {
    manager->gridSize = 2.0f;
    TowerBuffSpot* spot = Spot({4, 0, 4}, {7});
    // ComparePos asks one spot, while the static function searches the spots and returns an empty
    // list when none matches.
    EXPECT_EQ(spot->ComparePos(GetParam().pos), GetParam().matches);
    EXPECT_EQ(TowerBuffSpot::GetBuffPIDList(GetParam().pos),
              GetParam().matches ? std::vector<int>{7} : std::vector<int>{});
}

// A quarter of a two-unit cell is 0.5. The corner row is off by 0.49 on both axes, about 0.69 in a
// straight line, and still matches, so the area is a square and not a circle. An offset of exactly
// 0.5 on either axis is outside, and height plays no part.
const SpotCase kSpotCases[] = {
    {"Centre", {4, 0, 4}, true},
    {"HeightIgnored", {4, 9, 4}, true},
    {"JustInsideACorner", {4.49f, 0, 3.51f}, true},
    {"OnTheEdgeInX", {4.5f, 0, 4}, false},
    {"OnTheEdgeInZ", {4, 0, 3.5f}, false},
    {"Outside", {5, 0, 4}, false},
};

INSTANTIATE_TEST_SUITE_P(Placement, SpotMatchTest, ::testing::ValuesIn(kSpotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With cells of one unit a spot reaches 0.25, so the second one, 0.1 away, covers the node as
// well. The first spot wins and effect 9 is not given. The spots must stand before the tower is
// registered, since that is when it takes the effects.
TEST_F(BuffSpotTest, TheFirstSpotGivesCopiesOfItsEffectsForGood) {
    InstallEffects({7, 8, 9});
    const glm::vec3 node = platform->GetNode(4)->pos;
    Spot(node, {7, 8});
    Spot(node + glm::vec3(0.1f, 0, 0), {9});
    UnitTower* tower = Register(kBlaster, 4);

    ASSERT_EQ(tower->allEffectList.size(), 2u);
    EXPECT_EQ(tower->allEffectList[0].prefabID, 7);
    EXPECT_EQ(tower->allEffectList[1].prefabID, 8);
    // The tower's effects get an endless duration. This must happen on copies, or the shared table
    // would turn endless for other users too.
    for (const Effect& effect : tower->allEffectList) {
        EXPECT_EQ(effect.duration, std::numeric_limits<float>::infinity());
        EXPECT_EQ(effect.durationRemain, std::numeric_limits<float>::infinity());
    }
    EXPECT_FLOAT_EQ(Effect_DB::GetPrefab(7)->duration, 3.0f);  // the table keeps its own

    // The list of spots is static, so it has to be emptied when the manager goes; otherwise
    // entries would carry over into the next scene.
    World().Destroy(manager->Owner());
    StepFrames(1);
    EXPECT_TRUE(TowerBuffSpot::allBuffSpot.empty());
}

// ---- free-form placement -----------------------------------------------------------------------

class FreeFormTest : public PlacementTest {
  protected:
    // No platforms are set up; the terrain is what the pointer's ray has to hit to give a build
    // point.
    void SetUp() override {
        PlacementTest::SetUp();
        InstallTowers(kTowers);
        manager = ConfiguredManager(1.0f, /*freeForm=*/true);
        Stock(100);
        TopCamera();
        terrain = FlatTerrain();
        recorder.Attach();
    }
    TowerManager* manager = nullptr;
    engine::SceneObject* terrain = nullptr;
};

// In free-form mode the tower brings its own platform, a child centred on it with a single node,
// so the rest of the code can still work with a platform and a node number.
TEST_F(FreeFormTest, ADropOnOpenGroundStandsOnAOneNodePlatformOfItsOwn) {
    UnitTower* dragged = DragAndDrop(kBlaster, {3, 0, 2}).Get();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(Gold(), 50);
    ExpectNear(dragged->Owner()->Position(), {3, 0, 2});

    BuildPlatform* own = dragged->buildPlatform.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(dragged->nodeID, 0);
    EXPECT_EQ(own->Owner()->Name(), "platform");
    EXPECT_EQ(own->Owner()->Parent(), dragged->Owner());
    EXPECT_EQ(own->Owner()->Layer(), Vornex::GetLayerPlatform());
    ExpectNear(own->Owner()->LocalPosition(), glm::vec3(0.0f));
    ExpectNear(own->Owner()->Rotation() * glm::vec3(0, 1, 0), {0, 0, 1});  // +90 about x
    EXPECT_FLOAT_EQ(own->Owner()->GetComponent<engine::SphereCollider>()->Radius(), 0.5f);
    // The platform stays disabled so that it doesn't lay out a grid of its own. Two frames later
    // it is still unformatted, with its one node holding the tower.
    EXPECT_FALSE(own->Enabled());
    StepFrames(2);
    EXPECT_FALSE(own->formatted);
    ASSERT_EQ(own->NodeCount(), 1);
    EXPECT_EQ(own->GetNode(0)->GetTower(), dragged);
    ExpectNear(own->GetNode(0)->pos, {3, 0, 2});
    EXPECT_FALSE(own->walkable);
}

// The point beside the tower is 0.8 away. The platform's radius of 0.5 and the asked tower size of
// 0.5 add up to 1.0, so they overlap and the point is refused. An obstacle is treated alike, and
// open ground far from both is accepted.
TEST_F(FreeFormTest, AnotherColliderWithinTheTowerSizeMakesThePointInvalid) {
    DragAndDrop(kBlaster, {3, 0, 2});
    ASSERT_EQ(Gold(), 50);
    Box(Vornex::GetLayerObstacle(), {-4, 0, -4}, glm::vec3(0.5f));

    TowerManager::CreateDragNDropTower(*Template(kMine));
    const glm::vec3 beside{3.8f, 0, 2};  // the first tower's platform reaches 0.5 around it
    const SelectInfo nearTower =
        TowerManager::GetSelectInfo(glm::vec3(PixelOf(beside), 0.0f), -1, 0.5f);
    EXPECT_TRUE(nearTower.invalidPoint);
    // An invalid point can still have a world position, so the two flags must be read separately:
    // here the ground was hit but the space is taken.
    EXPECT_TRUE(nearTower.hasWorldPoint);
    EXPECT_EQ(nearTower.invalidText, "Invalid build-point!");
    ExpectNear(nearTower.buildPoint, beside);

    const SelectInfo nearBox =
        TowerManager::GetSelectInfo(glm::vec3(PixelOf({-4, 0, -3.5f}), 0.0f), -1, 0.5f);
    EXPECT_EQ(nearBox.invalidText, "Invalid build-point!");
    const SelectInfo open =
        TowerManager::GetSelectInfo(glm::vec3(PixelOf({0, 0, 6}), 0.0f), -1, 0.5f);
    EXPECT_FALSE(open.invalidPoint);
    ExpectNear(open.GetPos(), {0, 0, 6});
    // Ends the drag used for the queries before the helper below starts one of its own.
    TowerManager::ExitDragNDropPhase();

    // The drop is refused for the same reason, with its own message, and the gold stays at 50.
    DragAndDrop(kMine, beside);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Invalid Build Point"});
    EXPECT_EQ(Gold(), 50);
}

// With the terrain switched off, the ray hits nothing. Unlike a blocked point there is no world
// position either, and the text differs.
TEST_F(FreeFormTest, WithoutTerrainUnderThePointerThereIsNoBuildPoint) {
    TowerManager::CreateDragNDropTower(*Template(kBlaster));
    terrain->SetActive(false);
    const SelectInfo info = QueryAt({1, 0, 1});
    EXPECT_TRUE(info.invalidPoint);
    EXPECT_FALSE(info.hasWorldPoint);
    EXPECT_EQ(info.invalidText, "No valid build-point has been found");
}

TEST_F(FreeFormTest, ADropBeforeAnyAnswerIsAnInvalidPoint) {
    // The pointer never leaves the corner the last drag position starts at, so nothing is asked.
    const engine::Ref<UnitTower> dragged = TowerManager::CreateDragNDropTower(*Template(kBlaster));
    // A press at the corner (0, 0) is no movement, and the empty frame after it uses up the grace.
    // The release that follows is therefore a real drop and isn't ignored.
    Frame({engine::InputEvent::Press(engine::PointerButton::Primary, glm::vec2(0.0f))});
    Frame();
    // With no answer on record the position must count as invalid. The drop then gives the usual
    // message, destroys the copy and charges nothing.
    EXPECT_FALSE(TowerManager::hasSInfo);
    EXPECT_FALSE(TowerManager::DnDHasValidPos());
    Frame({engine::InputEvent::Release(engine::PointerButton::Primary, glm::vec2(0.0f))});
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Invalid Build Point"});
    EXPECT_FALSE(dragged);
    EXPECT_EQ(Gold(), 100);
    EXPECT_TRUE(manager->activeTowerList.empty());
}

}  // namespace
