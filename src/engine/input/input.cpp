/*
 * Turns a stream of input events into state that game code can query during a frame: pointer,
 * buttons, touches, keys, axes, wheel and typed text. BeginFrame clears what belongs to one frame,
 * Apply then folds in each event, and UpdateAxes moves the smoothed axes toward the keys held at
 * that moment, so the three run in that order. Held buttons, held keys and live touches carry over
 * between frames, while presses, releases and deltas last until the next BeginFrame. The first
 * touch also feeds the pointer and primary button, so code written for a mouse responds to it.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr std::string_view kScrollWheelAxis = "Mouse ScrollWheel";
// One wheel notch moves the wheel axis by this much.
constexpr float kWheelAxisPerNotch = 0.1f;
// Units per second at which a smoothed key axis follows its keys, and falls back to rest.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

// Lands exactly on the target once it is within one step, so the value never overshoots or jitters
// around it. maxStep must not be negative.
float MoveToward(float value, float target, float maxStep) {
    if (std::abs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

}  // namespace

Input::Input() {
    SetAxisKeys("Horizontal", {"left", "a"}, {"right", "d"});
    SetAxisKeys("Vertical", {"down", "s"}, {"up", "w"});
}

// Key names are matched without regard to case because both events and queries pass through here.
// The cast to unsigned char is needed, since tolower is undefined for negative char values.
std::string Input::NormalizeKey(std::string_view key) {
    std::string normalized(key);
    for (char& c : normalized) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return normalized;
}

void Input::BeginFrame() {
    for (ButtonState& button : buttons_) {
        button.down = false;
        button.up = false;
    }
    // An ended touch stays listed for the rest of its frame so that queries can see it end, and is
    // dropped here at the start of the next one.
    std::erase_if(touches_, [](const Touch& touch) { return touch.ended; });
    for (Touch& touch : touches_) {
        touch.began = false;
        touch.delta = glm::vec2(0.0f);
    }
    keysDown_.clear();
    keysUp_.clear();
    pointerDelta_ = glm::vec2(0.0f);
    wheel_ = 0.0f;
    typedText_.clear();
}

void Input::Apply(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::PointerMove:
            MovePointer(event.position);
            break;
        case InputEventType::ButtonDown:
            MovePointer(event.position);
            PressButton(event.button);
            break;
        case InputEventType::ButtonUp:
            MovePointer(event.position);
            ReleaseButton(event.button);
            break;
        case InputEventType::TouchBegin:
            BeginTouch(event);
            break;
        case InputEventType::TouchMove:
            MoveTouch(event);
            break;
        case InputEventType::TouchEnd:
            EndTouch(event, false);
            break;
        case InputEventType::TouchCancel:
            EndTouch(event, true);
            break;
        case InputEventType::KeyDown:
            PressKey(NormalizeKey(event.name));
            break;
        case InputEventType::KeyUp:
            ReleaseKey(NormalizeKey(event.name));
            break;
        case InputEventType::Wheel:
            wheel_ += event.amount;
            break;
        case InputEventType::Text:
            typedText_ += event.name;
            break;
        case InputEventType::ScreenSize:
            screenSize_ = event.position;
            break;
    }
}

// With a frame of 0.1 s the step is 0.3, so a held positive key takes an axis from 0 through 0.3,
// 0.6 and 0.9 to 1. A negative time counts as zero and leaves the values in place.
void Input::UpdateAxes(float realDeltaTime) {
    for (auto& [name, axis] : keyAxes_) {
        float target = KeyAxisRaw(axis);
        // Reversing direction starts from rest instead of sweeping through it.
        if (target != 0.0f && axis.value * target < 0.0f) axis.value = 0.0f;
        float rate = target != 0.0f ? kAxisSensitivity : kAxisGravity;
        axis.value = MoveToward(axis.value, target, rate * std::max(0.0f, realDeltaTime));
    }
}

void Input::MovePointer(glm::vec2 position) {
    // Deltas add up over the events of a frame: moves from 10 to 14 and then to 12 leave a delta
    // of 2.
    pointerDelta_ += position - pointer_;
    pointer_ = position;
}

void Input::PressButton(PointerButton button) {
    ButtonState& state = Button(button);
    if (state.held) return;  // a repeated press without release is the same press
    state.down = true;
    state.held = true;
}

// A release without a matching press is ignored. Press and release within one frame leave both
// down and up set, so a quick click is not lost.
void Input::ReleaseButton(PointerButton button) {
    ButtonState& state = Button(button);
    if (!state.held) return;
    state.up = true;
    state.held = false;
}

// The pointer refers into touches_, so it is valid only until that list grows or shrinks.
Touch* Input::FindLiveTouch(int id) {
    for (Touch& touch : touches_) {
        if (touch.id == id && !touch.ended) return &touch;
    }
    return nullptr;
}

const Touch* Input::FindTouch(int id) const {
    // A finger id can be reused in the frame its previous touch ended; the live one wins.
    const Touch* found = nullptr;
    for (const Touch& touch : touches_) {
        if (touch.id != id) continue;
        if (!touch.ended) return &touch;
        found = &touch;
    }
    return found;
}

void Input::BeginTouch(const InputEvent& event) {
    // A second begin for a finger already down counts as a move, which keeps at most one live
    // touch per id.
    if (FindLiveTouch(event.touchId) != nullptr) {
        MoveTouch(event);
        return;
    }
    Touch touch;
    touch.id = event.touchId;
    touch.position = event.position;
    touch.began = true;
    touches_.push_back(touch);
    // The first finger down drives the pointer and the primary button, as a mouse would; later
    // fingers only count as touches until every finger is lifted.
    if (primaryTouchId_ < 0 && !Button(PointerButton::Primary).held) {
        primaryTouchId_ = event.touchId;
        primaryFromTouch_ = true;
        MovePointer(event.position);
        PressButton(PointerButton::Primary);
    }
}

void Input::MoveTouch(const InputEvent& event) {
    Touch* touch = FindLiveTouch(event.touchId);
    if (touch == nullptr) return;
    touch->delta += event.position - touch->position;
    touch->position = event.position;
    if (event.touchId == primaryTouchId_) MovePointer(event.position);
}

void Input::EndTouch(const InputEvent& event, bool canceled) {
    Touch* touch = FindLiveTouch(event.touchId);
    if (touch == nullptr) return;
    // A canceled touch keeps its last known position; the position in the cancel event is not
    // used.
    if (!canceled) {
        touch->delta += event.position - touch->position;
        touch->position = event.position;
    }
    touch->ended = true;
    touch->canceled = canceled;
    if (event.touchId == primaryTouchId_) {
        // The pointer moves before the button is released, so whoever sees the release reads the
        // final position.
        if (!canceled) MovePointer(event.position);
        primaryTouchId_ = -1;
        if (primaryFromTouch_) ReleaseButton(PointerButton::Primary);
        primaryFromTouch_ = false;
    }
}

void Input::PressKey(const std::string& key) {
    // Key repeat from the platform is not a new press.
    if (!keysHeld_.insert(key).second) return;
    keysDown_.insert(key);
}

void Input::ReleaseKey(const std::string& key) {
    // Only a key that was held can produce a release.
    if (keysHeld_.erase(key) == 0) return;
    keysUp_.insert(key);
}

bool Input::KeyDown(std::string_view key) const {
    return keysDown_.count(NormalizeKey(key)) > 0;
}

bool Input::KeyHeld(std::string_view key) const {
    return keysHeld_.count(NormalizeKey(key)) > 0;
}

bool Input::KeyUp(std::string_view key) const {
    return keysUp_.count(NormalizeKey(key)) > 0;
}

// Compares names as they are, so the caller must pass normalized keys, as SetAxisKeys stores them.
bool Input::AnyHeld(const std::vector<std::string>& keys) const {
    return std::any_of(keys.begin(), keys.end(),
                       [this](const std::string& key) { return keysHeld_.count(key) > 0; });
}

// Opposite keys held together cancel to 0, although AxisHeld still reports true for them.
float Input::KeyAxisRaw(const KeyAxis& axis) const {
    float value = 0.0f;
    if (AnyHeld(axis.negative)) value -= 1.0f;
    if (AnyHeld(axis.positive)) value += 1.0f;
    return value;
}

void Input::SetAxisKeys(const std::string& name, std::vector<std::string> negative,
                        std::vector<std::string> positive) {
    for (auto& key : negative) key = NormalizeKey(key);
    for (auto& key : positive) key = NormalizeKey(key);
    // Naming an existing axis replaces its keys but keeps its current smoothed value.
    KeyAxis& axis = keyAxes_[name];
    axis.negative = std::move(negative);
    axis.positive = std::move(positive);
}

float Input::Axis(std::string_view name) const {
    // The wheel is not smoothed: an amount of 2 in this frame reads as 0.2, here and in AxisRaw.
    // Unknown names read as 0.
    if (name == kScrollWheelAxis) return wheel_ * kWheelAxisPerNotch;
    auto found = keyAxes_.find(name);
    return found == keyAxes_.end() ? 0.0f : found->second.value;
}

float Input::AxisRaw(std::string_view name) const {
    if (name == kScrollWheelAxis) return wheel_ * kWheelAxisPerNotch;
    auto found = keyAxes_.find(name);
    return found == keyAxes_.end() ? 0.0f : KeyAxisRaw(found->second);
}

bool Input::AxisHeld(std::string_view name) const {
    if (name == kScrollWheelAxis) return wheel_ != 0.0f;
    auto found = keyAxes_.find(name);
    if (found == keyAxes_.end()) return false;
    return AnyHeld(found->second.negative) || AnyHeld(found->second.positive);
}

void Input::StartTextInput() {
    textInputActive_ = true;
    if (hooks_.setTextInputActive) hooks_.setTextInputActive(true);
}

void Input::StopTextInput() {
    textInputActive_ = false;
    if (hooks_.setTextInputActive) hooks_.setTextInputActive(false);
}

// Without a platform hook the text is kept in this object, so copy and paste still work inside the
// game.
std::string Input::ClipboardText() const {
    return hooks_.getClipboard ? hooks_.getClipboard() : memoryClipboard_;
}

void Input::SetClipboardText(const std::string& text) {
    if (hooks_.setClipboard) {
        hooks_.setClipboard(text);
    } else {
        memoryClipboard_ = text;
    }
}

bool Input::IsPointerOverInterface(int pointerId) const {
    // Calling an empty std::function throws, so with no test installed the answer is false.
    return overInterface_ ? overInterface_(pointerId) : false;
}

}  // namespace engine
