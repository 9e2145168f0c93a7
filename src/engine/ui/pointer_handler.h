#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine::ui {

// Kinds of pointer events, as bits of a handler's mask.
enum PointerEventKind : uint32_t {
    kPointerEnter = 1u << 0,
    kPointerExit = 1u << 1,
    kPointerDown = 1u << 2,
    kPointerUp = 1u << 3,
    kPointerClick = 1u << 4,
    kBeginDrag = 1u << 5,
    kDrag = 1u << 6,
    kEndDrag = 1u << 7,
    kScroll = 1u << 8,
};

// One pointer's event, in screen pixels with the origin at the bottom-left.
struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, otherwise a finger id
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // movement since the previous frame
    glm::vec2 pressPosition{0.0f};
    float scrollNotches = 0.0f;  // wheel, positive away from the player
    bool dragging = false;
};

// Implemented by components that take pointer events. The interface system sends an event to
// the first object, from the widget under the pointer upwards, that has an enabled component
// handling that kind, and there to every such component on it. Enter and exit reach every
// object the pointer comes into or leaves.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual uint32_t HandledPointerEvents() const = 0;
    // False for widgets that follow the pointer from the first pixel (sliders); others start a
    // drag only past the system's drag threshold, so a tap with a shaky finger stays a tap.
    virtual bool UsesDragThreshold() const { return true; }

    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
};

}  // namespace engine::ui
