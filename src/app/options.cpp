#include "app/options.h"

#include <charconv>
#include <limits>

namespace app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end && !text.empty();
}

// A played input script: headless, with a battle road or a scene to start in (or the boot),
// and a frame to draw when a screenshot is asked for.
ParseResult CheckInputRun(ParseResult result) {
    const Options& options = result.options;
    if (!options.headless) {
        result.error = "--input needs --headless";
    } else if (!options.script.empty()) {
        result.error = "--input does not go with --script";
    } else if (!options.road.empty() && !options.scene.empty()) {
        result.error = "--scene does not go with --road (the battle scene is used)";
    } else if (!options.screenshot.empty() && !options.frames) {
        result.error = "--screenshot with --input needs --frames (the frame to draw)";
    }
    return result;
}

}  // namespace

std::string UsageText() {
    return "Usage: nebula-guard [options]\n"
           "  --headless         run with no window and no sound device\n"
           "  --frames N         stop after N frames (headless runs default to 600)\n"
           "  --seed S           seed the random source (a whole number), for a reproducible run\n"
           "  --data-dir DIR     keep the save, log and analytics files in DIR\n"
           "  --screenshot FILE  write a PNG of the last frame (use with --frames; with --script\n"
           "                     the battle is played to frame N and that frame is written)\n"
           "  --scene NAME       start in the scene NAME (Boot, Demo, GameMain, MenuScene)\n"
           "  --road NAME        with --script or --input: fight the battle on the road NAME\n"
           "                     (its name or file name, e.g. road_01)\n"
           "  --script FILE      with --road and --headless: play the battle script FILE as fast\n"
           "                     as the machine goes and print one summary line (--frames N:\n"
           "                     stop after frame N)\n"
           "  --input FILE       with --headless: play the input script FILE (pointer, touch and\n"
           "                     key events by frame) from where --road, --scene or the boot\n"
           "                     starts, until it is played and any battle is over (--frames N:\n"
           "                     at most N frames), and print one summary line\n"
           "  --verbose          also print the informational log lines (always in the log\n"
           "                     file of the data folder)\n"
           "  --help             show this text\n"
           "Exit codes:\n"
           "  0  the run went to its end (a scripted battle: it was won or lost)\n"
           "  1  a scripted battle reached its time limit (an input script its frame\n"
           "     limit) first\n"
           "  2  a bad command line: an unknown option or value, no such scene or road,\n"
           "     a bad battle or input script (one line names the file and the field)\n"
           "  3  a damaged or missing design-data file (one line names the file and field)\n"
           "  4  the game could not run (no display, the screenshot not written, ...)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    Options& options = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--frames") {
            const std::string* text = value();
            int frames = 0;
            if (text == nullptr || !ParseNumber(*text, frames) || frames < 1) {
                return fail("--frames needs a whole number of at least 1");
            }
            options.frames = frames;
        } else if (argument == "--seed") {
            const std::string* text = value();
            uint32_t seed = 0;
            if (text == nullptr || !ParseNumber(*text, seed)) {
                return fail("--seed needs a whole number from 0 to 4294967295");
            }
            options.seed = seed;
        } else if (argument == "--data-dir") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return fail("--data-dir needs a folder");
            options.dataDir = *text;
        } else if (argument == "--screenshot") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return fail("--screenshot needs a file name");
            options.screenshot = *text;
        } else if (argument == "--scene") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return fail("--scene needs a scene name");
            options.scene = *text;
        } else if (argument == "--road") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return fail("--road needs a road name");
            options.road = *text;
        } else if (argument == "--input") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return fail("--input needs a file name");
            options.input = *text;
        } else if (argument == "--script") {
            const std::string* text = value();
            if (text == nullptr || text->empty()) return fail("--script needs a file name");
            options.script = *text;
        } else {
            return fail("unknown option '" + argument + "' (see --help)");
        }
    }
    if (!options.input.empty()) return CheckInputRun(result);
    if (options.road.empty() != options.script.empty()) {
        return fail("--road and --script go together");
    }
    if (!options.script.empty() && !options.headless) {
        return fail("--road and --script need --headless");
    }
    if (!options.script.empty() && !options.scene.empty()) {
        return fail("--scene does not go with --script (the battle scene is used)");
    }
    return result;
}

}  // namespace app
