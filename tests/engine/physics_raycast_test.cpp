/*
 * Checks ray and segment queries against hand-worked distances, normals and hit names. Most cases
 * are table rows holding a function that builds the scene, the query and the expected nearest hit,
 * and one parameterised test runs them all. Further tests cover listing every hit in order, ties
 * between equal distances, and segments, where the any-hit and nearest-hit forms must agree. An
 * empty expected name stands for a miss throughout the tables.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "physics_test_support.h"

namespace engine::physicstest {
namespace {

constexpr float kRoot2 = 1.41421356f;

struct RayCase {
    const char* name;
    // A row stores a builder and not a scene, so every case starts from an empty world.
    std::function<void(PhysicsScene&)> build;
    Ray ray;
    float maxDistance;
    LayerMask mask;
    const char* expected;  // "" for no hit
    // World units along the normalised direction, whatever length the ray's direction has. Ignored
    // for a miss, as is the normal.
    float distance;
    glm::vec3 normal;
};

void Nothing(PhysicsScene&) {}

void BoxAhead(PhysicsScene& s) {
    // Size 2 centred at z 10 puts the front face at z 9.
    s.Box("box", {0, 0, 10}, glm::vec3(2.0f));
}

// The front faces are at 4.5 and 9.5, and the tower hides the rock from an unmasked ray along z.
void TwoBoxesOnLayers(PhysicsScene& s) {
    s.Box("tower", {0, 0, 5}, glm::vec3(1.0f), Yaw(0), kTower);
    s.Box("rock", {0, 0, 10}, glm::vec3(1.0f), Yaw(0), kObstacle);
}

const RayCase kRayCases[] = {
    {"AxisBoxFrontFace",
     BoxAhead,
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "box",
     9.0f,
     {0, 0, -1}},
    {"UnnormalisedDirection",
     BoxAhead,
     {{0, 0, 0}, {0, 0, 7}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "box",
     9.0f,
     {0, 0, -1}},
    {"RayBesideTheBoxMisses",
     BoxAhead,
     {{1.01f, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"BoxBehindTheRay",
     BoxAhead,
     {{0, 0, 0}, {0, 0, -1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"RotatedBoxFace",
     [](PhysicsScene& s) {
         // Turned by 45 degrees, the box shows an edge at z = 10 - sqrt(2) where x is 0. The face
         // recedes one for one with x, so at x = 0.5 the hit is at 10.5 - sqrt(2), about 9.09.
         s.Box("box", {0, 0, 10}, glm::vec3(2.0f), Yaw(45));
     },
     {{0.5f, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "box",
     10.5f - kRoot2,
     {0.5f * kRoot2, 0, -0.5f * kRoot2}},
    {"RotatedBoxMissedWithinItsAlignedBounds",
     [](PhysicsScene& s) {
         // The ray passes about 1.70 from the box centre, measured across its direction, while the
         // faces are at 1. It starts 10 units back from the point named below.
         s.Box("box", {0, 0, 10}, glm::vec3(2.0f), Yaw(45));
     },
     // Along the box's own z axis through (1.2, 0, 8.8): inside its aligned bounds, beside it.
     {{1.2f - 5 * kRoot2, 0, 8.8f - 5 * kRoot2}, {1, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"ScaledBox",
     [](PhysicsScene& s) {
         // Scale 4 along x makes the half width 2, so a ray from x = -10 meets the face at -2
         // after 8 units.
         s.Box("box", {0, 0, 10}, glm::vec3(1.0f))->Owner()->SetLocalScale({4, 1, 1});
     },
     {{-10, 0, 10}, {1, 0, 0}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "box",
     8.0f,
     {-1, 0, 0}},
    {"BoxCentreOffsetTurnsWithTheObject",
     [](PhysicsScene& s) {
         // Yaw 90 turns the local centre (0, 0, 5) to world (5, 0, 0), and the near face is half a
         // unit closer.
         s.Box("box", {0, 0, 0}, glm::vec3(1.0f), Yaw(90))->SetCenter({0, 0, 5});
     },
     {{0, 0, 0}, {1, 0, 0}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "box",
     4.5f,
     {-1, 0, 0}},
    {"ChildOfAMovedTurnedScaledParent",
     [](PhysicsScene& s) {
         SceneObject* parent = s.world.CreateObject("parent");
         parent->SetPose({5, 0, 0}, Yaw(90));
         parent->SetLocalScale(glm::vec3(2.0f));
         // The parent's scale doubles the child's size as well as its offset, so its near face is
         // 1 unit before x = 11, at 10.
         BoxCollider* box = s.Box("child", {0, 0, 0}, glm::vec3(1.0f), Yaw(0), 0, parent);
         box->Owner()->SetLocalPosition({0, 0, 3});  // parent's +z is world +x: at (11, 0, 0)
     },
     {{0, 0, 0}, {1, 0, 0}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "child",
     10.0f,
     {-1, 0, 0}},
    {"Sphere",
     [](PhysicsScene& s) {
         s.Ball("ball", {0, 0, 5}, 1.0f);
     },
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "ball",
     4.0f,
     {0, 0, -1}},
    {"SphereGrowsWithTheLargestScaleAxis",
     [](PhysicsScene& s) {
         // A sphere stays round under uneven scale: the largest factor, 3, gives radius 3 and a
         // hit at 5 - 3 = 2.
         s.Ball("ball", {0, 0, 5}, 1.0f)->Owner()->SetLocalScale({1, 3, 0.5f});
     },
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "ball",
     2.0f,
     {0, 0, -1}},
    {"SphereGrazedJustInside",
     [](PhysicsScene& s) {
         // At 0.99 from the axis the half chord is sqrt(1 - 0.9801), about 0.141, so the hit comes
         // at about 4.859.
         s.Ball("ball", {0, 0, 5}, 1.0f);
     },
     {{0.99f, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "ball",
     5.0f - std::sqrt(1.0f - 0.99f * 0.99f),
     {0.99f, 0, -std::sqrt(1.0f - 0.99f * 0.99f)}},
    {"SphereJustMissed",
     [](PhysicsScene& s) {
         s.Ball("ball", {0, 0, 5}, 1.0f);
     },
     {{1.01f, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"TerrainPlaneAtOwnerHeightPlusOffset",
     [](PhysicsScene& s) {
         // The plane lies at 1 + 0.5 = 1.5. From 11.5 the ray drops 10 while moving 10 forward, a
         // path of 10 times sqrt(2). The owner's x and z make no difference.
         s.Plane("ground", 0.5f)->Owner()->SetPosition({3, 1, 3});
     },
     {{0, 11.5f, 0}, {0, -1, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "ground",
     10.0f * kRoot2,
     {0, 1, 0}},
    {"TerrainSeenFromBelowIsNotHit",
     [](PhysicsScene& s) { s.Plane("ground", 0.0f); },
     {{0, -1, 0}, {0, 1, 0}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"RayStartingBelowTheGroundDoesNotHitIt",
     [](PhysicsScene& s) { s.Plane("ground", 0.0f); },
     {{0, -1, 0}, {0, -1, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"NearestOfTwoWhateverTheOrderAdded",
     [](PhysicsScene& s) {
         // The farther box is added first, so returning the first collider found would give the
         // wrong name.
         s.Box("far", {0, 0, 10}, glm::vec3(1.0f));
         s.Box("near", {0, 0, 5}, glm::vec3(1.0f));
     },
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "near",
     4.5f,
     {0, 0, -1}},
    {"BoxInFrontOfTheGround",
     [](PhysicsScene& s) {
         // The ray falls 0.01 per unit of z and would reach the ground at z = 50. The crate's face
         // at 9.5 comes long before that, and the square root accounts for the slight slope.
         s.Plane("ground", 0.0f);
         s.Box("crate", {0, 0.5f, 10}, glm::vec3(1.0f));
     },
     {{0, 0.5f, 0}, {0, -0.01f, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "crate",
     9.5f * std::sqrt(1.0001f),
     {0, 0, -1}},
    {"HitAtExactlyTheMaxDistance",
     BoxAhead,
     {{0, 0, 0}, {0, 0, 1}},
     9.0f,
     kAllLayers,
     "box",
     9.0f,
     {0, 0, -1}},
    {"MaxDistanceShortOfTheBox", BoxAhead, {{0, 0, 0}, {0, 0, 1}}, 8.9f, kAllLayers, "", 0, {}},
    {"ZeroDirection",
     BoxAhead,
     {{0, 0, 0}, {0, 0, 0}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
    {"OriginInsideABoxSeesWhatLiesBeyond",
     [](PhysicsScene& s) {
         // The ray starts inside this box, and a box around the origin does not count as a hit, so
         // the next one is reported.
         s.Box("shell", {0, 0, 0}, glm::vec3(4.0f));
         s.Box("beyond", {0, 0, 10}, glm::vec3(2.0f));
     },
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "beyond",
     9.0f,
     {0, 0, -1}},
    {"MaskSelectsTheFartherLayer",
     TwoBoxesOnLayers,
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     LayerBit(kObstacle),
     "rock",
     9.5f,
     {0, 0, -1}},
    {"MaskSelectsTheNearerLayer",
     TwoBoxesOnLayers,
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     LayerBit(kTower),
     "tower",
     4.5f,
     {0, 0, -1}},
    {"ComplementMaskSkipsUnits",
     TwoBoxesOnLayers,
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     ~(LayerBit(kTower) | LayerBit(kCreep)),
     "rock",
     9.5f,
     {0, 0, -1}},
    {"MaskWithNeitherLayer",
     TwoBoxesOnLayers,
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     LayerBit(kTerrain),
     "",
     0,
     {}},
    {"EmptyWorld",
     Nothing,
     {{0, 0, 0}, {0, 0, 1}},
     PhysicsWorld::kUnlimited,
     kAllLayers,
     "",
     0,
     {}},
};

class RaycastCaseTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastCaseTest, NearestHitMatches) {
    const RayCase& c = GetParam();
    PhysicsScene scene;
    c.build(scene);
    auto hit = scene.Physics().Raycast(c.ray, c.maxDistance, c.mask);
    // Misses return here, before the hit is read and before a zero direction could be normalised.
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(hit.has_value()) << "hit " << hit->object->Name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), c.expected);
    // The hit names its object twice, directly and through the collider, and the two must agree.
    EXPECT_EQ(hit->collider->Owner(), hit->object);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_TRUE(Near(hit->normal, c.normal));
    // The distance applies to the unit direction. For the direction (0, 0, 7) the point is (0, 0,
    // 9), not (0, 0, 63).
    glm::vec3 unit = glm::normalize(c.ray.direction);
    EXPECT_TRUE(Near(hit->point, c.ray.origin + unit * c.distance));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RaycastCaseTest, ::testing::ValuesIn(kRayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RaycastAllTest, ListsEveryColliderAlongTheRayNearestFirstOnce) {
    PhysicsScene scene;
    scene.Physics().SetCellSize(1.0f);  // the long box spans many cells
    // Spans z from 6 to 18 and so lies in many cells, yet it may be listed only once.
    scene.Box("long", {0, 0, 12}, {1, 1, 12});
    scene.Ball("ball", {0, 0, 3}, 1.0f);
    scene.Box("aside", {5, 0, 8}, glm::vec3(1.0f));
    // Its front face is at 7.5, inside the long box's extent, so both are hit and the long box
    // comes first at 6.
    scene.Box("tower", {0, 0, 8}, glm::vec3(1.0f), Yaw(0), kTower);
    // The ray runs parallel to this plane and never meets it.
    scene.Plane("ground", -1.0f);
    auto hits = scene.Physics().RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    std::vector<std::string> names;
    for (const auto& hit : hits) names.push_back(hit.object->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ball", "long", "tower"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[1].distance, 6.0f, 1e-4f);

    // The limit of 5 drops the long box at 6, and the mask excludes the tower.
    hits = scene.Physics().RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 5.0f, ~LayerBit(kTower));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object->Name(), "ball");
}

TEST(RaycastTieTest, EqualDistancesGoToTheEarlierRegisteredCollider) {
    PhysicsScene scene;
    // Two identical boxes in the same place give exactly equal distances, so registration order
    // alone decides.
    scene.Box("first", {0, 0, 10}, glm::vec3(2.0f));
    scene.Box("second", {0, 0, 10}, glm::vec3(2.0f));
    EXPECT_EQ(scene.FirstHit({0, 0, 0}, {0, 0, 1}), "first");
    auto all = scene.Physics().RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->Name(), "first");
}

// Segments between two points: whether anything lies between, and the hit nearest the start.
struct LineCase {
    const char* name;
    glm::vec3 from;
    glm::vec3 to;
    LayerMask mask;
    const char* nearest;  // "" when the segment is clear
};

// The wall fills z from 4.5 to 5.5 and the pillar from 11 to 13. Coming from z = 20 the pillar is
// met first, after 7 units. A segment ending at 4.4 stops short of the wall, and one of zero
// length hits nothing even at the wall's centre.
const LineCase kLineCases[] = {
    {"ThroughBoth", {0, 0, 0}, {0, 0, 20}, kAllLayers, "wall"},
    {"ReversedFindsTheOtherFirst", {0, 0, 20}, {0, 0, 0}, kAllLayers, "pillar"},
    {"StopsShortOfEverything", {0, 0, 0}, {0, 0, 4.4f}, kAllLayers, ""},
    {"EndsInsideTheWall", {0, 0, 0}, {0, 0, 5}, kAllLayers, "wall"},
    {"SightIgnoresUnitLayers",
     {0, 0, 0},
     {0, 0, 20},
     ~(LayerBit(kTower) | LayerBit(kCreep)),
     "pillar"},
    {"ZeroLength", {0, 0, 5}, {0, 0, 5}, kAllLayers, ""},
    {"PassesBeside", {3, 0, 0}, {3, 0, 20}, kAllLayers, ""},
};

class LinecastCaseTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinecastCaseTest, AnyAndNearestAgree) {
    const LineCase& c = GetParam();
    PhysicsScene scene;
    // The wall is on a unit layer and the pillar is not, so the sight mask looks through the first
    // and stops at the second.
    scene.Box("wall", {0, 0, 5}, glm::vec3(1.0f), Yaw(0), kTower);
    scene.Ball("pillar", {0, 0, 12}, 1.0f, kObstacle);
    bool any = scene.Physics().Linecast(c.from, c.to, c.mask);
    auto nearest = scene.Physics().LinecastNearest(c.from, c.to, c.mask);
    bool expectHit = !std::string(c.nearest).empty();
    EXPECT_EQ(any, expectHit);
    // This has to be an ASSERT, because the block below reads the hit.
    ASSERT_EQ(nearest.has_value(), expectHit);
    if (expectHit) {
        EXPECT_EQ(nearest->object->Name(), c.nearest);
        // A hit past the end point would mean the segment was treated as an endless ray.
        EXPECT_LE(nearest->distance, glm::distance(c.from, c.to));
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, LinecastCaseTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physicstest
