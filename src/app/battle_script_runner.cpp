/*
 * Plays a timed list of actions in the battle scene and reports how the battle stood at the end.
 * RunScriptedBattle resolves the road, reads and checks the script, registers the scene and gives
 * BattleScriptRunner a callback that runs one host frame. Run then alternates between carrying out
 * the actions that are due and stepping a frame, until game over, the time limit or a false from
 * the callback. Builds, upgrades and sales test their refusal reasons before they touch the
 * battle, while a wave call is judged by its effect. Actions and summary both work on the battle's
 * static managers, so they concern the active scene.
 */
#include "app/battle_script_runner.h"

#include <cstdio>
#include <ostream>

#include "app/exit_code.h"
#include "battle/battle_scene.h"
#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/core/tower_db.h"
#include "battle/ext/all_road_control.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/build_platform.h"
#include "battle/field/road.h"
#include "battle/field/road_collection.h"
#include "battle/field/select_info.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/tower_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/world.h"
#include "engine/platform/app_host.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace app {

namespace {

// The battle steps in sixtieths of a second of game time, whatever the time scale: a faster
// script runs more steps per frame, never longer ones.
constexpr float kPhysicsStep = 1.0f / 60.0f;

const char* ResultName(BattleSummary::Result result) {
    switch (result) {
        case BattleSummary::Result::Won:
            return "won";
        case BattleSummary::Result::Lost:
            return "lost";
        case BattleSummary::Result::Unfinished:
            return "unfinished";
    }
    return "";
}

// Two decimals keep neighbouring physics steps apart in the log: 1/60 s prints as 0.02 and 2/60 s
// as 0.03.
std::string TimeText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", seconds);
    return text;
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::string FileNameOf(const std::string& asset) {
    return asset.substr(asset.find_last_of('/') + 1);
}

// The interface offers a tower only where the build query allows it; the script gets the same
// answers, with the reason the query had.
std::string BuildRefusal(const SelectInfo& info, const UnitTower& tower) {
    // An empty result means the build is allowed. The order matters: the specific node states come
    // first, and once CanBuildTower has said no, the remaining tests only look for the reason,
    // ending in a general one.
    if (info.IsOccupied()) return "the node holds a tower";
    if (!info.AvailableForBuild()) return "the node is blocked for towers";
    if (info.CanBuildTower(tower.prefabID)) return {};
    if (!TowerManager::CheckTowerCounterLimit(tower.GetTypeID(), tower.limitInScene)) {
        return "Tower Limit Reached";
    }
    if (info.PathBlocked() && !tower.isMine) return "a tower there would block the creeps' path";
    return "Invalid Build Point";
}

}  // namespace

// The resource list has no spaces inside its brackets, so the line splits at blanks into key=value
// pairs: {412, 30} becomes resources=[412,30].
std::string BattleSummary::Line() const {
    std::string line = std::string("result=") + ResultName(result) +
                       " waves=" + std::to_string(wavesCleared) + "/" + std::to_string(waveCount) +
                       " lives=" + std::to_string(lives) + "/" + std::to_string(lifeCap) +
                       " killed=" + std::to_string(killed) + " resources=[";
    for (size_t i = 0; i < resources.size(); ++i) {
        if (i > 0) line += ",";
        line += std::to_string(resources[i]);
    }
    line += "]";
    if (gameTime >= 0.0) {
        char time[32];
        std::snprintf(time, sizeof(time), " time=%.1f", gameTime);
        line += time;
    }
    return line;
}

// A lost battle also counts as done, so a caller who needs to tell victory from defeat must read
// the result field of the line.
int BattleSummary::ExitCode() const {
    return result == Result::Unfinished ? kExitUnfinished : kExitDone;
}

// The world is held by reference and must outlive the runner; the script is owned.
BattleScriptRunner::BattleScriptRunner(engine::World& world, BattleScript script)
    : world_(world), script_(std::move(script)) {}

