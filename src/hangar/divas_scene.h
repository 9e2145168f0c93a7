#pragma once

#include "menu/menu_scene.h"

namespace engine {
class ComponentRegistry;
}

// The Diva screen's part of the menu scene: fills the Divas tab panel with the team slots, the
// scrolled list, the detail and fusion popups docked beside them and the screen's dialogs
// (help, daily gift, first visit, dismissal). Built with the menu scene, before it opens.
void RegisterDivaComponents(engine::ComponentRegistry& registry);
void AddDivasToMenuScene(MenuSceneObjects& scene);
