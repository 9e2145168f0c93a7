#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

// The battle scene "GameMain": its objects and their settings come from the scene file
// content/scenes/GameMain.json, and its design tables are read (and checked) before any of its
// objects is made.
inline constexpr const char* kBattleSceneName = "GameMain";
inline constexpr const char* kBattleSceneAsset = "scenes/GameMain";

// Registers the battle's component types with the global registry and the scene with `world`.
void RegisterBattleScene(engine::World& world);
// The same, with the battle on road `roadIndex` of the scene's road list instead of the road the
// scene file shows: the road is chosen before any battle object is created, as a level's road
// must be.
void RegisterBattleScene(engine::World& world, int roadIndex);
// The road files the battle scene lists, in its order ("roads/road_01").
std::vector<std::string> BattleSceneRoads();
// The file of the campaign's road `roadID` ("roads/campaign/road_007"); empty when the scene
// has no such road.
std::string BattleSceneCampaignRoad(int roadID);