BattleSummary BattleScriptRunner::Run(const std::function<bool()>& stepFrame) {
    world_.SetFixedStep(kPhysicsStep);
    world_.SetTimeScale(script_.timeScale);
    world_.LoadScene(kBattleSceneName);
    // The scene appears at the end of this first frame; the script's clock starts then.
    if (!stepFrame()) return Summarise();
    // Script times count from here, so game time the world had already run does not make actions
    // due early. In the loop, actions come before the step, which lets an action at 0 take effect
    // before the next frame runs. The limit is in game seconds too, so the time scale changes how
    // long the run takes, not when actions fall.
    startTime_ = world_.Clock().gameTime;
    while (!GameControl::IsGameOver() && BattleTime() < script_.timeLimit) {
        PerformDue();
        if (!stepFrame()) break;
    }
    return Summarise();
}

double BattleScriptRunner::BattleTime() const {
    return world_.Clock().gameTime - startTime_;
}

// Summed steps of 1/60 can land a hair below a round time, say 4.99999 for an action at 5; the
// tolerance keeps that action from slipping a frame. The loop stops at the first action that is
// not due, so the list must be in time order. next_ moves on even after a refusal: an action gets
// one attempt.
void BattleScriptRunner::PerformDue() {
    const double time = BattleTime();
    const double now = time + engine::TimeTolerance(time);
    while (next_ < script_.actions.size() && script_.actions[next_].at <= now) {
        Perform(script_.actions[next_]);
        ++next_;
    }
}

void BattleScriptRunner::Perform(const BattleAction& action) {
    switch (action.kind) {
        case BattleAction::Kind::Build:
            Build(action);
            break;
        case BattleAction::Kind::Upgrade:
            Upgrade(action);
            break;
        case BattleAction::Kind::Sell:
            Sell(action);
            break;
        case BattleAction::Kind::NextWave:
            CallNextWave(action);
            break;
    }
}

std::string BattleScriptRunner::LogPrefix(const BattleAction& action) const {
    return "script: t=" + TimeText(BattleTime()) + " " + action.Describe();
}

void BattleScriptRunner::LogDone(const BattleAction& action, const std::string& note) const {
    engine::Log::Info(LogPrefix(action) + note);
}

// Only counts and logs, so the caller must return after it or the refused action would still go
// ahead.
void BattleScriptRunner::Refuse(const BattleAction& action, const std::string& reason) {
    ++refused_;
    engine::Log::Warning(LogPrefix(action) + " refused: " + reason);
}

// Walks from the road to its "Platforms" child, then to the named child and its component. A
// missing link passes null on to the end, so callers have one null to test, and an object of that
// name without a BuildPlatform gives null too.
BuildPlatform* FindShownPlatform(const engine::World& world, const std::string& name) {
    const engine::SceneObject* road = AllRoadControl::GetRoadAvaliable();
    if (road == nullptr) {
        const RoadCollection* roads = world.FindFirst<RoadCollection>();
        road = roads != nullptr ? roads->GetRoad(roads->roadIndex) : nullptr;
    }
    const engine::SceneObject* platforms = road != nullptr ? road->FindChild("Platforms") : nullptr;
    const engine::SceneObject* object = platforms != nullptr ? platforms->FindChild(name) : nullptr;
    return object != nullptr ? object->GetComponent<BuildPlatform>() : nullptr;
}

BuildPlatform* BattleScriptRunner::FindPlatform(const std::string& name) const {
    return FindShownPlatform(world_, name);
}

// Null stands for an unknown platform, a node past the end or a node without a tower; the callers
// answer all of these with the same refusal. On a platform of 12 nodes, node 11 is looked up and
// node 12 gives null.
UnitTower* BattleScriptRunner::TowerAt(const BattleAction& action) const {
    BuildPlatform* platform = FindPlatform(action.platform);
    if (platform == nullptr || action.node >= platform->NodeCount()) return nullptr;
    return SelectInfo::Node(platform, action.node).GetTower();
}

