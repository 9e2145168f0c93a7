#pragma once

#include <string>
#include <vector>

struct RoadData;

namespace app {

// One thing the script does at a game time: build a tower on a node, upgrade or sell the tower
// on a node, or call the next wave.
struct BattleAction {
    enum class Kind { Build, Upgrade, Sell, NextWave };

    Kind kind = Kind::NextWave;
    float at = 0.0f;         // game seconds since the battle scene was loaded
    std::string where;       // "actions[3]", the entry of the file, for messages
    std::string tower;       // Build: the tower as written (a prefabID or a template name)
    int towerPrefabID = -1;  // Build: resolved by CheckBattleScript
    std::string platform;    // Build, Upgrade, Sell
    int node = -1;
    int branch = 0;  // Upgrade: the branch taken when the tower has no further level

    // "build TowerBlaster on West2 node 4", for log lines.
    std::string Describe() const;
};

// A scripted battle: its actions in time order (equal times in file order), the game time at
// which an unfinished battle is given up, and the time scale it runs at.
//
//   {"timeLimit": 900, "timeScale": 4, "actions": [
//     {"at": 0, "build": 1, "platform": "West2", "node": 4},
//     {"at": 40, "upgrade": {"platform": "West2", "node": 4}, "branch": 0},
//     {"at": 90, "sell": {"platform": "West2", "node": 4}},
//     {"at": 5, "nextWave": true}]}
struct BattleScript {
    std::string file;
    float timeLimit = 0.0f;
    float timeScale = 1.0f;
    std::vector<BattleAction> actions;
};

// Reads a script file. Every problem (unreadable file, bad JSON, unknown or missing field,
// unknown action, negative time) is an engine::AssetError whose message names the file and the
// field: "battle.json: field 'actions[2].at': expected a time of at least 0".
BattleScript ParseBattleScript(const std::string& path);
BattleScript ParseBattleScriptText(const std::string& text, const std::string& file);

// Checks the script against the road it is played on and the tower table: platforms that exist
// on the road, nodes inside them, towers that are in the build list. Resolves each build's
// tower to its prefabID. Problems are AssetErrors naming the file and the field.
void CheckBattleScript(BattleScript& script, const RoadData& road);

}  // namespace app
