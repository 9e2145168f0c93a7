/*
 * Plays whole games in this process from JSON pointer scripts and checks the exit code, both
 * output streams and the battle's events. Each test goes through Run, which fixes the folder and
 * seed, calls RunGame and leaves the captured text in output and errors. While the game runs,
 * listeners attached in SetUp to the static events of Vornex fill the counters that the tests read
 * afterwards. The events outlive the fixture, so TearDown detaches it before the destructor resets
 * the static state.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "battle/core/vornex.h"
#include "battle/field/unit_tower.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"
#include "test_paths.h"

namespace app {
namespace {

std::string InputFile(const std::string& name) {
    return std::string(NG_TEST_SOURCE_DIR) + "/inputs/" + name;
}

// Runs the game as the command line would with --headless --input and watches the battle
// through the battle's event hub: towers registered (built, upgraded, branched) and sales.
class InputRunTest : public ::testing::Test {
  protected:
    // The test name and process id keep tests that run side by side out of each other's folder. An
    // earlier process may have had the same id, so leftovers are cleared first.
    InputRunTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("input_run_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    ~InputRunTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }
    void SetUp() override {
        Vornex::onNewTowerE.Subscribe(this, &InputRunTest::OnNewTower);
        Vornex::onTowerConstructingE.Subscribe(this, &InputRunTest::OnConstructing);
        Vornex::onGameOverE.Subscribe(this, &InputRunTest::OnGameOver);
    }
    void TearDown() override {
        Vornex::onNewTowerE.Unsubscribe(this, &InputRunTest::OnNewTower);
        Vornex::onTowerConstructingE.Unsubscribe(this, &InputRunTest::OnConstructing);
        Vornex::onGameOverE.Unsubscribe(this, &InputRunTest::OnGameOver);
    }

    // Takes the options by value and overrides headless, dataDir and seed, whatever the caller put
    // there. The counters are not cleared between calls, so a test that runs twice sees the sums.
    int Run(Options options) {
        options.headless = true;
        options.dataDir = dataDir.string();
        options.seed = 7;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = RunGame(options);
        // Fetching the text also ends the capture. Both streams must be fetched before the next
        // Run, because googletest allows one capturer per stream at a time.
        output = ::testing::internal::GetCapturedStdout();
        errors = ::testing::internal::GetCapturedStderr();
        return code;
    }
    int RunOnRoad(const std::string& road, const std::string& input) {
        Options options;
        options.road = road;
        options.input = input;
        return Run(options);
    }
    // Each call truncates the same input.json. The temporary stream closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::filesystem::path WriteInput(const std::string& text) const {
        const std::filesystem::path file = dataDir / "input.json";
        std::ofstream(file) << text;
        return file;
    }

    void OnNewTower(UnitTower* tower) {
        if (tower == nullptr) return;
        // Lower levels are skipped, so ordinary builds and upgrades leave the list empty and only
        // branch towers show up.
        if (tower->TowerLevel >= 2) branches.push_back(tower->prefabID);
    }
    void OnConstructing(UnitTower* tower) {
        if (tower == nullptr) return;
        switch (tower->constructState) {
            case UnitTower::_ConstructState::Build:
                ++builds;
                break;
            case UnitTower::_ConstructState::Upgrade:
                ++upgrades;
                break;
            case UnitTower::_ConstructState::Sell:
                ++sales;
                break;
        }
    }
    void OnGameOver(bool won) { gameOvers.push_back(won); }

    std::filesystem::path dataDir;
    engine::LogCapture log;
    std::string output;
    std::string errors;
    int builds = 0;
    int upgrades = 0;
    int sales = 0;
    std::vector<int> branches;
    std::vector<bool> gameOvers;
};

// The literal won, 10/10 and /20 make a match prove the win by itself. Groups are 1 lives, 2
// killed, 3 resources and 4 scene.
const std::regex kSummary(
    R"(^result=won waves=10/10 lives=(\d+)/20 killed=(\d+) resources=\[(\d+)\] scene=(\w+)\n$)");

// Built, upgraded and sold by pointer, won, and left through the result panel's main menu.
TEST_F(InputRunTest, TheStraightRunIsPlayedByPointerToTheMenu) {
    ASSERT_EQ(RunOnRoad("road_01", InputFile("road_01_by_pointer.json")), 0) << errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(output, m, kSummary)) << output;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_EQ(m[4], "MenuScene");
    // Comparing the whole vector also proves that the game-over event fired just once.
    EXPECT_EQ(gameOvers, std::vector<bool>{true});
    EXPECT_GE(builds, 10);
    EXPECT_GE(upgrades, 5);
    EXPECT_EQ(sales, 1);
}

TEST_F(InputRunTest, TheForkedValleyIsPlayedByPointerWithABranchAndASale) {
    ASSERT_EQ(RunOnRoad("road_02", InputFile("road_02_by_pointer.json")), 0) << errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(output, m, kSummary)) << output;
    EXPECT_EQ(m[4], "GameMain") << "the run ends on the result panel";
    EXPECT_EQ(gameOvers, std::vector<bool>{true});
    EXPECT_GE(builds, 10);
    EXPECT_GE(upgrades, 5);
    // The first blaster became a Storm Blaster through its first branch button.
    EXPECT_EQ(branches, std::vector<int>{8});
    EXPECT_EQ(sales, 1);
}

// From the boot scene, which moves on to the menu after a second: no battle, only the scene.
TEST_F(InputRunTest, AScriptWithoutABattleEndsWithItsLastEvent) {
    Options options;
    // At 60 frames a second, frame 90 is 1.5 s in, after the move to the menu, so the printed
    // scene is already MenuScene.
    options.input = WriteInput(R"([{"frame": 90, "type": "move", "x": 10, "y": 10}])").string();
    ASSERT_EQ(Run(options), 0) << errors;
    EXPECT_EQ(output, "scene=MenuScene\n");
}

// The only event is at frame 2, yet the battle goes on to frame 120. With a road, the end of the
// input does not end the run.
TEST_F(InputRunTest, TheFrameLimitEndsABattleStillUnderWay) {
    Options options;
    options.road = "road_01";
    options.frames = 120;
    options.input = WriteInput(R"([{"frame": 2, "type": "move", "x": 10, "y": 10}])").string();
    EXPECT_EQ(Run(options), 1);
    EXPECT_NE(output.find("result=unfinished"), std::string::npos) << output;
    EXPECT_NE(output.find(" scene=GameMain\n"), std::string::npos) << output;
}

TEST_F(InputRunTest, ABadScriptStopsBeforeAnythingRunsWithOneLine) {
    struct Bad {
        const char* name;
        std::string text;  // empty: no file
        std::string error;
    };
    const std::string file = (dataDir / "input.json").string();
    // Errors are compared as prefixes. The NotJson entry stops before the parser's own wording,
    // while the others spell out the whole line.
    const std::vector<Bad> cases = {
        {"Missing", "", "nebula-guard: " + file + ": cannot be read\n"},
        {"NotJson", "[{", "nebula-guard: " + file + ": input script: "},
        {"NoFrame", R"([{"type": "move", "x": 1, "y": 2}])",
         "nebula-guard: " + file + ": input script: event 0: missing \"frame\"\n"},
        {"UnknownType", R"([{"frame": 1, "type": "jump"}])",
         "nebula-guard: " + file + ": input script: event 0: unknown type \"jump\"\n"},
    };
    for (const Bad& bad : cases) {
        // Without this, the Missing case could find a file, and a case could read the text of the
        // one before.
        std::filesystem::remove(file);
        if (!bad.text.empty()) WriteInput(bad.text);
        Options options;
        options.road = "road_01";
        options.input = file;
        EXPECT_EQ(Run(options), 2) << bad.name;
        // rfind with position 0 matches only at the start of the text, so nothing may be printed
        // ahead of the error.
        EXPECT_EQ(errors.rfind(bad.error, 0), 0u) << bad.name << ": " << errors;
        EXPECT_EQ(output, "") << bad.name;
        EXPECT_TRUE(gameOvers.empty());
    }
}

}  // namespace
}  // namespace app
