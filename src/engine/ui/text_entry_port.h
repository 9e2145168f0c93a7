#pragma once

#include <string>

namespace engine::ui {

// The platform's side of text entry: the on-screen keyboard (text input events are only sent
// while it is started) and the clipboard.
class TextEntryPort {
  public:
    virtual ~TextEntryPort() = default;
    virtual void StartTextInput() = 0;
    virtual void StopTextInput() = 0;
    virtual std::string ClipboardText() const = 0;
};

// Keys and text of one frame, for the selected widget.
struct KeyboardInput {
    std::string typedText;  // UTF-8
    bool backspace = false;
    bool del = false;
    bool left = false;
    bool right = false;
    bool home = false;
    bool end = false;
    bool submit = false;  // return or keypad enter
    bool cancel = false;  // escape
    bool paste = false;   // ctrl+v (or the platform's command key)

    bool Any() const {
        return !typedText.empty() || backspace || del || left || right || home || end || submit ||
               cancel || paste;
    }
};

}  // namespace engine::ui