// Needs towerPrefabID as resolved by CheckBattleScript. The build point is judged before the cost,
// so a blocked node is reported as such even when resources are short too.
void BattleScriptRunner::Build(const BattleAction& action) {
    BuildPlatform* platform = FindPlatform(action.platform);
    const UnitTower* tower = Tower_DB::GetPrefab(action.towerPrefabID);
    if (platform == nullptr || tower == nullptr || action.node >= platform->NodeCount()) {
        Refuse(action, "no such build point");
        return;
    }
    const SelectInfo info = SelectInfo::Node(platform, action.node);
    if (const std::string why = BuildRefusal(info, *tower); !why.empty()) {
        Refuse(action, why);
        return;
    }
    if (!RscManager::HasSufficientRsc(tower->GetCost(-1))) {
        Refuse(action, "Insufficient Resources");
        return;
    }
    // The manager has the last word: null here is still a refusal, and success is logged only once
    // a tower exists.
    if (TowerManager::BuildTower(*tower, platform, action.node, true, false, -1) == nullptr) {
        Refuse(action, "the tower manager built nothing");
        return;
    }
    LogDone(action, "");
}

void BattleScriptRunner::Upgrade(const BattleAction& action) {
    UnitTower* tower = TowerAt(action);
    if (tower == nullptr) {
        Refuse(action, "no tower there");
        return;
    }
    // This comes before the upgrade queries, and it also catches a tower that is being sold, since
    // a sale counts as construction.
    if (tower->InConstruction()) {
        Refuse(action, "the tower is under construction");
        return;
    }
    const int type = tower->GetUpgradeType();
    if (type < 0) {
        Refuse(action, "the tower has no upgrade");
        return;
    }
    // Type 0 is the plain next step and always uses index 0, so a script's "branch": 1 has no
    // effect on such a tower. Other types take the branch from the script.
    const int idx = type == 0 ? 0 : action.branch;
    // A branch leads to another tower with its own limit in the scene, so that tower is looked up
    // and counted first. The null test also rejects branch numbers the tower does not have.
    if (type == 1) {
        const UnitTower* branch = tower->GetUpgradeTower(idx);
        if (branch == nullptr) {
            Refuse(action, "the tower has no branch " + std::to_string(idx));
            return;
        }
        if (!TowerManager::CheckTowerCounterLimit(branch->GetTypeID(), branch->limitInScene)) {
            Refuse(action, "Tower Limit Reached");
            return;
        }
    }
    if (!tower->ReadyForUpgrade(idx)) {
        Refuse(action, "the upgrade is locked");
        return;
    }
    if (!RscManager::HasSufficientRsc(tower->GetUpgradeCost(idx))) {
        Refuse(action, "Insufficient Resources");
        return;
    }
    if (!tower->Upgrade(idx)) {
        Refuse(action, "the tower refused the upgrade");
        return;
    }
    LogDone(action, "");
}

void BattleScriptRunner::Sell(const BattleAction& action) {
    UnitTower* tower = TowerAt(action);
    if (tower == nullptr) {
        Refuse(action, "no tower there");
        return;
    }
    if (tower->disableSelling) {
        Refuse(action, "the tower cannot be sold");
        return;
    }
    // Both conditions are needed: a tower still being built or upgraded may be sold, and only a
    // sale in progress is turned away.
    if (tower->constructState == UnitTower::_ConstructState::Sell && tower->InConstruction()) {
        Refuse(action, "the tower is being sold already");
        return;
    }
    tower->Sell();
    LogDone(action, "");
}

void BattleScriptRunner::CallNextWave(const BattleAction& action) {
    const SpawnManager* spawner = SpawnManager::instance.Get();
    if (spawner == nullptr) {
        Refuse(action, "the battle has no spawner");
        return;
    }
    // Success is read from the wave index, which is compared before and after the call. If it goes
    // from 2 to 3 the log says wave 4, as the index starts at 0; if it stays at 2 the call is
    // refused.
    const int before = spawner->currentWaveIdx;
    SpawnManager::Spawn();
    if (spawner->currentWaveIdx == before) {
        Refuse(action, "the next wave cannot be called now");
        return;
    }
    LogDone(action, " (wave " + std::to_string(spawner->currentWaveIdx + 1) + ")");
}

