#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

// The engine's math conventions, single precision throughout. Y is up and +z is forward: yaw 0
// faces +z, yaw 90 faces +x. Angles are degrees wherever a designer or game code sees them.
namespace engine {

// Below this length a vector has no usable direction.
constexpr float kNormalizeEpsilon = 0.00001f;

// Scalars.
float Clamp01(float value);
float LerpClamped(float a, float b, float t);
// Where `value` lies between a and b (0 at a, 1 at b), clamped; 0 when a == b.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
// Wraps `t` into [0, length); length must be positive.
float Repeat(float t, float length);
// Shortest signed turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
// An angle in [0, 360).
float WrapDegrees(float degrees);

// Vectors.
// Unit vector along `v`, or the zero vector when |v| <= kNormalizeEpsilon.
glm::vec3 SafeNormalize(const glm::vec3& v);
glm::vec3 LerpClamped(const glm::vec3& a, const glm::vec3& b, float t);
// Steps from `current` straight toward `target` by at most `maxDistance`, never overshooting.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// Unsigned angle between two directions in degrees, 0..180; 0 when either is (near) zero.
float AngleBetween(const glm::vec3& a, const glm::vec3& b);
// Angle from `from` to `to` in degrees, positive when the turn is counter-clockwise looking
// down `axis` (so a positive yaw about +y turns +z toward +x).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Rotations.
// Euler angles in degrees composed as yaw · pitch · roll: qY(y) * qX(x) * qZ(z).
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);
// The inverse of Euler, each angle in [0, 360). Looking straight up or down, yaw and roll turn
// about the same axis; the whole turn is then reported as yaw and roll reads 0.
glm::vec3 EulerAngles(const glm::quat& rotation);
// A rotation about `axis` (need not be unit) by `degrees`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// The rotation whose +z looks along `forward` with +y as close to `up` as possible. A zero
// forward gives the identity; a forward parallel to `up` keeps a yaw of 0.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Spherical and normalised-linear interpolation along the shorter arc, `t` clamped to 0..1.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
// Turns `from` toward `to` by at most `maxDegrees`, landing exactly on `to` when within reach.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Angle between two rotations in degrees, 0..180, blind to the sign of the quaternions.
float Angle(const glm::quat& a, const glm::quat& b);
// The rotation that turns direction `from` onto direction `to` along the shortest arc.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

}  // namespace engine
