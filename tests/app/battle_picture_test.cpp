#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/battle_script.h"
#include "app/battle_script_runner.h"
#include "app/game_app.h"
#include "battle/battle_scene.h"
#include "battle/core/rsc_manager.h"
#include "battle/field/road.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/platform/app_host.h"
#include "engine/render/texture_library.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "support/golden.h"
#include "test_paths.h"

namespace app {
namespace {

constexpr int kPictureFrame = 1110;  // 18.5 s of game time: the second wave is among the towers

std::filesystem::path TestFile(const std::string& name) {
    return std::filesystem::path(NG_TEST_SOURCE_DIR) / name;
}

// A battle on the straight run in the middle of a wave, with every tower kind built (the
// branch towers by their upgrades) and firing, pictured as the command line pictures a moment
// of a scripted battle. The showcase has the stock to build it all at once.
class BattlePictureTest : public ::testing::Test {
  protected:
    BattlePictureTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("battle_picture_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
    }
    ~BattlePictureTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }

    std::filesystem::path dataDir;
    engine::LogCapture log;
};

TEST_F(BattlePictureTest, ABattleMidWaveWithEveryTowerKindFiring) {
    Options options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = dataDir.string();
    options.frames = kPictureFrame;
    const std::string picture = (dataDir / "battle.png").string();
    options.screenshot = picture;
    GameSession session(options);
    ASSERT_TRUE(session.Open());
    engine::World& world = session.World();
    RegisterBattleScene(world, 0);
    BattleScript script = ParseBattleScript(TestFile("battles/road_01_showcase.json").string());
    CheckBattleScript(script, *engine::Assets::Load<RoadData>(BattleSceneRoads().front()));
    BattleScriptRunner runner(world, std::move(script));
    runner.Run([&] {
        // Topped up after every frame, whatever the battle's own set-up starts the stock with.
        const bool going = session.Host().RunFrame();
        if (RscManager::instance) RscManager::GetResourceList() = {50000};
        return going && world.Clock().frameCount < static_cast<uint64_t>(kPictureFrame);
    });
    EXPECT_EQ(runner.RefusedCount(), 0) << "every build and upgrade of the showcase happened";
    std::set<int> kinds;
    for (const auto& ref : TowerManager::GetActiveTowerList()) {
        if (const UnitTower* tower = ref.Get()) kinds.insert(tower->prefabID);
    }
    EXPECT_EQ(kinds.size(), 12u) << "every tower kind stands on the field";
    ASSERT_TRUE(session.Host().ScreenshotWritten())
        << "frame " << world.Clock().frameCount << "; "
        << ::testing::PrintToString(log.Texts(engine::LogLevel::Warning));
    engine::TextureLibrary written(dataDir);
    const engine::Image* image = written.Find("battle");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(golden::MatchesGolden(*image, TestFile("golden"), "battle_road_01"));
}

}  // namespace
}  // namespace app
