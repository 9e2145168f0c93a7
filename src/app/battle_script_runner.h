#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/battle_script.h"
#include "app/options.h"

class BuildPlatform;
class UnitTower;

namespace engine {
class AppHost;
class World;
}  // namespace engine

namespace app {

// How a scripted battle stood when it stopped.
struct BattleSummary {
    enum class Result { Won, Lost, Unfinished };

    Result result = Result::Unfinished;
    int wavesCleared = 0;
    int waveCount = 0;
    int lives = 0;
    int lifeCap = 0;
    int killed = 0;  // creeps killed (arrivals are not kills)
    std::vector<int> resources;
    double gameTime = -1.0;  // game seconds the battle ran; below 0 when not reported

    // "result=won waves=10/10 lives=14/20 killed=187 resources=[412]", then " time=123.4"
    // when the game time is reported.
    std::string Line() const;
    // kExitDone when the battle ended, kExitUnfinished when the time limit came first.
    int ExitCode() const;
};

// Plays a battle script in the battle scene: loads the scene, steps frames as fast as the caller
// steps them, carries out each action at its game time the way the battle interface would (a
// refused action logs one line and the battle goes on), and stops when the battle is over or
// the script's time limit has passed.
class BattleScriptRunner {
  public:
    // The world must have the battle scene registered on the script's road.
    BattleScriptRunner(engine::World& world, BattleScript script);

    // `stepFrame` runs one frame of the world and answers false when the world should stop.
    BattleSummary Run(const std::function<bool()>& stepFrame);
    int RefusedCount() const { return refused_; }
    // The summary gives the game time the battle ran.
    void ReportTime(bool report) { reportTime_ = report; }

  private:
    double BattleTime() const;
    void PerformDue();
    void Perform(const BattleAction& action);
    void Build(const BattleAction& action);
    void Upgrade(const BattleAction& action);
    void Sell(const BattleAction& action);
    void CallNextWave(const BattleAction& action);
    BuildPlatform* FindPlatform(const std::string& name) const;
    UnitTower* TowerAt(const BattleAction& action) const;
    std::string LogPrefix(const BattleAction& action) const;
    void LogDone(const BattleAction& action, const std::string& note) const;
    void Refuse(const BattleAction& action, const std::string& reason);
    BattleSummary Summarise() const;

    engine::World& world_;
    BattleScript script_;
    size_t next_ = 0;
    double startTime_ = 0.0;
    int refused_ = 0;
    bool reportTime_ = false;
};

// How the battle of the active scene stands (the battle state holder must exist).
BattleSummary SummariseBattle();

// The index in the battle scene's road list of the road `name` (its file name or its own
// name); -1, with one line on `err` listing the roads there are, when there is none.
int FindBattleRoad(const std::string& name, std::ostream& err);

// The platform named `name` on the road the battle is on: the campaign road that is shown, or
// else the shown test road. None when neither has it.
BuildPlatform* FindShownPlatform(const engine::World& world, const std::string& name);

// The scripted battle of the command line: reads and checks the script and the road before the
// battle starts (an unknown road or a bad script is one line on `err` and kExitBadCommandLine;
// a damaged road file is design data and goes up as its AssetError), plays it through `host`
// and prints the summary line on `out`. The world has its scenes registered and its design data
// loaded.
int RunScriptedBattle(engine::World& world, engine::AppHost& host, const Options& options,
                      std::ostream& out, std::ostream& err);

}  // namespace app
