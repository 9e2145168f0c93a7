#pragma once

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
