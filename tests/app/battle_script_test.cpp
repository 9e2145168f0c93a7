/*
 * Tests battle scripts at two levels. The first fixture only parses script text and checks it
 * against road_01, comparing error messages and the order of actions. The second runs the whole
 * game through RunGame, captures its output, and listens to the static Vornex events meanwhile, so
 * the printed summary can be compared with an independent record of kills, lives, gold and towers.
 * Both rely on state shared by the whole process, which is why each fixture resets it around its
 * tests.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/battle_script.h"
#include "app/game_app.h"
#include "battle/battle_components.h"
#include "battle/core/battle_design_data.h"
#include "battle/core/unit_creep.h"
#include "battle/core/vornex.h"
#include "battle/field/road.h"
#include "battle/field/spawn_manager.h"
#include "battle/field/unit_tower.h"
#include "engine/core/component_registry.h"
#include "engine/core/static_state.h"
#include "engine/core/template_store.h"
#include "engine/services/assets.h"
#include "engine/services/json_util.h"
#include "engine/services/log.h"
#include "test_paths.h"

namespace app {
namespace {

// The test's name and the process id keep tests that run side by side out of each other's files.
// It needs a running test, as current_test_info() is null outside one; a fixture's constructor is
// already inside. The folder is only named here, not created.
std::filesystem::path TestDir() {
    return std::filesystem::path(::testing::TempDir()) /
           ("battle_script_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
}

std::string BattleFile(const std::string& name) {
    return std::string(NG_TEST_SOURCE_DIR) + "/battles/" + name;
}

// ---- the script's own errors --------------------------------------------------------------

// The design tables and the road a script is checked against, as the game ships them.
class BattleScriptCheckTest : public ::testing::Test {
  protected:
    // The reset and the Clear come before the loads, so no table or template of an earlier test
    // remains.
    void SetUp() override {
        engine::StaticState::ResetAll();
        engine::Assets::SetContentDir({});
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().Clear();
        engine::TemplateStore::Global().LoadFolder("templates");
        LoadBattleDesignData();
    }
    void TearDown() override {
        engine::TemplateStore::Global().Clear();
        engine::StaticState::ResetAll();
    }
    // Parses and checks against road_01, answering the error ("" when there is none).
    static std::string ErrorOf(const std::string& text) {
        // Parsing knows nothing of the road, so errors about platforms can come only from the
        // check; both calls are inside the try so that either kind is answered. "fight.json" is
        // just the label used in messages, and no such file is read. An exception of another type
        // is not caught and fails the test.
        try {
            BattleScript script = ParseBattleScriptText(text, "fight.json");
            CheckBattleScript(script, *engine::Assets::Load<RoadData>("roads/road_01"));
        } catch (const engine::AssetError& error) {
            return error.what();
        }
        // A script accepted by mistake gives this empty string, which matches none of the expected
        // beginnings.
        return "";
    }
};

// The name appears only in failure output. The error is a beginning and not the full text because
// what follows "not JSON: " is left open.
struct BadScript {
    const char* name;
    std::string text;
    std::string error;  // the message starts with this
};

// Wraps the action in an otherwise valid script, so that the action is its only fault. The text
// may hold several actions separated by commas, as the UnknownPlatform case does to get its error
// at actions[1].
std::string Actions(const std::string& action) {
    return R"({"timeLimit": 60, "actions": [)" + action + "]}";
}

// Each case breaks one rule, and values just past a limit show where it lies: West2 has nodes 0 to
// 8, so the case asks for node 9.
const std::vector<BadScript>& BadScripts() {
    static const std::vector<BadScript> cases = {
        {"NotJson", "{\"timeLimit\": 60,", "fight.json: not JSON: "},
        {"NoTimeLimit", R"({"actions": []})", "fight.json: field 'timeLimit': missing"},
        // A number beyond the double range is the JSON library's range error, not a parse
        // error; it is still one line naming the file.
        {"NumberBeyondDouble", R"({"timeLimit": 1e400, "actions": []})", "fight.json: not JSON: "},
        {"ZeroTimeLimit", R"({"timeLimit": 0, "actions": []})",
         "fight.json: field 'timeLimit': expected a time above 0 and at most 86400"},
        {"EndlessTimeLimit", R"({"timeLimit": 1e30, "actions": []})",
         "fight.json: field 'timeLimit': expected a time above 0 and at most 86400"},
        {"TimeScaleTooHigh", R"({"timeLimit": 9, "timeScale": 500, "actions": []})",
         "fight.json: field 'timeScale': expected a number from 1 to 100"},
        // Below 1 the battle only slows down; a tiny scale would never end.
        {"TimeScaleBelowOne", R"({"timeLimit": 9, "timeScale": 0.5, "actions": []})",
         "fight.json: field 'timeScale': expected a number from 1 to 100"},
        {"TimeScaleTiny", R"({"timeLimit": 9, "timeScale": 1e-30, "actions": []})",
         "fight.json: field 'timeScale': expected a number from 1 to 100"},
        {"UnknownTopField", R"({"timeLimit": 9, "speed": 2, "actions": []})",
         "fight.json: field 'speed': unknown field"},
        {"UnknownAction", Actions(R"({"at": 0, "jump": true})"),
         "fight.json: field 'actions[0]': expected one action: build, upgrade, sell or nextWave"},
        {"TwoActions", Actions(R"({"at": 0, "nextWave": true, "sell": {}})"),
         "fight.json: field 'actions[0]': expected only one action"},
        {"NegativeTime", Actions(R"({"at": -1, "nextWave": true})"),
         "fight.json: field 'actions[0].at': expected a time of at least 0"},
        {"MissingTime", Actions(R"({"nextWave": true})"),
         "fight.json: field 'actions[0].at': missing"},
        {"MissingNode", Actions(R"({"at": 0, "sell": {"platform": "West2"}})"),
         "fight.json: field 'actions[0].sell.node': missing"},
        {"MissingPlatform", Actions(R"({"at": 0, "build": 1, "node": 2})"),
         "fight.json: field 'actions[0].platform': missing"},
        {"StrayField", Actions(R"({"at": 0, "nextWave": true, "branch": 1})"),
         "fight.json: field 'actions[0].branch': unknown field"},
        {"NegativeBranch",
         Actions(R"({"at": 0, "upgrade": {"platform": "West2", "node": 1}, "branch": -1})"),
         "fight.json: field 'actions[0].branch': expected a branch of at least 0"},
        {"UnknownPlatform", Actions(R"({"at": 0, "nextWave": true}, {"at": 3, "build": 1,
                                        "platform": "Moon", "node": 0})"),
         "fight.json: field 'actions[1].platform': no platform 'Moon' on the road StraightRun"},
        {"NodeOutsideThePlatform",
         Actions(R"({"at": 0, "upgrade": {"platform": "West2", "node": 9}})"),
         "fight.json: field 'actions[0].upgrade.node': platform West2 has nodes 0 to 8"},
        {"UnknownTowerName", Actions(R"({"at": 0, "build": "TowerLaser", "platform": "West2",
                                         "node": 0})"),
         "fight.json: field 'actions[0].build': no tower 'TowerLaser'"},
        {"UnknownTowerID", Actions(R"({"at": 0, "build": 99, "platform": "West2", "node": 0})"),
         "fight.json: field 'actions[0].build': no tower '99'"},
        {"BranchTowerIsNotBuilt", Actions(R"({"at": 0, "build": "TowerStormBlaster",
                                              "platform": "West2", "node": 0})"),
         "fight.json: field 'actions[0].build': 'TowerStormBlaster' is not in the build list"},
    };
    return cases;
}

TEST_F(BattleScriptCheckTest, EveryBadScriptNamesTheFileAndTheField) {
    for (const BadScript& bad : BadScripts()) {
        const std::string error = ErrorOf(bad.text);
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test: it gives 0 on a match and npos otherwise.
        EXPECT_EQ(error.rfind(bad.error, 0), 0u) << bad.name << ": " << error;
        // Also covers the part of the message that the prefix leaves open.
        EXPECT_EQ(error.find('\n'), std::string::npos) << bad.name;
    }
}

TEST_F(BattleScriptCheckTest, ActionsRunInTimeOrderAndTowersAreFoundByIdOrName) {
    // The file's times are 40, 5, 5, 0 and the expected order is 0, 5, 5, 40, so its last entry
    // comes first and the sale comes last. One tower is given by name and one by number, and both
    // must end up as a prefab id.
    BattleScript script = ParseBattleScriptText(
        R"({"timeLimit": 90, "timeScale": 3, "actions": [
             {"at": 40, "sell": {"platform": "West2", "node": 4}},
             {"at": 5, "build": "TowerRailgun", "platform": "West2", "node": 4},
             {"at": 5, "build": 1, "platform": "East2", "node": 0},
             {"at": 0, "nextWave": true}]})",
        "fight.json");
    CheckBattleScript(script, *engine::Assets::Load<RoadData>("roads/road_01"));
    EXPECT_FLOAT_EQ(script.timeLimit, 90.0f);
    EXPECT_FLOAT_EQ(script.timeScale, 3.0f);
    ASSERT_EQ(script.actions.size(), 4u);
    EXPECT_EQ(script.actions[0].kind, BattleAction::Kind::NextWave);
    // Equal times keep the order of the file.
    EXPECT_EQ(script.actions[1].towerPrefabID, 3);
    EXPECT_EQ(script.actions[1].where, "actions[1]");
    EXPECT_EQ(script.actions[2].towerPrefabID, 1);
    EXPECT_EQ(script.actions[3].kind, BattleAction::Kind::Sell);
    EXPECT_EQ(script.actions[3].node, 4);
}

TEST_F(BattleScriptCheckTest, AnUnreadableFileIsNamed) {
    // Nothing creates the folder in this test, so the path cannot exist.
    const std::string path = (TestDir() / "absent.json").string();
    try {
        ParseBattleScript(path);
        // Reached only when no exception was thrown.
        FAIL() << "read a file that is not there";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": cannot be read");
    }
}

// ---- whole battles from the command line --------------------------------------------------

// The summary line, taken apart.
struct Summary {
    // The empty result and the -1 values mark a line that was not understood; the pattern accepts
    // no minus sign, so a parsed number is never negative.
    std::string result;
    int wavesCleared = -1;
    int waveCount = -1;
    int lives = -1;
    int lifeCap = -1;
    int killed = -1;
    int gold = -1;
};

// regex_match must cover the entire output including the newline, so extra text before or after
// the line also yields the untouched defaults. For example "result=won waves=10/10 lives=17/20
// killed=80 resources=[300]" with its newline gives 17 lives, a cap of 20 and 300 gold. The
// brackets may hold one number only.
Summary ParseSummary(const std::string& line) {
    static const std::regex pattern(
        R"(^result=(won|lost|unfinished) waves=(\d+)/(\d+) lives=(\d+)/(\d+) killed=(\d+) )"
        R"(resources=\[(\d+)\]\n$)");
    std::smatch m;
    Summary summary;
    if (!std::regex_match(line, m, pattern)) return summary;
    summary.result = m[1];
    summary.wavesCleared = std::stoi(m[2]);
    summary.waveCount = std::stoi(m[3]);
    summary.lives = std::stoi(m[4]);
    summary.lifeCap = std::stoi(m[5]);
    summary.killed = std::stoi(m[6]);
    summary.gold = std::stoi(m[7]);
    return summary;
}

// Runs the game as the command line would and watches the battle through the battle's event
// hub: game overs, kills, lives, resources and towers.
class ScriptedBattleTest : public ::testing::Test {
  protected:
    ScriptedBattleTest() : dataDir(TestDir()) { std::filesystem::remove_all(dataDir); }
    // Runs after TearDown, so the listeners are already gone when the static state is reset.
    ~ScriptedBattleTest() override {
        engine::StaticState::ResetAll();
        std::filesystem::remove_all(dataDir);
    }
    // The events are static and outlive the fixture, so every line here needs its counterpart in
    // TearDown; a listener left behind would be called on a destroyed object.
    void SetUp() override {
        Vornex::onGameOverE.Subscribe(this, &ScriptedBattleTest::OnGameOver);
        Vornex::onDestroyCreepE.Subscribe(this, &ScriptedBattleTest::OnCreepKilled);
        Vornex::onLifeChangedE.Subscribe(this, &ScriptedBattleTest::OnLifeChanged);
        Vornex::onRscChangedE.Subscribe(this, &ScriptedBattleTest::OnRscChanged);
        Vornex::onNewTowerE.Subscribe(this, &ScriptedBattleTest::OnNewTower);
        Vornex::onTowerConstructingE.Subscribe(this, &ScriptedBattleTest::OnTowerConstructing);
    }
    void TearDown() override {
        Vornex::onGameOverE.Unsubscribe(this, &ScriptedBattleTest::OnGameOver);
        Vornex::onDestroyCreepE.Unsubscribe(this, &ScriptedBattleTest::OnCreepKilled);
        Vornex::onLifeChangedE.Unsubscribe(this, &ScriptedBattleTest::OnLifeChanged);
        Vornex::onRscChangedE.Unsubscribe(this, &ScriptedBattleTest::OnRscChanged);
        Vornex::onNewTowerE.Unsubscribe(this, &ScriptedBattleTest::OnNewTower);
        Vornex::onTowerConstructingE.Unsubscribe(this, &ScriptedBattleTest::OnTowerConstructing);
    }

    // Answers the game's exit code. The tests expect 0 for a battle fought to its end, won or
    // lost, 1 for an unfinished one and 2 for a bad road or script.
    int Run(const std::string& road, const std::string& script) {
        // Has to come before RunGame, because OnLifeChanged compares creeps with these points
        // while the battle runs.
        roadEnds = EndsOf(road);
        Options options;
        options.headless = true;
        options.dataDir = dataDir.string();
        // A fixed seed gives every run the same random sequence.
        options.seed = 7;
        options.road = road;
        options.script = script;
        ::testing::internal::CaptureStdout();
        const int code = RunGame(options);
        output = ::testing::internal::GetCapturedStdout();
        return code;
    }

    // The points where creeps reach the end of a path: the last waypoint of every path that
    // no path follows, and of every loop. The road is named by its file or its own name.
    static std::vector<glm::vec3> EndsOf(const std::string& road) {
        std::vector<glm::vec3> ends;
        for (const char* file : {"road_01", "road_02", "road_03"}) {
            const auto data = engine::Assets::Load<RoadData>(std::string("roads/") + file);
            // Either name selects the road: "road_03" and "OrbitYard" find the same one. An
            // unknown name leaves the list empty.
            if (road == file || road == data->name) AddEnds(*data, ends);
        }
        return ends;
    }
    static void AddEnds(const RoadData& data, std::vector<glm::vec3>& ends) {
        for (const RoadPath& path : data.paths) {
            // A path with followers hands its creeps on, so its last waypoint is no end, unless
            // the path is a loop.
            if (!path.next.empty() && !path.loop) continue;
            const RoadWaypoint& last = path.waypoints.back();
            // A last waypoint that names a platform is left out.
            if (last.platform.empty()) ends.push_back(last.point);
        }
    }

    // Each call is kept, so comparing with a list of one element checks both the result and that
    // the battle ended only once.
    void OnGameOver(bool won) { gameOvers.push_back(won); }
    void OnCreepKilled(Unit*) { ++kills; }
    // A creep costs its lives in the step it reaches the end of its path, while it is still on
    // the field there.
    void OnLifeChanged(int life) {
        // Only a drop counts: going from 20 to 18 adds 2, while a rise merely becomes the new base
        // for the next comparison.
        if (lastLife >= 0 && life < lastLife) {
            livesLost += lastLife - life;
            if (!CreepAtAnEnd()) livesLostElsewhere += lastLife - life;
        }
        lastLife = life;
    }
    // Any creep near any end is enough; it need not be the one that cost the lives.
    bool CreepAtAnEnd() const {
        for (const auto& ref : SpawnManager::GetActiveUnitList()) {
            const Unit* creep = ref.Get();
            if (creep == nullptr) continue;
            for (const glm::vec3& end : roadEnds) {
                const glm::vec3 offset = creep->GetPos() - end;
                // Measures on the ground plane and ignores height: an offset of 0.6 in x and 0.6
                // in z is about 0.85 and counts, however far apart the two are in y.
                if (glm::length(glm::vec2(offset.x, offset.z)) < 1.0f) return true;
            }
        }
        return false;
    }
    void OnRscChanged(const std::vector<int>& stock) {
        // The whole history is kept, because OnNewTower needs the last two values and the tests
        // compare the final one with the summary.
        if (!stock.empty()) goldHistory.push_back(stock[0]);
    }
    void OnTowerConstructing(UnitTower* tower) {
        // The refund is noted when the sale begins, while the tower can still be asked for it.
        if (tower != nullptr && tower->constructState == UnitTower::_ConstructState::Sell) {
            saleRefund = static_cast<int>(tower->GetSellValue().at(0));
            saleStarted = true;
        }
    }
    // A sold tower pays its refund and is unregistered in the same step, so the change of
    // stock just before the unregistering is the refund.
    void OnNewTower(UnitTower* tower) {
        if (tower != nullptr) {
            // Only towers of level 2 and above are recorded, so a list with one id means that
            // exactly one such tower was announced.
            if (tower->TowerLevel >= 2) branchTowers.push_back(tower->prefabID);
            return;
        }
        // A null tower counts as a sale only after one has started, and only the first sale is
        // measured. A history ending in 140, 165 gives a gain of 25.
        if (saleStarted && !saleSeen && goldHistory.size() >= 2) {
            saleSeen = true;
            saleGain = goldHistory.back() - goldHistory[goldHistory.size() - 2];
        }
    }

    std::filesystem::path dataDir;
    // Lives as long as the fixture, so a test can read the warnings after Run has returned.
    engine::LogCapture log;
    std::string output;
    std::vector<glm::vec3> roadEnds;
    std::vector<bool> gameOvers;
    int kills = 0;
    // Starts at the full 20 lives, so the first loss is counted even if no event announced the
    // starting value.
    int lastLife = 20;
    int livesLost = 0;
    int livesLostElsewhere = 0;
    std::vector<int> goldHistory;
    std::vector<int> branchTowers;
    bool saleStarted = false;
    bool saleSeen = false;
    // Differs from saleGain's starting 0, so the two cannot agree when no sale took place.
    int saleRefund = -1;
    int saleGain = 0;
};

TEST_F(ScriptedBattleTest, TheStraightRunIsWonWithCreepsLeakingOnlyAtTheEnd) {
    ASSERT_EQ(Run("road_01", BattleFile("road_01_win.json")), 0);
    const Summary summary = ParseSummary(output);
    ASSERT_EQ(summary.result, "won") << output;
    EXPECT_EQ(summary.wavesCleared, 10);
    EXPECT_EQ(summary.waveCount, 10);
    EXPECT_EQ(summary.lifeCap, 20);
    EXPECT_GT(summary.lives, 0);
    // The summary's loss and the sum of the events come from separate sources and have to agree.
    EXPECT_EQ(summary.lifeCap - summary.lives, livesLost);
    EXPECT_EQ(livesLostElsewhere, 0);
    EXPECT_EQ(summary.killed, kills);
    // Keeps the comparison above from passing on two zeros or a handful of kills.
    EXPECT_GT(kills, 50);
    ASSERT_FALSE(goldHistory.empty());
    EXPECT_EQ(summary.gold, goldHistory.back());
    EXPECT_EQ(gameOvers, std::vector<bool>{true});
    // The build on a taken node is refused with one line and the battle goes on.
    const std::vector<std::string> warnings = log.Texts(engine::LogLevel::Warning);
    // Counts identical whole lines, so a refusal that is repeated or worded differently fails.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                         "script: t=0.00 build TowerCryo on Crossing node 10 refused: the node "
                         "holds a tower"),
              1);
}

TEST_F(ScriptedBattleTest, TooFewTowersOnTheOrbitYardLoseAllLivesAndEndTheBattleOnce) {
    // Names the road by its own name instead of its file's, and a lost battle still exits with 0.
    ASSERT_EQ(Run("OrbitYard", BattleFile("road_03_loss.json")), 0);
    const Summary summary = ParseSummary(output);
    ASSERT_EQ(summary.result, "lost") << output;
    EXPECT_EQ(summary.lives, 0);
    EXPECT_LT(summary.wavesCleared, summary.waveCount);
    // All 20 starting lives, with no loss counted beyond them.
    EXPECT_EQ(livesLost, 20);
    EXPECT_EQ(livesLostElsewhere, 0);
    EXPECT_EQ(summary.killed, kills);
    EXPECT_EQ(gameOvers, std::vector<bool>{false});
}

TEST_F(ScriptedBattleTest, TheForkedValleyIsWonAfterABranchUpgradeAndASale) {
    ASSERT_EQ(Run("road_02", BattleFile("road_02_branch_and_sale.json")), 0);
    const Summary summary = ParseSummary(output);
    ASSERT_EQ(summary.result, "won") << output;
    EXPECT_EQ(summary.wavesCleared, 10);
    EXPECT_EQ(summary.lifeCap - summary.lives, livesLost);
    EXPECT_EQ(livesLostElsewhere, 0);
    EXPECT_EQ(summary.killed, kills);
    EXPECT_EQ(gameOvers, std::vector<bool>{true});
    // The blaster became a Storm Blaster (its first branch).
    EXPECT_EQ(branchTowers, std::vector<int>{8});
    // The gold extractor's refund came in whole, and the stock the summary shows is the last.
    ASSERT_TRUE(saleSeen);
    EXPECT_EQ(saleRefund, 25);
    // Compares what the tower promised when the sale began with what the stock gained when it
    // ended.
    EXPECT_EQ(saleGain, saleRefund);
    ASSERT_FALSE(goldHistory.empty());
    EXPECT_EQ(summary.gold, goldHistory.back());
}

TEST_F(ScriptedBattleTest, ATimeLimitBeforeTheEndLeavesTheBattleUnfinished) {
    const std::filesystem::path script = dataDir / "short.json";
    // The constructor removed the folder, so it must be made before the script is written into it.
    std::filesystem::create_directories(dataDir);
    // The temporary stream closes at the end of the statement, so the file is complete before Run
    // reads it.
    std::ofstream(script) << R"({"timeLimit": 4, "actions": [{"at": 0, "nextWave": true}]})";
    ASSERT_EQ(Run("road_01", script.string()), 1);
    const Summary summary = ParseSummary(output);
    EXPECT_EQ(summary.result, "unfinished") << output;
    EXPECT_EQ(summary.lives, 20);
    // Running out of time is not a game over, so the event must not have fired.
    EXPECT_TRUE(gameOvers.empty());
}

struct BadRun {
    const char* name;
    std::string road;
    std::string scriptText;  // empty: a file that is not there
    // The complete complaint with its newline, looked for anywhere in the error output.
    std::string error;
};

TEST_F(ScriptedBattleTest, ABadRoadOrScriptStopsBeforeTheBattleWithOneLine) {
    const std::vector<BadRun> cases = {
        {"UnknownRoad", "road_99", R"({"timeLimit": 4, "actions": []})",
         "nebula-guard: no road named 'road_99'; the battle has road_01 (StraightRun), road_02 "
         "(ForkedValley), road_03 (OrbitYard)\n"},
        {"MissingFile", "road_01", "",
         "nebula-guard: " + (dataDir / "bad.json").string() + ": cannot be read\n"},
        {"PlatformOfAnotherRoad", "road_02",
         R"({"timeLimit": 4, "actions": [{"at": 0, "build": 1, "platform": "West2", "node": 0}]})",
         "nebula-guard: " + (dataDir / "bad.json").string() +
             ": field 'actions[0].platform': no platform 'West2' on the road ForkedValley\n"},
    };
    for (const BadRun& bad : cases) {
        // Each run as its own program: the design tables are read afresh.
        engine::StaticState::ResetAll();
        // Clears away the previous case's bad.json; otherwise the MissingFile case would find the
        // script written for UnknownRoad.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        const std::filesystem::path script = dataDir / "bad.json";
        if (!bad.scriptText.empty()) std::ofstream(script) << bad.scriptText;
        ::testing::internal::CaptureStderr();
        const int code = Run(bad.road, script.string());
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << bad.name;
        // Log lines may go to the same stream; the program's own complaint is one line.
        EXPECT_NE(errors.find(bad.error), std::string::npos) << bad.name << ": " << errors;
        // The first and the last occurrence are the same one, so the program complained exactly
        // once.
        EXPECT_EQ(errors.find("nebula-guard:"), errors.rfind("nebula-guard:")) << bad.name;
        // No summary may be printed for a battle that never began.
        EXPECT_EQ(output, "") << bad.name;
        EXPECT_TRUE(gameOvers.empty()) << bad.name;
    }
}

}  // namespace
}  // namespace app
