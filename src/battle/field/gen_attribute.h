#pragma once

#include "engine/core/fields.h"

// A value that grows with the wave number: the unit of every wave-generator setting. The value
// of wave n is (start + growth x n) spread by a random factor and held within optional limits.
struct GenAttribute {
    float startValue = 1.0f;
    float incrementRate = 1.0f;
    float deviation = 0.0f;  // relative spread: the value is scaled by 1 + [-deviation, deviation]
    float limitMin = -1.0f;  // used only when 0 or more
    float limitMax = -1.0f;  // used only when 0 or more

    explicit GenAttribute(bool disabled = false);
    // Makes the attribute always 0.
    void Disable();

    // A new random spread on every call.
    float GetValue(int waveIdx, bool debug = false) const;
    // GetValue rounded to the nearest integer, halves to the even neighbour.
    int GetValueInt(int waveIdx, bool debug = false) const;

    void Visit(engine::FieldVisitor& v);
};
