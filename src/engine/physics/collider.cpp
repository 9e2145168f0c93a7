#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

Collider::~Collider() {
    // Normally OnDeactivated has run; this covers a collider freed without its hooks.
    if (physics_ != nullptr) physics_->Unregister(*this);
}

void Collider::OnActivated() {
    if (World* world = GetWorld()) world->Physics().Register(*this);
}

void Collider::OnDeactivated() {
    if (physics_ != nullptr) physics_->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (physics_ != nullptr) physics_->MarkShapeChanged(*this);
}

}  // namespace engine
