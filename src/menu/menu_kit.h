#pragma once

#include <string>
#include <string_view>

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

// The accents of the game, from the interface skin's palette (content/ui/skin.json): gold
// for coins and battle resources, cyan for gems and ability points, violet for perks, red for
// lives and warnings, green for confirm.
namespace palette {
engine::Color Get(std::string_view name);
inline engine::Color Text() {
    return Get("text");
}
inline engine::Color TextDim() {
    return Get("textDim");
}
inline engine::Color Gold() {
    return Get("gold");
}
inline engine::Color Cyan() {
    return Get("cyan");
}
inline engine::Color Violet() {
    return Get("violet");
}
inline engine::Color Red() {
    return Get("red");
}
inline engine::Color Green() {
    return Get("green");
}
inline engine::Color Edge() {
    return Get("edge");
}
inline engine::Color Well() {
    return Get("well");
}

// The same colours as constants (the skin's values), for screens that name a colour where a
// constant is wanted; a panel or button given one of them takes its look.
inline const engine::Color kPanel{0.055f, 0.075f, 0.125f, 0.86f};
inline const engine::Color kPanelRaised{0.06f, 0.08f, 0.13f, 0.96f};
inline const engine::Color kBorder{0.62f, 0.76f, 0.95f, 0.5f};
inline const engine::Color kShade{0.0f, 0.01f, 0.03f, 0.62f};
inline const engine::Color kText{0.93f, 0.96f, 1.0f, 1.0f};
inline const engine::Color kTextDim{0.62f, 0.7f, 0.82f, 1.0f};
inline const engine::Color kButton{0.17f, 0.24f, 0.36f, 1.0f};
inline const engine::Color kGold{1.0f, 0.8f, 0.26f, 1.0f};
inline const engine::Color kCyan{0.32f, 0.86f, 1.0f, 1.0f};
inline const engine::Color kViolet{0.72f, 0.5f, 1.0f, 1.0f};
inline const engine::Color kRed{1.0f, 0.36f, 0.38f, 1.0f};
inline const engine::Color kGreen{0.36f, 0.9f, 0.5f, 1.0f};
inline const engine::Color kDot{1.0f, 0.25f, 0.3f, 1.0f};
}  // namespace palette

// The looks of the skin the kit's panels and buttons take.
enum class Look {
    Panel,    // a translucent panel
    Solid,    // a nearly opaque panel: dialogs, cells
    Pill,     // a small translucent frame that takes no presses
    Toast,    // a toast's bar
    Dim,      // the shade behind a dialog
    Button,   // an ordinary button
    Confirm,  // a green button that goes on (Play, Collect, Buy)
    Accent,   // a cyan button
    Perk,     // a violet button
    Danger,   // a red button that closes
    Tile,     // a solid panel that is pressed (booster and line-up tiles)
    Plain,    // no face: the button's own pictures are all there is
};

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
// A plain-colour rectangle with rounded corners.
engine::ui::Image* Rounded(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& color, float radius, bool raycast = false);
engine::ui::Text* Label(engine::SceneObject* parent, const std::string& name, const Box& box,
                        const std::string& text, float fontSize,
                        const engine::Color& color = palette::Text(),
                        engine::TextAlign align = engine::TextAlign::Center,
                        engine::TextVerticalAlign vertical = engine::TextVerticalAlign::Middle);
// Gives `object` (its image, its button, the labels below it) the skin's look.
void Style(engine::SceneObject* object, Look look);
// A panel of the skin: rounded, bordered and shaded; content goes under it. A panel takes the
// pointer, so nothing under it is pressed through it (a Pill excepted).
engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const Box& box,
                           Look look = Look::Panel);
// A button with a centred "Text" label (empty text: no label).
engine::ui::Button* Button(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const std::string& text, Look look = Look::Button,
                           float fontSize = 22.0f);
// The same, by colour: a palette constant picks its look (kButton a button, kGreen confirm,
// kCyan accent, kViolet perk, kRed danger, kPanelRaised a tile, a clear colour no face); any
// other colour is a button of that face.
engine::ui::Button* Button(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const std::string& text, const engine::Color& face,
                           float fontSize = 22.0f);
// A panel by colour: kPanel and kPanelRaised their looks, any other a solid panel of that
// colour.
engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& fill);
// A notification dot at the top-right corner of `parent`, hidden until shown.
engine::SceneObject* Dot(engine::SceneObject* parent, const std::string& name = "Dot");
// A panel covering the whole screen in shade, with a centred dialog panel of `size` inside;
// returns the dialog. The cover is the object to activate.
engine::SceneObject* Dialog(engine::SceneObject* parent, const std::string& name, glm::vec2 size,
                            const std::string& title);
// A "Close" button at the dialog's top-right corner that hides `target` when pressed.
engine::ui::Button* CloseButton(engine::SceneObject* dialog, engine::SceneObject* target);

}  // namespace menu_kit
