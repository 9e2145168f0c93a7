#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/input/input_event.h"
#include "engine/input/input_source.h"

namespace engine {

// Timed input for tests and headless runs: events keyed by frame number (1 is the first frame),
// applied in the order they were added when their frame's input phase begins. An event for a
// frame that has already passed is applied at the next frame, so late additions are not lost.
class InputScript : public InputSource {
  public:
    InputScript& At(uint64_t frame, InputEvent event);

    InputScript& Move(uint64_t frame, glm::vec2 position);
    InputScript& Press(uint64_t frame, glm::vec2 position,
                       PointerButton button = PointerButton::Primary);
    InputScript& Release(uint64_t frame, glm::vec2 position,
                         PointerButton button = PointerButton::Primary);
    // Press at `frame`, release at `frame + 1`, both at `position`.
    InputScript& Click(uint64_t frame, glm::vec2 position,
                       PointerButton button = PointerButton::Primary);
    InputScript& TouchBegin(uint64_t frame, int id, glm::vec2 position);
    InputScript& TouchMove(uint64_t frame, int id, glm::vec2 position);
    InputScript& TouchEnd(uint64_t frame, int id, glm::vec2 position);
    InputScript& KeyDown(uint64_t frame, std::string key);
    InputScript& KeyUp(uint64_t frame, std::string key);
    InputScript& Wheel(uint64_t frame, float notches);
    InputScript& Text(uint64_t frame, std::string text);
    InputScript& ScreenSize(uint64_t frame, glm::vec2 size);

    void Feed(uint64_t frame, Input& input) override;

    size_t PendingCount() const { return events_.size() - next_; }
    bool Finished() const { return next_ >= events_.size(); }
    // Frame of the last event; 0 for an empty script.
    uint64_t LastFrame() const;

    // Reads a script from JSON: an array of {"frame": N, "type": "press", ...} objects with the
    // fields "x", "y", "button" ("primary", "secondary", "middle"), "id", "key", "text",
    // "notches", "width", "height" as the type needs. Throws std::runtime_error naming the
    // entry on a malformed one.
    static InputScript FromJson(const nlohmann::json& entries);
    static InputScript FromJsonText(const std::string& text);

  private:
    struct Timed {
        uint64_t frame;
        InputEvent event;
    };
    std::vector<Timed> events_;  // sorted by frame, stable
    size_t next_ = 0;
};

}  // namespace engine
