/*
 * Plays a recorded input script through the host and reports how the run ended. ReadInputScript
 * turns the file into an event source, and RunInputScript settles the start scene, hands the
 * source to the host and runs frames one at a time. After each frame it looks at the shared
 * GameControl instance to keep the latest battle summary and to decide whether to stop. Script,
 * road and scene are all checked before the first scene loads.
 */
#include "app/input_run.h"

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/battle_script_runner.h"
#include "app/exit_code.h"
#include "battle/battle_scene.h"
#include "battle/core/game_control.h"
#include "data/data_scenes.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/platform/app_host.h"

namespace app {

std::unique_ptr<engine::InputScript> ReadInputScript(const std::string& path, std::ostream& err) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "nebula-guard: " << path << ": cannot be read\n";
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return std::make_unique<engine::InputScript>(engine::InputScript::FromJsonText(text.str()));
    } catch (const std::exception& error) {
        err << "nebula-guard: " << path << ": " << error.what() << "\n";
        return nullptr;
    }
}

namespace {

// The instance can be gone or already marked destroyed; both count as no battle.
bool BattleExists() {
    const GameControl* state = GameControl::instance.Get();
    return state != nullptr && !state->IsDestroyed();
}

bool BattleUnderWay() {
    // Existence is tested first, so the game-over state is asked for only while a battle stands. A
    // finished battle still showing its result is no longer under way.
    return BattleExists() && !GameControl::IsGameOver();
}

}  // namespace

int RunInputScript(engine::World& world, engine::AppHost& host, const Options& options,
                   std::ostream& out, std::ostream& err) {
    std::unique_ptr<engine::InputScript> script = ReadInputScript(options.input, err);
    if (!script) return kExitBadCommandLine;
    std::string first = options.scene.empty() ? std::string(kBootScene) : options.scene;
    if (!options.road.empty()) {
        const int roadIndex = FindBattleRoad(options.road, err);
        if (roadIndex < 0) return kExitBadCommandLine;
        RegisterBattleScene(world, roadIndex);
        first = kBattleSceneName;
    }
    if (!world.HasScene(first)) {
        err << "nebula-guard: no scene named '" << first << "'\n";
        return kExitBadCommandLine;
    }

    // Read now, because the next line moves the script away and leaves the pointer null.
    const uint64_t lastFrame = script->LastFrame();
    host.Inputs().AddSource(std::move(script));
    const uint64_t limit =
        options.frames ? static_cast<uint64_t>(*options.frames) : kDefaultInputRunFrames;
    world.LoadScene(first);

    // The battle as it last stood: a click on the result panel's menu button unloads it.
    std::optional<BattleSummary> battle;
    bool played = false;
    for (uint64_t ran = 0; ran < limit && host.RunFrame(); ++ran) {
        if (BattleExists()) battle = SummariseBattle();
        // Both conditions must hold: with the last event at frame 200 and a battle that ends at
        // frame 900, the run goes on to frame 900.
        if (world.Clock().frameCount >= lastFrame && !BattleUnderWay()) {
            played = true;
            break;
        }
    }
    std::string line;
    if (battle) {
        line = battle->Line();
        line += " ";
    }
    line += "scene=";
    line += world.ActiveSceneName();
    out << line << std::endl;
    return played ? kExitDone : kExitUnfinished;
}

}  // namespace app
