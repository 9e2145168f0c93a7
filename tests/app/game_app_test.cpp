#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"

namespace app {
namespace {

class GameAppTest : public ::testing::Test {
  protected:
    GameAppTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("game_app_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
    }
    ~GameAppTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }

    int Run(int frames, const std::string& scene = {}) {
        Options options;
        options.headless = true;
        options.frames = frames;
        options.dataDir = dataDir.string();
        options.scene = scene;
        return RunGame(options);
    }

    std::filesystem::path dataDir;
    engine::LogCapture log;
};

// The boot scene appears at the end of the first frame and waits one second of game time:
// 60 frames of 1/60 s later the menu scene is loaded at the end of frame 62.
TEST_F(GameAppTest, HeadlessBootReachesTheMenuAfterOneSecondWithAProfileSaved) {
    ASSERT_EQ(Run(61), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ran 61 frames, ending in scene Boot"));
    ASSERT_EQ(Run(62), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ran 62 frames, ending in scene MenuScene"));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "save.db"));
}

TEST_F(GameAppTest, TheBattleSceneRunsHeadless) {
    ASSERT_EQ(Run(120, "GameMain"), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ran 120 frames, ending in scene GameMain"));
}

TEST_F(GameAppTest, AnUnknownSceneIsAnError) {
    EXPECT_EQ(Run(1, "Nowhere"), 2);
}

// The console carries warnings and errors only; the log file has every line from the first,
// including those written before the data folder was known.
TEST_F(GameAppTest, InformationGoesToTheLogFileNotTheConsole) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Run(61), 0);
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.find("[info]"), std::string::npos) << console;
    std::ifstream file(dataDir / "nebula-guard.log");
    const std::string logged((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(logged.find("[info] ran 61 frames, ending in scene Boot"), std::string::npos);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}

}  // namespace
}  // namespace app

#include <fstream>

#include "engine/services/assets.h"

namespace app {
namespace {

// A broken design file stops the start with one line naming the file and the field, before
// anything is written to the save folder.
TEST_F(GameAppTest, AMalformedDesignFileStopsTheStartBeforeAnythingIsSaved) {
    std::filesystem::path content = dataDir.string() + "_content";
    std::filesystem::remove_all(content);
    std::filesystem::copy(engine::Assets::ContentDir(), content,
                          std::filesystem::copy_options::recursive);
    std::ofstream(content / "DB" / "RscDB.json") << R"({"rscList": [{"name": 5}]})";
    engine::Assets::SetContentDir(content);

    ::testing::internal::CaptureStderr();
    int code = Run(10);
    std::string errors = ::testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(content);

    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find("nebula-guard: DB/RscDB.json: field 'rscList"), std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(dataDir / "save.db"));
}

}  // namespace
}  // namespace app
