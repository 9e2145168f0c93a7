#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class InputField;
class LayoutElement;
class LayoutGroup;
class RectTransform;
class Selectable;
class Text;

// What a component is to the interface, found once instead of by casts on every walk.
enum UIRole : uint32_t {
    kRoleGraphic = 1u << 0,
    kRoleCanvasGroup = 1u << 1,
    kRoleLayoutGroup = 1u << 2,
    kRoleSelectable = 1u << 3,
    kRoleInputField = 1u << 4,
    kRoleRectMask = 1u << 5,
    kRoleText = 1u << 6,
    kRoleLayoutElement = 1u << 7,
};

struct UIPart {
    Component* component = nullptr;
    uint64_t id = 0;  // the component's instance id, never reused within a run
    uint32_t roles = 0;

    CanvasGroup* AsCanvasGroup() const;
    Graphic* AsGraphic() const;
    InputField* AsInputField() const;
    LayoutElement* AsLayoutElement() const;
    LayoutGroup* AsLayoutGroup() const;
    Selectable* AsSelectable() const;
    Text* AsText() const;
};

// The component's own enabled flag.
bool IsEnabled(const UIPart& part);

// The first enabled part of a role, or null.
template <class T>
T* FirstEnabled(const std::vector<UIPart>& parts, T* (UIPart::*as)() const) {
    for (const UIPart& part : parts) {
        T* found = (part.*as)();
        if (found != nullptr && IsEnabled(part)) return found;
    }
    return nullptr;
}

// The interface roles of one object's components, in component order. Checked against the
// object's components version on each use and rebuilt when they changed. A copy starts empty:
// it belongs to another object.
class UIParts {
  public:
    UIParts() = default;
    UIParts(const UIParts&) {}
    UIParts& operator=(const UIParts&) { return *this; }

    const std::vector<UIPart>& Of(const SceneObject& object) {
        if (!Matches(object)) Rebuild(object);
        return parts_;
    }
    // Roles of every part together.
    uint32_t AllRoles() const { return allRoles_; }

  private:
    bool Matches(const SceneObject& object) const {
        return builtFor_ == &object && builtVersion_ == object.ComponentsVersion();
    }
    void Rebuild(const SceneObject& object);

    std::vector<UIPart> parts_;
    uint32_t allRoles_ = 0;
    const SceneObject* builtFor_ = nullptr;
    uint64_t builtVersion_ = 0;  // the object's components version the parts were read at
};

// The parts of `object` (or of an object without a rectangle, worked out afresh).
const std::vector<UIPart>& PartsOf(const SceneObject& object, UIParts& scratch);

}  // namespace engine::ui
