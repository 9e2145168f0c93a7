#include "menu/menu_kit.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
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

Box Box::At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    Box box;
    box.anchorMin = anchor;
    box.anchorMax = anchor;
    box.pivot = pivot;
    box.position = position;
    box.size = size;
    return box;
}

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
    box.position = (offsetMin + offsetMax) * 0.5f;
    return box;
}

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

engine::ui::Text* Label(engine::SceneObject* parent, const std::string& name, const Box& box,
                        const std::string& text, float fontSize, const engine::Color& color,
                        engine::TextAlign align, engine::TextVerticalAlign vertical) {
    auto* label = Node(parent, name, box)->AddComponent<engine::ui::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(align);
    label->SetVerticalAlign(vertical);
    label->SetRaycastTarget(false);
    return label;
}

engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const engine::Color& fill) {
    engine::ui::Image* border = Picture(parent, name, box, palette::kBorder, "white", true);
    Picture(border->Owner(), "Fill", Box::Fill(1.5f), fill);
    return border->Owner();
}

engine::ui::Button* Button(engine::SceneObject* parent, const std::string& name, const Box& box,
                           const std::string& text, const engine::Color& face, float fontSize) {
    engine::ui::Image* image = Picture(parent, name, box, face, "square", true);
    auto* button = image->Owner()->AddComponent<engine::ui::Button>();
    if (!text.empty()) Label(image->Owner(), "Text", Box::Fill(4.0f), text, fontSize);
    return button;
}

engine::SceneObject* Dot(engine::SceneObject* parent, const std::string& name) {
    engine::ui::Image* dot =
        Picture(parent, name, Box::At({1.0f, 1.0f}, {-8.0f, -8.0f}, {22, 22}, {0.5f, 0.5f}),
                palette::kDot, "circle");
    dot->Owner()->SetActive(false);
    return dot->Owner();
}

engine::SceneObject* Dialog(engine::SceneObject* parent, const std::string& name, glm::vec2 size,
                            const std::string& title) {
    // The shade covers the whole screen and takes every press, so nothing behind the dialog is
    // reached while it is open.
    engine::ui::Image* shade = Picture(parent, name, Box::Fill(), palette::kShade, "white", true);
    engine::SceneObject* dialog =
        Panel(shade->Owner(), "Dialog", Box::Centre({0, 0}, size), palette::kPanelRaised);
    if (!title.empty()) {
        Label(dialog, "Title", Box::At({0.5f, 1.0f}, {0, -34}, {size.x - 120.0f, 44}), title, 30,
              palette::kText);
    }
    return dialog;
}

engine::ui::Button* CloseButton(engine::SceneObject* dialog, engine::SceneObject* target) {
    engine::ui::Button* close = Button(dialog, "Close", Box::At({1.0f, 1.0f}, {-40, -34}, {56, 44}),
                                       "X", {0.42f, 0.18f, 0.24f, 1.0f}, 24);
    close->Owner()->AddComponent<PopupCloser>()->Target = target;
    return close;
}

}  // namespace menu_kit
