#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/uniform_grid.h"

namespace engine {

// The scene's colliders and the queries against them. Every query first brings the cached
// world shapes up to date with the owners' transforms, so it sees objects where they are now
// and colliders added a moment ago. Boxes and spheres sit in a uniform grid; terrain, and
// anything too large for the grid, is tested by every query.
//
// Objects do not announce their moves, so that refresh compares every collider's owner
// transform version with the cached one: about a nanosecond a collider on each query, on top
// of the query itself. Queries change only caches, yet they are not const for that reason.
//
// Solids are hit from outside only (a ray starting inside a box or sphere passes out of it
// unseen) and terrain from above only. Colliders whose destruction is pending are skipped.
// Results are deterministic: equal distances and overlap lists follow registration order
// (the order in which colliders last became active and enabled).
class PhysicsWorld {
  public:
    static constexpr float kDefaultCellSize = 4.0f;
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Edge of a broad phase cell in world units; a change rebuilds the grid. Values that are
    // not positive and finite are ignored.
    float CellSize() const { return grid_.CellSize(); }
    void SetCellSize(float cellSize);

    // The owning world's count of transform changes; while it stands still and no collider
    // came, went or changed shape, a query skips looking for moved colliders.
    void SetTransformEpochSource(const uint64_t* epoch) { epochSource_ = epoch; }

    // Nearest collider along the ray within `maxDistance`.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimited,
                                      LayerMask mask = kAllLayers);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kUnlimited, LayerMask mask = kAllLayers);
    // Every collider along the ray, nearest first; each collider at most once.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kUnlimited,
                                       LayerMask mask = kAllLayers);
    // Whether anything lies on the segment from `from` to `to`, and the hit nearest `from`.
    // A segment of no length hits nothing.
    bool Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask = kAllLayers);
    std::optional<RaycastHit> LinecastNearest(const glm::vec3& from, const glm::vec3& to,
                                              LayerMask mask = kAllLayers);
    // Every collider touching the sphere or containing it, in registration order.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         LayerMask mask = kAllLayers);
    // The same into a caller's list (cleared first), to spare allocations in hot loops.
    void OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                       std::vector<Collider*>& out);
    // Whether any collider touches the sphere.
    bool CheckSphere(const glm::vec3& center, float radius, LayerMask mask = kAllLayers);

    // Colliders currently counted (active and enabled).
    size_t ColliderCount() const { return live_.size(); }

    // Used by Collider as it is activated, deactivated or reshaped.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void MarkShapeChanged(Collider& collider);

  private:
    enum class Placement { None, Grid, Loose };

    struct Entry {
        Collider* collider = nullptr;  // null: a free slot
        const SceneObject* owner = nullptr;
        uint64_t order = 0;
        uint32_t liveIndex = 0;
        uint32_t stamp = 0;  // last query that tested this entry
        Placement placement = Placement::None;
        CellRange cells;
        WorldShape shape;
    };
    // The refresh scan reads only these, packed tightly. Version 0 never matches an owner's
    // transform version, so it marks a shape to rebuild.
    struct Tracker {
        const SceneObject* owner;
        uint64_t version;
    };
    struct Candidate {
        uint32_t slot;
        SurfaceHit hit;
    };

    void Refresh();
    void Rebuild(uint32_t slot);
    void Place(uint32_t slot, Placement placement, const CellRange& cells);
    void Unplace(uint32_t slot);
    uint32_t NextStamp();
    bool Accepts(const Entry& entry, LayerMask mask) const;
    bool Precedes(const Candidate& a, const Candidate& b) const;

    // Walks the ray through the loose list and the grid; `visit(slot, hit)` returns the
    // distance beyond which nothing more is wanted (negative to stop at once).
    template <class Visit>
    void TraceRay(const Ray& ray, float maxDistance, LayerMask mask, Visit&& visit);
    template <class Visit>
    void TraceSphere(const Sphere& sphere, LayerMask mask, Visit&& visit);
    RaycastHit MakeHit(const Ray& ray, const Candidate& candidate) const;

    UniformGrid grid_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> live_;            // slots in use
    std::vector<Tracker> trackers_;         // parallel to live_
    std::vector<uint32_t> loose_;           // slots tested by every query
    std::vector<uint32_t> overlapScratch_;  // reused so overlap queries do not allocate
    size_t gridCount_ = 0;
    uint64_t nextOrder_ = 0;
    uint32_t stamp_ = 0;
    const uint64_t* epochSource_ = nullptr;
    uint64_t refreshedAtEpoch_ = 0;
    bool refreshNeeded_ = true;
};

}  // namespace engine
