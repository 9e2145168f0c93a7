/*
 * Tests the static `Log`, which passes a line on to the attached `LogCapture` objects, to a file
 * in the data folder and to stderr. `Services::SetDataDir` is what starts the file, so lines
 * logged earlier reach it only if `Log` was told to keep them. Sinks, file and console settings
 * are shared by the whole process, and `Log::Reset` clears them together.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/services/log.h"
#include "engine/services/services.h"
#include "services_test_util.h"

namespace engine {
namespace {

using LogTest = testing::ServicesTest;

TEST_F(LogTest, CaptureKeepsExactTextsWithLevelsInOrder) {
    LogCapture capture;
    Log::Info("chua co data -> Create New user Data ");
    Log::Warning("Tower Limit Reached");
    Log::Error("x");

    const std::vector<LogLine> expected = {
        {LogLevel::Info, "chua co data -> Create New user Data "},
        {LogLevel::Warning, "Tower Limit Reached"},
        {LogLevel::Error, "x"}};
    // Compares whole lines, so the trailing space in the first text has to survive as well.
    EXPECT_EQ(capture.Lines(), expected);
    EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{"Tower Limit Reached"});
    // The text was logged, but as a warning; `Contains` must match level and text together.
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "Tower Limit Reached"));
}

TEST_F(LogTest, CaptureStopsSeeingLinesOnceDestroyed) {
    LogCapture outer;
    {
        // Both captures are attached here and both get the line. Destroying `inner` must detach it
        // alone, leaving `outer` with two lines.
        LogCapture inner;
        Log::Info("both");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("outer only");
    ASSERT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[1].text, "outer only");
}

TEST_F(LogTest, DataFolderStartsAFileAndKeepsThePreviousRun) {
    Services::SetDataDir(Dir() / "data");
    const auto file = Dir() / "data" / Services::kLogFileName;
    EXPECT_EQ(Log::File(), file);
    Log::Warning("first run");

    // Choosing the folder again counts as a new run, even in the same process: the current file
    // becomes ".previous" and an empty one is started.
    Services::SetDataDir(Dir() / "data");
    Log::Error("second run");

    const std::string current = testing::ReadBytes(file);
    const std::string previous = testing::ReadBytes(file.string() + ".previous");
    EXPECT_NE(current.find("[error] second run\n"), std::string::npos) << current;
    EXPECT_EQ(current.find("first run"), std::string::npos) << current;
    EXPECT_NE(previous.find("[warning] first run\n"), std::string::npos) << previous;
}

TEST_F(LogTest, ResetDetachesSinksAndStopsTheFile) {
    Services::SetDataDir(Dir());
    LogCapture capture;
    // Detaches `capture` while it is still alive, so its destructor later runs for a sink that is
    // no longer attached.
    Log::Reset();
    Log::SetStderrEnabled(false);
    Log::Info("after reset");
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(Log::File().empty());
    EXPECT_EQ(testing::ReadBytes(Dir() / Services::kLogFileName).find("after reset"),
              std::string::npos);
}

// A run's first lines come before its data folder is known; they open its log file.
TEST_F(LogTest, LinesBeforeTheFileAreWrittenAtItsTop) {
    // Has to be switched on before the first line; lines are then held until `SetDataDir` opens
    // the file, and written ahead of newer ones.
    Log::KeepLinesUntilFile(true);
    Log::Info("loading design data");
    Services::SetDataDir(Dir() / "data");
    Log::Info("profile loaded");
    Log::KeepLinesUntilFile(false);

    const std::string logged = testing::ReadBytes(Dir() / "data" / Services::kLogFileName);
    const size_t early = logged.find("[info] loading design data\n");
    ASSERT_NE(early, std::string::npos) << logged;
    EXPECT_LT(early, logged.find("[info] profile loaded\n"));
}

TEST_F(LogTest, ConsoleLevelHoldsBackInformationOnly) {
    Log::SetStderrEnabled(true);
    Log::SetConsoleLevel(LogLevel::Warning);
    LogCapture capture;
    ::testing::internal::CaptureStderr();
    Log::Info("quiet");
    Log::Warning("loud");
    Log::Error("louder");
    const std::string console = ::testing::internal::GetCapturedStderr();
    // Runs before the checks so that the console settings do not leak into other tests. The lines
    // already captured stay readable.
    Log::Reset();
    EXPECT_EQ(console, "[warning] loud\n[error] louder\n");
    EXPECT_EQ(capture.Lines().size(), 3u);  // the file and the sinks still see everything
}

}  // namespace
}  // namespace engine
