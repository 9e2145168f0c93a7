/*
 * Turns an object's component list into parts that carry role bits, then hands those parts out as
 * typed pointers. PartsOf takes the list from the object's RectTransform or fills the caller's
 * scratch through UIParts::Of, which runs Rebuild when the object or its components version
 * differs. Rebuild stores what Classify finds, and the As methods rely on those bits. Parts borrow
 * their component pointers, so they must not be used after the component is gone.
 */
#include "engine/ui/ui_parts.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

// The tests are independent, not a chain, since one component can pass several: passing the
// Selectable and InputField casts gives 8 | 16 = 24. Passing none gives 0.
uint32_t Classify(Component* component) {
    uint32_t roles = 0;
    if (dynamic_cast<Graphic*>(component) != nullptr) roles |= kRoleGraphic;
    if (dynamic_cast<CanvasGroup*>(component) != nullptr) roles |= kRoleCanvasGroup;
    if (dynamic_cast<LayoutGroup*>(component) != nullptr) roles |= kRoleLayoutGroup;
    if (dynamic_cast<Selectable*>(component) != nullptr) roles |= kRoleSelectable;
    if (dynamic_cast<InputField*>(component) != nullptr) roles |= kRoleInputField;
    if (dynamic_cast<RectMask*>(component) != nullptr) roles |= kRoleRectMask;
    if (dynamic_cast<Text*>(component) != nullptr) roles |= kRoleText;
    if (dynamic_cast<LayoutElement*>(component) != nullptr) roles |= kRoleLayoutElement;
    return roles;
}

}  // namespace

// The static_cast is valid only because Classify set the bit after a successful dynamic_cast on
// this same pointer; a bit set by hand would break that.
CanvasGroup* UIPart::AsCanvasGroup() const {
    return (roles & kRoleCanvasGroup) ? static_cast<CanvasGroup*>(component) : nullptr;
}
Graphic* UIPart::AsGraphic() const {
    return (roles & kRoleGraphic) ? static_cast<Graphic*>(component) : nullptr;
}
InputField* UIPart::AsInputField() const {
    return (roles & kRoleInputField) ? static_cast<InputField*>(component) : nullptr;
}
LayoutGroup* UIPart::AsLayoutGroup() const {
    return (roles & kRoleLayoutGroup) ? static_cast<LayoutGroup*>(component) : nullptr;
}
Selectable* UIPart::AsSelectable() const {
    return (roles & kRoleSelectable) ? static_cast<Selectable*>(component) : nullptr;
}
Text* UIPart::AsText() const {
    return (roles & kRoleText) ? static_cast<Text*>(component) : nullptr;
}
LayoutElement* UIPart::AsLayoutElement() const {
    return (roles & kRoleLayoutElement) ? static_cast<LayoutElement*>(component) : nullptr;
}

bool IsEnabled(const UIPart& part) {
    return part.component->Enabled();
}

void UIParts::Rebuild(const SceneObject& object) {
    parts_.clear();
    allRoles_ = 0;
    for (const auto& component : object.Components()) {
        uint32_t roles = Classify(component.get());
        // Components with no role are kept too, so the parts match the object's components index
        // for index.
        parts_.push_back({component.get(), component->InstanceId(), roles});
        allRoles_ |= roles;
    }
    builtFor_ = &object;
    builtVersion_ = object.ComponentsVersion();
}

// The result may refer into scratch, so scratch must outlive its use, and asking it about another
// object overwrites the list.
const std::vector<UIPart>& PartsOf(const SceneObject& object, UIParts& scratch) {
    if (const RectTransform* rect = RectTransform::Of(&object)) return rect->Parts();
    return scratch.Of(object);
}

}  // namespace engine::ui
