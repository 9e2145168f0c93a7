/*
 * Plays campaign levels headless in this process and checks the exit code, the summary line, the
 * error text and the log. Run builds a command line from fixed arguments and the test's own,
 * parses it with ParseOptions and hands the result to RunGame, so parsing and play are tested
 * together. It leaves the captured streams and the log in the fixture for the checks that follow.
 * A second group of checks needs no game and calls ParseOptions alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "app/exit_code.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/static_state.h"
#include "engine/services/log.h"

namespace app {
namespace {

// A campaign level played by the command line in this process, as `nebula-guard --headless
// --level C-L ...` plays it, with its own data folder.
class LevelRunTest : public ::testing::Test {
  protected:
    LevelRunTest()
        : dataDir(std::filesystem::path(::testing::TempDir()) /
                  ("level_run_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    ~LevelRunTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }

    // Can be called several times in one test: output, errors and log then describe the latest
    // run, while the data folder and its files stay.
    int Run(const std::vector<std::string>& arguments) {
        // Each run is a program of its own: nothing static carries over from the one before.
        engine::StaticState::ResetAll();
        log = std::make_unique<engine::LogCapture>();
        // The fixed arguments come first and the caller's follow, so a test names only what it is
        // about. Seed 1 is shared by all the runs here.
        std::vector<std::string> all = {"--headless", "--seed", "1", "--data-dir",
                                        dataDir.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const ParseResult parsed = ParseOptions(all);
        // An ASSERT macro cannot be used in a function that returns a value, so after a parse
        // error the run still goes on and the test is marked as failed.
        EXPECT_EQ(parsed.error, "");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = RunGame(parsed.options);
        output = ::testing::internal::GetCapturedStdout();
        errors = ::testing::internal::GetCapturedStderr();
        return code;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path file = dataDir / name;
        std::ofstream(file) << text;
        return file.string();
    }

    std::filesystem::path dataDir;
    std::string output;
    std::string errors;
    // Null until the first Run, so the log may be checked only after one.
    std::unique_ptr<engine::LogCapture> log;
};

// The two literals join into one pattern. Groups are 1 result, 2 waves cleared, 3 waves in all, 4
// lives left, 5 lives at the start, 6 killed and 7 time; resources are matched but not captured.
const std::regex kSummary(
    R"(^result=(won|lost|unfinished) waves=(\d+)/(\d+) lives=(\d+)/(\d+) killed=(\d+) )"
    R"(resources=\[\d+\] time=([\d.]+)\n$)");

TEST_F(LevelRunTest, TheFirstLevelIsWonByTheBuiltInPlayer) {
    ASSERT_EQ(Run({"--level", "1-1", "--autoplay"}), kExitDone) << errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(output, m, kSummary)) << output;
    EXPECT_EQ(m[1], "won");
    EXPECT_EQ(m[2], m[3]) << "every wave cleared";
    EXPECT_EQ(m[3], "10");
    // The time is checked only against a loose floor, so changes of balance do not break the test
    // as long as the win takes over a minute.
    EXPECT_GT(std::stod(m[7]), 60.0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "playing campaign level 1-1"));
}

// With no --autoplay, script or input, no tower is built. The exit code is still kExitDone: it
// says that the battle reached its end, not that it was won.
TEST_F(LevelRunTest, ANobodyPlayedLevelIsLost) {
    ASSERT_EQ(Run({"--level", "1-1"}), kExitDone) << errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(output, m, kSummary)) << output;
    EXPECT_EQ(m[1], "lost");
    EXPECT_EQ(m[4], "0");
}

TEST_F(LevelRunTest, FramesStopALevelUnfinished) {
    EXPECT_EQ(Run({"--level", "2-3", "--autoplay", "--frames", "60"}), kExitUnfinished);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(output, m, kSummary)) << output;
    EXPECT_EQ(m[1], "unfinished");
    EXPECT_EQ(m[3], "14") << "level 3 of a chapter has 14 waves";
}

// 61-1 is well formed, so ParseOptions accepts it and the refusal comes from RunGame. The exit
// code is nevertheless the one for a bad command line.
TEST_F(LevelRunTest, ALevelOutsideTheCampaignIsRefused) {
    EXPECT_EQ(Run({"--level", "61-1", "--autoplay"}), kExitBadCommandLine);
    EXPECT_EQ(errors, "nebula-guard: the campaign has no level 61-1 (60 chapters of 10 levels)\n");
    EXPECT_EQ(output, "");
}

// A battle script plays on the platforms of the level's road.
TEST_F(LevelRunTest, AScriptBuildsOnTheLevelsRoad) {
    // The first action is valid and the second names a platform that the road lacks. One bad
    // action is enough to refuse the script.
    const std::string script = Write("script.json", R"({"timeLimit": 40, "timeScale": 4,
        "actions": [{"at": 0, "build": 1, "platform": "Pad5", "node": 0},
                    {"at": 0, "build": 1, "platform": "Nowhere", "node": 0}]})");
    EXPECT_EQ(Run({"--level", "1-1", "--script", script}), kExitBadCommandLine);
    EXPECT_NE(errors.find("Nowhere"), std::string::npos) << errors;

    const std::string good = Write("good.json", R"({"timeLimit": 40, "timeScale": 4,
        "actions": [{"at": 0, "build": 1, "platform": "Pad5", "node": 0}]})");
    // The script's 40 s limit ends the battle before it is decided, hence kExitUnfinished although
    // nothing failed.
    EXPECT_EQ(Run({"--level", "1-1", "--script", good}), kExitUnfinished) << errors;
    EXPECT_TRUE(std::regex_match(output, kSummary)) << output;
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "script: t=0.00 build 1 on Pad5 node 0"));
}

// Another test source has a type of this name. The unnamed namespace keeps the two apart at link
// time.
struct BadLine {
    std::vector<std::string> arguments;
    std::string error;
};

TEST(LevelOptionsTest, BadLevelCommandLinesAreRefused) {
    const std::vector<BadLine> cases = {
        {{"--level", "3"}, "--level needs a chapter and a level from 1, as in --level 3-7"},
        {{"--level", "0-2"}, "--level needs a chapter and a level from 1, as in --level 3-7"},
        {{"--level", "1-x"}, "--level needs a chapter and a level from 1, as in --level 3-7"},
        {{"--headless", "--level", "1-1", "--autoplay", "--script", "s.json"},
         "--autoplay, --script and --input: one of them drives a level"},
        {{"--headless", "--level", "1-1", "--road", "road_01"},
         "--road does not go with --level (the level has its own road)"},
        {{"--level", "1-1", "--autoplay"}, "--autoplay, --script and --input need --headless"},
        {{"--headless", "--autoplay"}, "--autoplay goes with --level"},
    };
    // Messages must match in full. The last argument labels a failure, since several lines begin
    // alike.
    for (const BadLine& c : cases) {
        EXPECT_EQ(ParseOptions(c.arguments).error, c.error) << c.arguments.back();
    }
    // Two digits on both sides of the dash show that each number is read whole; 10 is also the
    // last level of a chapter.
    const ParseResult good = ParseOptions({"--headless", "--level", "12-10", "--autoplay"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.options.levelChapter, 12);
    EXPECT_EQ(good.options.levelNumber, 10);
    EXPECT_TRUE(good.options.autoplay);
}

}  // namespace
}  // namespace app
