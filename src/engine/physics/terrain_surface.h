#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/physics/height_field.h"
#include "engine/physics/shapes.h"

namespace engine {

// A terrain in world space: an endless level plane, or a height field shifted by `offset`.
// Terrain is the ground, not a solid: it is hit from above only, and everything below its
// surface counts as inside it.
struct TerrainSurface {
    const HeightField* field = nullptr;  // null: the plane
    float planeHeight = 0.0f;            // world height of the plane
    glm::vec3 offset{0.0f};              // world position of the height field's frame

    // World height of the surface at (x, z); none off the height field.
    std::optional<float> HeightAt(float x, float z) const;
};

// Where a ray (unit direction) passes from above the surface onto or below it, no farther than
// `maxDistance`. A ray that starts below the surface hits only where it comes down again.
std::optional<SurfaceHit> IntersectRay(const Ray& ray, const TerrainSurface& terrain,
                                       float maxDistance);

// Whether the sphere reaches the surface or lies below it. For a height field the surface near
// the centre is taken as two triangles a cell; they meet the bilinear surface along every cell
// edge and differ from it only inside twisted cells.
bool Touches(const Sphere& sphere, const TerrainSurface& terrain);

}  // namespace engine
