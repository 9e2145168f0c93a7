/*
 * Tests the battle skills that act on the field by chance: hiding build points, summoning a tower
 * and upgrading one. Each road is so small that the outcome is the same whatever gets picked. A
 * test sets up its tower table and gold, calls Show to put the road on the field, then fires the
 * skill through MyEventControl or HideBuildPoint and looks at the platforms, the active towers and
 * the gold.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../placement_test_util.h"
#include "battle/core/rsc_manager.h"
#include "battle/ext/all_road_control.h"
#include "battle/ext/my_game_control.h"
#include "data/my_event_control.h"

namespace {

using placement_testing::TowerRecipe;

// A fixture road shown by the campaign's road control, with the battle's routing steps run, the
// battle controller beside it and a tower table of the test's own.
class RoadSkillTest : public placement_testing::PlacementTest {
  protected:
    void SetUp() override {
        PlacementTest::SetUp();
        engine::Log::SetStderrEnabled(false);
    }
    // The order matters: the road file has to be written before the road control is asked to show
    // it, and the road has to stand before TowerManager and Path are initialised on it.
    void Show(const std::string& roadJson) {
        WriteContent("roads/tiny", roadJson);
        ConfiguredManager(1.0f);
        roads_ = AddConfigured<AllRoadControl>(
            "Roads", [](AllRoadControl& r) { r.RoadFiles = {"roads/tiny"}; });
        control_ = Add<MyGameControl>("BattleController");
        roads_->ShowRoad(0);
        TowerManager::Init();
        Path::Init();
    }
    // Needs a road on show and a name from its JSON, because the lookups are not checked.
    BuildPlatform* Platform(const std::string& name) {
        engine::SceneObject* root =
            AllRoadControl::PlatformRoot(AllRoadControl::GetRoadAvaliable());
        return root->FindChild(name)->GetComponent<BuildPlatform>();
    }
    // Mines count as towers here too.
    int Towers() const { return static_cast<int>(TowerManager::GetActiveTowerList().size()); }

    AllRoadControl* roads_ = nullptr;
    MyGameControl* control_ = nullptr;
};

// A 3 x 3 platform beside a straight path, and another one crossed by it.
constexpr const char* kBesideAndCrossed = R"({"name": "Tiny", "platforms": [
    {"name": "Side", "position": [4, 0, 0], "cells": [3, 3], "walkable": false},
    {"name": "Lane", "position": [0, 0, 0], "cells": [3, 1], "walkable": true}],
  "paths": [{"name": "Run", "waypoints": [[-3, 0, 0], "Lane", [3, 0, 0]]}]})";

TEST_F(RoadSkillTest, HideBuildPointHidesAtMostWhatTheRoadHas) {
    Show(R"({"name": "Tiny", "platforms": [
        {"name": "A", "position": [4, 0, 4], "cells": [2, 2], "walkable": false},
        {"name": "B", "position": [-4, 0, 4], "cells": [2, 2], "walkable": false},
        {"name": "C", "position": [4, 0, -4], "cells": [2, 2], "walkable": false},
        {"name": "Lane", "position": [0, 0, 0], "cells": [3, 3], "walkable": true}],
      "paths": [{"name": "Run", "waypoints": [[0, 0, 6], "Lane", [0, 0, -6]]}]})");
    // Ten are asked for but only three platforms can be hidden, so A, B and C must all go, in
    // whatever order they are drawn.
    control_->HideBuildPoint(10);
    EXPECT_FALSE(Platform("A")->Owner()->ActiveSelf());
    EXPECT_FALSE(Platform("B")->Owner()->ActiveSelf());
    EXPECT_FALSE(Platform("C")->Owner()->ActiveSelf());
    EXPECT_FALSE(Platform("A")->Enabled());
    // The path's own platform stays: the creeps walk over it.
    EXPECT_TRUE(Platform("Lane")->Owner()->ActiveSelf());
}

TEST_F(RoadSkillTest, HideBuildPointWithoutARoadDoesNothing) {
    control_ = Add<MyGameControl>("BattleController");
    control_->HideBuildPoint(5);
    // Confirms that the call above really ran without a road.
    EXPECT_EQ(AllRoadControl::GetRoadAvaliable(), nullptr);
}

TEST_F(RoadSkillTest, RandomBuildPlacesAFreeTowerOnAPlatformsMiddle) {
    InstallTowers({{"Turret", 0, 50.0f}});
    Stock(100);
    Show(kBesideAndCrossed);
    MyEventControl::TriggerOnSpawnRandomTower();
    ASSERT_EQ(Towers(), 1);
    const UnitTower* tower = TowerManager::GetActiveTowerList()[0].Get();
    EXPECT_EQ(tower->buildPlatform.Get(), Platform("Side"));
    // Nodes are numbered row by row, so the middle of the 3 x 3 platform is row 1, column 1: 1 * 3
    // + 1 = node 4.
    EXPECT_EQ(tower->nodeID, Platform("Side")->GetNearestNode(Platform("Side")->GetPos())->ID);
    EXPECT_EQ(Gold(), 100) << "the summoned tower costs nothing";
}

// The middle of the crossed platform is the only way through it: a tower there would cut the
// path, so the skill builds nothing rather than where no player could build.
TEST_F(RoadSkillTest, RandomBuildNeverCutsThePath) {
    InstallTowers({{"Turret", 0, 50.0f}});
    Stock(100);
    Show(R"({"name": "Tiny", "platforms": [
        {"name": "Lane", "position": [0, 0, 0], "cells": [3, 1], "walkable": true}],
      "paths": [{"name": "Run", "waypoints": [[-3, 0, 0], "Lane", [3, 0, 0]]}]})");
    MyEventControl::TriggerOnSpawnRandomTower();
    EXPECT_EQ(Towers(), 0);
}

TEST_F(RoadSkillTest, RandomBuildNeverStandsOnAMine) {
    InstallTowers({{"Turret", 0, 50.0f}, {"Mine", 1, 10.0f, true}});
    Stock(100);
    Show(R"({"name": "Tiny", "platforms": [
        {"name": "Side", "position": [4, 0, 0], "cells": [1, 1], "walkable": false}],
      "paths": [{"name": "Run", "waypoints": [[-3, 0, 3], [-3, 0, -3]]}]})");
    ASSERT_NE(TowerManager::BuildTower(*Template(1), Platform("Side"), 0, true), nullptr);
    // With the turret as the only kind to choose, the skill cannot pick the mine, and the result
    // depends on the occupied cell alone. The manager has to exist first, so this follows Show.
    TowerManager::instance->buildableList = {Tower_DB::GetPrefab(0)};
    MyEventControl::TriggerOnSpawnRandomTower();
    EXPECT_EQ(Towers(), 1) << "only the mine stands";
}

TEST_F(RoadSkillTest, RandomBuildNeverStandsOnNoBuildGround) {
    InstallTowers({{"Turret", 0, 50.0f}});
    Stock(100);
    // The noBuild box is centred on the platform's single cell. The path runs at x = -3, far from
    // the platform at x = 4, so a cut path cannot be the reason that nothing is built.
    Show(R"({"name": "Tiny", "platforms": [
        {"name": "Side", "position": [4, 0, 0], "cells": [1, 1], "walkable": false}],
      "paths": [{"name": "Run", "waypoints": [[-3, 0, 3], [-3, 0, -3]]}],
      "noBuild": [{"position": [4, 0, 0], "size": [0.8, 0.4, 0.8]}]})");
    MyEventControl::TriggerOnSpawnRandomTower();
    EXPECT_EQ(Towers(), 0);
}

// A tower of two levels, ready to upgrade.
UnitTower* TwoLevelTemplate(const std::string& name, int prefabID) {
    auto object = std::make_unique<engine::SceneObject>(name);
    object->SetLayer(Vornex::GetLayerTower());
    auto* tower = object->AddComponent<UnitTower>();
    tower->prefabID = prefabID;
    tower->TowerLevel = 1;
    tower->isTurret = false;
    // Entry 0 holds the stats of the tower as built and entry 1 those after its one upgrade, which
    // takes level from 0 to 1.
    tower->statsList = {Stats{}, Stats{}};
    tower->statsList[0].cost = {40.0f};
    tower->statsList[1].cost = {60.0f};
    tower->statsList[0].buildDuration = 1.0f;
    tower->statsList[1].buildDuration = 1.0f;
    return engine::TemplateStore::Global().Add(std::move(object))->GetComponent<UnitTower>();
}

TEST_F(RoadSkillTest, RandomUpgradeIsFree) {
    UnitTower* kind = TwoLevelTemplate("Climber", 0);
    // The table is filled by hand with the two-level template. Registering its reset lets
    // StaticState clear it, so the table need not leak into other tests.
    Tower_DB::instance = std::make_unique<Tower_DB>();
    engine::StaticState::Register(Tower_DB::kAssetName, &Tower_DB::ResetStatic);
    Tower_DB::instance->objList.emplace_back(kind->Owner());
    Tower_DB::instance->towerList.emplace_back(kind);
    Stock(100);
    Show(kBesideAndCrossed);
    UnitTower* tower = TowerManager::BuildTower(*kind, Platform("Side"), 4, true);
    ASSERT_NE(tower, nullptr);
    StepFrames(8);  // built
    ASSERT_FALSE(tower->InConstruction());
    // The ordinary build was paid: 100 - 40 = 60. That is exactly the price of the second level,
    // so a paid upgrade would be affordable and would leave 0, which the gold check after the
    // trigger would catch.
    ASSERT_EQ(Gold(), 60);
    MyEventControl::TriggerOnUpgradeRandomTower();
    EXPECT_TRUE(tower->isUpgrading);
    EXPECT_EQ(Gold(), 60) << "a skill's upgrade is paid by the skill";
    StepFrames(8);
    EXPECT_EQ(tower->level, 1);
}

TEST_F(RoadSkillTest, RandomUpgradeLeavesMaxedTowersAndTheShipAlone) {
    InstallTowers({{"Flat", 0, 10.0f}});
    Stock(100);
    Show(kBesideAndCrossed);
    UnitTower* tower = TowerManager::BuildTower(*Template(0), Platform("Side"), 0, true);
    UnitTower* ship = TowerManager::BuildTower(*Template(0), Platform("Side"), 2, true);
    ship->IsSpaceship = true;
    StepFrames(8);
    // Read after both builds, so that the comparison covers only what the trigger itself might
    // spend.
    const int gold = Gold();
    MyEventControl::TriggerOnUpgradeRandomTower();
    EXPECT_FALSE(tower->isUpgrading);
    EXPECT_FALSE(ship->isUpgrading);
    EXPECT_EQ(Gold(), gold);
}

}  // namespace
