#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/fields.h"

namespace engine {

// How a unit looks at one moment of a clip; renderers multiply it into their own drawing:
// size × scale, colour × tint, then mixed towards white by flash, opacity × alpha.
struct AnimationVisual {
    float scale = 1.0f;
    glm::vec4 tint{1.0f};
    float flash = 0.0f;
    float alpha = 1.0f;

    bool operator==(const AnimationVisual&) const = default;
};

// A clip is data: a length that game code waits on, and a simple visual.
struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    // Extra size at the middle of each pass: 0.2 grows to 120 % and back.
    float scalePulse = 0.0f;
    // White flash at the start of each pass, fading out over it, 0..1.
    float flash = 0.0f;
    glm::vec4 tint{1.0f};
    // Opacity reached at the end of each pass (linearly); 0 fades the unit out.
    float fadeTo = 1.0f;

    // A unit's clip fields count as set when they name a clip.
    bool IsSet() const { return !name.empty(); }
    // The look `seconds` after the clip started: looping clips repeat, others hold their last
    // look; a clip of no length shows its last look at once.
    AnimationVisual Sample(float seconds) const;

    void Visit(FieldVisitor& v);
};

}  // namespace engine
