#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/ui/ui_item_callback.h"
#include "battle/ui/ui_object.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

// The battle interface's shared helpers, and the one scene object ("UI_Utility") whose component
// runs their fades: a fade must outlive the panel it shows or hides, and a hidden panel is an
// inactive object that runs nothing. Fades and waits go by real time, so panels keep moving
// while the battle is paused by a time scale of 0.
class UI : public engine::Component {
    ENGINE_COMPONENT(UI)
  public:
    static engine::Ref<UI> instance;

    // Makes the host when there is none (the previous scene's host went with its scene).
    static void Init();

    // Whether the pointer is over the interface; a negative id means the first finger when any
    // finger is down, otherwise the mouse.
    static bool IsCursorOnUI(int inputID = -1);
    // Interface units per screen pixel.
    static float GetScaleFactor();

    // A copy of `templateObj` under the same parent, named `name` (the template's own name when
    // empty), at the template's local position plus `posOffset` and at its local scale.
    static engine::SceneObject* Clone(engine::SceneObject* templateObj,
                                      const std::string& name = "",
                                      glm::vec3 posOffset = glm::vec3(0.0f));
    static void SetCallback(engine::SceneObject* obj, Callback enter, Callback exit);

    // World position of a corner: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    static glm::vec3 GetCorner(const engine::ui::RectTransform* rectT, int corner);
    // Puts the pivot on a corner numbered as for GetCorner; other numbers leave it.
    static void SetPivot(int pivotCorner, engine::ui::RectTransform* rectT);

    // Digits grouped by three with "," (the game runs in the C locale).
    static std::string IntToString(int value);
    // The text in the interface's highlight colour.
    static std::string Color(const std::string& text);

    // Index of the first item wrapping `obj`; 0, not -1, when none does, so a panel always gets
    // an index it can use. Items are wrappers, or pointers to them.
    template <class Item>
    static int GetItemIndex(const engine::SceneObject* obj, const std::vector<Item>& items);

    // Awaited by a routine: goes on once `seconds` of real time have passed.
    static engine::Routine WaitForRealSeconds(float seconds);

    // Alpha from 0 to 1 over `duration` real seconds; `obj` (may be null) is activated first.
    // The handle names the running fade for StopFade.
    static engine::RoutineHandle FadeIn(engine::ui::CanvasGroup* canvasGroup, float duration,
                                        engine::SceneObject* obj = nullptr);
    // Alpha from 1 to 0; `obj` (may be null) is deactivated at the end.
    static engine::RoutineHandle FadeOut(engine::ui::CanvasGroup* canvasGroup, float duration,
                                         engine::SceneObject* obj = nullptr);
    static engine::RoutineHandle Fade(engine::ui::CanvasGroup* canvasGroup, float duration,
                                      float startValue, float endValue);
    // Ends a fade where it stands (its alpha stays, its object is not switched); a fade that
    // has ended, or a fade of a host that is gone, is left alone.
    static void StopFade(engine::RoutineHandle fade);

  private:
    static engine::RoutineHandle StartFade(engine::ui::CanvasGroup* canvasGroup, float duration,
                                           float startValue, float endValue,
                                           engine::SceneObject* obj);
    static engine::Routine FadeRoutine(engine::Ref<engine::ui::CanvasGroup> canvasGroup,
                                       float duration, float startValue, float endValue,
                                       engine::Ref<engine::SceneObject> obj);

    static const engine::SceneObject* RootOf(const UIObject& item) { return item.rootObj.Get(); }
    static const engine::SceneObject* RootOf(const UIObject* item) {
        return item != nullptr ? item->rootObj.Get() : nullptr;
    }
    template <class T>
    static const engine::SceneObject* RootOf(const std::unique_ptr<T>& item) {
        return RootOf(item.get());
    }
    template <class T>
    static const engine::SceneObject* RootOf(const std::shared_ptr<T>& item) {
        return RootOf(item.get());
    }
};

template <class Item>
int UI::GetItemIndex(const engine::SceneObject* obj, const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (RootOf(items[i]) == obj) return static_cast<int>(i);
    }
    return 0;
}
