#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_input.h"

namespace engine::ui {

// Turns each pointer's frames into widget events: enter and exit as the pointer moves between
// objects, down on the handler under the pointer, up on the one that was pressed, click when
// the release is over the same click handler that was pressed, and drags past a threshold. A
// drag taken over by another widget (a list behind its buttons) releases the press and
// cancels the click.
class PointerRouter {
  public:
    // The object under a screen point that the pointer hits, or null.
    using HitFunction = std::function<SceneObject*(glm::vec2)>;
    // Called on every press with the object under the pointer (null over nothing), before the
    // press is sent, so selection can follow it.
    using PressListener = std::function<void(SceneObject*)>;

    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
    float DragThreshold() const { return dragThreshold_; }
    void SetPressListener(PressListener listener) { pressListener_ = std::move(listener); }

    void Process(const PointerInput& input, const HitFunction& hit, float scrollNotches = 0.0f);
    // Forgets pointers that are no longer there, as if released where they were.
    void RetainOnly(const std::vector<int>& ids);
    void Release(int id);

    SceneObject* Hovered(int id) const;
    SceneObject* Pressed(int id) const;
    bool Dragging(int id) const;
    bool Known(int id) const { return pointers_.count(id) > 0; }
    glm::vec2 LastPosition(int id) const;

    // First object from `object` upwards with an enabled handler of `kind`.
    static SceneObject* FindHandler(SceneObject* object, uint32_t kind);
    // Sends an event to every enabled handler of `kind` on the object.
    static void Send(SceneObject* object, PointerEventKind kind, const PointerEventData& data);

  private:
    struct PointerState {
        std::vector<Ref<SceneObject>> hoverChain;  // hovered object and its ancestors
        Ref<SceneObject> press;
        Ref<SceneObject> clickTarget;
        Ref<SceneObject> drag;
        bool dragging = false;
        bool eligibleForClick = false;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        bool seen = false;
    };

    void UpdateHover(PointerState& state, SceneObject* over, const PointerEventData& data);
    void Press(PointerState& state, SceneObject* over, PointerEventData& data);
    void Move(PointerState& state, PointerEventData& data);
    void Lift(PointerState& state, SceneObject* over, const PointerEventData& data);

    std::map<int, PointerState> pointers_;
    float dragThreshold_ = 10.0f;
    PressListener pressListener_;
};

}  // namespace engine::ui
