#pragma once

#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_types.h"

namespace engine {

// World-space shapes the physics world caches for its colliders, and the exact tests between
// them and rays or spheres.

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// An oriented box: `axes` holds the box's unit x, y and z axes as columns.
struct Obb {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.5f};
};

struct Sphere {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

// Where a ray meets a surface: distance along the ray and outward normal.
struct SurfaceHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

Aabb BoundsOf(const Obb& box);
Aabb BoundsOf(const Sphere& sphere);

// Ray tests take a unit direction and report the entry point no farther than `maxDistance`.
// Solids are hit from outside only: a ray that starts inside a box or sphere does not see it,
// so a probe cast from within one object still finds what lies beyond it. A ray starting on the
// surface and heading in hits at distance 0.
std::optional<SurfaceHit> IntersectRay(const Ray& ray, const Obb& box, float maxDistance);
std::optional<SurfaceHit> IntersectRay(const Ray& ray, const Sphere& sphere, float maxDistance);

glm::vec3 ClosestPoint(const Obb& box, const glm::vec3& point);
glm::vec3 ClosestPointOnTriangle(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c);

// Overlap tests; touching counts, and so does a sphere wholly inside the other shape. Contact
// is allowed kTouchSlop of rounding, so a point probe placed on a turned face still touches it.
constexpr float kTouchSlop = 1e-5f;
bool Touches(const Sphere& sphere, const Obb& box);
bool Touches(const Sphere& a, const Sphere& b);

}  // namespace engine
