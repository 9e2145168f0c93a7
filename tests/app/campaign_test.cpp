#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "test_paths.h"

namespace {

// The campaign as CI checks it: the first and the last level of every chapter, and every level
// of the first, played by the executable with the built-in player on a new player's profile.
// Each must end (won or lost), a new player must win the whole first chapter, and every result
// must be the one in the committed table of all 600 levels (scripts/campaign_results.md,
// written by scripts/campaign_table.py), so the table cannot go stale. Each case plays ten
// chapters, so CTest spreads them over its jobs.

struct Played {
    int exitCode = -1;
    std::string result;
    int lives = -1;
    double time = -1.0;
    std::string line;
};

std::filesystem::path FreshFolder(const std::string& level) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("campaign_" + level + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

Played PlayLevel(const std::string& level) {
    const std::filesystem::path dir = FreshFolder(level);
    const std::string command = std::string(NG_GAME_BINARY) + " --headless --seed 1 --data-dir '" +
                                dir.string() + "' --level " + level + " --autoplay 2>/dev/null";
    Played played;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return played;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) played.line += buffer.data();
    const int status = pclose(pipe);
    played.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(dir);
    static const std::regex summary(
        R"(^result=(\w+) waves=\d+/\d+ lives=(\d+)/\d+ killed=\d+ resources=\[\d+\] time=([\d.]+)\n$)");
    std::smatch m;
    if (std::regex_match(played.line, m, summary)) {
        played.result = m[1];
        played.lives = std::stoi(m[2]);
        played.time = std::stod(m[3]);
    }
    return played;
}

// The first-run column of the committed table: "| 3-10 | lost 0 88s | won 20 401s |".
std::map<std::string, Played> CommittedTable() {
    std::ifstream file(std::filesystem::path(NG_TEST_SOURCE_DIR) / ".." / ".." / "scripts" /
                       "campaign_results.md");
    std::map<std::string, Played> rows;
    static const std::regex row(R"(^\| (\d+-\d+) \| (\w+) (\d+) ([\d.]+)s \|)");
    std::string line;
    while (std::getline(file, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        Played entry;
        entry.result = m[2];
        entry.lives = std::stoi(m[3]);
        entry.time = std::stod(m[4]);
        rows[m[1]] = entry;
    }
    return rows;
}

class CampaignTest : public ::testing::TestWithParam<int> {};

TEST_P(CampaignTest, FirstAndLastLevelsEndAsTheTableSays) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers a battle runs some twenty times slower; the sanitizer build plays
    // the first level only (below) and leaves the sweep to the plain build.
    GTEST_SKIP() << "the campaign sweep runs in the plain build";
#endif
    const std::map<std::string, Played> table = CommittedTable();
    ASSERT_EQ(table.size(), 600u) << "the committed table lists every level";
    const int firstChapter = GetParam();
    for (int chapter = firstChapter; chapter < firstChapter + 10; ++chapter) {
        const std::vector<int> levels = chapter == 1
                                            ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                            : std::vector<int>{1, 10};
        for (int level : levels) {
            const std::string name = std::to_string(chapter) + "-" + std::to_string(level);
            SCOPED_TRACE(name);
            const Played played = PlayLevel(name);
            EXPECT_EQ(played.exitCode, 0) << played.line;
            EXPECT_TRUE(played.result == "won" || played.result == "lost") << played.line;
            if (chapter == 1) {
                EXPECT_EQ(played.result, "won") << "a new player wins chapter 1";
            }
            const auto committed = table.find(name);
            ASSERT_NE(committed, table.end());
            EXPECT_EQ(played.result, committed->second.result)
                << "scripts/campaign_table.py writes the table anew";
            EXPECT_EQ(played.lives, committed->second.lives);
            EXPECT_NEAR(played.time, committed->second.time, 0.51);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, CampaignTest, ::testing::Values(1, 11, 21, 31, 41, 51),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "From" + std::to_string(info.param);
                         });

// Every build, the sanitizer one too, plays the first level to its win.
TEST(CampaignFirstLevelTest, TheFirstLevelIsWon) {
    const Played played = PlayLevel("1-1");
    EXPECT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.result, "won") << played.line;
}

}  // namespace
