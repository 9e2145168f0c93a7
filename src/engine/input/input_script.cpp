/*
 * Keeps a list of input events tagged with frame numbers and replays them into an Input. The
 * builder methods wrap an InputEvent and go through At, which keeps the pending part sorted; Feed
 * applies events from the front of that part and moves next_ past them. Applied events stay in the
 * list, so next_ alone divides done from pending. FromJson fills a script through the same At.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"

namespace engine {

InputScript& InputScript::At(uint64_t frame, InputEvent event) {
    // Insert after every event of the same or an earlier frame, but never before what has
    // already been applied.
    auto first = events_.begin() + static_cast<std::ptrdiff_t>(next_);
    // With pending frames 1, 3, 3, 5, a new event for frame 3 lands behind both existing ones.
    // Only the part from next_ on has to be sorted for this search. A frame lower than everything
    // pending lands at next_ itself, so Feed takes it first.
    auto at = std::upper_bound(first, events_.end(), frame,
                               [](uint64_t f, const Timed& timed) { return f < timed.frame; });
    events_.insert(at, Timed{frame, std::move(event)});
    return *this;
}

InputScript& InputScript::Move(uint64_t frame, glm::vec2 position) {
    return At(frame, InputEvent::Move(position));
}

InputScript& InputScript::Press(uint64_t frame, glm::vec2 position, PointerButton button) {
    return At(frame, InputEvent::Press(button, position));
}

InputScript& InputScript::Release(uint64_t frame, glm::vec2 position, PointerButton button) {
    return At(frame, InputEvent::Release(button, position));
}

InputScript& InputScript::Click(uint64_t frame, glm::vec2 position, PointerButton button) {
    Press(frame, position, button);
    // Releasing one frame later puts the two events in separate input phases when Feed runs once
    // per frame, so the press edge is cleared before the release arrives.
    return Release(frame + 1, position, button);
}

InputScript& InputScript::TouchBegin(uint64_t frame, int id, glm::vec2 position) {
    return At(frame, InputEvent::TouchBegin(id, position));
}

InputScript& InputScript::TouchMove(uint64_t frame, int id, glm::vec2 position) {
    return At(frame, InputEvent::TouchMove(id, position));
}

InputScript& InputScript::TouchEnd(uint64_t frame, int id, glm::vec2 position) {
    return At(frame, InputEvent::TouchEnd(id, position));
}

InputScript& InputScript::KeyDown(uint64_t frame, std::string key) {
    return At(frame, InputEvent::KeyDown(std::move(key)));
}

InputScript& InputScript::KeyUp(uint64_t frame, std::string key) {
    return At(frame, InputEvent::KeyUp(std::move(key)));
}

InputScript& InputScript::Wheel(uint64_t frame, float notches) {
    return At(frame, InputEvent::Wheel(notches));
}

InputScript& InputScript::Text(uint64_t frame, std::string text) {
    return At(frame, InputEvent::Text(std::move(text)));
}

InputScript& InputScript::ScreenSize(uint64_t frame, glm::vec2 size) {
    return At(frame, InputEvent::ScreenSize(size));
}

// The test is <= and not ==, so skipped frames are caught up: with events at 2 and 4, a first call
// with frame 4 applies both in order. A repeated call for the same frame applies only what was
// added since.
void InputScript::Feed(uint64_t frame, Input& input) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        input.Apply(events_[next_].event);
        ++next_;
    }
}

uint64_t InputScript::LastFrame() const {
    return events_.empty() ? 0 : events_.back().frame;
}

namespace {

PointerButton ParseButton(const std::string& name) {
    if (name == "primary") return PointerButton::Primary;
    if (name == "secondary") return PointerButton::Secondary;
    if (name == "middle") return PointerButton::Middle;
    throw std::runtime_error("unknown button \"" + name + "\"");
}

// Checks for the key first so that the error names the field. A value of the wrong type makes get
// throw the library's own exception, which FromJson also catches.
template <class T>
T Required(const nlohmann::json& entry, const char* key) {
    if (!entry.contains(key)) throw std::runtime_error(std::string("missing \"") + key + "\"");
    return entry.at(key).get<T>();
}

glm::vec2 Position(const nlohmann::json& entry) {
    return {Required<float>(entry, "x"), Required<float>(entry, "y")};
}

InputEvent ParseEvent(const nlohmann::json& entry) {
    const std::string type = Required<std::string>(entry, "type");
    // Read before the type is looked at, so a name that ParseButton rejects fails the entry even
    // for a type that has no button. Leaving it out means primary.
    PointerButton button = ParseButton(entry.value("button", std::string("primary")));
    if (type == "move") return InputEvent::Move(Position(entry));
    if (type == "press") return InputEvent::Press(button, Position(entry));
    if (type == "release") return InputEvent::Release(button, Position(entry));
    if (type == "touch_begin")
        return InputEvent::TouchBegin(Required<int>(entry, "id"), Position(entry));
    if (type == "touch_move")
        return InputEvent::TouchMove(Required<int>(entry, "id"), Position(entry));
    if (type == "touch_end")
        return InputEvent::TouchEnd(Required<int>(entry, "id"), Position(entry));
    if (type == "touch_cancel") return InputEvent::TouchCancel(Required<int>(entry, "id"));
    if (type == "key_down") return InputEvent::KeyDown(Required<std::string>(entry, "key"));
    if (type == "key_up") return InputEvent::KeyUp(Required<std::string>(entry, "key"));
    if (type == "wheel") return InputEvent::Wheel(Required<float>(entry, "notches"));
    if (type == "text") return InputEvent::Text(Required<std::string>(entry, "text"));
    if (type == "screen_size") {
        return InputEvent::ScreenSize(
            {Required<float>(entry, "width"), Required<float>(entry, "height")});
    }
    throw std::runtime_error("unknown type \"" + type + "\"");
}

}  // namespace

InputScript InputScript::FromJson(const nlohmann::json& entries) {
    if (!entries.is_array()) throw std::runtime_error("input script: expected an array of events");
    InputScript script;
    for (size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& entry = entries[i];
        // Adds the zero-based index to whatever went wrong inside, so a third entry of type move
        // without x reports: input script: event 2: missing "x".
        try {
            if (!entry.is_object()) throw std::runtime_error("expected an object");
            // Entries need not be sorted by frame, since At places them; those sharing a frame
            // keep their array order.
            script.At(Required<uint64_t>(entry, "frame"), ParseEvent(entry));
        } catch (const std::exception& error) {
            throw std::runtime_error("input script: event " + std::to_string(i) + ": " +
                                     error.what());
        }
    }
    return script;
}

InputScript InputScript::FromJsonText(const std::string& text) {
    nlohmann::json parsed;
    // Only the parse sits in the try, because FromJson's errors already carry the prefix.
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("input script: ") + error.what());
    }
    return FromJson(parsed);
}

}  // namespace engine
