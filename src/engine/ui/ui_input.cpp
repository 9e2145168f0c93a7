#include "engine/ui/ui_input.h"

#include "engine/input/input.h"

namespace engine::ui {

namespace {

// The wheel axis moves by this much per notch.
constexpr float kWheelAxisPerNotch = 0.1f;

KeyboardInput ReadKeyboard(const Input& input) {
    KeyboardInput keys;
    keys.typedText = input.TypedText();
    // With no key gone down this frame every question below answers no (a paste needs its
    // key to go down too); most frames have none, and each question reads a key by name.
    if (!input.AnyKeyDown()) return keys;
    keys.backspace = input.KeyDown("backspace");
    keys.del = input.KeyDown("delete");
    keys.left = input.KeyDown("left");
    keys.right = input.KeyDown("right");
    keys.home = input.KeyDown("home");
    keys.end = input.KeyDown("end");
    keys.submit = input.KeyDown("return") || input.KeyDown("keypad enter");
    keys.cancel = input.KeyDown("escape");
    bool command = input.KeyHeld("left ctrl") || input.KeyHeld("right ctrl") ||
                   input.KeyHeld("left gui") || input.KeyHeld("right gui");
    keys.paste = command && input.KeyDown("v");
    return keys;
}

}  // namespace

UIInputFrame ReadInputFrame(const Input& input, float realDeltaTime) {
    UIInputFrame frame;
    frame.screenSize = input.ScreenSize();
    frame.realDeltaTime = realDeltaTime;
    if (input.TouchCount() > 0) {
        for (const Touch& touch : input.Touches()) {
            frame.pointers.push_back(
                {touch.id, touch.position, touch.began, !touch.ended, touch.ended});
        }
    } else {
        frame.pointers.push_back({-1, input.PointerPosition(), input.PrimaryDown(),
                                  input.PrimaryHeld(), input.PrimaryUp()});
        frame.scrollNotches = input.Axis("Mouse ScrollWheel") / kWheelAxisPerNotch;
    }
    frame.keyboard = ReadKeyboard(input);
    return frame;
}

void InputTextEntryPort::StartTextInput() {
    input_.StartTextInput();
}

void InputTextEntryPort::StopTextInput() {
    input_.StopTextInput();
}

std::string InputTextEntryPort::ClipboardText() const {
    return input_.ClipboardText();
}

}  // namespace engine::ui
