/*
 * Factories that turn one device happening into a filled-in InputEvent. They go through Make,
 * which starts from the struct's defaults and sets the type and position; a factory then adds at
 * most one further field, such as the button, the touch id or the name. The records are plain
 * values and share no state.
 */
#include "engine/input/input_event.h"

#include <utility>

namespace engine {

namespace {
// Fields not set here keep the struct's defaults, so a key event still reads Primary as its button
// and 0 as its touch id; the type tells which fields carry meaning.
InputEvent Make(InputEventType type, glm::vec2 position = glm::vec2(0.0f)) {
    InputEvent event;
    event.type = type;
    event.position = position;
    return event;
}
}  // namespace

InputEvent InputEvent::Move(glm::vec2 position) {
    return Make(InputEventType::PointerMove, position);
}

InputEvent InputEvent::Press(PointerButton button, glm::vec2 position) {
    InputEvent event = Make(InputEventType::ButtonDown, position);
    event.button = button;
    return event;
}

InputEvent InputEvent::Release(PointerButton button, glm::vec2 position) {
    InputEvent event = Make(InputEventType::ButtonUp, position);
    event.button = button;
    return event;
}

InputEvent InputEvent::TouchBegin(int id, glm::vec2 position) {
    InputEvent event = Make(InputEventType::TouchBegin, position);
    event.touchId = id;
    return event;
}

InputEvent InputEvent::TouchMove(int id, glm::vec2 position) {
    InputEvent event = Make(InputEventType::TouchMove, position);
    event.touchId = id;
    return event;
}

InputEvent InputEvent::TouchEnd(int id, glm::vec2 position) {
    InputEvent event = Make(InputEventType::TouchEnd, position);
    event.touchId = id;
    return event;
}

// Takes no position, so the event reads (0, 0), which is Make's default and not the place where
// the finger was.
InputEvent InputEvent::TouchCancel(int id) {
    InputEvent event = Make(InputEventType::TouchCancel);
    event.touchId = id;
    return event;
}

InputEvent InputEvent::KeyDown(std::string key) {
    InputEvent event = Make(InputEventType::KeyDown);
    event.name = std::move(key);
    return event;
}

InputEvent InputEvent::KeyUp(std::string key) {
    InputEvent event = Make(InputEventType::KeyUp);
    event.name = std::move(key);
    return event;
}

InputEvent InputEvent::Wheel(float notches) {
    InputEvent event = Make(InputEventType::Wheel);
    event.amount = notches;
    return event;
}

InputEvent InputEvent::Text(std::string text) {
    InputEvent event = Make(InputEventType::Text);
    event.name = std::move(text);
    return event;
}

InputEvent InputEvent::ScreenSize(glm::vec2 size) {
    return Make(InputEventType::ScreenSize, size);
}

}  // namespace engine
