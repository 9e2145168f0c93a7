#pragma once

#include <cstdint>
#include <variant>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"
#include "engine/physics/terrain_surface.h"

namespace engine {

class PhysicsWorld;

// A collider's shape placed in the world at the owner's current transform.
using WorldShape = std::variant<Obb, Sphere, TerrainSurface>;

// Base of the components that queries can hit. A collider counts while it is active and
// enabled: it joins its world's physics in OnActivated and leaves in OnDeactivated, so a
// collider added at run time is seen by the very next query. The physics world caches the world
// shape and refreshes it when the owner's transform version or the shape's settings change.
class Collider : public Component {
  public:
    Collider() = default;
    // A copy belongs to no physics world until it is activated itself.
    Collider(const Collider& other) : Component(other) {}
    ~Collider() override;

    // The shape where the owner stands now.
    virtual WorldShape ComputeWorldShape() const = 0;

    bool IsRegistered() const { return physics_ != nullptr; }

  protected:
    void OnActivated() final;
    void OnDeactivated() final;
    // Setters of shape settings call this so cached world shapes are rebuilt.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;
    uint32_t slot_ = 0;
};

}  // namespace engine
