#pragma once

// The builders of the hangar layer's part of the menu scene, one per screen; hangar_scenes.cpp
// composes them.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/draw_list.h"
#include "menu/menu_kit.h"
#include "menu/menu_scene.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class PopupRankUp;
class SpaceShipSceneManager;
class TowerUpgradeControl;

namespace hangar_scene {

inline const glm::vec2 kCentre{0.5f, 0.5f};
inline const glm::vec2 kTopLeft{0.0f, 1.0f};
inline const engine::Color kStarDark{0.2f, 0.25f, 0.4f, 0.9f};
inline const engine::Color kHighlight{0.35f, 0.85f, 1.0f, 1.0f};
inline const engine::Color kPink{0.97f, 0.45f, 0.88f, 1.0f};  // fragments
inline const engine::Color kRankUp{0.85f, 0.45f, 1.0f, 1.0f};
// The level and upgrade buttons' faces. Their looks name no sprite, so a face keeps the
// skin's rounded, bordered button and only takes the colour: the skin's go-on green, a
// locked grey and the rank-up violet.
inline const engine::Color kLevelFace{0.12f, 0.42f, 0.24f, 1.0f};
inline const engine::Color kLockedFace{0.2f, 0.23f, 0.29f, 1.0f};
inline const engine::Color kRankUpFace{0.38f, 0.2f, 0.6f, 1.0f};

// A row of `count` star pictures centred at `at` from the `anchor` point of the parent (the
// dark slots first, when asked), each `size` wide; returns the lit stars in order (hidden) and
// fills `dark` with the slots.
std::vector<engine::SceneObject*> Stars(engine::SceneObject* parent, const std::string& name,
                                        glm::vec2 anchor, glm::vec2 at, int count, float size,
                                        std::vector<engine::SceneObject*>* dark = nullptr);

// The selection highlight of a row or slot whose face has `cornerRadius`: a glowing edge just
// outside `parent`'s rectangle, hidden until shown.
engine::SceneObject* SelectionRing(engine::SceneObject* parent, float cornerRadius);

// The unit list row shared by the hangar's tabs and the tower screen, `size` large: picture,
// name, badges, lock veil, selection ring and buy glow. Kept inactive under `templates`.
engine::SceneObject* UnitRowTemplate(engine::SceneObject* templates, const std::string& name,
                                     glm::vec2 size, float pictureSize);

// A vertical scrolling list filling `box` of `parent`: the list object (with the ScrollView),
// its clipping viewport and the content the rows go into, anchored at the top and as wide as
// the viewport; rows grow the content's height.
struct ScrollList {
    engine::SceneObject* list = nullptr;
    engine::SceneObject* viewport = nullptr;
    engine::SceneObject* content = nullptr;
};
ScrollList VerticalList(engine::SceneObject* parent, const std::string& name,
                        const menu_kit::Box& box);

// The buttons of an action frame laid over a unit row: Info or Lock on the left, Use, Unequip
// or Buy (with the gem price) on the right, along the row's bottom band.
struct FrameButtons {
    engine::SceneObject* frame = nullptr;
    engine::ui::Button* use = nullptr;
    engine::ui::Button* lock = nullptr;
    engine::ui::Button* unequip = nullptr;
    engine::ui::Button* buy = nullptr;
    engine::ui::Button* info = nullptr;
    engine::ui::Text* lockText = nullptr;
    engine::ui::Text* price = nullptr;
};
FrameButtons ActionFrame(engine::SceneObject* parent, const std::string& name, glm::vec2 rowSize);

// The popups of the hangar layer on the popup layer: the rank-up dialog and the ability upgrade
// popup, put before the menu's own popups so the not-enough popups they raise open over them.
engine::SceneObject* BuildRankUpPopup(engine::SceneObject* host);
engine::SceneObject* BuildAbilityPopup(engine::SceneObject* host);

// The hangar's screen in the Hangar tab's panel; the Towers button opens `towerScreen`.
SpaceShipSceneManager* BuildHangarPanel(MenuSceneObjects& scene, engine::SceneObject* rankUp,
                                        engine::SceneObject* towerScreen);
// The tower screen over the tab panels, inactive until opened.
TowerUpgradeControl* BuildTowerScreen(MenuSceneObjects& scene, engine::SceneObject* rankUp);

}  // namespace hangar_scene
