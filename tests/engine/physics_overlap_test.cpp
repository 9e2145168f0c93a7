/*
 * Tests sphere overlap queries by placing spheres a hair inside or outside the point of contact.
 * Tables of cases drive the rotated box and the ball, and separate tests cover layer masks, result
 * order, the ground plane and degenerate spheres. Each test builds its own scene, so registration
 * order, which fixes the order of results, is simply the order of the calls in that test.
 */
#include <functional>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace engine::physicstest {
namespace {

constexpr float kRoot2 = 1.41421356f;
// Unit length, so a multiple of it is a distance from the box centre.
const glm::vec3 kDiagonal = glm::vec3(1, 0, 1) / kRoot2;  // the rotated box's +x face normal

// A 2x2x2 box turned 45 degrees about y at the origin: its side corners lie on the x and z
// axes at distance sqrt(2), its faces at distance 1 along the diagonals.
struct SphereCase {
    const char* name;
    glm::vec3 center;
    float radius;
    bool touches;
};

const SphereCase kRotatedBoxCases[] = {
    {"FaceJustTouched", kDiagonal * 1.5f, 0.51f, true},
    {"FaceJustMissed", kDiagonal * 1.5f, 0.49f, false},
    {"SideEdgeJustTouched", {kRoot2 + 0.5f, 0, 0}, 0.51f, true},
    {"SideEdgeJustMissed", {kRoot2 + 0.5f, 0, 0}, 0.49f, false},
    {"TopFaceJustTouched", {0, 1.5f, 0}, 0.51f, true},
    {"TopFaceJustMissed", {0, 1.5f, 0}, 0.49f, false},
    {"CornerJustTouched", {kRoot2 + 0.3f, 1.3f, 0}, 0.44f, true},  // corner 0.424 away
    {"CornerJustMissed", {kRoot2 + 0.3f, 1.3f, 0}, 0.41f, false},
    {"InsideTheAlignedBoundsOnly", {1.2f, 0, 1.2f}, 0.6f, false},
    {"WhollyInside", {0.2f, 0.1f, 0}, 0.1f, true},
    {"ContainingTheBox", {0, 0, 0}, 5.0f, true},
    {"PointOnTheFace", kDiagonal, 0.0f, true},
};

class RotatedBoxOverlapTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(RotatedBoxOverlapTest, TouchesOnlyWhenTheShapesMeet) {
    const SphereCase& c = GetParam();
    PhysicsScene scene;
    BoxCollider* box = scene.Box("box", {0, 0, 0}, glm::vec3(2.0f), Yaw(45), kObstacle);
    // The list form must return exactly this box or nothing, and the yes-or-no form must agree
    // with it.
    std::vector<Collider*> expected;
    if (c.touches) expected.push_back(box);
    EXPECT_EQ(scene.Physics().OverlapSphere(c.center, c.radius), expected);
    EXPECT_EQ(scene.Physics().CheckSphere(c.center, c.radius), c.touches);