BattleSummary BattleScriptRunner::Summarise() const {
    BattleSummary summary = SummariseBattle();
    // Otherwise gameTime keeps its -1 and Line leaves the time out.
    if (reportTime_) summary.gameTime = BattleTime();
    return summary;
}

// HasPlayerWon is asked only after game over; until then the result keeps its default, Unfinished.
// Without a spawner or a MyGameControl, the cleared and killed counts stay 0.
BattleSummary SummariseBattle() {
    BattleSummary summary;
    if (GameControl::IsGameOver()) {
        summary.result =
            GameControl::HasPlayerWon() ? BattleSummary::Result::Won : BattleSummary::Result::Lost;
    }
    if (const SpawnManager* spawner = SpawnManager::instance.Get()) {
        for (const Wave& wave : spawner->waveList) summary.wavesCleared += wave.cleared ? 1 : 0;
    }
    summary.waveCount = SpawnManager::GetTotalWaveCount();
    summary.lives = GameControl::GetLife();
    summary.lifeCap = GameControl::GetLifeCap();
    if (const MyGameControl* control = MyGameControl::instance.Get()) {
        summary.killed = control->TotalEnemyKill;
    }
    summary.resources = RscManager::GetResourceList();
    return summary;
}

int FindBattleRoad(const std::string& name, std::ostream& err) {
    // The roads are content: a broken road file is the game's fault, not the command line's,
    // and goes up like any other broken design file.
    const std::vector<std::string> roads = BattleSceneRoads();
    int roadIndex = -1;
    std::string known;
    // The loop goes on after a match, so each road file is loaded and a damaged one surfaces
    // whichever road was asked for. If two roads answer to the name, the later index wins.
    for (size_t i = 0; i < roads.size(); ++i) {
        const auto road = engine::Assets::Load<RoadData>(roads[i]);
        if (FileNameOf(roads[i]) == name || road->name == name) roadIndex = static_cast<int>(i);
        known += (i > 0 ? ", " : "") + FileNameOf(roads[i]) + " (" + road->name + ")";
    }
    if (roadIndex < 0) {
        err << "nebula-guard: no road named '" << name << "'; the battle has " << known << "\n";
    }
    return roadIndex;
}

int RunScriptedBattle(engine::World& world, engine::AppHost& host, const Options& options,
                      std::ostream& out, std::ostream& err) {
    const int roadIndex = FindBattleRoad(options.road, err);
    if (roadIndex < 0) return kExitBadCommandLine;
    // Loaded outside the try block, so that a damaged road is not reported as a bad script.
    const auto road =
        engine::Assets::Load<RoadData>(BattleSceneRoads()[static_cast<size_t>(roadIndex)]);
    BattleScript script;
    try {
        script = ParseBattleScript(options.script);
        CheckBattleScript(script, *road);
    } catch (const engine::AssetError& error) {
        err << "nebula-guard: " << error.what() << "\n";
        return kExitBadCommandLine;
    }
    // Must come before Run, which loads the scene by name.
    RegisterBattleScene(world, roadIndex);
    BattleScriptRunner runner(world, std::move(script));
    // --frames N cuts the battle short after frame N, so any moment of it can be pictured.
    const uint64_t frameLimit = options.frames ? static_cast<uint64_t>(*options.frames) : 0;
    bool cutShort = false;
    const BattleSummary summary = runner.Run([&] {
        if (!host.RunFrame()) return false;
        // Tested after the frame has run, so a limit of 100 still completes frame 100.
        cutShort = frameLimit > 0 && world.Clock().frameCount >= frameLimit;
        return !cutShort;
    });
    out << summary.Line() << std::endl;
    // A requested cut counts as success although the printed result may be unfinished; a stop by
    // the host itself keeps the summary's own code.
    return cutShort ? kExitDone : summary.ExitCode();
}

}  // namespace app
