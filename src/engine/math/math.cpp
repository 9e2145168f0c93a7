/*
 * Scalar, vector and rotation helpers in which x is right, y is up, z is forward and angles are
 * passed in degrees. SafeNormalize returns an exact zero vector for input too short to have a
 * direction, and the functions built on it compare against that to fall back to a zero angle or
 * the identity rotation. Euler composes AngleAxis turns and EulerAngles undoes it; RotateTowards
 * measures with Angle and then steps with SlerpUnclamped.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

namespace {

constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Interpolates along the shorter arc without clamping; callers clamp.
glm::quat SlerpUnclamped(const glm::quat& a, glm::quat b, float t) {
    float cosTheta = glm::dot(a, b);
    // A quaternion and its negation are the same rotation, so flipping b when the dot is negative
    // selects the shorter arc.
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations: the sine below would vanish, and a linear blend is exact enough.
    if (cosTheta > 0.9995f) return glm::normalize(a * (1.0f - t) + b * t);
    float theta = std::acos(cosTheta);
    float sinTheta = std::sin(theta);
    return glm::normalize(a * (std::sin((1.0f - t) * theta) / sinTheta) +
                          b * (std::sin(t * theta) / sinTheta));
}

// Starts from an axis that is not close to parallel with the input and removes the part along it.
// For (1, 0, 0) kRight would leave nothing to normalize, so kForward is used.
glm::vec3 AnyPerpendicular(const glm::vec3& unit) {
    glm::vec3 axis = std::abs(unit.x) < 0.9f ? kRight : kForward;
    return glm::normalize(axis - unit * glm::dot(axis, unit));
}

}  // namespace

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float LerpClamped(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

// Wraps into [0, length) for a positive length. Because floor rounds down, negative input wraps
// upwards: Repeat(-30, 360) is -30 + 360 = 330.
float Repeat(float t, float length) {
    float wrapped = t - std::floor(t / length) * length;
    // Rounding can land a value just below zero exactly on `length`.
    return wrapped >= length || wrapped < 0.0f ? 0.0f : wrapped;
}

// Gives the shorter signed turn in (-180, 180]. From 350 to 10 the difference -340 wraps to 20;
// from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

float WrapDegrees(float degrees) {
    return Repeat(degrees, 360.0f);
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
    float length = glm::length(v);
    return length > kNormalizeEpsilon ? v / length : glm::vec3(0.0f);
}

glm::vec3 LerpClamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    glm::vec3 offset = target - current;
    float distance = glm::length(offset);
    // The zero test matters when maxDistance is negative, where the first test fails and the
    // division below would give NaN.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + offset / distance * maxDistance;
}

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ua = SafeNormalize(a);
    glm::vec3 ub = SafeNormalize(b);
    if (ua == glm::vec3(0.0f) || ub == glm::vec3(0.0f)) return 0.0f;
    // atan2 keeps precision for nearly parallel vectors, where acos of the dot does not.
    return glm::degrees(std::atan2(glm::length(glm::cross(ua, ub)), glm::dot(ua, ub)));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float angle = AngleBetween(from, to);
    // The cross product's side of the axis gives the sign: around kUp, kForward to kRight is +90
    // and the reverse is -90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

glm::quat Euler(float x, float y, float z) {
    // The rightmost factor acts first, so the turn is z, then x, then y about fixed axes.
    // EulerAngles depends on this order.
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

glm::quat Euler(const glm::vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

glm::vec3 EulerAngles(const glm::quat& rotation) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));  // m[column][row]
    // The forward column is (cos p sin y, -sin p, cos p cos y); the up row gives the roll.
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis and the entries
    // used below vanish. Roll is set to 0 and yaw takes the whole turn, read from the right
    // column.
    if (std::abs(sinPitch) > 0.9999f) {
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    } else {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
            WrapDegrees(glm::degrees(roll))};
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 unit = SafeNormalize(axis);
    if (unit == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(glm::radians(degrees), unit);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = SafeNormalize(forward);
    if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 r = glm::cross(up, f);
    // An up that is zero or parallel to the forward direction gives no usable cross product, so
    // any perpendicular serves as right.
    r = glm::length(r) > kNormalizeEpsilon ? glm::normalize(r) : AnyPerpendicular(f);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

// Blends components straight and renormalizes, so unlike Slerp the turning speed is not constant
// over t.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    float k = Clamp01(t);
    glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - k) + target * k);
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f || angle <= maxDegrees) return to;
    // The step as a fraction of the whole angle: 30 of 90 degrees gives t = 1/3. A negative limit
    // counts as 0 and leaves the rotation at from.
    return SlerpUnclamped(from, to, std::max(0.0f, maxDegrees) / angle);
}

float Angle(const glm::quat& a, const glm::quat& b) {
    glm::quat delta = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float imaginary = glm::length(glm::vec3(delta.x, delta.y, delta.z));
    // A quaternion stores half the angle, hence the factor 2. The absolute w treats both signs of
    // a quaternion alike and keeps the result within 0 to 180.
    return glm::degrees(2.0f * std::atan2(imaginary, std::abs(delta.w)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = SafeNormalize(from);
    glm::vec3 b = SafeNormalize(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    float cosine = glm::dot(a, b);
    // For opposite directions the cross product vanishes and names no axis, so this makes a half
    // turn about any perpendicular.
    if (cosine < -0.99999f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(a));
    glm::vec3 axis = glm::cross(a, b);
    // With w = 1 + cos and an axis of length sin, normalizing yields the half angle without
    // trigonometry. At 90 degrees w is 1 / sqrt(2), the cosine of 45.
    return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

}  // namespace engine
