#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/physics_types.h"
#include "engine/physics/shapes.h"

namespace engine {

// A block of grid cells, inclusive at both ends.
struct CellRange {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};

    bool IsEmpty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
    int64_t CellCount() const;
    bool operator==(const CellRange&) const = default;
};

// The broad phase: an endless grid of cubic cells, each listing the items whose bounds reach
// into it. Cells are kept sparse, so the world needs no fixed extent.
class UniformGrid {
  public:
    explicit UniformGrid(float cellSize = 4.0f);

    float CellSize() const { return cellSize_; }
    // The cells that a box of finite bounds reaches into.
    CellRange RangeOf(const Aabb& bounds) const {
        CellRange range;
        for (int axis = 0; axis < 3; ++axis) {
            range.min[axis] = CellCoordinate(bounds.min[axis]);
            range.max[axis] = CellCoordinate(bounds.max[axis]);
        }
        return range;
    }
    // The cell coordinate of a finite position along one axis: what RangeOf gives each bound.
    int CellCoordinate(float position) const {
        const float cell =
            std::clamp(position * inverseCellSize_, static_cast<float>(-kCoordinateLimit),
                       static_cast<float>(kCoordinateLimit));
        // Floor by truncation without a branch: this runs six times for every moved collider,
        // and the sign of a coordinate is as unpredictable as the collider's place.
        const int truncated = static_cast<int>(cell);
        return truncated - static_cast<int>(cell < static_cast<float>(truncated));
    }
    // The cells that ever held an item since the last Clear; nothing lies outside them.
    CellRange OccupiedRange() const { return occupied_; }

    void Insert(uint32_t item, const CellRange& range);
    void Remove(uint32_t item, const CellRange& range);
    void Clear();

    // Items listed in one cell; an item spanning several cells is listed in each.
    const std::vector<uint32_t>* ItemsAt(const glm::ivec3& cell) const;

  private:
    // Cell coordinates are packed into 21 bits each; the grid spans about a million cells per
    // axis either side of the origin, and anything beyond is folded onto the edge cells.
    static constexpr int kCoordinateBias = 1 << 20;
    static constexpr int kCoordinateLimit = kCoordinateBias - 1;

    // Open addressing with linear probing: a cell lookup is a multiply and a short scan of a
    // flat array, which matters because a ray walk looks up every cell it crosses.
    struct Bucket {
        uint64_t key;
        uint32_t list;  // index into lists_
    };
    static constexpr uint64_t kEmptyKey = ~uint64_t{0};

    static constexpr size_t kNotFound = ~size_t{0};

    static uint64_t KeyOf(const glm::ivec3& cell);
    size_t Home(uint64_t key) const;
    size_t FindBucket(uint64_t key) const;
    std::vector<uint32_t>& FindOrAdd(uint64_t key);
    void Erase(uint64_t key);
    void Grow();

    float cellSize_;
    float inverseCellSize_;
    std::vector<Bucket> buckets_;  // size a power of two, at most half full
    int hashShift_ = 64;
    size_t used_ = 0;
    std::vector<std::vector<uint32_t>> lists_;
    std::vector<uint32_t> freeLists_;  // emptied lists, kept with their capacity
    CellRange occupied_;
};

// Visits the cells a ray crosses within the grid's occupied range, nearest first (a 3D DDA).
class GridRayWalk {
  public:
    // `ray` has a unit direction; cells beyond `maxDistance` are never entered.
    GridRayWalk(const UniformGrid& grid, const Ray& ray, float maxDistance);

    // Moves to the next cell; false once the ray has left the occupied range or its length.
    bool Next();
    const glm::ivec3& Cell() const { return cell_; }
    // Distance along the ray at which it enters the current cell.
    float EnterDistance() const { return enter_; }

  private:
    CellRange bounds_;
    glm::ivec3 cell_{0};
    glm::ivec3 step_{0};
    glm::vec3 nextBoundary_{0.0f};
    glm::vec3 delta_{0.0f};
    float enter_ = 0.0f;
    float end_ = 0.0f;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace engine
