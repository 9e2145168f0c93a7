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
    // An input script played headless from where --road, --scene or the boot starts.
    std::string input;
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
