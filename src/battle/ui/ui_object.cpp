/*
 * Wraps a scene object by finding its widgets once and keeping references that the setters use,
 * each setter doing nothing when its target is missing. Init has to run after the root object is
 * set or changed; the button's version runs the base lookup first and then adds its own. Pointer
 * callbacks and sound names live in a component on the element, which the first callback binding
 * finds or adds.
 */
#include "battle/ui/ui_object.h"

#include "battle/ui/ui.h"
#include "engine/services/log.h"

// ---- UIObject --------------------------------------------------------------------------------

UIObject::UIObject(engine::SceneObject* obj) : rootObj(obj) {
    UIObject::Init();
}

// Stores the root without any lookup. A subclass's members do not exist yet while this constructor
// runs, so UIButton calls its own Init afterwards, and that includes the base one.
UIObject::UIObject(engine::SceneObject* obj, DeferInit) : rootObj(obj) {}

void UIObject::Init() {
    // A wrapper pointed at another element must not keep widgets of the one before.
    rootT = nullptr;
    rectT = nullptr;
    // The base lookup leaves this null; UIButton::Init fills it.
    canvasG = nullptr;
    image = nullptr;
    label = nullptr;
    engine::SceneObject* root = rootObj.Get();
    if (root == nullptr || root->IsDestroyed()) {
        engine::Log::Warning("Unassgined rootObj");
        return;
    }
    rootT = root;
    rectT = engine::ui::RectTransform::Of(root);
    // When several direct children share a name the last one wins, even if it lacks the widget and
    // so sets the reference back to null.
    ForEachChild([this](const std::string& name, engine::SceneObject* child) {
        if (name == "Image") image = child->GetComponent<engine::ui::Image>();
        if (name == "Text") label = child->GetComponent<engine::ui::Text>();
    });
}

// Replaces both hover callbacks, so an empty argument unbinds that event; the down and up
// callbacks stay as they are.
void UIObject::SetCallback(Callback enter, Callback exit) {
    if (rootObj.Get() == nullptr) return;
    UIItemCallback& callback = FindOrAddItemCallback();
    callback.enterCB = std::move(enter);
    callback.exitCB = std::move(exit);
}

void UIObject::SetActive(bool flag) {
    if (engine::SceneObject* root = rootObj.Get()) root->SetActive(flag);
}

UIObject UIObject::Clone(engine::SceneObject* templateObj, const std::string& name,
                         glm::vec3 posOffset) {
    return UIObject(UI::Clone(templateObj, name, posOffset));
}

void UIObject::SetImage(const std::string& sprite) {
    if (engine::ui::Image* widget = image.Get()) widget->SetSprite(sprite);
}

void UIObject::SetLabel(const std::string& text) {
    if (engine::ui::Text* widget = label.Get()) widget->SetText(text);
}

// Takes effect only after SetCallback or SetClickCallback has run on this wrapper, since those are
// what set itemCallback.
void UIObject::SetSound(const std::string& enterClip, const std::string& downClip) {
    UIItemCallback* callback = itemCallback.Get();
    if (callback == nullptr) return;
    callback->useCustomAudioClip = true;
    callback->enterClip = enterClip;
    callback->downClip = downClip;
}

// Clears the chosen clip names but leaves useCustomAudioClip alone: with hover true and press
// false, only enterClip is emptied.
void UIObject::DisableSound(bool hover, bool press) {
    UIItemCallback* callback = itemCallback.Get();
    if (callback == nullptr) return;
    if (hover) callback->enterClip.clear();
    if (press) callback->downClip.clear();
}

void UIObject::Visit(engine::FieldVisitor& v) {
    engine::Field(v, "rootObj", rootObj);
}

// The root must not be null; both callers check it first. Reusing a component already on the
// element lets hover and click bindings share one.
UIItemCallback& UIObject::FindOrAddItemCallback() {
    engine::SceneObject* root = rootObj.Get();
    UIItemCallback* callback = root->GetComponent<UIItemCallback>();
    if (callback == nullptr) callback = root->AddComponent<UIItemCallback>();
    itemCallback = callback;
    return *callback;
}

// ---- UIButton --------------------------------------------------------------------------------

UIButton::UIButton(engine::SceneObject* obj) : UIObject(obj, DeferInit{}) {
    UIButton::Init();
}

void UIButton::Init() {
    // Has to come first, because it resets canvasG, which is filled again below.
    UIObject::Init();
    label2 = lable3 = nullptr;
    image2 = hovered = disabled = highlight = nullptr;
    button = nullptr;
    engine::SceneObject* root = rootObj.Get();
    // The base Init has already logged the missing root, so this returns quietly with every widget
    // reference null.
    if (root == nullptr || root->IsDestroyed()) return;
    button = root->GetComponent<engine::ui::Button>();
    canvasG = root->GetComponent<engine::ui::CanvasGroup>();
    ForEachChild([this](const std::string& name, engine::SceneObject* child) {
        if (name == "TextAlt") {
            label2 = child->GetComponent<engine::ui::Text>();
        } else if (name == "TextAlt2") {
            lable3 = child->GetComponent<engine::ui::Text>();
        } else if (name == "ImageAlt") {
            image2 = child->GetComponent<engine::ui::Image>();
        } else if (name == "Hovered") {
            hovered = child->GetComponent<engine::ui::Image>();
        } else if (name == "Disabled") {
            disabled = child->GetComponent<engine::ui::Image>();
        } else if (name == "Highlight") {
            highlight = child->GetComponent<engine::ui::Image>();
        }
    });
}

void UIButton::SetClickCallback(Callback down, Callback up) {
    if (rootObj.Get() == nullptr) return;
    UIItemCallback& callback = FindOrAddItemCallback();
    callback.downCB = std::move(down);
    callback.upCB = std::move(up);
}

UIButton UIButton::Clone(engine::SceneObject* templateObj, const std::string& name,
                         glm::vec3 posOffset) {
    return UIButton(UI::Clone(templateObj, name, posOffset));
}
