#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace engine {

enum class PointerButton : int { Primary = 0, Secondary = 1, Middle = 2 };
inline constexpr int kPointerButtonCount = 3;

enum class InputEventType : int {
    PointerMove,
    ButtonDown,
    ButtonUp,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    KeyDown,
    KeyUp,
    Wheel,
    Text,
    ScreenSize,
};

// One thing that happened to the input devices, in the game's coordinates: pixels with the
// origin at the bottom-left corner of the drawable area. The window's event pump and input
// scripts both speak in these records, so the game sees one model either way.
struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    glm::vec2 position{0.0f};  // pointer, touch; for ScreenSize the new size
    PointerButton button = PointerButton::Primary;
    int touchId = 0;
    std::string name;     // key name (lower case, e.g. "a", "left", "escape") or text
    float amount = 0.0f;  // wheel notches, positive away from the player

    static InputEvent Move(glm::vec2 position);
    static InputEvent Press(PointerButton button, glm::vec2 position);
    static InputEvent Release(PointerButton button, glm::vec2 position);
    static InputEvent TouchBegin(int id, glm::vec2 position);
    static InputEvent TouchMove(int id, glm::vec2 position);
    static InputEvent TouchEnd(int id, glm::vec2 position);
    static InputEvent TouchCancel(int id);
    static InputEvent KeyDown(std::string key);
    static InputEvent KeyUp(std::string key);
    static InputEvent Wheel(float notches);
    static InputEvent Text(std::string text);
    static InputEvent ScreenSize(glm::vec2 size);
};

}  // namespace engine
