#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/core/object_pool_manager.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

// A real creep walking the straight road over its walkable crossing while towers go up in its
// way: the detour happens where it stands, on the road's own grid.
class CrossingDetourTest : public FieldTest {
  protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        FieldTest::SetUp();
        World().SetFixedStep(kFrame);
        Add<RscManager>("RscManager");
        Add<GameControl>("GameControl");
        UseShippedRoads();
        ShowRoad("roads/road_01");
        main = FindPath("Main");
        crossing = FindPlatform("Crossing");

        templateObject = std::make_unique<engine::SceneObject>("Block");
        templateObject->SetLayer(Vornex::GetLayerTower());
        towerTemplate = templateObject->AddComponent<UnitTower>();
        towerTemplate->isTurret = false;
        towerTemplate->statsList[0].buildDuration = 0.0f;
    }

    UnitCreep* Walker() {
        creepObject = std::make_unique<engine::SceneObject>("Walker");
        creepObject->SetLayer(Vornex::GetLayerCreep());
        UnitCreep* prefab = creepObject->AddComponent<UnitCreep>();
        prefab->statsList[0].hp = 40.0f;
        prefab->statsList[0].speed = 2.0f;
        prefab->pathOffsetMode = UnitCreep::_PathOffsetMode::None;
        engine::SceneObject* object = ObjectPoolManager::Spawn(
            prefab->Owner(), main->GetSpawnPoint(), glm::quat(1, 0, 0, 0), -1.0f);
        UnitCreep* creep = object->GetComponent<UnitCreep>();
        creep->Init(0, main, -1, -1, true, false, -1.0f, nullptr, nullptr);
        return creep;
    }

    UnitTower* Block(float x, float z) {
        return TowerManager::BuildTower(*towerTemplate, crossing, NodeAt(*crossing, x, z),
                                        /*useRsc=*/false);
    }

    // Runs until the creep is on the crossing section, a cell into it.
    void WalkOnto(UnitCreep& creep) {
        for (int i = 0; i < 2000 && !(creep.wpIdx == 1 && creep.GetPos().z > -2.6f); ++i) {
            World().RunFrames(1, kFrame);
        }
        ASSERT_EQ(creep.wpIdx, 1);
    }

    // The closest the creep comes to `point` (horizontally) until it leaves the field.
    float ClosestApproach(UnitCreep& creep, glm::vec3 point, int maxFrames) {
        float closest = INFINITY;
        for (int i = 0; i < maxFrames && !creep.HasLeft(); ++i) {
            World().RunFrames(1, kFrame);
            const glm::vec3 pos = creep.GetPos();
            closest = std::min(closest,
                               glm::distance(glm::vec2(pos.x, pos.z), glm::vec2(point.x, point.z)));
        }
        return closest;
    }

    Path* main = nullptr;
    BuildPlatform* crossing = nullptr;
    std::unique_ptr<engine::SceneObject> templateObject;
    std::unique_ptr<engine::SceneObject> creepObject;
    UnitTower* towerTemplate = nullptr;
};

TEST_F(CrossingDetourTest, ACreepOnTheCrossingWalksAroundATowerBuiltAheadOfIt) {
    UnitCreep* creep = Walker();
    WalkOnto(*creep);
    const std::vector<glm::vec3> before = creep->subPath;
    const int livesBefore = GameControl::GetLife();

    ASSERT_NE(Block(0, 0), nullptr);
    World().RunFrames(2, kFrame);  // the route is searched again one frame later

    EXPECT_NE(creep->subPath, before);
    EXPECT_FALSE(creep->reverse);
    // It never crosses the cell the tower took and still reaches the end of the road.
    EXPECT_GT(ClosestApproach(*creep, {0, 0, 0}, 3000), 0.5f);
    EXPECT_TRUE(creep->HasLeft());
    EXPECT_EQ(GameControl::GetLife(), livesBefore - 1);
}

TEST_F(CrossingDetourTest, AWallWithOneGapFunnelsTheCreepThroughTheGap) {
    UnitCreep* creep = Walker();
    WalkOnto(*creep);
    // A wall across the crossing's exit row but for its middle cell; closing that cell would
    // cut the road, so the placement test refuses it.
    for (float x : {-2.0f, -1.0f, 1.0f, 2.0f}) ASSERT_NE(Block(x, 2), nullptr);
    World().RunFrames(2, kFrame);
    EXPECT_FALSE(crossing->CheckForNode(NodeAt(*crossing, 0, 2)));
    EXPECT_FALSE(creep->reverse);
    EXPECT_GT(ClosestApproach(*creep, {-1, 0, 2}, 3000), 0.5f);
    EXPECT_TRUE(creep->HasLeft());
}

}  // namespace
