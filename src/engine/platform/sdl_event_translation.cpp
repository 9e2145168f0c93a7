/*
 * Turns single SDL events into the engine's input events, with positions converted to drawable
 * pixels. TranslateSdlEvent chooses a helper by event type, and an empty result means the event is
 * ignored. The only state carried between events is the caller's FingerIds, which ties a finger's
 * moves and its lift to the id given when it touched down.
 */
#include "engine/platform/sdl_event_translation.h"

#include <optional>
#include <set>

#include "engine/input/input.h"

namespace engine {

int FingerIds::Begin(SDL_FingerID finger) {
    // A finger that is already down keeps its id.
    if (auto found = ids_.find(finger); found != ids_.end()) return found->second;
    std::set<int> used;
    for (const auto& entry : ids_) used.insert(entry.second);
    // Counts up to the first gap: with ids 0 and 2 in use, the new finger gets 1.
    int id = 0;
    while (used.count(id) > 0) ++id;
    ids_[finger] = id;
    return id;
}

int FingerIds::Find(SDL_FingerID finger) const {
    auto found = ids_.find(finger);
    return found == ids_.end() ? -1 : found->second;
}

// Frees the id for the next finger; an unknown finger is ignored.
void FingerIds::End(SDL_FingerID finger) {
    ids_.erase(finger);
}

std::string KeyName(SDL_Keycode key, SDL_Scancode scancode) {
    const char* name = SDL_GetKeyName(key);
    // SDL gives an empty name for a key code it has no name for, so the physical key's name stands
    // in.
    if (name == nullptr || name[0] == '\0') name = SDL_GetScancodeName(scancode);
    return Input::NormalizeKey(name == nullptr ? "" : name);
}

namespace {

std::optional<PointerButton> ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return PointerButton::Primary;
        case SDL_BUTTON_RIGHT:
            return PointerButton::Secondary;
        case SDL_BUTTON_MIDDLE:
            return PointerButton::Middle;
        default:
            // Extra buttons, such as the side buttons of a mouse, have no counterpart and are
            // dropped by MouseButton.
            return std::nullopt;
    }
}

std::vector<InputEvent> MouseButton(const SDL_MouseButtonEvent& button,
                                    const PointerMapping& mapping, bool down) {
    if (button.which == SDL_TOUCH_MOUSEID) return {};
    std::optional<PointerButton> which = ButtonOf(button.button);
    if (!which) return {};
    glm::vec2 position =
        mapping.PointToPixels(static_cast<float>(button.x), static_cast<float>(button.y));
    return {down ? InputEvent::Press(*which, position) : InputEvent::Release(*which, position)};
}

std::vector<InputEvent> Finger(const SDL_TouchFingerEvent& finger, Uint32 type,
                               const PointerMapping& mapping, FingerIds& fingers) {
    // Touch positions arrive as fractions of the window, unlike mouse positions, which are in
    // points.
    glm::vec2 position = mapping.NormalizedToPixels(finger.x, finger.y);
    if (type == SDL_FINGERDOWN) {
        return {InputEvent::TouchBegin(fingers.Begin(finger.fingerId), position)};
    }
    int id = fingers.Find(finger.fingerId);
    // A move or lift without a known touch-down is dropped, so the game gets no touch that never
    // began.
    if (id < 0) return {};
    if (type == SDL_FINGERMOTION) return {InputEvent::TouchMove(id, position)};
    // Only a lift gets this far. The id was read above, before this frees it.
    fingers.End(finger.fingerId);
    return {InputEvent::TouchEnd(id, position)};
}

std::vector<InputEvent> Wheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID) return {};
    float notches = wheel.preciseY;
    // With flipped scrolling SDL reports the opposite sign, and this undoes it: a flipped -1
    // becomes 1.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    // A purely horizontal scroll has no vertical part and yields no event.
    if (notches == 0.0f) return {};
    return {InputEvent::Wheel(notches)};
}

}  // namespace

std::vector<InputEvent> TranslateSdlEvent(const SDL_Event& event, const PointerMapping& mapping,
                                          FingerIds& fingers) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return {};
            return {InputEvent::Move(mapping.PointToPixels(static_cast<float>(event.motion.x),
                                                           static_cast<float>(event.motion.y)))};
        case SDL_MOUSEBUTTONDOWN:
            return MouseButton(event.button, mapping, true);
        case SDL_MOUSEBUTTONUP:
            return MouseButton(event.button, mapping, false);
        case SDL_MOUSEWHEEL:
            return Wheel(event.wheel);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return Finger(event.tfinger, event.type, mapping, fingers);
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) return {};
            return {InputEvent::KeyDown(KeyName(event.key.keysym.sym, event.key.keysym.scancode))};
        case SDL_KEYUP:
            return {InputEvent::KeyUp(KeyName(event.key.keysym.sym, event.key.keysym.scancode))};
        case SDL_TEXTINPUT:
            // Typed text comes separately from key presses, so a held key can still repeat
            // characters although its KeyDown repeats are dropped.
            return {InputEvent::Text(event.text.text)};
        default:
            return {};
    }
}

}  // namespace engine
