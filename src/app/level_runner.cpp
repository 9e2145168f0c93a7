/*
 * Plays one campaign level from the command line. RunCampaignLevel brings up the save hub and the
 * configuration, looks up the level, writes the selection into both, and then takes one of two
 * paths. A battle script goes to RunScript, which checks it against the level's road and leaves
 * the frames to BattleScriptRunner. Otherwise the loop here runs the frames, with the built-in
 * player taking a turn before each one if asked for. Either path prints a summary line once its
 * battle run is over.
 */
#include "app/level_runner.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "app/auto_player.h"
#include "app/battle_script.h"
#include "app/battle_script_runner.h"
#include "app/exit_code.h"
#include "battle/battle_scene.h"
#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/ext/my_game_control.h"
#include "battle/field/road.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/platform/app_host.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace app {

namespace {

// Game seconds after which a level nobody finishes is given up: far more than its waves take.
constexpr double kTimeLimit = 3600.0;
constexpr float kPhysicsStep = 1.0f / 60.0f;
// The built-in player needs no frames of its own between its half-second turns.
constexpr float kAutoplayTimeScale = 4.0f;

// The two long-lived objects of the boot scene, in its order: the save hub first.
void BringUpSaveAndConfiguration(engine::World& world) {
    world.CreateObject("GameDataManager")->AddComponent<GameDataManager>();
    world.CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
}

// Takes zero-based indexes and gives null when either is out of range. The result points into the
// configuration's own vectors, so it holds only while those vectors are left unchanged.
const CampainLevelInfo* FindLevel(const MyLevelConfig& config, int chapter, int level) {
    if (chapter < 0 || chapter >= static_cast<int>(config.CampaignChapterInfo.size())) {
        return nullptr;
    }
    const auto& levels = config.CampaignChapterInfo[static_cast<size_t>(chapter)].CampainLevelInfos;
    if (level < 0 || level >= static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<size_t>(level)];
}

// What a level start from the level select leaves behind: campaign mode, quest tier 0, no
// boosters, and the choice in both the configuration and the profile.
void ChooseLevel(MyLevelConfig& config, int chapter, int level) {
    config._PlayMode = MyPlayMode::Nomal;
    config.HardMode = 0;
    config.ListBoosterUse.clear();
    config.SelectedChap = chapter;
    config.SelectedLevel = level;
    // Held by reference, so the two writes below change the shared profile itself. The indexes are
    // zero-based here too: level 3-7 is stored as 2 and 6.
    UserData& profile = GameDataManager::_GlobalUserData();
    profile.currentSelectChapter = chapter;
    profile.currentSelectLevel = level;
}

// Everything that can be wrong with the script or its road is found before the battle starts.
// Failures inside the try block end as a bad command line; if they escaped, RunGame would report
// them as damaged design data (exit code 3 instead of 2).
int RunScript(engine::World& world, engine::AppHost& host, const Options& options,
              const CampainLevelInfo& level, std::ostream& out, std::ostream& err) {
    BattleScript script;
    try {
        script = ParseBattleScript(options.script);
        const std::string road = BattleSceneCampaignRoad(level.RoadID);
        if (road.empty()) {
            // Thrown as an AssetError so that it shares the catch below with the parse and check
            // failures, and gets the same prefix and exit code.
            throw engine::AssetError(options.script + ": the level's road " +
                                     std::to_string(level.RoadID) + " is not in the battle");
        }
        CheckBattleScript(script, *engine::Assets::Load<RoadData>(road));
    } catch (const engine::AssetError& error) {
        err << "nebula-guard: " << error.what() << "\n";
        return kExitBadCommandLine;
    }
    BattleScriptRunner runner(world, std::move(script));
    runner.ReportTime(true);
    // The runner gets its frames through this callback and needs no knowledge of the host.
    const BattleSummary summary = runner.Run([&host] { return host.RunFrame(); });
    out << summary.Line() << std::endl;
    return summary.ExitCode();
}

}  // namespace

int RunCampaignLevel(engine::World& world, engine::AppHost& host, const Options& options,
                     std::ostream& out, std::ostream& err) {
    // The options count from 1 and the tables from 0, so --level 3-7 becomes chapter 2, level 6.
    // ParseOptions sets both numbers together and refuses values below 1, which is why both can be
    // read without a test.
    const int chapter = *options.levelChapter - 1;
    const int levelIndex = *options.levelNumber - 1;
    BringUpSaveAndConfiguration(world);
    MyLevelConfig* config = MyLevelConfig::instance.Get();
    // Both objects are needed from here on: the level is looked up in the configuration, and
    // ChooseLevel writes to the profile as well.
    if (config == nullptr || !GameDataManager::Exists()) {
        err << "nebula-guard: the save hub or the game configuration did not start\n";
        return kExitCannotRun;
    }
    const CampainLevelInfo* level = FindLevel(*config, chapter, levelIndex);
    if (level == nullptr) {
        err << "nebula-guard: the campaign has no level " << *options.levelChapter << "-"
            << *options.levelNumber << " (" << config->CampaignChapterInfo.size()
            << " chapters of 10 levels)\n";
        return kExitBadCommandLine;
    }
    // Must come before the battle scene is loaded, so that the selection is in place when the
    // battle starts.
    ChooseLevel(*config, chapter, levelIndex);
    engine::Log::Info("playing campaign level " + std::to_string(chapter + 1) + "-" +
                      std::to_string(levelIndex + 1));
    // The script runner has its own loop, so the step, time scale and limits set below do not
    // apply to a scripted level.
    if (!options.script.empty()) return RunScript(world, host, options, *level, out, err);

    world.SetFixedStep(kPhysicsStep);
    if (options.autoplay) world.SetTimeScale(kAutoplayTimeScale);
    world.LoadScene(kBattleSceneName);
    // One frame runs before the start time is read, so game time up to the end of that frame is
    // not counted in the limit or the summary. If the host stops here, the run ends without a
    // summary line.
    if (!host.RunFrame()) return kExitUnfinished;
    const double start = world.Clock().gameTime;
    // Zero stands for no frame limit, as the test in the loop shows.
    const uint64_t frameLimit = options.frames ? static_cast<uint64_t>(*options.frames) : 0;
    AutoPlayer player(world);
    bool stopped = false;
    // In a window the player sees the battle through to its result and closes the window.
    while (!options.headless || !GameControl::IsGameOver()) {
        // The time limit holds only for headless runs, while a frame limit also stops a run in a
        // window. In a window the loop ends only through one of the breaks.
        if ((options.headless && world.Clock().gameTime - start >= kTimeLimit) ||
            (frameLimit > 0 && world.Clock().frameCount >= frameLimit)) {
            stopped = true;
            break;
        }
        // The built-in player acts before the frame, so that frame already runs with what it did.
        if (options.autoplay) player.Tick();
        if (!host.RunFrame()) {
            stopped = true;
            break;
        }
    }
    BattleSummary summary = SummariseBattle();
    // Replaces the summary's time with the time since the start frame, the same measure the time
    // limit uses.
    summary.gameTime = world.Clock().gameTime - start;
    out << summary.Line() << std::endl;
    if (options.autoplay) {
        engine::Log::Info("autoplay: " + std::to_string(player.Builds()) + " towers built, " +
                          std::to_string(player.Upgrades()) + " upgrades");
    }
    // A battle that is over counts as done even if the loop was stopped: closing the window on the
    // result gives 0, closing it in mid-battle gives 1.
    return stopped && !GameControl::IsGameOver() ? kExitUnfinished : kExitDone;
}

}  // namespace app
