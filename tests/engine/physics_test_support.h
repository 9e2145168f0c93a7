/*
 * Builds small physics scenes for tests and returns the answers in a form that is easy to compare.
 * A PhysicsScene holds one World; its placing functions create an object, set its layer and any
 * pose, then add the collider and give it its shape. They hand back a pointer that the test may
 * use for further changes but does not own. FirstHit reduces a raycast to a name, and Near
 * compares points within a tolerance.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine::physicstest {

// Layers the game puts its colliders on.
constexpr int kTerrain = 31;
// These are layer numbers, not masks. LayerBit turns one into a mask bit for a query.
constexpr int kPlatform = 29;
constexpr int kTower = 28;
constexpr int kCreep = 27;
constexpr int kObstacle = 26;
constexpr int kNoBuild = 25;
constexpr int kHeightOffset = 22;

// A world with helpers that place one collider on a fresh object each.
class PhysicsScene {
  public:
    PhysicsWorld& Physics() { return world.Physics(); }

    // The default rotation is the identity, since this glm constructor takes w first.
    BoxCollider* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                     const glm::quat& rotation = glm::quat(1, 0, 0, 0), int layer = 0,
                     SceneObject* parent = nullptr) {
        SceneObject* object = world.CreateObject(name, parent);
        object->SetLayer(layer);
        object->SetLocalPose(position, rotation);  // under a parent: in its frame
        BoxCollider* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    SphereCollider* Ball(const std::string& name, const glm::vec3& position, float radius,
                         int layer = 0) {
        SceneObject* object = world.CreateObject(name);
        object->SetLayer(layer);
        object->SetPosition(position);
        SphereCollider* sphere = object->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }

    TerrainCollider* Plane(const std::string& name, float height, int layer = kTerrain) {
        SceneObject* object = world.CreateObject(name);
        object->SetLayer(layer);
        TerrainCollider* terrain = object->AddComponent<TerrainCollider>();
        // The object keeps its default position, so the height comes from the plane alone.
        terrain->SetPlane(height);
        return terrain;
    }

    TerrainCollider* Field(const std::string& name, const HeightField& field,
                           const glm::vec3& position = glm::vec3(0.0f), int layer = kTerrain) {
        SceneObject* object = world.CreateObject(name);
        object->SetLayer(layer);
        object->SetPosition(position);
        TerrainCollider* terrain = object->AddComponent<TerrainCollider>();
        terrain->SetHeightField(field);
        return terrain;
    }

    // Name of the object the ray hits first, or "" for none.
    std::string FirstHit(const glm::vec3& origin, const glm::vec3& direction,
                         float maxDistance = PhysicsWorld::kUnlimited,
                         LayerMask mask = kAllLayers) {
        // An object with an empty name would look the same as a miss, so give colliders a name.
        auto hit = Physics().Raycast(origin, direction, maxDistance, mask);
        return hit ? hit->object->Name() : std::string();
    }

    World world;
};

// A positive angle turns +z towards +x: Yaw(90) takes (0, 0, 10) to (10, 0, 0).
inline glm::quat Yaw(float degrees) {
    return Euler(0.0f, degrees, 0.0f);
}

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance = 1e-4f) {
    // A distance equal to the tolerance passes. A NaN coordinate makes the comparison false and so
    // counts as a failure.
    if (glm::distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace engine::physicstest
