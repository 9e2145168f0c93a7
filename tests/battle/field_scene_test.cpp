/*
 * Loads the whole battle scene and checks that after one frame the first road alone is active,
 * with its platforms formatted and its path routed, and that switching roads brings up the other
 * road's platforms in the same state. The scene must be registered and the templates loaded before
 * LoadScene runs.
 */
#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/field/road_collection.h"
#include "engine/core/template_store.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

TEST_F(FieldTest, TheBattleSceneShowsItsFirstRoadReadyToWalk) {
    RegisterBattleScene(World());
    UseShippedRoads();
    engine::TemplateStore::Global().LoadFolder();
    World().LoadScene(kBattleSceneName);
    StepFrames(1);

    ASSERT_TRUE(TowerManager::instance);
    ASSERT_TRUE(AStar::instance);
    RoadCollection* roads = World().FindFirst<RoadCollection>();
    ASSERT_NE(roads, nullptr);
    ASSERT_EQ(roads->roadObjects.size(), 3u);
    EXPECT_TRUE(roads->GetRoad(0)->ActiveSelf());
    EXPECT_FALSE(roads->GetRoad(1)->ActiveSelf());
    EXPECT_FALSE(roads->GetRoad(2)->ActiveSelf());
    for (const std::string& asset : roads->roadList) {
        // One grid size serves the whole battle, so a road made with another would not fit the
        // tower manager.
        EXPECT_EQ(engine::Assets::Load<RoadData>(asset)->gridSize, TowerManager::GetGridSize());
    }

    // The paths were set up by the battle state holder's creation step, after the platforms.
    ASSERT_EQ(Path::individualPathList.size(), 1u);
    EXPECT_EQ(Path::individualPathList[0]->Owner()->Name(), "Main");
    EXPECT_FALSE(Path::individualPathList[0]->GetWpSec(1).wpList->empty());
    const std::vector<BuildPlatform*> shown = World().FindAll<BuildPlatform>();
    // Counts the shown road only: after the switch the number is again 11, all of them under road
    // 2.
    EXPECT_EQ(shown.size(), 11u);
    for (const BuildPlatform* platform : shown) EXPECT_TRUE(platform->formatted);

    // Another road shown later formats its platforms as they start.
    roads->ActivateRoad(2);
    StepFrames(1);
    EXPECT_FALSE(roads->GetRoad(0)->ActiveSelf());
    const std::vector<BuildPlatform*> later = World().FindAll<BuildPlatform>();
    ASSERT_EQ(later.size(), 11u);
    for (const BuildPlatform* platform : later) {
        EXPECT_TRUE(platform->formatted);
        EXPECT_TRUE(platform->Owner()->IsDescendantOf(roads->GetRoad(2)));
    }
}

}  // namespace
