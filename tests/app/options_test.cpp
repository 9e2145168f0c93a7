/*
 * Checks how command lines become options, without starting a game. Good lines must give an empty
 * error and the right fields; bad lines, kept in a parameter table, must give one exact message.
 * Many of the rules concern combinations, so the tests pair lines that are refused with close
 * relatives that are accepted.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace app {
namespace {

// Covers the options that need neither a battle nor an input script; those have tests of their own
// below.
TEST(OptionsTest, ReadsEveryOption) {
    ParseResult result = ParseOptions({"--headless", "--frames", "120", "--seed", "7", "--data-dir",
                                       "/tmp/x", "--screenshot", "out.png"});
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.options.headless);
    EXPECT_EQ(result.options.frames, 120);
    EXPECT_EQ(result.options.seed, 7u);
    EXPECT_EQ(result.options.dataDir, "/tmp/x");
    EXPECT_EQ(result.options.screenshot, "out.png");
}

// error may be a plain C string because it is compared with a std::string, which compares the text
// and not the pointers.
struct BadLine {
    std::vector<std::string> arguments;
    const char* error;
};

class OptionsErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(OptionsErrors, GiveOneLine) {
    ParseResult result = ParseOptions(GetParam().arguments);
    EXPECT_EQ(result.error, GetParam().error);
    // Whoever prints the message adds the line end, so the text itself must hold none.
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

// Each entry isolates one rule. 4294967295 is the largest 32-bit unsigned value, so 99999999999
// tests overflow and -1 the lower end. Where --script lacks its value after a complete --road, the
// missing value is reported rather than the rule that the two go together.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsErrors,
    ::testing::Values(
        BadLine{{"--fast"}, "unknown option '--fast' (see --help)"},
        BadLine{{"--frames"}, "--frames needs a whole number of at least 1"},
        BadLine{{"--frames", "0"}, "--frames needs a whole number of at least 1"},
        BadLine{{"--frames", "12x"}, "--frames needs a whole number of at least 1"},
        BadLine{{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295"},
        BadLine{{"--seed", "99999999999"}, "--seed needs a whole number from 0 to 4294967295"},
        BadLine{{"--data-dir"}, "--data-dir needs a folder"},
        BadLine{{"--headless", "--road"}, "--road needs a road name"},
        BadLine{{"--headless", "--road", "road_01", "--script"}, "--script needs a file name"},
        BadLine{{"--headless", "--road", "road_01"}, "--road and --script go together"},
        BadLine{{"--headless", "--input", "in.json", "--road", "road_01", "--scene", "Boot"},
                "--scene does not go with --road (the battle scene is used)"},
        BadLine{{"--headless", "--input", "in.json", "--screenshot", "s.png"},
                "--screenshot with --input needs --frames (the frame to draw)"},
        BadLine{{"--headless", "--script", "fight.json"}, "--road and --script go together"},
        BadLine{{"--road", "road_01", "--script", "fight.json"},
                "--road and --script need --headless"},
        BadLine{{"--headless", "--road", "road_01", "--script", "f.json", "--scene", "Boot"},
                "--scene does not go with --script (the battle scene is used)"},
        BadLine{{"--headless", "--input"}, "--input needs a file name"},
        BadLine{{"--input", "clicks.json"},
                "--input needs --headless (a window takes its input from the player)"}));

// --script stands before --headless and --road here, so the rules on combinations must be judged
// on the whole line and not argument by argument.
TEST(OptionsTest, ReadsAScriptedBattle) {
    ParseResult result =
        ParseOptions({"--script", "fight.json", "--headless", "--road", "OrbitYard"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.road, "OrbitYard");
    EXPECT_EQ(result.options.script, "fight.json");
}

// A road is accepted without --script when --input is there, and --screenshot is accepted because
// --frames names the moment to draw.
TEST(OptionsTest, ReadsAnInputRun) {
    ParseResult result = ParseOptions({"--headless", "--input", "in.json", "--road", "road_02",
                                       "--frames", "900", "--screenshot", "shot.png"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.input, "in.json");
    EXPECT_EQ(result.options.road, "road_02");
    // --scene is refused beside --road but allowed with --input alone, where no battle fixes the
    // scene.
    EXPECT_TRUE(
        ParseOptions({"--headless", "--input", "in.json", "--scene", "MenuScene"}).error.empty());
    EXPECT_NE(UsageText().find("--input FILE"), std::string::npos);
}

// Any moment of a scripted battle can be pictured: the frame count and the screenshot go with
// the script, and an input script with either.
TEST(OptionsTest, ScreenshotOfAScriptedMoment) {
    // Uses the battle script and the input script together, which is allowed on a road; with
    // --level only one of them may drive.
    ParseResult result =
        ParseOptions({"--headless", "--road", "road_01", "--script", "fight.json", "--frames",
                      "900", "--screenshot", "mid.png", "--input", "clicks.json"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.frames, 900);
    EXPECT_EQ(result.options.screenshot, "mid.png");
    EXPECT_EQ(result.options.input, "clicks.json");
}

}  // namespace
}  // namespace app
