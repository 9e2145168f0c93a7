/*
 * Maps integer cells to lists of item numbers, and walks a ray through the occupied cells in
 * order. Packed cell keys live in an open-addressing table whose buckets point into lists_, and
 * lists freed by Erase are reused. Insert widens the occupied range, which GridRayWalk uses to
 * limit its path. The walk's constructor finds the first cell, and each later call to Next crosses
 * one cell face.
 */
#include "engine/physics/uniform_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

int64_t CellRange::CellCount() const {
    if (IsEmpty()) return 0;
    // Both ends are inclusive, hence the added one: (0, 0, 0) to (2, 1, 0) holds 3 * 2 * 1 = 6
    // cells. The product is taken in 64 bits.
    glm::i64vec3 extent = glm::i64vec3(max - min) + int64_t{1};
    return extent.x * extent.y * extent.z;
}

UniformGrid::UniformGrid(float cellSize) : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {}

// Each axis gets 21 bits, after a bias that lifts negative coordinates. A biased coordinate must
// fit those bits, or it spills into the next axis and different cells can share a key.
uint64_t UniformGrid::KeyOf(const glm::ivec3& cell) {
    auto part = [](int coordinate) { return static_cast<uint64_t>(coordinate + kCoordinateBias); };
    return part(cell.x) | (part(cell.y) << 21) | (part(cell.z) << 42);
}

// The shift leaves just enough bits to index the table: 64 buckets use a shift of 58, giving 0 to
// 63. Clear sets it to 64, which is not a valid shift, so FindBucket checks for an empty table and
// FindOrAdd grows it first.
size_t UniformGrid::Home(uint64_t key) const {
    // Fibonacci hashing: the top bits of the product spread neighbouring cells apart.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> hashShift_);
}

size_t UniformGrid::FindBucket(uint64_t key) const {
    if (buckets_.empty()) return kNotFound;
    // Masking replaces the modulo because the size is a power of two, starting at 64 and doubling.
    // The search ends because FindOrAdd leaves at least half of the buckets empty.
    size_t mask = buckets_.size() - 1;
    for (size_t at = Home(key);; at = (at + 1) & mask) {
        if (buckets_[at].key == key) return at;
        if (buckets_[at].key == kEmptyKey) return kNotFound;
    }
}

// The returned reference lasts only until another list is added, since that can move the storage
// of lists_.
std::vector<uint32_t>& UniformGrid::FindOrAdd(uint64_t key) {
    size_t found = FindBucket(key);
    if (found != kNotFound) return lists_[buckets_[found].list];
    // Growing must come before Home, whose result depends on the table size. With 64 buckets the
    // 33rd key triggers it, as 33 * 2 exceeds 64.
    if ((used_ + 1) * 2 > buckets_.size()) Grow();
    size_t at = Home(key);
    while (buckets_[at].key != kEmptyKey) at = (at + 1) & (buckets_.size() - 1);
    uint32_t list;
    if (!freeLists_.empty()) {
        // Remove erases a key only once its list is empty, so a reused list starts out empty.
        list = freeLists_.back();
        freeLists_.pop_back();
    } else {
        list = static_cast<uint32_t>(lists_.size());
        lists_.emplace_back();
    }
    buckets_[at] = {key, list};
    ++used_;
    return lists_[list];
}

void UniformGrid::Erase(uint64_t key) {
    size_t at = FindBucket(key);
    if (at == kNotFound) return;
    size_t mask = buckets_.size() - 1;
    freeLists_.push_back(buckets_[at].list);
    --used_;
    // Backward-shift deletion: pull later members of the probe run into the hole, so lookups
    // never need tombstones.
    size_t hole = at;
    for (size_t next = (hole + 1) & mask; buckets_[next].key != kEmptyKey;
         next = (next + 1) & mask) {
        size_t home = Home(buckets_[next].key);
        // An entry may move only if the hole is not before its home bucket. With the hole at 5 and
        // an entry at 7, home 5 lets it move, but home 6 keeps it, or lookups starting at 6 would
        // miss it.
        bool movable = ((next - home) & mask) >= ((next - hole) & mask);
        if (movable) {
            buckets_[hole] = buckets_[next];
            hole = next;
        }
    }
    buckets_[hole] = {kEmptyKey, 0};
}

void UniformGrid::Grow() {
    std::vector<Bucket> old = std::move(buckets_);
    size_t size = std::max<size_t>(64, old.size() * 2);
    buckets_.assign(size, Bucket{kEmptyKey, 0});
    // Must be set before the loop, because Home places the old keys by the new shift. Only buckets
    // move; the lists keep their indices.
    hashShift_ = 64 - std::countr_zero(size);
    for (const Bucket& bucket : old) {
        if (bucket.key == kEmptyKey) continue;
        size_t at = Home(bucket.key);
        while (buckets_[at].key != kEmptyKey) at = (at + 1) & (buckets_.size() - 1);
        buckets_[at] = bucket;
    }
}

