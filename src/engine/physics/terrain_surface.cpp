/*
 * Tests rays and spheres against the ground, choosing the plane when the surface has no field and
 * the height field otherwise. A field ray is converted to cell units, clipped to the grid and
 * walked cell by cell, with a quadratic solved in each until the first downward crossing. A field
 * sphere is first compared with the height under its centre, then with two triangles for each cell
 * below its square footprint. Ray distances stay in world units throughout.
 */
#include "engine/physics/terrain_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::optional<SurfaceHit> RayVsPlane(const Ray& ray, float height, float maxDistance) {
    // A level or rising ray cannot come down through the plane. One starting exactly at the
    // plane's height and heading down passes this check and hits at t = 0.
    if (ray.direction.y >= 0.0f || ray.origin.y < height) return std::nullopt;
    float t = (height - ray.origin.y) / ray.direction.y;
    if (t > maxDistance) return std::nullopt;
    return SurfaceHit{t, glm::vec3(0.0f, 1.0f, 0.0f)};
}

// The ray in the height field's frame, measured in cells along x and z and in world units
// along y (heights are not scaled by the cell size).
struct FieldRay {
    double u0, v0, y0;  // at t = 0
    // Only the horizontal rates are divided by the cell size, so t remains distance along the
    // world ray and needs no conversion back.
    double du, dv, dy;  // per unit of t
    double U(double t) const { return u0 + du * t; }
    double V(double t) const { return v0 + dv * t; }
};

// The t range over which the ray lies above the grid's footprint, or false.
bool ClipToFootprint(const FieldRay& r, double lastU, double lastV, double& enter, double& exit) {
    auto clip = [&](double start, double step, double last) {
        // With no movement on this axis the start alone decides, and the range is left as it was.
        if (step == 0.0) return start >= 0.0 && start <= last;
        double t1 = (0.0 - start) / step;
        double t2 = (last - start) / step;
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
        return enter <= exit;
    };
    // Both calls narrow the same range, so enter and exit may already have changed when the result
    // is false.
    return clip(r.u0, r.du, lastU) && clip(r.v0, r.dv, lastV);
}

// Only the first `count` values are meaningful.
struct Roots {
    std::array<double, 2> values{};
    int count = 0;
};

// Real roots of a t² + b t + c, ascending, solved without cancellation.
Roots SolveQuadratic(double a, double b, double c) {
    Roots roots;
    double scale = std::abs(b) + std::abs(c);
    // A quadratic term this small beside the others is dropped and the line solved instead. That
    // is the usual case over untwisted cells or for rays along a grid axis. If b is zero too, no
    // root is reported.
    if (std::abs(a) <= 1e-12 * scale || a == 0.0) {
        if (b != 0.0) roots.values[roots.count++] = -c / b;
        return roots;
    }
    double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) return roots;
    // Giving the root the sign of b makes the two terms add, never cancel. For 1, -5, 6 the
    // discriminant is 1, q is 3, and the roots are 3 / 1 = 3 and 6 / 3 = 2, swapped below into
    // ascending order.
    double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    roots.values[roots.count++] = q / a;
    // q is zero only when b and c both are; the single root 0 is then already stored.
    if (q != 0.0) roots.values[roots.count++] = c / q;
    if (roots.count == 2 && roots.values[0] > roots.values[1]) {
        std::swap(roots.values[0], roots.values[1]);
    }
    return roots;
}

