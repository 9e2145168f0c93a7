#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "app/options.h"
#include "data/key_save.h"
#include "data/save_json_reader.h"
#include "data/user_data.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "test_paths.h"

namespace app {
namespace {

class CampaignLoopTest : public ::testing::Test {
  protected:
    CampaignLoopTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("campaign_loop_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
    }
    ~CampaignLoopTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }

    // Plays the campaign loop's input script from the boot scene; the summary line.
    std::string Play(int code) {
        Options options;
        options.headless = true;
        options.dataDir = dataDir.string();
        options.seed = 7;
        options.input = std::string(NG_TEST_SOURCE_DIR) + "/inputs/campaign_loop.json";
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunGame(options), code);
        std::string line = ::testing::internal::GetCapturedStdout();
        while (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    UserData StoredProfile() {
        auto store = engine::SaveStore::Open(dataDir / "save.db");
        return SaveJsonReader::Read<UserData>(store->ReadString(KeySave::UserData).value());
    }

    std::filesystem::path dataDir;
    engine::LogCapture log;
};

// A first run by pointer, from the boot: home, Play, the level select, level 1-1 and the
// popup's Play, the battle won with Blaster Turrets built node by node, the result panel's way
// back to the menu, and the level select with level 1-2 open.
TEST_F(CampaignLoopTest, AFirstRunPlaysLevelOneAndOpensLevelTwo) {
    const std::string line = Play(0);
    EXPECT_EQ(line.rfind("result=won", 0), 0u) << line;
    EXPECT_NE(line.find("scene=MenuScene"), std::string::npos) << line;
    const UserData profile = StoredProfile();
    const SaveLevelData& first = profile.AllChapRewardData[0].LevelDatas[0];
    EXPECT_EQ(first.ListStarCollected, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(profile.AllChapRewardData[0].LevelDatas[1].isLocked);
    EXPECT_EQ(profile.currentSelectLevel, 1);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "level select: Chapter 1, 2 of 10 levels open"))
        << "the menu came back on the level select";
}

}  // namespace
}  // namespace app
