#pragma once

#include <functional>
#include <string>

namespace engine {

// Static state lives for the whole run of the program (event hubs, design tables, carry-over
// caches). Tests put it back to how a fresh program starts: every holder of such state
// registers its reset once, on first use, and ResetAll runs them all.
class StaticState {
  public:
    // Registers a reset under a name; registering the same name again replaces it.
    static void Register(const std::string& name, std::function<void()> reset);
    // Runs every registered reset in registration order, then the engine's own (services,
    // assets, the template store).
    static void ResetAll();
};

}  // namespace engine