// First point in [t0, t1] where the ray passes down through the bilinear patch of cell (i, j).
std::optional<SurfaceHit> RayVsCell(const FieldRay& r, const HeightField& field, int i, int j,
                                    double t0, double t1) {
    double h00 = field.Sample(i, j);
    double h10 = field.Sample(i + 1, j);
    double h01 = field.Sample(i, j + 1);
    double h11 = field.Sample(i + 1, j + 1);
    double b = h10 - h00;
    double c = h01 - h00;
    // The patch height is h00 + b * u + c * v + e * u * v, where e measures twist and is 0 for a
    // flat cell. Corners 0, 1, 1, 0 give b = 1, c = 1, e = -2, and a height of 0.5 in the middle.
    double e = h00 - h10 - h01 + h11;
    // f(s) = ray height - surface height, with s = t - t0 and (u, v) local to the cell.
    double u = r.U(t0) - i;
    double v = r.V(t0) - j;
    double y = r.y0 + r.dy * t0;
    // Height of the ray above the patch at t0; negative means the ray enters this cell from below
    // the surface.
    double constant = y - (h00 + b * u + c * v + e * u * v);
    double linear = r.dy - (b * r.du + c * r.dv + e * (u * r.dv + v * r.du));
    double quadratic = -(e * r.du * r.dv);
    double span = t1 - t0;
    // The slack keeps a crossing on a shared cell edge from being lost to rounding in both cells.
    // An unbounded span is left out, since it would make the slack infinite and let through roots
    // before t0.
    double slack = 1e-9 * (1.0 + std::abs(t0) + (std::isfinite(span) ? span : 0.0));
    Roots roots = SolveQuadratic(quadratic, linear, constant);
    for (int k = 0; k < roots.count; ++k) {
        double s = roots.values[k];
        if (s < -slack || s > span + slack) continue;
        // The derivative at the root must be negative, meaning the ray goes from above to below.
        // After an upward crossing the loop can still accept the later root.
        if (2.0 * quadratic * s + linear >= 0.0) continue;  // coming up, or grazing
        s = std::clamp(s, 0.0, span);
        double hu = u + r.du * s;
        double hv = v + r.dv * s;
        // Slopes come out per cell and are divided by the cell size to give world slopes: a rise
        // of 1 across a cell of size 2 is 0.5.
        double slopeU = (b + e * hv) / field.cellSize;
        double slopeV = (c + e * hu) / field.cellSize;
        glm::vec3 normal = glm::normalize(
            glm::vec3(static_cast<float>(-slopeU), 1.0f, static_cast<float>(-slopeV)));
        return SurfaceHit{static_cast<float>(t0 + s), normal};
    }
    return std::nullopt;
}

std::optional<SurfaceHit> RayVsField(const Ray& ray, const HeightField& field,
                                     const glm::vec3& offset, float maxDistance) {
    if (!field.IsValid()) return std::nullopt;
    double cell = field.cellSize;
    FieldRay r{(ray.origin.x - offset.x - field.origin.x) / cell,
               (ray.origin.z - offset.z - field.origin.y) / cell,
               static_cast<double>(ray.origin.y) - offset.y,
               ray.direction.x / cell,
               ray.direction.z / cell,
               ray.direction.y};
    double lastU = field.columns - 1;
    double lastV = field.rows - 1;
    double enter = 0.0;
    double end = maxDistance;
    if (!ClipToFootprint(r, lastU, lastV, enter, end)) return std::nullopt;

    // Walk the cells under the ray in order (2D DDA) and stop at the first crossing.
    int i = std::clamp(static_cast<int>(std::floor(r.U(enter))), 0, field.columns - 2);
    int j = std::clamp(static_cast<int>(std::floor(r.V(enter))), 0, field.rows - 2);
    int stepI = r.du > 0.0 ? 1 : -1;
    int stepJ = r.dv > 0.0 ? 1 : -1;
    // Boundary distances are measured from the ray's origin, not from the entry, so they compare
    // directly with `end`. An axis without movement never reaches a boundary.
    auto nextBoundary = [](double start, double step, int index) {
        if (step > 0.0) return (index + 1 - start) / step;
        if (step < 0.0) return (index - start) / step;
        return kInfinity;
    };
    double nextI = nextBoundary(r.u0, r.du, i);
    double nextJ = nextBoundary(r.v0, r.dv, j);
    double deltaI = r.du != 0.0 ? std::abs(1.0 / r.du) : kInfinity;
    double deltaJ = r.dv != 0.0 ? std::abs(1.0 / r.dv) : kInfinity;
    double cellStart = enter;
    while (true) {
        double cellEnd = std::min({nextI, nextJ, end});
        // Rounding may put cellEnd just before cellStart; the max keeps the span from going
        // negative, which the clamp in RayVsCell relies on.
        if (auto hit = RayVsCell(r, field, i, j, cellStart, std::max(cellStart, cellEnd))) {
            return hit;
        }
        if (cellEnd >= end) return std::nullopt;
        // On a tie, as when passing through a corner, j steps first and i follows after a cell of
        // zero length.
        if (nextI < nextJ) {
            i += stepI;
            cellStart = nextI;
            nextI += deltaI;
        } else {
            j += stepJ;
            cellStart = nextJ;
            nextJ += deltaJ;
        }
        if (i < 0 || j < 0 || i > field.columns - 2 || j > field.rows - 2) return std::nullopt;
    }
}

