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

}  // namespace

std::string UsageText() {
    return "Usage: nebula-guard [options]\n"
           "  --headless         run with no window and no sound device\n"
           "  --frames N         stop after N frames (headless runs default to 600)\n"
           "  --seed S           seed the random source (a whole number), for a reproducible run\n"
           "  --data-dir DIR     keep the save, log and analytics files in DIR\n"
           "  --screenshot FILE  write a PNG of the last frame (use with --frames)\n"
           "  --scene NAME       start in the scene NAME (Boot, Demo, GameMain, MenuScene)\n"
           "  --help             show this text\n";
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
        } else {
            return fail("unknown option '" + argument + "' (see --help)");
        }
    }
    return result;
}

}  // namespace app
