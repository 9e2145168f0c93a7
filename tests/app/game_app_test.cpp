#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/exit_code.h"
#include "app/game_app.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"
#include "test_paths.h"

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

// A scripted battle is played to frame N and that frame is written, with the software
// renderer and no display; a frame count is a deliberate stop, not a time limit.
TEST_F(GameAppTest, AScriptedBattleIsPicturedAtAChosenFrame) {
    Options options;
    options.headless = true;
    options.frames = 90;
    options.dataDir = dataDir.string();
    options.road = "road_01";
    options.script = std::string(NG_TEST_SOURCE_DIR) + "/battles/road_01_win.json";
    options.screenshot = (dataDir / "moment.png").string();
    std::filesystem::create_directories(dataDir);
    testing::internal::CaptureStdout();
    const int code = RunGame(options);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(printed.find("result=unfinished"), std::string::npos) << printed;
    EXPECT_TRUE(std::filesystem::exists(options.screenshot));
}

TEST_F(GameAppTest, AnUnknownSceneIsAnError) {
    EXPECT_EQ(Run(1, "Nowhere"), kExitBadCommandLine);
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

    EXPECT_EQ(code, kExitBadDesignData);
    EXPECT_NE(errors.find("nebula-guard: DB/RscDB.json: field 'rscList"), std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(dataDir / "save.db"));
}

}  // namespace
}  // namespace app

#include <iterator>
#include <vector>

#include "engine/services/folder_lock.h"

namespace app {
namespace {

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DamagedContent {
    const char* what;
    const char* file;  // in the content folder
    const char* from;  // replaced once
    const char* to;
    const char* error;  // the stop line starts with this
};

// Every stop for damaged design data has one exit code and one line that names the damaged
// file and its field, however far inside the file the damage is.
TEST_F(GameAppTest, DamagedDesignDataStopsWithCodeThreeNamingTheFile) {
    const DamagedContent cases[] = {
        {"number beyond double", "DB/RscDB.json", "true", "1e400", "nebula-guard: DB/RscDB.json: "},
        {"far platform", "roads/road_01.json", R"("position": [0, 0, 0], "yaw": 0, "cells")",
         R"("position": [0, 0, 1e6], "yaw": 0, "cells")",
         "nebula-guard: roads/road_01.json: field 'platforms[0].position[2]': expected a "
         "coordinate"},
        {"endless cells", "roads/road_01.json", R"("cells": [5, 7])", R"("cells": [3, 7000000])",
         "nebula-guard: roads/road_01.json: field 'platforms[0].cells': expected 1 to 256"},
        {"number beyond double in a road", "roads/road_01.json", R"("cells": [5, 7])",
         R"("cells": [5, 1e400])", "nebula-guard: roads/road_01.json: "},
    };
    for (const DamagedContent& c : cases) {
        SCOPED_TRACE(c.what);
        engine::StaticState::ResetAll();
        const std::filesystem::path content = dataDir.string() + "_content";
        std::filesystem::remove_all(content);
        std::filesystem::remove_all(dataDir);
        std::filesystem::copy(engine::Assets::ContentDir(), content,
                              std::filesystem::copy_options::recursive);
        std::string text = FileText(content / c.file);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(content / c.file, std::ios::trunc) << text;
        engine::Assets::SetContentDir(content);

        ::testing::internal::CaptureStderr();
        const int code = Run(10, "GameMain");
        const std::string errors = ::testing::internal::GetCapturedStderr();
        engine::Assets::SetContentDir({});
        std::filesystem::remove_all(content);

        EXPECT_EQ(code, kExitBadDesignData);
        const size_t line = errors.find("nebula-guard: ");
        ASSERT_NE(line, std::string::npos) << errors;
        EXPECT_EQ(errors.compare(line, std::string(c.error).size(), c.error), 0) << errors;
        EXPECT_EQ(errors.find("nebula-guard: ", line + 1), std::string::npos) << errors;
    }
}

// Two copies on one data folder: the second says so and plays on, and the first one's save is
// exactly as the first one left it.
TEST_F(GameAppTest, ASecondCopyOnAFolderInUseLeavesTheSaveAlone) {
    ASSERT_EQ(Run(62), kExitDone);
    engine::StaticState::ResetAll();
    const std::string saved = FileText(dataDir / "save.db");
    ASSERT_FALSE(saved.empty());

    engine::FolderLock::Outcome outcome = engine::FolderLock::Outcome::Unavailable;
    std::string problem;
    auto firstCopy = engine::FolderLock::TryClaim(dataDir, outcome, problem);
    ASSERT_NE(firstCopy, nullptr);
    engine::LogCapture second;  // the reset above let go of the fixture's capture
    EXPECT_EQ(Run(62), kExitDone);
    EXPECT_TRUE(
        second.Contains(engine::LogLevel::Info, "ran 62 frames, ending in scene MenuScene"));
    const std::vector<std::string> warnings = second.Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("another running copy of the game"), std::string::npos);
    EXPECT_EQ(FileText(dataDir / "save.db"), saved);
    // Reading the store may open its write-ahead log, never write into it.
    EXPECT_EQ(FileText(dataDir / "save.db-wal"), "");
}

}  // namespace
}  // namespace app

#include "engine/services/save_store.h"
#include "support/scoped_zone.h"

namespace app {
namespace {

// A zone further than 14 hours from UTC cannot be written into a save; the game starts anyway,
// says so once, and its saved dates carry the nearest offset a save can hold.
TEST_F(GameAppTest, AZoneBeyondFourteenHoursStillStarts) {
    const test_support::ScopedZone zone("XYZ+15");
    ASSERT_EQ(Run(62), kExitDone);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ran 62 frames, ending in scene MenuScene"));
    int clampWarnings = 0;
    for (const std::string& warning : log.Texts(engine::LogLevel::Warning)) {
        clampWarnings += warning.find("beyond the 14 hours") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(clampWarnings, 1);
    const auto store = engine::SaveStore::Open(dataDir / "save.db");
    const std::string profile = store->ReadString("UserData").value_or("");
    const size_t at = profile.find("\"FirstPlayTime\":\"");
    ASSERT_NE(at, std::string::npos) << profile.substr(0, 200);
    const size_t end = profile.find('"', at + 17);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(profile.substr(end - 6, 6), "-14:00") << profile.substr(at, 60);
}

}  // namespace
}  // namespace app
