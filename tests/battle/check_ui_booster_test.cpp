/*
 * Sets four booster choices on a level config, loads the battle scene and checks that the row's
 * images are active in the same pattern.
 */
#include <gtest/gtest.h>

#include "battle/battle_scene.h"
#include "battle/ui/check_ui_booster.h"
#include "battle_test_util.h"
#include "data/my_level_config.h"
#include "engine/core/template_store.h"
#include "engine/services/assets.h"

namespace {

using battle_testing::BattleTest;

// The battle shows the start boosters the level select took into it, and only those.
TEST_F(BattleTest, TheBoosterRowShowsTheChosenBoosters) {
    RegisterBattleScene(World());
    engine::Assets::SetContentDir({});
    engine::TemplateStore::Global().LoadFolder();
    auto* config = World().CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
    // Set before the scene loads, so the choices are in place when the row's first frames run.
    config->ListBoosterUse = {true, false, true, false};
    World().LoadScene(kBattleSceneName);
    StepFrames(2);
    CheckUiBooster* row = World().FindFirst<CheckUiBooster>();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->ListImgBooster.size(), 4u);
    const std::vector<bool> shown = {true, false, true, false};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row->ListImgBooster[i]->Owner()->ActiveSelf(), shown[i]);
    }
    // Row position and resource index differ: the booster at position 2 takes its picture from
    // entry 13.
    EXPECT_EQ(row->ListImgBooster[2]->Sprite(), config->ListResourceInfo[13].ResourceImageOne);
}

}  // namespace
