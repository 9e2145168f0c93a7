#pragma once

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

// The scenes of the player-data layer.
//
// "Boot" holds, in creation order: the save hub (GameDataManager, which loads or creates the
// profile and the usage record), the game configuration (MyLevelConfig, after the hub), the
// outside services (AdsInit, GameServicesControl, MySocialInit), MultiLanguageManager and the
// loader that moves on to "MenuScene" one second later.
inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMenuScene = "MenuScene";

// Registers the data components with the global component registry (so scene files can name
// them) and the boot scene with `world`.
void RegisterDataScenes(engine::World& world);
void RegisterDataComponents(engine::ComponentRegistry& registry);

// Registers an empty "MenuScene" when no other code has registered one: the shell that the
// menu screens fill, so the boot can be run and tested before they exist.
void RegisterMenuSceneShell(engine::World& world);
