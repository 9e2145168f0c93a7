/*
 * Runs random rays and spheres through the physics world and through a brute-force reference, and
 * requires identical answers, including their order. The fixture fills one scene and records every
 * collider in the reference as it is created, so both sides share the same objects and the same
 * registration order. Populate has to run first, because it sets the cell size under test and
 * creates the colliders. The second test shifts objects between query rounds to check that the
 * grid keeps up.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace engine::physicstest {
namespace {

// The grid must never change an answer, only its cost: every query is compared with a plain
// loop over all colliders using the same exact shape tests.
struct Reference {
    // Pointers into the scene, not owned. The order matters because it decides ties and the order
    // of overlap results.
    std::vector<Collider*> colliders;  // in registration order

    std::vector<std::pair<float, Collider*>> Hits(const Ray& ray, float maxDistance,
                                                  LayerMask mask) const {
        // With a unit direction, hit distances are world units and can be compared with
        // maxDistance.
        Ray unit{ray.origin, SafeNormalize(ray.direction)};  // as the physics world does
        std::vector<std::pair<float, Collider*>> hits;
        for (Collider* collider : colliders) {
            if (!MaskHasLayer(mask, collider->Owner()->Layer())) continue;
            // The world shape is worked out afresh for every query, so the reference needs no
            // update after a move.
            auto hit = std::visit([&](const auto& s) { return IntersectRay(unit, s, maxDistance); },
                                  collider->ComputeWorldShape());
            if (hit) hits.push_back({hit->distance, collider});
        }
        // The sort must be stable: colliders hit at equal distance stay in registration order,
        // which is the tie rule expected of the world.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return hits;
    }

    // Results stay in registration order, with no sorting by distance.
    std::vector<Collider*> Overlaps(const Sphere& sphere, LayerMask mask) const {
        std::vector<Collider*> found;
        for (Collider* collider : colliders) {
            if (!MaskHasLayer(mask, collider->Owner()->Layer())) continue;
            if (std::visit([&](const auto& s) { return Touches(sphere, s); },
                           collider->ComputeWorldShape())) {
                found.push_back(collider);
            }
        }
        return found;
    }
};

// The test parameter is the grid's cell size.
class BroadPhaseTest : public ::testing::TestWithParam<float> {
  protected:
    void Populate() {
        scene.Physics().SetCellSize(GetParam());
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const int layers[] = {0, kObstacle, kCreep, kTower};
        for (int i = 0; i < 240; ++i) {
            glm::vec3 position(60.0f * unit(random) - 30.0f, 6.0f * unit(random),
                               60.0f * unit(random) - 30.0f);
            // Layers cycle by 4 and shapes by 3, so over every 12 objects each layer gets one ball
            // and two boxes.
            int layer = layers[i % 4];
            if (i % 3 == 0) {
                auto* ball = scene.Ball("ball" + std::to_string(i), position,
                                        0.2f + 2.0f * unit(random), layer);
                reference.colliders.push_back(ball);
            } else {
                glm::vec3 size(0.2f + 3.0f * unit(random), 0.2f + 3.0f * unit(random),
                               0.2f + 3.0f * unit(random));
                if (i % 40 == 1) size = {30, 0.5f, 20};  // too big for small cells
                glm::quat rotation =
                    Euler(360.0f * unit(random), 360.0f * unit(random), 360.0f * unit(random));
                reference.colliders.push_back(
                    scene.Box("box" + std::to_string(i), position, size, rotation, layer));
            }
        }
        // The ground is registered last, after the 240 other colliders, in both the scene and the
        // reference.
        TerrainCollider* ground = scene.Plane("ground", -0.5f);
        reference.colliders.push_back(ground);
    }

    void MoveSome() {
        std::uniform_real_distribution<float> step(-6.0f, 6.0f);
        // Index i holds object i, so every third one is a ball, and index 240 is the ground. The
        // boxes stay where they are.
        for (size_t i = 0; i < reference.colliders.size(); i += 3) {
            SceneObject* owner = reference.colliders[i]->Owner();
            owner->SetPosition(owner->Position() + glm::vec3(step(random), 0, step(random)));
        }
    }

    void CompareRays(int count) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        // The loop index picks both the mask and the range: even rays are unlimited and use the
        // first or third mask, odd rays are limited and use the second or fourth.
        const LayerMask masks[] = {kAllLayers, ~(LayerBit(kTower) | LayerBit(kCreep)),
                                   LayerBit(kObstacle), ~LayerBit(kTerrain)};
        for (int i = 0; i < count; ++i) {
            Ray ray{{50.0f * spread(random), 12.0f * unit(random) - 2.0f, 50.0f * spread(random)},
                    {spread(random), 0.6f * spread(random), spread(random)}};
            // A very short direction is skipped because normalising it magnifies rounding error,
            // and a zero one cannot be normalised.
            if (glm::length(ray.direction) < 0.05f) continue;
            float maxDistance = i % 2 == 0 ? PhysicsWorld::kUnlimited : 60.0f * unit(random);
            LayerMask mask = masks[i % 4];
            auto expected = reference.Hits(ray, maxDistance, mask);
            auto nearest = scene.Physics().Raycast(ray, maxDistance, mask);
            // A failed ASSERT leaves this helper but not the test that called it, so later rounds
            // still run.
            ASSERT_EQ(nearest.has_value(), !expected.empty()) << "ray " << i;
            if (nearest) {
                // The front entry is the nearest hit, and the earliest registered among equals.
                ASSERT_EQ(nearest->collider, expected.front().second) << "ray " << i;
                ASSERT_FLOAT_EQ(nearest->distance, expected.front().first);
            }
            auto all = scene.Physics().RaycastAll(ray, maxDistance, mask);
            ASSERT_EQ(all.size(), expected.size()) << "ray " << i;
            for (size_t k = 0; k < all.size(); ++k) {
                ASSERT_EQ(all[k].collider, expected[k].second) << "ray " << i << " hit " << k;
            }
            // A segment needs a finite end point, and one of almost no length has no dependable
            // direction.
            if (std::isfinite(maxDistance) && maxDistance > 0.01f) {
                glm::vec3 end = ray.origin + glm::normalize(ray.direction) * maxDistance;
                ASSERT_EQ(scene.Physics().Linecast(ray.origin, end, mask), !expected.empty());
            }
        }
    }

    void CompareSpheres(int count) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            // Centres reach 5 units past the area where objects are first placed, so spheres at
            // and beyond its edge are covered. Every tenth sphere may have a radius of up to 25,
            // which spans many cells.
            Sphere sphere{{70.0f * unit(random) - 35.0f, 8.0f * unit(random) - 1.0f,
                           70.0f * unit(random) - 35.0f},
                          i % 10 == 0 ? 25.0f * unit(random) : 3.0f * unit(random)};
            LayerMask mask = i % 2 == 0 ? kAllLayers : ~LayerBit(kTerrain);
            // Comparing whole vectors checks order as well as content.
            ASSERT_EQ(scene.Physics().OverlapSphere(sphere.center, sphere.radius, mask),
                      reference.Overlaps(sphere, mask))
                << "sphere " << i;
        }
    }

    // The fixed seed makes a failing ray or sphere number come up again on the next run. Each test
    // gets a new fixture and so starts the sequence anew.
    std::mt19937 random{20240611};
    PhysicsScene scene;
    Reference reference;
};

TEST_P(BroadPhaseTest, QueriesMatchTestingEveryCollider) {
    Populate();
    CompareRays(400);
    CompareSpheres(300);
}

TEST_P(BroadPhaseTest, QueriesMatchAfterObjectsMove) {
    Populate();
    CompareRays(50);  // builds the grid before anything moves
    for (int round = 0; round < 3; ++round) {
        // Moves add up over the rounds, so objects drift further from the cells they were first
        // put in.
        MoveSome();
        CompareRays(150);
        CompareSpheres(100);
    }
}

INSTANTIATE_TEST_SUITE_P(CellSizes, BroadPhaseTest, ::testing::Values(1.0f, 4.0f, 16.0f),
                         [](const auto& info) {
                             // Test names must be unique and free of dots, so the size is cut to
                             // an integer: 4.0 becomes Cell4. Two sizes with the same whole part
                             // would clash.
                             return "Cell" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
}  // namespace engine::physicstest
