/*
 * Turns the JSON text of a battle script into a BattleScript in two stages. Parsing checks what
 * the file alone can tell, such as keys, types and ranges, and sorts the actions by time.
 * CheckBattleScript then holds the result against the tower database and the platforms of a road,
 * and fills in the prefab IDs. Problems name the file and the field they were found in, and the
 * first one ends the work.
 */
#include "app/battle_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "battle/core/tower_db.h"
#include "battle/field/road.h"
#include "engine/services/json_util.h"

namespace app {

namespace {

using engine::FieldReader;

constexpr float kMinTimeScale = 1.0f;
constexpr float kMaxTimeScale = 100.0f;
// A day of game time: 5 million battle steps, the most a script may ask for.
constexpr float kMaxTimeLimit = 86'400.0f;

float ReadTime(const FieldReader& object, std::string_view key) {
    const float value = object.Float(key);
    if (value < 0.0f) object.Field(key).Fail("expected a time of at least 0");
    return value;
}

// Only the lower bound can be checked here; how many nodes the platform has depends on the road,
// and CheckBuildPoint looks at that later.
void ReadPlatformAndNode(const FieldReader& object, BattleAction& action) {
    action.platform = object.String("platform");
    action.node = object.Int("node");
    if (action.node < 0) object.Field("node").Fail("expected a node number of at least 0");
}

// The node of an upgrade or a sale: {"platform": "West2", "node": 4}.
void ReadBuildPoint(const FieldReader& object, BattleAction& action) {
    object.ExpectKeys({"platform", "node"});
    ReadPlatformAndNode(object, action);
}

// The presence of a key decides the kind, not its value. All four keys are looked up without
// stopping at the first hit, so that an action with both "build" and "sell" is refused and not
// read as a build.
BattleAction::Kind KindOf(const FieldReader& object) {
    static constexpr std::pair<std::string_view, BattleAction::Kind> kKinds[] = {
        {"build", BattleAction::Kind::Build},
        {"upgrade", BattleAction::Kind::Upgrade},
        {"sell", BattleAction::Kind::Sell},
        {"nextWave", BattleAction::Kind::NextWave}};
    int found = 0;
    BattleAction::Kind kind = BattleAction::Kind::NextWave;
    for (const auto& [key, value] : kKinds) {
        if (!object.Has(key)) continue;
        ++found;
        kind = value;
    }
    if (found == 0) object.Fail("expected one action: build, upgrade, sell or nextWave");
    if (found > 1) object.Fail("expected only one action of build, upgrade, sell and nextWave");
    return kind;
}

BattleAction ReadAction(const FieldReader& object, size_t index) {
    object.ExpectObject();
    BattleAction action;
    // The position in the file, such as "actions[2]". It is kept through the sorting, so later
    // messages still point to the right entry.
    action.where = "actions[" + std::to_string(index) + "]";
    // Comes before the check of the keys, because each kind allows a different set.
    action.kind = KindOf(object);
    switch (action.kind) {
        case BattleAction::Kind::Build: {
            // A build names its platform and node beside the tower, while an upgrade or a sale
            // holds them in an object of its own.
            object.ExpectKeys({"at", "build", "platform", "node"});
            const FieldReader tower = object.Field("build");
            // A prefabID is kept as text, 12 becoming "12", so that ResolveTower handles 12 and
            // "12" alike.
            if (tower.Node().is_number_integer()) {
                action.tower = std::to_string(tower.AsInt());
            } else if (tower.Node().is_string() && !tower.AsString().empty()) {
                action.tower = tower.AsString();
            } else {
                tower.Fail("expected a tower prefabID or template name");
            }
            ReadPlatformAndNode(object, action);
            break;
        }
        case BattleAction::Kind::Upgrade:
            object.ExpectKeys({"at", "upgrade", "branch"});
            ReadBuildPoint(object.Field("upgrade"), action);
            // Without a "branch" the upgrade takes branch 0.
            action.branch = object.Int("branch", 0);
            if (action.branch < 0) object.Field("branch").Fail("expected a branch of at least 0");
            break;
        case BattleAction::Kind::Sell:
            object.ExpectKeys({"at", "sell"});
            ReadBuildPoint(object.Field("sell"), action);
            break;
        case BattleAction::Kind::NextWave:
            object.ExpectKeys({"at", "nextWave"});
            // "nextWave": false would be an action that does nothing, so it is refused.
            if (!object.Bool("nextWave")) object.Field("nextWave").Fail("expected true");
            break;
    }
    action.at = ReadTime(object, "at");
    return action;
}

BattleScript ReadScript(const FieldReader& root) {
    root.ExpectKeys({"timeLimit", "timeScale", "actions"});
    BattleScript script;
    script.file = root.File();
    script.timeLimit = root.Float("timeLimit");
    // Written as a negated range so that a NaN, for which every comparison is false, is refused as
    // well.
    if (!(script.timeLimit > 0.0f && script.timeLimit <= kMaxTimeLimit)) {
        root.Field("timeLimit").Fail("expected a time above 0 and at most 86400");
    }
    // Below 1 a battle would take longer than in real play, and a tiny scale for ever.
    script.timeScale = root.Float("timeScale", 1.0f);
    if (!(script.timeScale >= kMinTimeScale && script.timeScale <= kMaxTimeScale)) {
        root.Field("timeScale").Fail("expected a number from 1 to 100");
    }
    const std::vector<FieldReader> actions = root.Array("actions");
    for (size_t i = 0; i < actions.size(); ++i) {
        script.actions.push_back(ReadAction(actions[i], i));
    }
    // Stable, so actions with the same time keep the order of the file: a sale and then a build on
    // the same node, both at 10, stay in that order.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const BattleAction& a, const BattleAction& b) { return a.at < b.at; });
    return script;
}

// Gives messages such as "x.json: field 'actions[2].build': no tower '12'". It does not return,
// and callers rely on that when they use what they have just checked.
[[noreturn]] void FailAt(const BattleScript& script, const std::string& field,
                         const std::string& problem) {
    throw engine::AssetError(script.file + ": field '" + field + "': " + problem);
}

// A prefabID or a template name, of a tower the player may build (branch towers are reached by
// upgrading only).
int ResolveTower(const BattleScript& script, const BattleAction& action) {
    const std::string field = action.where + ".build";
    const UnitTower* found = nullptr;
    int prefabID = -1;
    const char* end = action.tower.data() + action.tower.size();
    const auto [rest, error] = std::from_chars(action.tower.data(), end, prefabID);
    // Only text that is a number to its last character is an ID. "12" is looked up as 12, while
    // "12a", or a number too large for an int, is taken for a name.
    if (error == std::errc() && rest == end) {
        found = Tower_DB::GetPrefab(prefabID);
    } else {
        for (const auto& tower : Tower_DB::GetList(true)) {
            // The search does not stop at a match, so of several templates with one name the last
            // in the list is used.
            if (tower && tower->Owner() != nullptr && tower->Owner()->Name() == action.tower) {
                found = tower.Get();
            }
        }
    }
    if (found == nullptr) FailAt(script, field, "no tower '" + action.tower + "'");
    // Here the flag marks a tower that is not in the build list.
    if (found->hideInInspector) {
        FailAt(script, field,
               "'" + action.tower + "' is not in the build list (it is reached by an upgrade)");
    }
    return found->prefabID;
}

void CheckBuildPoint(const BattleScript& script, const BattleAction& action, const RoadData& road) {
    // The path of the object that holds "platform" and "node": the action itself for a build, and
    // the nested object for the others, as in "actions[3].sell.platform".
    const std::string base = action.kind == BattleAction::Kind::Build ? action.where
                             : action.kind == BattleAction::Kind::Upgrade
                                 ? action.where + ".upgrade"
                                 : action.where + ".sell";
    const auto platform =
        std::find_if(road.platforms.begin(), road.platforms.end(),
                     [&](const RoadPlatform& p) { return p.name == action.platform; });
    if (platform == road.platforms.end()) {
        FailAt(script, base + ".platform",
               "no platform '" + action.platform + "' on the road " + road.name);
    }
    // Nodes are numbered from 0 through the whole grid: 3 columns and 2 rows have nodes 0 to 5,
    // and 6 is refused. Negative numbers were already refused on reading.
    const int nodes = platform->columns * platform->rows;
    if (action.node >= nodes) {
        FailAt(script, base + ".node",
               "platform " + action.platform + " has nodes 0 to " + std::to_string(nodes - 1));
    }
}

}  // namespace

std::string BattleAction::Describe() const {
    // Made for every kind, though a call for the next wave has no build point and does not use it.
    const std::string point = platform + " node " + std::to_string(node);
    switch (kind) {
        case Kind::Build:
            return "build " + tower + " on " + point;
        case Kind::Upgrade:
            return "upgrade (branch " + std::to_string(branch) + ") the tower on " + point;
        case Kind::Sell:
            return "sell the tower on " + point;
        case Kind::NextWave:
            return "call the next wave";
    }
    // Reached only if `kind` holds a value outside the enumeration.
    return "";
}

// Opens nothing: `file` is the name used in messages and kept in the script, so text from any
// source can be parsed.
BattleScript ParseBattleScriptText(const std::string& text, const std::string& file) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // A number beyond the double range ("1e400") is the library's out_of_range, not a
        // parse error; either way the file is not usable JSON.
        throw engine::AssetError(file + ": not JSON: " + engine::JsonErrorText(error));
    }
    return ReadScript(FieldReader(document, file));
}

BattleScript ParseBattleScript(const std::string& path) {
    // Binary mode hands the bytes over unchanged on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::AssetError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw engine::AssetError(path + ": cannot be read");
    // An empty file gets this far as empty text and is then reported as not JSON.
    return ParseBattleScriptText(text.str(), path);
}

// Changes the script in place: each build gets the prefabID of its tower, so this has to run
// before anything uses towerPrefabID. The tower database must be loaded by then, and the road must
// be the one the battle is fought on, since platform names and node counts are taken from it.
void CheckBattleScript(BattleScript& script, const RoadData& road) {
    for (BattleAction& action : script.actions) {
        // Calling a wave names neither a tower nor a node, so there is nothing to check.
        if (action.kind == BattleAction::Kind::NextWave) continue;
        if (action.kind == BattleAction::Kind::Build) {
            action.towerPrefabID = ResolveTower(script, action);
        }
        CheckBuildPoint(script, action, road);
    }
}

}  // namespace app
