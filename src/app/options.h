#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
    bool headless = false;
    std::optional<int> frames;  // stop after this many frames
    std::optional<uint32_t> seed;
    std::string dataDir;     // empty: the user's data folder
    std::string screenshot;  // PNG written on the last frame
    std::string scene;       // first scene; empty: the default for the mode
    // A scripted battle: the road (its name or file name) and the script file; both or neither,
    // and only headless.
    std::string road;
    std::string script;
    // Pointer, touch and key events by frame (JSON, see InputScript), played headless from where
    // --road, --level, --scene or the boot starts, or fed into a scripted battle.
    std::string input;
    // A campaign level, chapter and level counted from 1 ("--level 3-7"), played with the
    // profile in the data folder; driven by the script, an input file or the built-in player.
    std::optional<int> levelChapter;
    std::optional<int> levelNumber;
    bool autoplay = false;
    bool verbose = false;  // informational log lines on the console too, not only in the log file
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace app
