#pragma once

#include "menu/menu_scene.h"

namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

// The hangar layer's part of the menu scene: the popup host with the unit info popup, and
// (until the tower screen exists) the stand-in that opens the info popup from the line-up.
void RegisterHangarComponents(engine::ComponentRegistry& registry);
void AddHangarToMenuScene(MenuSceneObjects& scene);
// The whole menu scene, as the game runs it: the menu layer's objects with the hangar's part.
void RegisterMenuScene(engine::World& world);
