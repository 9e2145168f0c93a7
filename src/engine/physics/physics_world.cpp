/*
 * Answers ray, segment and sphere queries against registered colliders. A query checks its input,
 * calls Refresh to rebuild stale shapes, then traces the loose list and the grid, handing accepted
 * hits to a callback that decides how far to go on. Colliders live in reusable slots of entries_,
 * while live_ and trackers_ run in parallel and must be changed together. The callbacks run while
 * the slot lists are being walked, so they must not register or remove colliders. Queries write to
 * shared stamps and caches, so two of them cannot run on one world at the same time.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

namespace {

// A collider reaching into more cells than this is tested by every query instead: listing a
// ground slab in thousands of cells would cost more than testing it once.
constexpr int64_t kMaxCellsPerCollider = 128;

// One infinite or NaN component is enough to fail.
bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The ray with a unit direction, or none for a ray that cannot hit anything.
std::optional<Ray> UnitRay(const Ray& ray, float maxDistance) {
    // Normalising makes hit distances world units whatever length the caller's direction had. The
    // negated distance test turns away NaN as well as negative reach, while infinity passes as
    // unlimited.
    glm::vec3 direction = SafeNormalize(ray.direction);
    if (direction == glm::vec3(0.0f) || !IsFinite(ray.origin) || !IsFinite(direction) ||
        !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    return Ray{ray.origin, direction};
}

std::optional<SurfaceHit> IntersectShape(const Ray& ray, const WorldShape& shape,
                                         float maxDistance) {
    return std::visit([&](const auto& s) { return IntersectRay(ray, s, maxDistance); }, shape);
}

bool TouchesShape(const Sphere& sphere, const WorldShape& shape) {
    return std::visit([&](const auto& s) { return Touches(sphere, s); }, shape);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : grid_(kDefaultCellSize) {}

// Colliders may outlive the world; clearing their back pointers keeps their own destructors from
// calling Unregister on a dead object.
PhysicsWorld::~PhysicsWorld() {
    for (uint32_t slot : live_) entries_[slot].collider->physics_ = nullptr;
}

void PhysicsWorld::SetCellSize(float cellSize) {
    // Setting the current size again returns early and keeps the grid as it is.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize) || cellSize == grid_.CellSize()) return;
    grid_ = UniformGrid(cellSize);
    loose_.clear();
    gridCount_ = 0;
    for (uint32_t slot : live_) {
        // The new grid holds none of the old cells, so the placement must read None before the
        // next Rebuild, or Unplace would try to remove the slot from cells it was never put in.
        // Version 0 then forces that Rebuild.
        entries_[slot].placement = Placement::None;
        trackers_[entries_[slot].liveIndex].version = 0;
    }
    refreshNeeded_ = true;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask) {
    std::optional<Ray> unit = UnitRay(ray, maxDistance);
    if (!unit) return std::nullopt;
    Refresh();
    std::optional<Candidate> best;
    // Returning the best distance so far shrinks the reach for the rest of the trace: after a hit
    // at 7, shapes and cells beyond 7 no longer matter. Precedes settles ties, so the order in
    // which cells are walked does not show in the result.
    TraceRay(*unit, maxDistance, mask, [&](uint32_t slot, const SurfaceHit& hit) {
        Candidate candidate{slot, hit};
        if (!best || Precedes(candidate, *best)) best = candidate;
        return best->hit.distance;
    });
    if (!best) return std::nullopt;
    return MakeHit(*unit, *best);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask) {
    return Raycast(Ray{origin, direction}, maxDistance, mask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 LayerMask mask) {
    std::vector<RaycastHit> hits;
    std::optional<Ray> unit = UnitRay(ray, maxDistance);
    if (!unit) return hits;
    Refresh();
    std::vector<Candidate> found;
    TraceRay(*unit, maxDistance, mask, [&](uint32_t slot, const SurfaceHit& hit) {
        found.push_back({slot, hit});
        // Keeps the full reach, since a near hit must not hide the ones behind it. Hits arrive in
        // walk order and are sorted afterwards.
        return maxDistance;
    });
    std::sort(found.begin(), found.end(),
              [this](const Candidate& a, const Candidate& b) { return Precedes(a, b); });
    hits.reserve(found.size());
    for (const Candidate& candidate : found) hits.push_back(MakeHit(*unit, candidate));
    return hits;
}

bool PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask) {
    float length = glm::distance(from, to);
    std::optional<Ray> unit = UnitRay(Ray{from, to - from}, length);
    if (!unit) return false;
    Refresh();
    bool hitSomething = false;
    TraceRay(*unit, length, mask, [&](uint32_t, const SurfaceHit&) {
        hitSomething = true;
        // A negative reach ends the trace at the first accepted hit; which collider it was makes
        // no difference here.
        return -1.0f;
    });
    return hitSomething;
}

std::optional<RaycastHit> PhysicsWorld::LinecastNearest(const glm::vec3& from, const glm::vec3& to,
                                                        LayerMask mask) {
    float length = glm::distance(from, to);
    // Unlike Linecast, which leaves this to UnitRay, a too short or NaN length is turned away
    // before the ray is built.
    if (!(length > kNormalizeEpsilon)) return std::nullopt;
    return Raycast(Ray{from, to - from}, length, mask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   LayerMask mask) {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, mask, found);
    return found;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                 std::vector<Collider*>& out) {
    // Cleared before the input check, so bad input leaves an empty list and not the results of an
    // earlier call.
    out.clear();
    if (!IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return;
    Refresh();
    std::vector<uint32_t>& slots = overlapScratch_;
    slots.clear();
    TraceSphere(Sphere{center, radius}, mask, [&](uint32_t slot) {
        slots.push_back(slot);
        return true;
    });
    // Slot numbers are reused and say nothing about age, so the sort goes by the registration
    // counter.
    std::sort(slots.begin(), slots.end(),
              [this](uint32_t a, uint32_t b) { return entries_[a].order < entries_[b].order; });
    out.reserve(slots.size());
    for (uint32_t slot : slots) out.push_back(entries_[slot].collider);
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, LayerMask mask) {
    if (!IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return false;
    Refresh();
    bool touching = false;
    TraceSphere(Sphere{center, radius}, mask, [&](uint32_t) {
        touching = true;
        // Returning false stops the trace, as one touching collider settles the answer.
        return false;
    });
    return touching;
}

// Registering twice is harmless, and a collider still held by another world leaves that one first.
void PhysicsWorld::Register(Collider& collider) {
    if (collider.physics_ == this) return;
    if (collider.physics_ != nullptr) collider.physics_->Unregister(collider);
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& entry = entries_[slot];
    // A reused slot starts from a blank entry, with placement None and stamp 0, so nothing of its
    // former collider carries over.
    entry = Entry{};
    entry.collider = &collider;
    entry.owner = collider.Owner();
    // The counter only grows, so a collider that is switched off and on again sorts after those
    // that stayed registered.
    entry.order = ++nextOrder_;
    entry.liveIndex = static_cast<uint32_t>(live_.size());
    live_.push_back(slot);
    trackers_.push_back({entry.owner, 0});  // shaped lazily by the next query
    refreshNeeded_ = true;
    collider.physics_ = this;
    collider.slot_ = slot;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.physics_ != this) return;
    uint32_t slot = collider.slot_;
    // Must come before the entry is reset, because it needs the stored placement and cells to find
    // what to remove.
    Unplace(slot);
    uint32_t index = entries_[slot].liveIndex;
    // Fills the gap with the last element, so removal does not shift the lists: removing index 1
    // of 4 moves index 3 into 1. The moved entry's liveIndex has to follow. When the removed slot
    // is itself the last, these lines copy it onto itself and the pops drop it.
    uint32_t movedSlot = live_.back();
    live_[index] = movedSlot;
    trackers_[index] = trackers_.back();
    entries_[movedSlot].liveIndex = index;
    live_.pop_back();
    trackers_.pop_back();
    entries_[slot] = Entry{};
    freeSlots_.push_back(slot);
    collider.physics_ = nullptr;
}

void PhysicsWorld::MarkShapeChanged(Collider& collider) {
    if (collider.physics_ != this) return;
    // Only marks the shape; several setter calls between two queries therefore cost one rebuild.
    trackers_[entries_[collider.slot_].liveIndex].version = 0;
    refreshNeeded_ = true;
}

void PhysicsWorld::Refresh() {
    // Objects do not say which of them moved, only that something did: when anything did, each
    // owner's transform version is compared with the one its cached shape was built from.
    if (epochSource_ != nullptr) {
        // Both conditions are needed: the epoch tells of moved objects, the flag of new or
        // reshaped colliders. Without an epoch source every query does the full scan.
        if (!refreshNeeded_ && *epochSource_ == refreshedAtEpoch_) return;
        refreshedAtEpoch_ = *epochSource_;
    }
    refreshNeeded_ = false;
    for (size_t index = 0; index < trackers_.size(); ++index) {
        const Tracker& tracker = trackers_[index];
        // Compared for inequality, so any change of version counts. Rebuild writes the tracker in
        // place and does not resize trackers_, which keeps the reference valid.
        if (tracker.owner->TransformVersion() != tracker.version) Rebuild(live_[index]);
    }
}

void PhysicsWorld::Rebuild(uint32_t slot) {
    Entry& entry = entries_[slot];
    entry.shape = entry.collider->ComputeWorldShape();
    trackers_[entry.liveIndex].version = entry.owner->TransformVersion();
    if (std::holds_alternative<TerrainSurface>(entry.shape)) {
        Place(slot, Placement::Loose, {});
        return;
    }
    Aabb bounds = std::holds_alternative<Obb>(entry.shape)
                      ? BoundsOf(std::get<Obb>(entry.shape))
                      : BoundsOf(std::get<Sphere>(entry.shape));
    if (!IsFinite(bounds.min) || !IsFinite(bounds.max)) {
        Place(slot, Placement::Loose, {});  // a broken transform must not wreck the grid
        return;
    }
    CellRange cells = grid_.RangeOf(bounds);
    // A range of 4 x 4 x 8 cells is exactly 128 and stays in the grid; 5 x 5 x 6 makes 150 and
    // goes to the loose list.
    bool oversized = cells.CellCount() > kMaxCellsPerCollider;
    Place(slot, oversized ? Placement::Loose : Placement::Grid, oversized ? CellRange{} : cells);
}

void PhysicsWorld::Place(uint32_t slot, Placement placement, const CellRange& cells) {
    Entry& entry = entries_[slot];
    // A collider that moves within the same cells, or stays loose, needs no list edits; its new
    // shape is already stored in the entry.
    if (entry.placement == placement && entry.cells == cells) return;
    // Removes the slot using the old cells, so it has to run before they are overwritten.
    Unplace(slot);
    entry.placement = placement;
    entry.cells = cells;
    if (placement == Placement::Grid) {
        grid_.Insert(slot, cells);
        ++gridCount_;
    } else if (placement == Placement::Loose) {
        loose_.push_back(slot);
    }
}

void PhysicsWorld::Unplace(uint32_t slot) {
    Entry& entry = entries_[slot];
    if (entry.placement == Placement::Grid) {
        grid_.Remove(slot, entry.cells);
        // An empty grid forgets its occupied range, which only ever grows while in use.
        if (--gridCount_ == 0) grid_.Clear();
    } else if (entry.placement == Placement::Loose) {
        loose_.erase(std::find(loose_.begin(), loose_.end(), slot));
    }
    entry.placement = Placement::None;
    entry.cells = CellRange{};
}

// Gives each trace a number of its own, so an entry listed in several cells is tested once without
// clearing marks between queries. Stamp 0 means not tested yet; when the counter wraps from
// 4294967295 to 0, old marks are wiped and counting resumes at 1.
uint32_t PhysicsWorld::NextStamp() {
    if (++stamp_ == 0) {
        for (Entry& entry : entries_) entry.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// Layer is read from the owner at query time, so changing it needs no rebuild.
bool PhysicsWorld::Accepts(const Entry& entry, LayerMask mask) const {
    // A collider whose destruction is pending is gone for the game already.
    return MaskHasLayer(mask, entry.owner->Layer()) && !entry.collider->IsDestroyed();
}

// A strict order, as std::sort requires: distance first, then the earlier registration. Orders are
// unique within a world, so two different colliders never tie.
bool PhysicsWorld::Precedes(const Candidate& a, const Candidate& b) const {
    if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
    return entries_[a.slot].order < entries_[b.slot].order;
}

template <class Visit>
void PhysicsWorld::TraceRay(const Ray& ray, float maxDistance, LayerMask mask, Visit&& visit) {
    uint32_t stamp = NextStamp();
    float cutoff = maxDistance;
    auto test = [&](uint32_t slot) {
        Entry& entry = entries_[slot];
        if (entry.stamp == stamp) return true;
        // Marked before the test, so misses and masked colliders are not tried again in later
        // cells. That loses nothing, as the cutoff is not raised by the visitors used here.
        entry.stamp = stamp;
        // Geometry first: it reads only the entry, the layer and liveness read two more objects.
        auto hit = IntersectShape(ray, entry.shape, cutoff);
        if (hit && Accepts(entry, mask)) cutoff = visit(slot, *hit);
        return cutoff >= 0.0f;
    };
    // Loose entries go first: a hit on one shortens the reach before the grid walk begins.
    for (uint32_t slot : loose_) {
        if (!test(slot)) return;
    }
    if (gridCount_ == 0) return;
    // Cells come nearest first, so the walk ends once a cell starts beyond the best hit; a hit
    // found in one cell may lie in a later one, which is why the walk goes on until then.
    GridRayWalk walk(grid_, ray, cutoff);
    while (walk.Next()) {
        // Strictly greater, so a cell starting exactly at the best distance is still searched for
        // a tie that registered earlier.
        if (walk.EnterDistance() > cutoff) return;
        const std::vector<uint32_t>* items = grid_.ItemsAt(walk.Cell());
        if (items == nullptr) continue;
        for (uint32_t slot : *items) {
            if (!test(slot)) return;
        }
    }
}

template <class Visit>
void PhysicsWorld::TraceSphere(const Sphere& sphere, LayerMask mask, Visit&& visit) {
    uint32_t stamp = NextStamp();
    auto test = [&](uint32_t slot) {
        Entry& entry = entries_[slot];
        if (entry.stamp == stamp) return true;
        entry.stamp = stamp;
        // False from this lambda means stop the whole trace, so a miss has to return true to go
        // on.
        if (!TouchesShape(sphere, entry.shape) || !Accepts(entry, mask)) return true;
        return visit(slot);
    };
    for (uint32_t slot : loose_) {
        if (!test(slot)) return;
    }
    if (gridCount_ == 0) return;
    CellRange range = grid_.RangeOf(BoundsOf(sphere));
    CellRange occupied = grid_.OccupiedRange();
    // Clipping to the occupied range spares a large sphere from walking empty space. If the two do
    // not overlap, the range comes out empty and no grid collider can touch.
    range.min = glm::max(range.min, occupied.min);
    range.max = glm::min(range.max, occupied.max);
    if (range.IsEmpty()) return;
    // A sphere spanning more cells than there are colliders is cheaper to test against each.
    if (range.CellCount() > static_cast<int64_t>(gridCount_)) {
        for (uint32_t slot : live_) {
            // Loose entries were tested above, so only those in the grid remain.
            if (entries_[slot].placement == Placement::Grid && !test(slot)) return;
        }
        return;
    }
    // Both ends are inclusive: a range from 2 to 4 visits three cells along that axis.
    for (int z = range.min.z; z <= range.max.z; ++z) {
        for (int y = range.min.y; y <= range.max.y; ++y) {
            for (int x = range.min.x; x <= range.max.x; ++x) {
                const std::vector<uint32_t>* items = grid_.ItemsAt({x, y, z});
                if (items == nullptr) continue;
                for (uint32_t slot : *items) {
                    if (!test(slot)) return;
                }
            }
        }
    }
}

RaycastHit PhysicsWorld::MakeHit(const Ray& ray, const Candidate& candidate) const {
    const Entry& entry = entries_[candidate.slot];
    RaycastHit hit;
    hit.distance = candidate.hit.distance;
    // Needs the unit ray used for the trace: with a direction of length 2, distance 5 would put
    // the point 10 units away.
    hit.point = ray.GetPoint(candidate.hit.distance);
    hit.normal = candidate.hit.normal;
    hit.collider = entry.collider;
    hit.object = entry.collider->Owner();
    return hit;
}

}  // namespace engine
