#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class AppHost;
class InputScript;
class World;
}  // namespace engine

namespace app {

// Frames an input run may take when --frames does not say: half an hour at 60 frames a second.
inline constexpr uint64_t kDefaultInputRunFrames = 108000;

// The input script in `path`, or none with one line on `err` naming the file and the fault.
std::unique_ptr<engine::InputScript> ReadInputScript(const std::string& path, std::ostream& err);

// Plays the command line's input script (the engine's JSON format: pointer, touch and key events
// by frame) from where the options start (--road: the battle on that road, --scene, or the
// boot), through `host`, until every event has been played and no battle is under way, or
// until the frame limit. Prints one line on `out`: the battle's summary when a battle ran (as
// for a scripted battle), then "scene=" and the scene the run ended in. Exit code 0 when the
// script was played to its end, 1 when the frame limit came first, 2 (with one line on `err`,
// before anything runs) for a bad script, road or scene. The world has its scenes registered
// and its design data loaded.
int RunInputScript(engine::World& world, engine::AppHost& host, const Options& options,
                   std::ostream& out, std::ostream& err);

}  // namespace app
