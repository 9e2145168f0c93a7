#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Small null-safe setters the hangar screens use on their scene references, which a scene may
// leave unset.
namespace hangar_widgets {

inline void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

template <class C>
void Show(const engine::Ref<C>& component, bool shown) {
    if (C* c = component.Get()) c->Owner()->SetActive(shown);
}

inline void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

inline void SetSprite(const engine::Ref<engine::ui::Image>& image, const std::string& sprite) {
    if (engine::ui::Image* i = image.Get()) i->SetSprite(sprite);
}

inline void SetColor(const engine::Ref<engine::ui::Image>& image, const engine::Color& color) {
    if (engine::ui::Image* i = image.Get()) i->SetColor(color);
}

// Shows the first `count` objects of the list and hides the rest (rank stars).
inline void ShowFirst(const std::vector<engine::Ref<engine::SceneObject>>& list, int count) {
    for (size_t i = 0; i < list.size(); ++i) Show(list[i], static_cast<int>(i) < count);
}

// Hides every child of `parent` at once and destroys them at the end of the frame, so a list
// rebuilt in the same frame lays out only its new children.
void ClearChildren(engine::SceneObject* parent);

}  // namespace hangar_widgets
