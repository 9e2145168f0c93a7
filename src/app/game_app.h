#pragma once

#include <memory>

#include "app/options.h"

namespace engine {
class AppHost;
class SoundPlayer;
class World;
}  // namespace engine

namespace app {

// The game as the options set it up before its first frame: components, scenes and design data
// registered and read, the outside services started; Open() then starts the host (window or
// headless) with the interface, tween and sound systems. RunGame plays one to its end; tools
// (the benches) step one themselves.
class GameSession {
  public:
    // Throws engine::AssetError for damaged design data, other std::exceptions for the rest.
    explicit GameSession(const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False (with a logged reason) when the window or its renderer could not start.
    bool Open();
    engine::World& World() { return *world_; }
    engine::AppHost& Host() { return *host_; }
    // The frames the options ask for; 0 for no limit.
    int Frames() const { return frames_; }

  private:
    Options options_;
    int frames_ = 0;
    // Destroyed in reverse: the host, then the world (its sources stop their sounds as they go),
    // then the sound player.
    std::unique_ptr<engine::SoundPlayer> sound_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::AppHost> host_;
};

// Runs the game as the options say and returns the process exit code (app/exit_code.h).
int RunGame(const Options& options);

}  // namespace app