void UniformGrid::Insert(uint32_t item, const CellRange& range) {
    if (range.IsEmpty()) return;
    for (int z = range.min.z; z <= range.max.z; ++z) {
        for (int y = range.min.y; y <= range.max.y; ++y) {
            for (int x = range.min.x; x <= range.max.x; ++x) {
                // Nothing checks for duplicates, so inserting an item twice into a cell lists it
                // twice.
                FindOrAdd(KeyOf({x, y, z})).push_back(item);
            }
        }
    }
    if (occupied_.IsEmpty()) {
        occupied_ = range;
    } else {
        occupied_.min = glm::min(occupied_.min, range.min);
        occupied_.max = glm::max(occupied_.max, range.max);
    }
}

// Takes one entry of the item from each cell, so the range should be the one it was inserted with.
// The last entry fills the gap, which changes the order in the list. occupied_ keeps its extent
// until Clear.
void UniformGrid::Remove(uint32_t item, const CellRange& range) {
    for (int z = range.min.z; z <= range.max.z; ++z) {
        for (int y = range.min.y; y <= range.max.y; ++y) {
            for (int x = range.min.x; x <= range.max.x; ++x) {
                uint64_t key = KeyOf({x, y, z});
                size_t bucket = FindBucket(key);
                if (bucket == kNotFound) continue;
                std::vector<uint32_t>& items = lists_[buckets_[bucket].list];
                auto at = std::find(items.begin(), items.end(), item);
                if (at == items.end()) continue;
                *at = items.back();
                items.pop_back();
                if (items.empty()) Erase(key);
            }
        }
    }
}

void UniformGrid::Clear() {
    buckets_.clear();
    hashShift_ = 64;
    used_ = 0;
    lists_.clear();
    freeLists_.clear();
    occupied_ = CellRange{};
}

// Null means the cell holds nothing. The pointer should not be kept across changes to the grid.
const std::vector<uint32_t>* UniformGrid::ItemsAt(const glm::ivec3& cell) const {
    size_t bucket = FindBucket(KeyOf(cell));
    return bucket == kNotFound ? nullptr : &lists_[buckets_[bucket].list];
}

GridRayWalk::GridRayWalk(const UniformGrid& grid, const Ray& ray, float maxDistance)
    : bounds_(grid.OccupiedRange()) {
    done_ = bounds_.IsEmpty();
    if (done_) return;
    float size = grid.CellSize();
    glm::vec3 low = glm::vec3(bounds_.min) * size;
    // The highest cell is inclusive, so its far face lies one cell further: cell 3 of size 2 ends
    // at 8.
    glm::vec3 high = glm::vec3(bounds_.max + 1) * size;
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        if (direction == 0.0f) {
            if (origin < low[axis] || origin > high[axis]) done_ = true;
            continue;
        }
        float t1 = (low[axis] - origin) / direction;
        float t2 = (high[axis] - origin) / direction;
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    if (done_ || enter > exit) {
        done_ = true;
        return;
    }
    enter_ = enter;
    end_ = exit;
    glm::vec3 start = ray.GetPoint(enter);
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A start on the far face of the range, or moved by rounding, can map to a cell just
        // outside it; the clamp brings it back.
        cell_[axis] =
            std::clamp(grid.CellCoordinate(start[axis]), bounds_.min[axis], bounds_.max[axis]);
        float direction = ray.direction[axis];
        if (direction > 0.0f) {
            step_[axis] = 1;
            // Distance from the ray's origin to the next face. With size 2, origin 1, direction
            // 0.5 and cell 0, it is (2 - 1) / 0.5 = 2, and later faces follow every 4.
            nextBoundary_[axis] =
                (static_cast<float>(cell_[axis] + 1) * size - ray.origin[axis]) / direction;
            delta_[axis] = size / direction;
        } else if (direction < 0.0f) {
            step_[axis] = -1;
            // Moving down, the next face is the cell's own lower one, so no one is added.
            nextBoundary_[axis] =
                (static_cast<float>(cell_[axis]) * size - ray.origin[axis]) / direction;
            delta_[axis] = -size / direction;
        } else {
            nextBoundary_[axis] = kInfinity;
            delta_[axis] = kInfinity;
        }
    }
}

bool GridRayWalk::Next() {
    if (done_) return false;
    // The constructor already stands on the first cell, so the first call reports it without
    // stepping.
    if (!started_) {
        started_ = true;
        return true;
    }
    int axis = 0;
    // The nearest face decides the axis, and a tie goes to the lower one. One axis moves per call,
    // so successive cells share a face.
    if (nextBoundary_[1] < nextBoundary_[axis]) axis = 1;
    if (nextBoundary_[2] < nextBoundary_[axis]) axis = 2;
    float enter = nextBoundary_[axis];
    cell_[axis] += step_[axis];
    if (enter > end_ || cell_[axis] < bounds_.min[axis] || cell_[axis] > bounds_.max[axis]) {
        done_ = true;
        return false;
    }
    // The max keeps the entry distance from going backwards when rounding puts a face slightly
    // before the previous entry.
    enter_ = std::max(enter_, enter);
    nextBoundary_[axis] += delta_[axis];
    return true;
}

}  // namespace engine
