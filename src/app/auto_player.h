#pragma once

#include <vector>

#include <glm/vec3.hpp>

class BuildPlatform;
class UnitTower;

namespace engine {
class World;
}

namespace app {

// The built-in test player of --autoplay. Twice a second of game time it does at most one
// thing, by a fixed rule:
//   - it builds its first four towers, and after them builds and upgrades take turns (a new
//     tower is due while it has built no more than four towers beyond its upgrades);
//   - a build is the next tower of the line-up, in line-up order and round again, on the free
//     node that sees the most of the creeps' way (a gold tower at most twice and on the least
//     useful node, a support tower only once two others stand, where it reaches the most of
//     them);
//   - an upgrade is for the standing tower that sees the most of the way and has an upgrade
//     left (the first branch of a tower that branches);
//   - when the due action has nothing to act on it takes the other one.
// It pays like the player, waits when it cannot pay, never sells and never moves the ship. The
// nodes' worth is measured once, on the paths of the battle's road.
class AutoPlayer {
  public:
    static constexpr double kThinkSeconds = 0.5;

    explicit AutoPlayer(engine::World& world) : world_(world) {}

    // Called once a frame; acts when its half second has come round.
    void Tick();
    int Builds() const { return builds_; }
    int Upgrades() const { return upgrades_; }

  private:
    struct Spot {
        BuildPlatform* platform;
        int nodeID;
        glm::vec3 pos;
        float worth;  // lane points within reach
    };

    void Survey();
    bool TryBuild(const UnitTower& tower);
    bool TryUpgrade(UnitTower& tower);
    // The next tower of the line-up this rule may build now; none when there is none.
    const UnitTower* NextTower();
    UnitTower* BestUpgrade() const;
    const Spot* FreeSpotFor(const UnitTower& tower) const;
    float WorthAt(const glm::vec3& pos) const;

    engine::World& world_;
    bool surveyed_ = false;
    double nextThink_ = 0.0;
    std::vector<glm::vec3> lanePoints_;
    std::vector<Spot> spots_;  // best first
    size_t cycle_ = 0;
    int builds_ = 0;
    int upgrades_ = 0;
    int goldBuilt_ = 0;
};

}  // namespace app
