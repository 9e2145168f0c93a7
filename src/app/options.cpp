/*
 * Turns the argument list into an Options value or a one-line error, and holds the help text.
 * ParseOptions works in two stages: a loop reads the arguments from left to right and checks each
 * value by itself, then rules about combinations run once everything is known, so the order of
 * options on the command line does not matter to them. Runs of a level and of an input script
 * alone have their own rule functions. A caller must look at the error first, since the options
 * may be half filled when it is set.
 */
#include "app/options.h"

#include <charconv>
#include <limits>

namespace app {

namespace {

// Succeeds only if the whole text is one number that fits T. "12x" fails because parsing stops
// before the end, and a leading space or plus sign fails as well. A minus sign is accepted for
// signed types only, so callers that read an int test the lower bound themselves.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end && !text.empty();
}

// A played input script (headless, without a battle script): a battle road or a scene to start
// in (or the boot), and a frame to draw when a screenshot is asked for.
ParseResult CheckInputRun(ParseResult result) {
    const Options& options = result.options;
    // Both would name a starting place, and RunInputScript lets the road replace the scene, so the
    // pair is refused instead of one being ignored.
    if (!options.road.empty() && !options.scene.empty()) {
        result.error = "--scene does not go with --road (the battle scene is used)";
    } else if (!options.screenshot.empty() && !options.frames) {
        result.error = "--screenshot with --input needs --frames (the frame to draw)";
    }
    return result;
}

// A level is played by at most one driver, on its own road, in the battle scene.
ParseResult CheckLevelOptions(ParseResult result) {
    const Options& options = result.options;
    // Counts how many of the three drivers were given. Zero is allowed: in a window the player
    // plays, and headless the level runs with nobody acting. --script with --input counts as 2 and
    // is refused here, though the same pair is accepted for a battle without --level.
    const int drivers = (options.autoplay ? 1 : 0) + (options.script.empty() ? 0 : 1) +
                        (options.input.empty() ? 0 : 1);
    if (drivers > 1) {
        result.error = "--autoplay, --script and --input: one of them drives a level";
    } else if (!options.road.empty()) {
        result.error = "--road does not go with --level (the level has its own road)";
    } else if (!options.scene.empty()) {
        result.error = "--scene does not go with --level (the battle scene is used)";
    } else if (drivers == 1 && !options.headless) {
        // Reached only with exactly one driver or none, because the first test has already refused
        // more.
        result.error = "--autoplay, --script and --input need --headless";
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
           "                     as the machine goes and print one summary line\n"
           "                     (with --frames N the battle stops after frame N)\n"
           "  --level C-L        play campaign level L of chapter C (both from 1) with the\n"
           "                     profile in the data folder; with --headless and a driver\n"
           "                     (--autoplay, --script or --input) it plays to the end and\n"
           "                     prints one summary line\n"
           "  --autoplay         with --level: a built-in player builds and upgrades the line-up\n"
           "  --input FILE       with --headless: play the input script FILE (pointer, touch and\n"
           "                     key events by frame) from where --road, --level, --scene or the\n"
           "                     boot starts, until it is played and any battle is over\n"
           "                     (--frames N: at most N frames), and print one summary line;\n"
           "                     with --script its events are fed into the scripted battle\n"
           "  --verbose          also print the informational log lines (always in the log\n"
           "                     file of the data folder)\n"
           "  --help             show this text\n"
           "Exit codes:\n"
           "  0  the run went to its end (a scripted battle: it was won or lost)\n"
           "  1  a scripted or played battle reached its time limit (an input script its\n"
           "     frame limit) first\n"
           "  2  a bad command line: an unknown option or value, no such scene, road or\n"
           "     level, a bad battle or input script (one line names the file and the field)\n"
           "  3  a damaged or missing design-data file (one line names the file and field)\n"
           "  4  the game could not run (no display, the screenshot not written, ...)\n";
}

// When an option is repeated, the later value replaces the earlier one. The first bad argument
// ends the parse, and the rules about combinations are not reached.
ParseResult ParseOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    Options& options = result.options;
    // Returns a copy of the result with the message set, so a caller can write return fail(...) in
    // one step.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Fetches the value of the current option and moves the index onto it, so the loop does
        // not read it again as an option. Null means the option was the last argument. It is to be
        // called once per option, since each call consumes an argument.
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
            // The null test comes first because the text is dereferenced right after it. Zero and
            // negative numbers parse as an int and are refused by the last test.
            if (text == nullptr || !ParseNumber(*text, frames) || frames < 1) {
                return fail("--frames needs a whole number of at least 1");
            }
            options.frames = frames;
        } else if (argument == "--seed") {
            const std::string* text = value();
            uint32_t seed = 0;
            // The unsigned 32-bit type sets the range: -1 and 4294967296 both fail to parse, while
            // 0 is a valid seed.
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
        } else if (argument == "--level") {
            const std::string* text = value();
            // A missing value and a value without a dash both give npos, so one test below covers
            // the two.
            const size_t dash = text != nullptr ? text->find('-') : std::string::npos;
            int chapter = 0;
            int level = 0;
            // The npos test must stay first, since it also keeps a null text from being
            // dereferenced. "3-7" splits into "3" and "7"; "-3-7" splits at its first dash, leaves
            // an empty chapter and fails; "3--7" gives level -7, which the lower bound refuses.
            if (dash == std::string::npos || !ParseNumber(text->substr(0, dash), chapter) ||
                !ParseNumber(text->substr(dash + 1), level) || chapter < 1 || level < 1) {
                return fail("--level needs a chapter and a level from 1, as in --level 3-7");
            }
            // Set together, so code that finds a chapter can rely on there being a level number
            // too.
            options.levelChapter = chapter;
            options.levelNumber = level;
        } else if (argument == "--autoplay") {
            options.autoplay = true;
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
    // A level goes first and leaves here, because the rules below would refuse valid level runs:
    // --script without --road is right for a level but an error further down.
    if (options.levelChapter.has_value()) return CheckLevelOptions(result);
    if (options.autoplay) return fail("--autoplay goes with --level");
    if (!options.input.empty()) {
        if (!options.headless) {
            return fail("--input needs --headless (a window takes its input from the player)");
        }
        // An input script alone leaves here, so --road without --script is allowed for it. With a
        // battle script beside it, the checks for scripted battles below apply.
        if (options.script.empty()) return CheckInputRun(result);
    }
    // True when exactly one of the two was given.
    if (options.road.empty() != options.script.empty()) {
        return fail("--road and --script go together");
    }
    // From here on a script implies a road, so testing the script is enough for both.
    if (!options.script.empty() && !options.headless) {
        return fail("--road and --script need --headless");
    }
    if (!options.script.empty() && !options.scene.empty()) {
        return fail("--scene does not go with --script (the battle scene is used)");
    }
    return result;
}

}  // namespace app
