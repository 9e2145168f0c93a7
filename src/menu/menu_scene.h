#pragma once

#include <array>

#include "menu/menu_tab.h"

namespace engine {
class ComponentRegistry;
class SceneObject;
class World;
}  // namespace engine

class BotNavControl;
class HomeControl;
class LevelSelectManager;
class MyMenuControl;

// The menu scene "MenuScene": one canvas with the five tab panels (Shop, Hangar, Home, Divas,
// Galaxy), the bottom bar, the popup layer, the top bar with the wallet and the toasts, and the
// loading cover, over a small world backdrop (camera, nebulae, stars and the home particles).
//
// The scene is built in two steps so the layers above can add their part before anything
// runs: BuildMenuScene makes every object of this layer with its roots inactive; the hangar
// layer then puts its popups on the popup layer and its screens into the tab panels; and
// OpenMenuScene activates the roots, so every component wakes with its references wired.
struct MenuSceneObjects {
    engine::SceneObject* canvas = nullptr;     // the interface root
    engine::SceneObject* backdrop = nullptr;   // the world root: camera, backdrop, effects
    engine::SceneObject* popupHost = nullptr;  // the popup layer (the host component comes later)
    engine::SceneObject* templates = nullptr;  // inactive holder of the widget templates
    std::array<engine::SceneObject*, kMenuTabCount> tabPanels{};
    BotNavControl* nav = nullptr;
    HomeControl* home = nullptr;
    MyMenuControl* topBar = nullptr;
    LevelSelectManager* levelSelect = nullptr;
};

inline constexpr const char* kMenuSceneName = "MenuScene";

// Registers the menu's component types under their names.
void RegisterMenuComponents(engine::ComponentRegistry& registry);
// Gives the game configuration its ways into the menu (home panel present, level select,
// daily quests, a tab a moment later), used by the return routing after a battle.
void InstallMenuRoutes();
MenuSceneObjects BuildMenuScene(engine::World& world);
void OpenMenuScene(const MenuSceneObjects& scene);
// The menu scene of this layer alone (no popup host): for tests of the menu screens.
void RegisterMenuSceneAlone(engine::World& world);
