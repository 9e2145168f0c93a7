/*
 * Parses the arguments and hands valid options to RunGame, whose result becomes the exit code;
 * errors are tested before help, so a bad option beside --help still fails.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/exit_code.h"
#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "nebula-guard: " << parsed.error << "\n";
        return app::kExitBadCommandLine;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return app::kExitDone;
    }
    return app::RunGame(parsed.options);
}
