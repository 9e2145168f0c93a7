#pragma once

#include "menu/menu_scene.h"

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

// The hangar layer's part of the menu scene: the popup host with the unit info, ability upgrade
// and rank-up popups, the hangar in the Hangar tab's panel, and the tower screen that the home
// panel's line-up and the hangar's Towers button open over the tab panels.
void RegisterHangarComponents(engine::ComponentRegistry& registry);
void AddHangarToMenuScene(MenuSceneObjects& scene);
// The whole menu scene, as the game runs it: the menu layer's objects with the hangar's part.
void RegisterMenuScene(engine::World& world);
