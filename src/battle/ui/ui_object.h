#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "battle/ui/ui_item_callback.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// A plain handle on one interface element and the widgets of its well-known children, so panels
// reach an element's icon and label without searching each time. Panels either wrap an object
// at once (the constructor taking it) or fill `rootObj` from their design data and call Init.
class UIObject {
  public:
    UIObject() = default;
    explicit UIObject(engine::SceneObject* obj);
    virtual ~UIObject() = default;
    UIObject(const UIObject&) = default;
    UIObject& operator=(const UIObject&) = default;

    engine::Ref<engine::SceneObject> rootObj;
    // The element's transform; in this engine the scene object carries it itself.
    engine::Ref<engine::SceneObject> rootT;
    engine::Ref<engine::ui::RectTransform> rectT;
    engine::Ref<engine::ui::CanvasGroup> canvasG;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<UIItemCallback> itemCallback;

    virtual void Init();
    virtual void SetCallback(Callback enter, Callback exit);
    virtual void SetActive(bool flag);

    // A copy of `templateObj` beside it (see UI::Clone), wrapped.
    static UIObject Clone(engine::SceneObject* templateObj, const std::string& name = "",
                          glm::vec3 posOffset = glm::vec3(0.0f));

    void SetImage(const std::string& sprite);
    void SetLabel(const std::string& text);
    void SetSound(const std::string& enterClip, const std::string& downClip);
    void DisableSound(bool hover, bool press);

    // Only the element is design data; the widget handles are found again by Init.
    void Visit(engine::FieldVisitor& v);

  protected:
    // For subclasses, whose own Init must run once they are complete.
    struct DeferInit {};
    UIObject(engine::SceneObject* obj, DeferInit);

    UIItemCallback& FindOrAddItemCallback();
    // Calls `take(name, child)` for each direct child of the element.
    template <class Take>
    void ForEachChild(Take&& take) const;
};

// One button of a panel: the wrapper plus the alternative texts, images and state overlays a
// button template may carry, and the button widget whose interactable flag the panel switches.
class UIButton : public UIObject {
  public:
    UIButton() = default;
    explicit UIButton(engine::SceneObject* obj);

    engine::Ref<engine::ui::Text> label2;
    engine::Ref<engine::ui::Text> lable3;
    engine::Ref<engine::ui::Image> image2;
    engine::Ref<engine::ui::Image> hovered;
    engine::Ref<engine::ui::Image> disabled;
    engine::Ref<engine::ui::Image> highlight;
    engine::Ref<engine::ui::Button> button;

    void Init() override;
    void SetClickCallback(Callback down, Callback up);

    static UIButton Clone(engine::SceneObject* templateObj, const std::string& name = "",
                          glm::vec3 posOffset = glm::vec3(0.0f));
};

template <class Take>
void UIObject::ForEachChild(Take&& take) const {
    engine::SceneObject* root = rootObj.Get();
    if (root == nullptr) return;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        engine::SceneObject* child = root->Child(i);
        take(child->Name(), child);
    }
}
