#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/text_entry_port.h"

namespace engine {
class Input;
}

namespace engine::ui {

// One pointer in one frame: the mouse (id -1) or a finger.
struct PointerInput {
    int id = -1;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left
    bool down = false;         // went down this frame
    bool held = false;         // is down at the end of the frame
    bool up = false;           // went up this frame
};

// What the interface takes from one frame of input. Tests build it by hand; in the game the
// interface system reads it from the world's Input.
struct UIInputFrame {
    glm::vec2 screenSize{0.0f};
    std::vector<PointerInput> pointers;
    float scrollNotches = 0.0f;  // mouse wheel, positive away from the player
    KeyboardInput keyboard;
    float realDeltaTime = 0.0f;
};

// Fingers when any touch is on the screen (the mouse the touches emulate is left out, so a tap
// is not seen twice), otherwise the mouse.
UIInputFrame ReadInputFrame(const Input& input, float realDeltaTime);

// Text entry and clipboard through the world's Input.
class InputTextEntryPort final : public TextEntryPort {
  public:
    explicit InputTextEntryPort(Input& input) : input_(input) {}
    void StartTextInput() override;
    void StopTextInput() override;
    std::string ClipboardText() const override;

  private:
    Input& input_;
};

}  // namespace engine::ui
