#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/render/draw_list.h"

namespace engine {
class SceneObject;
class World;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// The menu's building kit: rectangles, panels, labels and buttons in the menu's one look, so
// every screen is laid out the same way and the look lives in one place. Units are canvas
// units (the reference screen is 1366 wide), y up.
namespace menu_kit {

// The palette: dark translucent panels with a light border, and the accents of the game.
namespace palette {
inline const engine::Color kPanel{0.05f, 0.07f, 0.15f, 0.9f};
inline const engine::Color kPanelRaised{0.09f, 0.12f, 0.24f, 0.95f};
inline const engine::Color kBorder{0.55f, 0.68f, 0.92f, 0.55f};
inline const engine::Color kShade{0.0f, 0.0f, 0.02f, 0.72f};
inline const engine::Color kText{0.93f, 0.96f, 1.0f, 1.0f};
inline const engine::Color kTextDim{0.62f, 0.7f, 0.84f, 1.0f};
inline const engine::Color kButton{0.17f, 0.26f, 0.46f, 1.0f};
inline const engine::Color kGold{1.0f, 0.78f, 0.25f, 1.0f};    // coins, battle resources
inline const engine::Color kCyan{0.3f, 0.85f, 1.0f, 1.0f};     // gems, ability points
inline const engine::Color kViolet{0.7f, 0.48f, 1.0f, 1.0f};   // perks
inline const engine::Color kRed{1.0f, 0.36f, 0.36f, 1.0f};     // lives, warnings
inline const engine::Color kGreen{0.28f, 0.78f, 0.44f, 1.0f};  // confirm
inline const engine::Color kDot{1.0f, 0.25f, 0.3f, 1.0f};      // notification dots
}  // namespace palette

// Where a rectangle sits in its parent: anchors (0..1 of the parent), pivot, the pivot's
// offset from the anchor point and the size.
struct Box {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};

    // Centred on the parent's centre, offset by `position`.
    static Box Centre(glm::vec2 position, glm::vec2 size);
    // Anchored at one point of the parent (0..1): `position` places the centre, or with a
    // pivot that point of the rectangle.
    static Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    static Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot);
    // The parent's rectangle, inset on every side.
    static Box Fill(float inset = 0.0f);
    // Between two anchor points, with offsets of the corners.
    static Box Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin = {},
                    glm::vec2 offsetMax = {});
};

inline constexpr int kInterfaceLayer = 5;

// A rectangle with nothing on it.
engine::SceneObject* Node(engine::SceneObject* parent, const std::string& name, const Box& box);
// A plain or sprite image; `raycast` false lets the pointer through.
engine::ui::Image* Picture(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& color, const std::string& sprite = "white",
                           bool raycast = false);
engine::ui::Text* Label(engine::SceneObject* parent, const std::string& name, const Box& box,
                        const std::string& text, float fontSize,
                        const engine::Color& color = palette::kText,
                        engine::TextAlign align = engine::TextAlign::Center,
                        engine::TextVerticalAlign vertical = engine::TextVerticalAlign::Middle);
// A panel: the border, and a "Fill" inside it; content goes after the fill. The panel takes
// the pointer, so nothing under it is pressed through it.
engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& fill = palette::kPanel);
// A button with a centred "Text" label (empty text: no label).
engine::ui::Button* Button(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const std::string& text, const engine::Color& face = palette::kButton,
                           float fontSize = 22.0f);
// A notification dot at the top-right corner of `parent`, hidden until shown.
engine::SceneObject* Dot(engine::SceneObject* parent, const std::string& name = "Dot");
// A panel covering the whole screen in shade, with a centred dialog panel of `size` inside;
// returns the dialog. The cover is the object to activate.
engine::SceneObject* Dialog(engine::SceneObject* parent, const std::string& name, glm::vec2 size,
                            const std::string& title);
// A "Close" button at the dialog's top-right corner that hides `target` when pressed.
engine::ui::Button* CloseButton(engine::SceneObject* dialog, engine::SceneObject* target);

}  // namespace menu_kit
