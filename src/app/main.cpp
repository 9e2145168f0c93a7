#include <iostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "nebula-guard: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    return app::RunGame(parsed.options);
}
