#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input_event.h"

namespace engine {

// One finger on the screen as seen during the current frame. A finger that lifted this frame
// is still listed (with `ended`) until the next frame begins.
struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left
    glm::vec2 delta{0.0f};     // movement during this frame
    bool began = false;        // touched down this frame
    bool ended = false;        // lifted (or cancelled) this frame
    bool canceled = false;
};

// What the platform offers beyond events: the system clipboard and the on-screen text entry.
// Without hooks the clipboard lives in memory, which is what headless runs and tests want.
struct InputPlatformHooks {
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;
    std::function<void(bool active)> setTextInputActive;
};

// The input state of one frame: pointer, buttons, touches, keys, axes, text, screen size.
// Fed by InputEvent records (from the window's event pump or from an InputScript); the
// per-frame edges (down / up this frame, wheel, typed text, touch movement) are cleared by
// BeginFrame, which the input system calls at the start of every frame's input phase.
class Input {
  public:
    using PointerOverInterfaceQuery = std::function<bool(int pointerId)>;

    Input();

    // Frame.
    void BeginFrame();
    void Apply(const InputEvent& event);
    // Moves the smoothed axes toward their key state; called once per frame after the events.
    void UpdateAxes(float realDeltaTime);

    // Pointer: the mouse, or the primary finger when touches drive it.
    glm::vec2 PointerPosition() const { return pointer_; }
    glm::vec2 PointerDelta() const { return pointerDelta_; }
    bool ButtonDown(PointerButton button) const { return Button(button).down; }
    bool ButtonHeld(PointerButton button) const { return Button(button).held; }
    bool ButtonUp(PointerButton button) const { return Button(button).up; }
    bool PrimaryDown() const { return ButtonDown(PointerButton::Primary); }
    bool PrimaryHeld() const { return ButtonHeld(PointerButton::Primary); }
    bool PrimaryUp() const { return ButtonUp(PointerButton::Primary); }

    // Touches, in the order the fingers went down.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& Touches() const { return touches_; }
    const Touch* FindTouch(int id) const;

    // Keys by lower-case name ("a", "left", "escape", "space", "return", "left shift").
    // Queries accept any case.
    bool KeyDown(std::string_view key) const;
    bool KeyHeld(std::string_view key) const;
    bool KeyUp(std::string_view key) const;
    bool AnyKeyDown() const { return !keysDown_.empty(); }

    // Named axes: "Horizontal" and "Vertical" from keys (arrows and WASD), "Mouse ScrollWheel"
    // from the wheel (0.1 per notch, positive away from the player). AxisRaw is -1, 0 or 1 for
    // the key axes; Axis eases toward it. AxisHeld tells whether any key of the axis is held.
    // An unknown name reads 0.
    float Axis(std::string_view name) const;
    float AxisRaw(std::string_view name) const;
    bool AxisHeld(std::string_view name) const;
    // Replaces the keys of a key axis (or adds a new axis).
    void SetAxisKeys(const std::string& name, std::vector<std::string> negative,
                     std::vector<std::string> positive);

    // Screen in pixels; game logic and the cameras read it, the platform sets it.
    glm::vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

    // Text typed during this frame (UTF-8). The window only sends text while text entry is
    // active, which the interface's input field switches.
    const std::string& TypedText() const { return typedText_; }
    void StartTextInput();
    void StopTextInput();
    bool TextInputActive() const { return textInputActive_; }

    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text);

    void SetPlatformHooks(InputPlatformHooks hooks) { hooks_ = std::move(hooks); }

    // Whether the pointer with `pointerId` (-1: the mouse) is over an interface element. The
    // interface toolkit answers it; with no toolkit installed nothing is ever over the interface.
    void SetPointerOverInterfaceQuery(PointerOverInterfaceQuery query) {
        overInterface_ = std::move(query);
    }
    bool HasPointerOverInterfaceQuery() const { return static_cast<bool>(overInterface_); }
    bool IsPointerOverInterface(int pointerId = -1) const;

    static std::string NormalizeKey(std::string_view key);

  private:
    struct ButtonState {
        bool down = false;
        bool held = false;
        bool up = false;
    };
    struct KeyAxis {
        std::vector<std::string> negative;
        std::vector<std::string> positive;
        float value = 0.0f;
    };

    const ButtonState& Button(PointerButton button) const {
        return buttons_[static_cast<size_t>(button)];
    }
    ButtonState& Button(PointerButton button) { return buttons_[static_cast<size_t>(button)]; }
    void MovePointer(glm::vec2 position);
    void PressButton(PointerButton button);
    void ReleaseButton(PointerButton button);
    void BeginTouch(const InputEvent& event);
    void MoveTouch(const InputEvent& event);
    void EndTouch(const InputEvent& event, bool canceled);
    Touch* FindLiveTouch(int id);
    void PressKey(const std::string& key);
    void ReleaseKey(const std::string& key);
    float KeyAxisRaw(const KeyAxis& axis) const;
    bool AnyHeld(const std::vector<std::string>& keys) const;

    glm::vec2 pointer_{0.0f};
    glm::vec2 pointerDelta_{0.0f};
    std::array<ButtonState, kPointerButtonCount> buttons_{};
    std::vector<Touch> touches_;
    int primaryTouchId_ = -1;
    bool primaryFromTouch_ = false;

    std::set<std::string, std::less<>> keysHeld_;
    std::set<std::string, std::less<>> keysDown_;
    std::set<std::string, std::less<>> keysUp_;
    std::map<std::string, KeyAxis, std::less<>> keyAxes_;
    float wheel_ = 0.0f;

    glm::vec2 screenSize_{1366.0f, 768.0f};
    std::string typedText_;
    bool textInputActive_ = false;
    std::string memoryClipboard_;
    InputPlatformHooks hooks_;
    PointerOverInterfaceQuery overInterface_;
};

}  // namespace engine
