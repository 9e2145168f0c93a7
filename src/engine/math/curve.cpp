/*
 * Evaluates a keyed curve by finding the two keys around a time and blending between them,
 * linearly or through HermiteSegment. The search relies on keys_ being sorted by time, so the
 * constructor and Visit sort, and AddKey inserts in place.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float HermiteSegment(const CurveKey& a, const CurveKey& b, float time) {
    float span = b.time - a.time;
    // A non-finite tangent on either side of the segment makes it a step; in the formula below it
    // would yield infinity or NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float s = (time - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. For
    // Linear(0, 0, 2, 10) at time 1 the slope is 5 and s is 0.5, giving 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace

void CurveKey::Visit(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "value", value);
    Field(v, "inTangent", inTangent);
    Field(v, "outTangent", outTangent);
}

Curve::Curve(std::vector<CurveKey> keys, CurveInterpolation interpolation)
    : keys_(std::move(keys)), interpolation_(interpolation) {
    SortKeys();
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; with slope 0 the curve becomes a step that reads v0 up to
    // t0 and v1 after it.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}}, CurveInterpolation::Hermite);
}

Curve Curve::Constant(float value) {
    return Curve({{0.0f, value, 0.0f, 0.0f}});
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false with any key, so without this check the search would return end() and the
    // code would dereference it. Together with the next line it also ensures that a key exists on
    // both sides.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment whose end is the first key strictly after `time`; a later key wins at a tie.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const CurveKey& key) { return t < key.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    if (interpolation_ == CurveInterpolation::Linear) {
        return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
    }
    return HermiteSegment(a, b, time);
}

void Curve::AddKey(const CurveKey& key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    keys_.insert(at, key);
}

void Curve::Visit(FieldVisitor& v) {
    Field(v, "interpolation", interpolation_);
    Field(v, "keys", keys_);
    // Loaded keys may come in any order; evaluation relies on them being sorted.
    SortKeys();
}

void Curve::SortKeys() {
    // Stable, so keys sharing a time keep their given order, as AddKey does.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

}  // namespace engine