    // The same layout moved and scaled through a parent must give the same answer.
    PhysicsScene moved;
    SceneObject* parent = moved.world.CreateObject("parent");
    parent->SetPosition({100, 5, -40});
    parent->SetLocalScale(glm::vec3(2.0f));
    // Size 1 under a parent scale of 2 gives the same 2-unit box in the world. The position is
    // relative to the parent, so the sphere centre needs shifting but not scaling.
    moved.Box("box", {0, 0, 0}, glm::vec3(1.0f), Yaw(45), kObstacle, parent);
    glm::vec3 center = glm::vec3(100, 5, -40) + c.center;
    EXPECT_EQ(moved.Physics().CheckSphere(center, c.radius), c.touches);
}

INSTANTIATE_TEST_SUITE_P(Edges, RotatedBoxOverlapTest, ::testing::ValuesIn(kRotatedBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ball has radius 2 and the first two spheres radius 1, so contact begins at a centre distance
// of 3.
const SphereCase kSphereCases[] = {
    {"Apart", {3.01f, 0, 0}, 1.0f, false},
    {"Touching", {2.99f, 0, 0}, 1.0f, true},
    {"Inside", {0.5f, 0, 0}, 0.1f, true},
};

class SphereOverlapTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SphereOverlapTest, TouchesWithinTheSumOfTheRadii) {
    const SphereCase& c = GetParam();
    PhysicsScene scene;
    scene.Ball("ball", {0, 0, 0}, 2.0f);
    EXPECT_EQ(scene.Physics().CheckSphere(c.center, c.radius), c.touches);
}

INSTANTIATE_TEST_SUITE_P(Spheres, SphereOverlapTest, ::testing::ValuesIn(kSphereCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The grid-cell probe of a build platform: anything but platform, tower, terrain, no-build and
// height-offset colliders makes the cell unwalkable; no-build colliders block towers only.
TEST(OverlapMaskTest, CellProbeSeesOnlyTheLayersAsked) {
    PhysicsScene scene;
    scene.Plane("ground", 0.0f, kTerrain);
    // The platform's top is at 0.1, and the probes below reach down to 0.05. They touch it, so a
    // free cell depends on the mask leaving the platform out.
    scene.Box("platform", {0, 0, 0}, {10, 0.2f, 10}, Yaw(0), kPlatform);
    scene.Box("rock", {2, 0.5f, 0}, glm::vec3(1.0f), Yaw(0), kObstacle);
    scene.Box("sand", {-2, 0.5f, 0}, glm::vec3(1.0f), Yaw(0), kNoBuild);
    LayerMask blocking = ~(LayerBit(kPlatform) | LayerBit(kTower) | LayerBit(kTerrain) |
                           LayerBit(kNoBuild) | LayerBit(kHeightOffset));
    PhysicsWorld& physics = scene.Physics();
    EXPECT_TRUE(physics.CheckSphere({2, 0.5f, 0}, 0.45f, blocking));
    EXPECT_FALSE(physics.CheckSphere({-2, 0.5f, 0}, 0.45f, blocking));
    EXPECT_TRUE(physics.CheckSphere({-2, 0.5f, 0}, 0.45f, LayerBit(kNoBuild)));
    // The cell between rock and sand: the platform is within reach but masked out, so nothing
    // blocks.
    EXPECT_FALSE(physics.CheckSphere({0, 0.5f, 0}, 0.45f, blocking));
    std::vector<std::string> names;
    // A radius of 2.1 reaches the rock and the sand, whose near faces are 1.5 away, and the ground
    // 0.5 below. With no mask given, all four layers are seen.
    for (Collider* collider : physics.OverlapSphere({0, 0.5f, 0}, 2.1f)) {
        names.push_back(collider->Owner()->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ground", "platform", "rock", "sand"}));
}

TEST(OverlapOrderTest, ResultsFollowRegistrationOrderNotPlace) {
    PhysicsScene scene;
    // Small cells spread the balls over different cells, so visiting order and registration order
    // really differ.
    scene.Physics().SetCellSize(1.0f);
    std::vector<Collider*> expected;
    // Registered from far +x to far -x, so grid cells come in the opposite order.
    for (int i = 0; i < 8; ++i) {
        expected.push_back(scene.Ball("ball" + std::to_string(i), {7.0f - 2.0f * i, 0, 0}, 0.5f));
    }
    EXPECT_EQ(scene.Physics().OverlapSphere({0, 0, 0}, 8.0f), expected);
    std::vector<Collider*> reused;
    // This overload fills a vector supplied by the caller and must give the same order.
    scene.Physics().OverlapSphere({0, 0, 0}, 8.0f, kAllLayers, reused);
    EXPECT_EQ(reused, expected);
}

TEST(OverlapTerrainTest, PlaneTouchesSpheresReachingItOrBelow) {
    PhysicsScene scene;
    scene.Plane("ground", 1.0f);
    PhysicsWorld& physics = scene.Physics();
    // The sphere's lowest point is at 0.99, just under the plane at 1; in the next line it is at
    // 1.01.
    EXPECT_TRUE(physics.CheckSphere({0, 1.49f, 0}, 0.5f));
    EXPECT_FALSE(physics.CheckSphere({0, 1.51f, 0}, 0.5f));
    EXPECT_TRUE(physics.CheckSphere({500, -20, 500}, 0.5f));  // buried
    EXPECT_FALSE(physics.CheckSphere({0, 1.4f, 0}, 0.5f, ~LayerBit(kTerrain)));
}

TEST(OverlapQueryTest, DegenerateSpheresFindNothing) {
    PhysicsScene scene;
    scene.Ball("ball", {0, 0, 0}, 1.0f);
    // A negative radius or a NaN centre finds nothing, while a zero radius is a valid point query
    // and finds the ball around it.
    EXPECT_TRUE(scene.Physics().OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(scene.Physics().OverlapSphere({NAN, 0, 0}, 1.0f).empty());
    EXPECT_EQ(scene.Physics().OverlapSphere({0, 0, 0}, 0.0f).size(), 1u);
}

}  // namespace
}  // namespace engine::physicstest
