#pragma once

// The builders of the menu scene's parts, one per screen; menu_scene.cpp composes them.

#include "menu/menu_scene.h"

namespace engine {
class SceneObject;
}

namespace menu_scene {

// Widget templates the screens copy from, under `templates` (inactive).
struct Templates {
    engine::SceneObject* lineUpSlot = nullptr;
    engine::SceneObject* rewardCell = nullptr;
    engine::SceneObject* linkLine = nullptr;
    engine::SceneObject* tapEffect = nullptr;
};

Templates BuildTemplates(engine::SceneObject* templates);
void BuildTopBar(MenuSceneObjects& scene);
void BuildBottomBar(MenuSceneObjects& scene);
void BuildHomePanel(MenuSceneObjects& scene, const Templates& templates);
void BuildLevelSelect(MenuSceneObjects& scene, const Templates& templates);
void BuildPopups(MenuSceneObjects& scene, const Templates& templates);
void BuildBackdrop(MenuSceneObjects& scene, const Templates& templates);

}  // namespace menu_scene
