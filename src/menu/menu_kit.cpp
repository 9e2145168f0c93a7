/*
 * Builds menu interface pieces in code: boxes describe where a rectangle sits, and the builder
 * functions create objects from them. Everything rests on Node, which makes the object and its
 * rectangle; Picture and Label add an image or a text to it, and panels, buttons and dialogs are
 * put together from those. Looks are mapped to style names of the shipped skin, which is applied
 * once the object's own components exist. The overloads that take a colour first try to find a
 * matching look.
 */
#include "menu/menu_kit.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/skin.h"
#include "engine/ui/text.h"
#include "menu/popup_closer.h"

namespace menu_kit {

Box Box::Centre(glm::vec2 position, glm::vec2 size) {
    Box box;
    box.position = position;
    box.size = size;
    return box;
}

Box Box::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return At(anchor, position, size, {0.5f, 0.5f});
}

// Both anchors are the same point, so the box does not stretch with its parent and size is its
// real size.
Box Box::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    Box box;
    box.anchorMin = anchor;
    box.anchorMax = anchor;
    box.pivot = pivot;
    box.position = position;
    box.size = size;
    return box;
}

// The inset is taken from each side: Fill(4) gives offsets (4, 4) and (-4, -4), so a size of (-8,
// -8) relative to the parent and no shift.
Box Box::Fill(float inset) {
    return Span({0.0f, 0.0f}, {1.0f, 1.0f}, {inset, inset}, {-inset, -inset});
}

Box Box::Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    Box box;
    box.anchorMin = anchorMin;
    box.anchorMax = anchorMax;
    box.pivot = {0.5f, 0.5f};
    // With the pivot in the middle, the corner offsets give the size and the centre's shift.
    box.size = offsetMax - offsetMin;
    // For example, offsets (10, 20) and (-30, -20) give size (-40, -40) and position (-10, 0): the
    // left gap is 10 and the right gap 30, so the centre moves 10 to the left.
    box.position = (offsetMin + offsetMax) * 0.5f;
    return box;
}

// The parent must not be null, because the new object's world is taken from it.
engine::SceneObject* Node(engine::SceneObject* parent, const std::string& name, const Box& box) {
    engine::SceneObject* object = parent->GetWorld()->CreateObject(name, parent);
    object->SetLayer(kInterfaceLayer);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors(box.anchorMin, box.anchorMax);
    rect->SetPivot(box.pivot);
    rect->SetSizeDelta(box.size);
    rect->SetAnchoredPosition(box.position);
    return object;
}

engine::ui::Image* Picture(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& color, const std::string& sprite, bool raycast) {
    auto* image = Node(parent, name, box)->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    image->SetSprite(sprite);
    image->SetRaycastTarget(raycast);
    return image;
}

engine::ui::Image* Rounded(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& color, float radius, bool raycast) {
    engine::ui::Image* image = Picture(parent, name, box, color, "", raycast);
    image->SetCornerRadius(radius);
    return image;
}

engine::ui::Text* Label(engine::SceneObject* parent, const std::string& name, const Box& box,
                        const std::string& text, float fontSize, const engine::Color& color,
                        engine::TextAlign align, engine::TextVerticalAlign vertical) {
    auto* label = Node(parent, name, box)->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(align);
    label->SetVerticalAlign(vertical);
    // Labels let presses through, so a text lying on a button does not take the press from it.
    label->SetRaycastTarget(false);
    return label;
}

namespace {

// The strings are keys into the skin and must match its style names. Solid and Tile share one
// style; Style tells them apart by adding a second one for Tile. The return after the switch
// covers values outside the enum.
const char* StyleName(Look look) {
    switch (look) {
        case Look::Panel:
            return "panel";
        case Look::Solid:
            return "panelSolid";
        case Look::Pill:
            return "pill";
        case Look::Toast:
            return "toast";
        case Look::Dim:
            return "dim";
        case Look::Button:
            return "button";
        case Look::Confirm:
            return "buttonConfirm";
        case Look::Accent:
            return "buttonAccent";
        case Look::Perk:
            return "buttonPerk";
        case Look::Danger:
            return "buttonDanger";
        case Look::Tile:
            return "panelSolid";
        case Look::Plain:
            return "iconButton";
    }
    return "panel";
}

}  // namespace

engine::Color palette::Get(std::string_view name) {
    return engine::ui::Skin::Shipped()->PaletteColor(name);
}

// For a tile the order matters: the panel style goes on first and the picture button style on top
// of it.
void Style(engine::SceneObject* object, Look look) {
    engine::ui::Skin::Shipped()->Apply(*object, StyleName(look));
    // A tile is a panel that is pressed: it also tints like the skin's picture buttons.
    if (look == Look::Tile) engine::ui::Skin::Shipped()->Apply(*object, "iconButton");
}

engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const Box& box,
                           Look look) {
    // The skin draws a plain-colour image as a panel; a sprite would be stretched instead.
    engine::ui::Image* image = Picture(parent, name, box, engine::Color(1.0f), "", true);
    Style(image->Owner(), look);
    return image->Owner();
}

engine::ui::Button* Button(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const std::string& text, Look look, float fontSize) {
    engine::ui::Image* image = Picture(parent, name, box, engine::Color(1.0f), "", true);
    auto* button = image->Owner()->AddComponent<engine::ui::Button>();
    // Plain buttons get a fully transparent face, but the image stays as the raycast target that
    // receives the press.
    if (look == Look::Plain) image->SetColor({0, 0, 0, 0});
    // An empty text creates no "Text" child at all, so code that looks for one must expect null.
    if (!text.empty()) Label(image->Owner(), "Text", Box::Fill(4.0f), text, fontSize);
    Style(image->Owner(), look);
    return button;
}

// Picks a look from the face colour. A palette colour that equals a table entry gets that entry's
// look, a fully transparent face becomes Plain, and any other colour gets the standard button look
// with its image recoloured.
engine::ui::Button* Button(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const std::string& text, const engine::Color& face, float fontSize) {
    struct Known {
        const engine::Color& color;
        Look look;
    };
    const Known known[] = {{palette::kButton, Look::Button}, {palette::kGreen, Look::Confirm},
                           {palette::kCyan, Look::Accent},   {palette::kViolet, Look::Perk},
                           {palette::kRed, Look::Danger},    {palette::kPanelRaised, Look::Tile}};
    for (const Known& entry : known) {
        if (entry.color == face) return Button(parent, name, box, text, entry.look, fontSize);
    }
    if (face.a <= 0.0f) return Button(parent, name, box, text, Look::Plain, fontSize);
    engine::ui::Button* button = Button(parent, name, box, text, Look::Button, fontSize);
    // The colour is set after the skin has been applied, so that the skin cannot replace it.
    button->GetComponent<engine::ui::Image>()->SetColor(face);
    return button;
}

// The panel colour selects the Panel look and the raised colour the Solid look unchanged; any
// other fill is a Solid panel whose image is recoloured after styling.
engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& fill) {
    if (fill == palette::kPanel) return Panel(parent, name, box, Look::Panel);
    engine::SceneObject* panel = Panel(parent, name, box, Look::Solid);
    if (fill != palette::kPanelRaised) panel->GetComponent<engine::ui::Image>()->SetColor(fill);
    return panel;
}

engine::SceneObject* Dot(engine::SceneObject* parent, const std::string& name) {
    // The centre lies 8 units in from the parent's top right corner and the radius is 11, so the
    // dot sticks out 3 units past both edges.
    engine::ui::Image* dot =
        Picture(parent, name, Box::At({1.0f, 1.0f}, {-8.0f, -8.0f}, {22, 22}, {0.5f, 0.5f}),
                palette::Red(), "circle");
    // The dot starts hidden; the caller has to activate it when there is something to mark.
    dot->Owner()->SetActive(false);
    return dot->Owner();
}

// Returns the inner panel, to which content is added, and not the shade. The given name goes to
// the shade, which is the panel's parent; hiding just the returned panel would leave the shade
// covering the screen and taking presses.
engine::SceneObject* Dialog(engine::SceneObject* parent, const std::string& name, glm::vec2 size,
                            const std::string& title) {
    // The shade covers the whole screen and takes every press, so nothing behind the dialog is
    // reached while it is open.
    engine::ui::Image* shade = Picture(parent, name, Box::Fill(), engine::Color(1.0f), "", true);
    Style(shade->Owner(), Look::Dim);
    engine::SceneObject* dialog =
        Panel(shade->Owner(), "Dialog", Box::Centre({0, 0}, size), Look::Solid);
    if (!title.empty()) {
        // The title box leaves 60 units free on each side: a dialog 600 wide gets a title box of
        // 480.
        Label(dialog, "Title", Box::At({0.5f, 1.0f}, {0, -34}, {size.x - 120.0f, 44}), title, 30,
              palette::Text());
    }
    return dialog;
}

// The target is passed separately because the object to close need not be the panel that holds the
// button: for a panel made by Dialog, the shade is its parent.
engine::ui::Button* CloseButton(engine::SceneObject* dialog, engine::SceneObject* target) {
    engine::ui::Button* close =
        Button(dialog, "Close", Box::At({1.0f, 1.0f}, {-40, -34}, {56, 44}), "X", Look::Danger, 24);
    close->Owner()->AddComponent<PopupCloser>()->Target = target;
    return close;
}

}  // namespace menu_kit
