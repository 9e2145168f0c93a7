/*
 * Turns a clip's data and the time since its start into a look, through one phase from 0 to 1 that
 * drives scale, flash and opacity.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

AnimationVisual AnimationClip::Sample(float seconds) const {
    float phase = 1.0f;
    if (length > 0.0f) {
        // A looping clip of length 2 at 5 seconds gives phase 0.5; the phase wraps before it
        // reaches 1.
        phase = loop ? std::fmod(std::max(seconds, 0.0f), length) / length
                     : std::clamp(seconds / length, 0.0f, 1.0f);
    }
    AnimationVisual visual;
    visual.scale = 1.0f + scalePulse * std::sin(std::numbers::pi_v<float> * phase);
    visual.tint = tint;
    visual.flash = std::clamp(flash, 0.0f, 1.0f) * (1.0f - phase);
    visual.alpha = 1.0f + (std::clamp(fadeTo, 0.0f, 1.0f) - 1.0f) * phase;
    return visual;
}

void AnimationClip::Visit(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "length", length);
    Field(v, "loop", loop);
    Field(v, "scalePulse", scalePulse);
    Field(v, "flash", flash);
    Field(v, "tint", tint);
    Field(v, "fadeTo", fadeTo);
}

}  // namespace engine
