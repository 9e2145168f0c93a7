/*
 * Turns a wave number into a setting's value in a fixed order: linear growth, random spread,
 * limits, and for whole numbers the rounding last.
 */
#include "battle/field/gen_attribute.h"

#include <algorithm>

#include "battle/core/rounding.h"
#include "engine/services/random.h"
#include "engine/services/services.h"

GenAttribute::GenAttribute(bool disabled) {
    if (disabled) Disable();
}

void GenAttribute::Disable() {
    startValue = 0.0f;
    incrementRate = 0.0f;
    deviation = 0.0f;
}

float GenAttribute::GetValue(int waveIdx, bool /*debug*/) const {
    // With startValue 10, incrementRate 2 and deviation 0.1, wave 5 has a base of 20 and lands
    // between 18 and 22 before the limits.
    const float base = startValue + incrementRate * static_cast<float>(waveIdx);
    // Without a spread the draw cannot change the value; skipping it keeps the shared random
    // source for the rolls that matter.
    float value = base;
    if (deviation != 0.0f) {
        value = base * (1.0f + engine::Services::Random().Range(-deviation, deviation));
    }
    const bool hasMin = limitMin >= 0.0f;
    const bool hasMax = limitMax >= 0.0f;
    // The lower limit is tested first, so the result stays defined even if limitMin exceeds
    // limitMax, where std::clamp would not be.
    if (hasMin && hasMax) return value < limitMin ? limitMin : std::min(value, limitMax);
    if (hasMin) return std::max(value, limitMin);
    if (hasMax) return std::min(value, limitMax);
    return value;
}

int GenAttribute::GetValueInt(int waveIdx, bool debug) const {
    return RoundHalfToEven(GetValue(waveIdx, debug));
}

void GenAttribute::Visit(engine::FieldVisitor& v) {
    engine::Field(v, "startValue", startValue);
    engine::Field(v, "incrementRate", incrementRate);
    engine::Field(v, "deviation", deviation);
    engine::Field(v, "limitMin", limitMin);
    engine::Field(v, "limitMax", limitMax);
}
