#pragma once

#include <iosfwd>
#include <string>

#include "app/options.h"

namespace engine {
class AppHost;
class World;
}  // namespace engine

namespace app {

// A campaign level played from the command line (--level C-L). The save hub and the game
// configuration come up as the boot brings them up (with the profile of the data folder), the
// profile's level selection and the configuration's play mode are set to the level, and the
// battle scene is loaded. The built-in player (--autoplay), a battle script (--script, on the
// level's road) or the host's input script (--input) drives it, or nobody: headless it runs as
// fast as the machine goes until the battle is over, its time limit has passed or --frames
// stops it, and prints the summary line with the game time. In a window the player plays it.
// Exit 0: the battle ended; 1: it was stopped first; 2: a bad level or script (one line on
// `err`, before the battle starts).
int RunCampaignLevel(engine::World& world, engine::AppHost& host, const Options& options,
                     std::ostream& out, std::ostream& err);

}  // namespace app
