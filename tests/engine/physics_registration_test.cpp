/*
 * Checks that physics queries see colliders as they stand at the moment of the call, after
 * activation, enabling, moving, reshaping, loading, layer changes, copying and destruction. The
 * usual pattern is to place colliders through the fixture's scene, query, change one thing and
 * query again with no world step in between, so that a stale cache shows up as a wrong name or
 * distance. The destruction tests then step the world and count what is left. The last test uses a
 * bare world and only tears it down with colliders still on it.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/services/json_util.h"
#include "physics_test_support.h"

namespace engine::physicstest {
namespace {

// A box one unit wide at z = 10, straight ahead of the probe ray from the origin.
class RegistrationTest : public ::testing::Test {
  protected:
    std::string Probe() { return scene.FirstHit({0, 0, 0}, {0, 0, 1}); }

    PhysicsScene scene;
};

TEST_F(RegistrationTest, OnlyActiveObjectsCount) {
    SceneObject* parent = scene.world.CreateObject("parent");
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f), Yaw(0), 0, parent);
    EXPECT_EQ(Probe(), "box");
    box->Owner()->SetActive(false);
    EXPECT_EQ(Probe(), "");
    box->Owner()->SetActive(true);
    EXPECT_EQ(Probe(), "box");
    // The box itself stays active here. Its parent being off must be enough to hide it from rays
    // and overlaps alike.
    parent->SetActive(false);
    EXPECT_EQ(Probe(), "");
    EXPECT_TRUE(scene.Physics().OverlapSphere({0, 0, 10}, 1.0f).empty());
    parent->SetActive(true);
    EXPECT_EQ(Probe(), "box");
}

TEST_F(RegistrationTest, ObjectCreatedInactiveCountsOnceActivated) {
    SceneObject* object = scene.world.CreateObject("late");
    object->SetActive(false);
    object->SetPosition({0, 0, 10});
    // The collider joins an object that is already inactive, so activation, not adding the
    // component, must make it visible to queries.
    object->AddComponent<SphereCollider>();
    EXPECT_EQ(Probe(), "");
    object->SetActive(true);
    EXPECT_EQ(Probe(), "late");
}

TEST_F(RegistrationTest, OnlyEnabledCollidersCount) {
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f));
    box->SetEnabled(false);
    EXPECT_EQ(Probe(), "");
    EXPECT_FALSE(scene.Physics().Linecast({0, 0, 0}, {0, 0, 20}));
    EXPECT_FALSE(scene.Physics().CheckSphere({0, 0, 10}, 1.0f));
    box->SetEnabled(true);
    EXPECT_EQ(Probe(), "box");
    // Coming back must register the collider once, not leave a second entry beside the first.
    EXPECT_EQ(scene.Physics().ColliderCount(), 1u);
}

TEST_F(RegistrationTest, ColliderAddedAtRunTimeIsHitAtOnce) {
    scene.world.Step(1.0f / 60.0f);
    EXPECT_EQ(Probe(), "");  // the cache is built and empty
    SceneObject* object = scene.world.CreateObject("fresh");
    object->SetPosition({0, 0, 10});
    // The radius changes after the component was added, and the query must use the new one: the
    // near side lies at 10 - 2 = 8.
    object->AddComponent<SphereCollider>()->SetRadius(2.0f);
    auto hit = scene.Physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, object);
    EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);
}

TEST_F(RegistrationTest, MovedObjectIsHitAtItsNewPlace) {
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f));
    EXPECT_EQ(Probe(), "box");
    box->Owner()->SetPosition({30, 0, 10});  // far enough to change grid cells
    EXPECT_EQ(Probe(), "");
    EXPECT_EQ(scene.FirstHit({30, 0, 0}, {0, 0, 1}), "box");
    // A hit at the new place is not enough; the old place must be empty too.
    EXPECT_TRUE(scene.Physics().OverlapSphere({0, 0, 10}, 1.0f).empty());
    EXPECT_EQ(scene.Physics().OverlapSphere({30, 0, 10}, 1.0f).size(), 1u);
}

TEST_F(RegistrationTest, MovingAParentMovesItsChildsCollider) {
    SceneObject* parent = scene.world.CreateObject("parent");
    scene.Box("child", {0, 0, 10}, glm::vec3(1.0f), Yaw(0), 0, parent);
    EXPECT_EQ(Probe(), "child");
    parent->SetLocalRotation(Yaw(90));  // the child swings round to +x
    EXPECT_EQ(Probe(), "");
    EXPECT_EQ(scene.FirstHit({0, 0, 0}, {1, 0, 0}), "child");
}

TEST_F(RegistrationTest, ReshapedColliderIsSeenAtOnce) {
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f));
    SphereCollider* ball = scene.Ball("ball", {5, 0, 10}, 0.5f);
    // At x = 3 the ray passes between the box, which ends at 0.5, and the ball, which starts at
    // 4.5. Width 7 then takes the box out to 3.5.
    EXPECT_EQ(scene.FirstHit({3, 0, 0}, {0, 0, 1}), "");
    box->SetSize({7, 1, 1});
    EXPECT_EQ(scene.FirstHit({3, 0, 0}, {0, 0, 1}), "box");
    // The offset moves the shape to z = 5 while the object stays at 10, so the front face is at 5
    // - 0.5 = 4.5.
    box->SetCenter({0, 0, -5});
    EXPECT_EQ(Probe(), "box");
    EXPECT_NEAR(scene.Physics().Raycast({0, 0, 0}, {0, 0, 1})->distance, 4.5f, 1e-4f);
    ball->SetRadius(3.0f);
    // The ball now ends at x = 5 + 3 = 8 and this sphere starts at 8.5 - 0.6 = 7.9, so they
    // overlap only with the new radius.
    EXPECT_TRUE(scene.Physics().CheckSphere({8.5f, 0, 10}, 0.6f));
}

TEST_F(RegistrationTest, FieldsLoadedIntoALiveColliderAreSeenAtOnce) {
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f));
    EXPECT_EQ(scene.FirstHit({3, 0, 0}, {0, 0, 1}), "");
    nlohmann::json node = nlohmann::json::parse(R"({"size": [8, 1, 1], "center": [0, 0, 0]})");
    // The values arrive through Visit, with no call to SetSize or SetCenter here, so this path
    // must make the change known as well.
    LoadFields(FieldReader(node, "box.json"), {}, [&](FieldVisitor& v) { box->Visit(v); });
    EXPECT_EQ(box->Size(), glm::vec3(8, 1, 1));
    EXPECT_EQ(scene.FirstHit({3, 0, 0}, {0, 0, 1}), "box");
}

TEST_F(RegistrationTest, LayerChangeAppliesToTheNextQuery) {
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f), Yaw(0), kObstacle);
    LayerMask sight = ~(LayerBit(kTower) | LayerBit(kCreep));
    EXPECT_EQ(scene.FirstHit({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, sight), "box");
    box->Owner()->SetLayer(kCreep);
    EXPECT_EQ(scene.FirstHit({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, sight), "");
}

TEST_F(RegistrationTest, DestroyedObjectsAreGoneAtOnceAndLeaveForGood) {
    BoxCollider* near = scene.Box("near", {0, 0, 5}, glm::vec3(1.0f));
    scene.Box("far", {0, 0, 10}, glm::vec3(1.0f));
    // The destroyed box stands in front of the other, so an answer of "far" proves that it was
    // skipped.
    scene.world.Destroy(near->Owner());
    EXPECT_EQ(Probe(), "far");  // destruction pending until the frame ends
    scene.world.Step(1.0f / 60.0f);
    EXPECT_EQ(Probe(), "far");
    EXPECT_EQ(scene.Physics().ColliderCount(), 1u);
}

TEST_F(RegistrationTest, DestroyedColliderComponentAloneIsGone) {
    BoxCollider* box = scene.Box("box", {0, 0, 10}, glm::vec3(1.0f));
    scene.world.Destroy(box);
    EXPECT_EQ(Probe(), "");
    scene.world.Step(1.0f / 60.0f);
    EXPECT_EQ(Probe(), "");
    EXPECT_EQ(scene.Physics().ColliderCount(), 0u);
}

TEST_F(RegistrationTest, InstantiatedCopyCountsOnItsOwn) {
    BoxCollider* original = scene.Box("original", {0, 0, 10}, glm::vec3(1.0f));
    original->SetSize({2, 2, 2});
    SceneObject* copy = scene.world.Instantiate(*original->Owner(), {20, 0, 10}, Yaw(0));
    copy->SetName("copy");
    EXPECT_EQ(scene.Physics().ColliderCount(), 2u);
    EXPECT_EQ(Probe(), "original");
    auto hit = scene.Physics().Raycast({20, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, copy);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);  // the copy kept the size
    // Destroying the original must not take the copy's registration with it.
    scene.world.Destroy(original->Owner());
    scene.world.Step(1.0f / 60.0f);
    EXPECT_EQ(Probe(), "");
    EXPECT_EQ(scene.FirstHit({20, 0, 0}, {0, 0, 1}), "copy");
}

TEST_F(RegistrationTest, ReactivatedColliderMovesToTheEndOfTheOrder) {
    SphereCollider* a = scene.Ball("a", {0, 0, 0}, 1.0f);
    SphereCollider* b = scene.Ball("b", {40, 0, 0}, 1.0f);  // another grid cell
    SphereCollider* c = scene.Ball("c", {-40, 0, 0}, 1.0f);
    // A radius of 50 reaches all three, and the expected order is that of registration, whatever
    // cells they lie in.
    EXPECT_EQ(scene.Physics().OverlapSphere({0, 0, 0}, 50.0f), (std::vector<Collider*>{a, b, c}));
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(scene.Physics().OverlapSphere({0, 0, 0}, 50.0f), (std::vector<Collider*>{b, c, a}));
}

TEST_F(RegistrationTest, CellSizeChangeKeepsEveryCollider) {
    scene.Box("box", {0, 0, 10}, glm::vec3(1.0f));
    scene.Ball("ball", {0, 0, 20}, 1.0f);
    EXPECT_EQ(Probe(), "box");
    // A cell is now half as wide as the box. Neither collider may get lost or be reported twice.
    scene.Physics().SetCellSize(0.5f);
    EXPECT_EQ(scene.Physics().CellSize(), 0.5f);
    EXPECT_EQ(Probe(), "box");
    EXPECT_EQ(scene.Physics().RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}).size(), 2u);
    // A negative size is refused and the last accepted one stays.
    scene.Physics().SetCellSize(-1.0f);
    EXPECT_EQ(scene.Physics().CellSize(), 0.5f);
}

TEST(PhysicsWorldLifetimeTest, WorldEndsWithCollidersStillLive) {
    // Tear-down order must not leave a collider unregistering from a freed physics world.
    auto world = std::make_unique<World>();
    SceneObject* object = world->CreateObject("box");
    object->AddComponent<BoxCollider>();
    object->AddComponent<SphereCollider>();
    EXPECT_EQ(world->Physics().ColliderCount(), 2u);
    world.reset();
}

}  // namespace
}  // namespace engine::physicstest