bool SphereVsField(const Sphere& sphere, const HeightField& field, const glm::vec3& offset) {
    if (!field.IsValid()) return false;
    float localX = sphere.center.x - offset.x;
    float localZ = sphere.center.z - offset.z;
    if (auto height = field.HeightAt(localX, localZ)) {
        // This catches a sphere buried wholly below the ground, which the triangle distances would
        // miss because no surface lies within its radius.
        if (sphere.center.y - sphere.radius <= *height + offset.y + kTouchSlop) return true;
    }
    bool clearOfFootprint = localX + sphere.radius < field.origin.x ||
                            localX - sphere.radius > field.origin.x + field.Width() ||
                            localZ + sphere.radius < field.origin.y ||
                            localZ - sphere.radius > field.origin.y + field.Depth();
    if (clearOfFootprint) return false;
    // Only the cells under the sphere's square footprint can come within its radius.
    float cell = field.cellSize;
    // `cells` is the highest cell index, not a count. With origin 0 and cell size 2, a sphere at x
    // = 3 with radius 1.5 spans 1.5 to 4.5, so cells 0 to 2.
    auto cellIndex = [&](float coordinate, float origin, int cells) {
        return std::clamp(static_cast<int>(std::floor((coordinate - origin) / cell)), 0, cells);
    };
    int i0 = cellIndex(localX - sphere.radius, field.origin.x, field.columns - 2);
    int i1 = cellIndex(localX + sphere.radius, field.origin.x, field.columns - 2);
    int j0 = cellIndex(localZ - sphere.radius, field.origin.y, field.rows - 2);
    int j1 = cellIndex(localZ + sphere.radius, field.origin.y, field.rows - 2);
    auto corner = [&](int i, int j) {
        // The field's origin is two-dimensional, so its y is added along world z.
        return offset + glm::vec3(field.origin.x + static_cast<float>(i) * cell, field.Sample(i, j),
                                  field.origin.y + static_cast<float>(j) * cell);
    };
    float reach = sphere.radius + kTouchSlop;
    float radiusSquared = reach * reach;
    auto near = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        glm::vec3 closest = ClosestPointOnTriangle(sphere.center, a, b, c);
        glm::vec3 gap = closest - sphere.center;
        return glm::dot(gap, gap) <= radiusSquared;
    };
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            glm::vec3 p00 = corner(i, j);
            glm::vec3 p10 = corner(i + 1, j);
            glm::vec3 p01 = corner(i, j + 1);
            glm::vec3 p11 = corner(i + 1, j + 1);
            // Both triangles share the diagonal from p00 to p11, so they cover the cell without a
            // gap.
            if (near(p00, p10, p11) || near(p00, p11, p01)) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<float> TerrainSurface::HeightAt(float x, float z) const {
    // planeHeight is already a world height, so the offset is not added as it is for a field.
    if (field == nullptr) return planeHeight;
    auto local = field->HeightAt(x - offset.x, z - offset.z);
    if (!local) return std::nullopt;
    return *local + offset.y;
}

std::optional<SurfaceHit> IntersectRay(const Ray& ray, const TerrainSurface& terrain,
                                       float maxDistance) {
    if (terrain.field == nullptr) return RayVsPlane(ray, terrain.planeHeight, maxDistance);
    return RayVsField(ray, *terrain.field, terrain.offset, maxDistance);
}

bool Touches(const Sphere& sphere, const TerrainSurface& terrain) {
    if (terrain.field == nullptr) {
        return sphere.center.y - sphere.radius <= terrain.planeHeight + kTouchSlop;
    }
    return SphereVsField(sphere, *terrain.field, terrain.offset);
}

}  // namespace engine
