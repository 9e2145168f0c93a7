/*
 * Computes bounds for boxes and spheres and tests them against rays, points and spheres, keeping
 * no state between calls. Box queries move into the box's frame through its transposed axes, are
 * solved one axis at a time and are turned back to world space. Both ray tests accept only an
 * entry between 0 and maxDistance. The touch tests compare squared distances, and the box version
 * builds on ClosestPoint.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

constexpr float kParallel = 1e-12f;

float LengthSquared(const glm::vec3& v) {
    return glm::dot(v, v);
}

}  // namespace

Aabb BoundsOf(const Obb& box) {
    glm::vec3 reach(0.0f);
    // Absolute values add up the farthest reach of the three box axes. Half extents of 0.5 turned
    // 45 degrees about y reach 0.5 * 0.707 twice, about 0.707, along both x and z.
    for (int axis = 0; axis < 3; ++axis) reach += glm::abs(box.axes[axis]) * box.halfExtents[axis];
    return {box.center - reach, box.center + reach};
}

Aabb BoundsOf(const Sphere& sphere) {
    glm::vec3 reach(sphere.radius);
    return {sphere.center - reach, sphere.center + reach};
}

std::optional<SurfaceHit> IntersectRay(const Ray& ray, const Obb& box, float maxDistance) {
    // Slabs in the box's own frame, where it is axis-aligned.
    glm::mat3 toLocal = glm::transpose(box.axes);
    // The transpose undoes the rotation only while the axes are orthonormal. Lengths are then
    // unchanged, so distances found in this frame are also world distances.
    glm::vec3 origin = toLocal * (ray.origin - box.center);
    glm::vec3 direction = toLocal * ray.direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float half = box.halfExtents[axis];
        if (std::abs(direction[axis]) < kParallel) {
            // A ray parallel to this pair of faces is between them for its whole length or misses
            // the box; dividing by its direction would be meaningless.
            if (origin[axis] < -half || origin[axis] > half) return std::nullopt;
            continue;
        }
        float t1 = (-half - origin[axis]) / direction[axis];
        float t2 = (half - origin[axis]) / direction[axis];
        float nearT = std::min(t1, t2);
        float farT = std::max(t1, t2);
        if (nearT > enter) {
            enter = nearT;
            enterAxis = axis;
            // The ray enters through the face that looks back at it, so moving along +x gives the
            // -x normal.
            enterSign = direction[axis] > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, farT);
        if (enter > exit) return std::nullopt;
    }
    // A start at the centre of a box with half extent 1, looking along an axis, gives enter = -1
    // and is rejected here. The axis stays -1 if every direction component counted as parallel.
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return std::nullopt;
    return SurfaceHit{enter, box.axes[enterAxis] * enterSign};
}

std::optional<SurfaceHit> IntersectRay(const Ray& ray, const Sphere& sphere, float maxDistance) {
    glm::vec3 offset = ray.origin - sphere.center;
    float b = glm::dot(offset, ray.direction);
    float c = LengthSquared(offset) - sphere.radius * sphere.radius;
    if (c > 0.0f && b > 0.0f) return std::nullopt;  // outside and heading away
    float discriminant = b * b - c;
    if (discriminant < 0.0f) return std::nullopt;
    // Only the nearer root counts. From 3 units away towards a radius of 1, b = -3 and c = 8, so t
    // = 3 - 1 = 2. From inside, c is negative and so is t.
    float t = -b - std::sqrt(discriminant);
    if (t < 0.0f || t > maxDistance) return std::nullopt;
    glm::vec3 normal = ray.origin + ray.direction * t - sphere.center;
    float length = glm::length(normal);
    return SurfaceHit{t, length > 0.0f ? normal / length : -ray.direction};
}

glm::vec3 ClosestPoint(const Obb& box, const glm::vec3& point) {
    glm::vec3 local = glm::transpose(box.axes) * (point - box.center);
    glm::vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    return box.center + box.axes * clamped;
}

glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c) {
    // Voronoi regions of the vertices, then of the edges, else the face.
    glm::vec3 ab = b - a;
    glm::vec3 ac = c - a;
    glm::vec3 ap = p - a;
    float d1 = glm::dot(ab, ap);
    float d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp);
    float d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc, vb and va are the unnormalised weights of c, b and a. One that is zero or less puts the
    // projected point on or beyond the opposite edge.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp);
    float d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

bool Touches(const Sphere& sphere, const Obb& box) {
    float reach = sphere.radius + kTouchSlop;
    return LengthSquared(ClosestPoint(box, sphere.center) - sphere.center) <= reach * reach;
}

bool Touches(const Sphere& a, const Sphere& b) {
    float reach = a.radius + b.radius + kTouchSlop;
    return LengthSquared(a.center - b.center) <= reach * reach;
}

}  // namespace engine
