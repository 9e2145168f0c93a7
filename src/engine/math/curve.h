#pragma once

#include <vector>

#include "engine/core/fields.h"

namespace engine {

// One key of a designer curve. Tangents are slopes (value per unit of time) on each side of the
// key; an infinite tangent holds the value flat until the next key.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    void Visit(FieldVisitor& v);
};

enum class CurveInterpolation {
    Linear = 0,   // straight lines between keys; tangents are ignored
    Hermite = 1,  // cubic Hermite segments shaped by the keys' tangents
};

// A value over time drawn by a designer: keys sorted by time, evaluated piecewise, constant
// before the first key and after the last one. An empty curve reads 0.
class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys,
                   CurveInterpolation interpolation = CurveInterpolation::Hermite);

    // A straight ramp from (t0, v0) to (t1, v1), as a Hermite curve with matching tangents.
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float value);

    float Evaluate(float time) const;

    // Inserts a key in time order; a key at the time of an existing one goes after it.
    void AddKey(const CurveKey& key);
    const std::vector<CurveKey>& Keys() const { return keys_; }
    CurveInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(CurveInterpolation interpolation) { interpolation_ = interpolation; }

    void Visit(FieldVisitor& v);

  private:
    void SortKeys();

    std::vector<CurveKey> keys_;
    CurveInterpolation interpolation_ = CurveInterpolation::Hermite;
};

}  // namespace engine
