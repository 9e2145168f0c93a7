/*
 * Tests for scene objects in a hierarchy: how local poses combine into world poses, what a change
 * of parent or sibling place does, and how objects and components are looked up. Each test builds
 * a small tree in its own World, changes it through SceneObject calls, and compares positions,
 * orders or labels with values worked out by hand. Tables of cases drive the parameterised tests,
 * and fixtures build the trees that several tests share. Destroying takes effect during a later
 * Step, so a test steps the world before it checks that something is gone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core_test_support.h"

namespace engine::coretest {
namespace {

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Angle between two rotations in degrees, blind to the sign of the quaternion.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // Rounding can lift the dot product of two unit quaternions just above 1, where acos would
    // return NaN, so it is capped first. The dot is the cosine of half the angle, hence the factor
    // 2: yaw 0 against yaw 90 gives 0.7071, acos gives 45 degrees, and the result is 90.
    float dot = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(dot));
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// parent at (1,2,3), yaw 90, scale 2; child at local (1,0,0), yaw 90, scale 0.5; grandchild at
// local (0,0,1). Yaw 90 turns +x into -z and +z into +x.
class TransformChainTest : public ::testing::Test {
  protected:
    TransformChainTest() {
        parent = world.CreateObject("parent");
        parent->SetLocalPose({1.0f, 2.0f, 3.0f}, Yaw(90.0f));
        parent->SetLocalScale(glm::vec3(2.0f));
        child = world.CreateObject("child", parent);
        child->SetLocalPose({1.0f, 0.0f, 0.0f}, Yaw(90.0f));
        child->SetLocalScale(glm::vec3(0.5f));
        grandchild = world.CreateObject("grandchild", child);
        grandchild->SetLocalPosition({0.0f, 0.0f, 1.0f});
    }
    World world;
    SceneObject* parent;
    SceneObject* child;
    SceneObject* grandchild;
};

TEST_F(TransformChainTest, WorldValuesComposeDownTheChain) {
    // The local offset (1,0,0) is doubled by the parent's scale, turned by yaw 90 to (0,0,-2) and
    // added to (1,2,3), which gives (1,2,1). The grandchild's offset (0,0,1) is turned by the
    // summed yaw of 180 to (0,0,-1), so it ends at (1,2,0).
    ExpectNear(child->Position(), {1.0f, 2.0f, 1.0f});
    EXPECT_LT(AngleBetween(child->Rotation(), Yaw(180.0f)), 0.01f);
    ExpectNear(child->WorldScale(), glm::vec3(1.0f));
    ExpectNear(child->Forward(), {0.0f, 0.0f, -1.0f});
    ExpectNear(grandchild->Position(), {1.0f, 2.0f, 0.0f});
    ExpectNear(child->TransformPoint({0.0f, 0.0f, 1.0f}), grandchild->Position());
    ExpectNear(child->InverseTransformPoint(grandchild->Position()), {0.0f, 0.0f, 1.0f});
    // Directions take the rotation alone: despite the parent's scale of 2 the result keeps unit
    // length.
    ExpectNear(parent->TransformDirection({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, -1.0f});
}

TEST_F(TransformChainTest, MovingAnAncestorMovesTheDescendants) {
    uint64_t version = grandchild->TransformVersion();
    ExpectNear(grandchild->Position(), {1.0f, 2.0f, 0.0f});  // fills the cache
    parent->SetLocalPosition({0.0f, 0.0f, 0.0f});
    EXPECT_NE(grandchild->TransformVersion(), version);
    ExpectNear(child->Position(), {0.0f, 0.0f, -2.0f});
    ExpectNear(grandchild->Position(), {0.0f, 0.0f, -3.0f});
    // glm's quaternion constructor takes w first, so this is the identity, and the child's offset
    // is then only doubled.
    parent->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ExpectNear(child->Position(), {2.0f, 0.0f, 0.0f});
}

// Marking stops at nodes already marked; a version read in between still sees every move.
TEST_F(TransformChainTest, EveryMoveSinceAVersionWasReadChangesIt) {
    const uint64_t read = grandchild->TransformVersion();
    child->SetLocalPosition({2.0f, 0.0f, 0.0f});
    // The child's change has already marked the grandchild, so this call meets a node that still
    // carries the mark. Both moves must count all the same: the child's offset becomes (0,0,-4)
    // and the grandchild ends at (0,0,-5).
    parent->SetLocalPosition({0.0f, 0.0f, 0.0f});  // below an unread change
    const uint64_t moved = grandchild->TransformVersion();
    EXPECT_NE(moved, read);
    ExpectNear(grandchild->Position(), {0.0f, 0.0f, -5.0f});
    // The version and position have been read by now, so this move has to mark the chain afresh;
    // an unchanged version would hide that the cached position is stale.
    parent->SetLocalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_NE(grandchild->TransformVersion(), moved);
    ExpectNear(grandchild->Position(), {1.0f, 0.0f, -5.0f});
}

TEST_F(TransformChainTest, SettingWorldValuesReadsThemBack) {
    // The setter takes a world position and has to undo the pose and scale of both ancestors to
    // find the local one.
    grandchild->SetPosition({5.0f, -1.0f, 7.0f});
    ExpectNear(grandchild->Position(), {5.0f, -1.0f, 7.0f});
    glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 1, 0)));
    grandchild->SetRotation(tilt);
    EXPECT_LT(AngleBetween(grandchild->Rotation(), tilt), 0.01f);
    ExpectNear(grandchild->Position(), {5.0f, -1.0f, 7.0f});
}

struct ReparentCase {
    const char* name;
    bool keepWorldPose;
    glm::vec3 expectedWorld;  // where the object ends up
    // Keeping the world pose undoes the holder: (3,0,0) minus (0,0,5) is (3,0,-5), turned back by
    // 90 degrees it is (5,0,3), and halved it is (2.5,0,1.5). Keeping the local values doubles
    // (3,0,0) to (6,0,0), turns it to (0,0,-6) and adds (0,0,5), giving (0,0,-1).
    glm::vec3 expectedLocal;
};

// The object sits at (3,0,0) with yaw 45; the new parent at (0,0,5) with yaw 90 and scale 2.
const ReparentCase kReparentCases[] = {
    {"KeepWorldPose", true, {3.0f, 0.0f, 0.0f}, {2.5f, 0.0f, 1.5f}},
    {"KeepLocalValues", false, {0.0f, 0.0f, -1.0f}, {3.0f, 0.0f, 0.0f}},
};

class ReparentTest : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(ReparentTest, SetParent) {
    World world;
    SceneObject* object = world.CreateObject("object");
    object->SetLocalPose({3.0f, 0.0f, 0.0f}, Yaw(45.0f));
    SceneObject* holder = world.CreateObject("holder");
    holder->SetLocalPose({0.0f, 0.0f, 5.0f}, Yaw(90.0f));
    holder->SetLocalScale(glm::vec3(2.0f));

    object->SetParent(holder, GetParam().keepWorldPose);
    EXPECT_EQ(object->Parent(), holder);
    EXPECT_EQ(world.RootCount(), 1u);
    ExpectNear(object->Position(), GetParam().expectedWorld);
    ExpectNear(object->LocalPosition(), GetParam().expectedLocal);
    if (GetParam().keepWorldPose) {
        EXPECT_LT(AngleBetween(object->Rotation(), Yaw(45.0f)), 0.01f);
        ExpectNear(object->WorldScale(), glm::vec3(1.0f));
    } else {
        // The kept local yaw of 45 adds to the holder's 90, and the local scale of 1 takes on the
        // holder's 2.
        EXPECT_LT(AngleBetween(object->Rotation(), Yaw(135.0f)), 0.01f);
        ExpectNear(object->WorldScale(), glm::vec3(2.0f));
    }

    glm::vec3 world_before = object->Position();
    object->SetParent(nullptr, true);
    EXPECT_EQ(object->Parent(), nullptr);
    EXPECT_EQ(world.RootCount(), 2u);
    ExpectNear(object->Position(), world_before);
    // A root has no parent to be relative to, so its local position equals its world position.
    ExpectNear(object->LocalPosition(), world_before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReparentTest, ::testing::ValuesIn(kReparentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReparentRulesTest, RefusesCyclesAndMixingTemplatesWithScenes) {
    World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    EXPECT_THROW(a->SetParent(b), std::invalid_argument);
    EXPECT_THROW(a->SetParent(a), std::invalid_argument);
    // Built directly instead of through a World, this object counts as a template, and a scene
    // object may not be placed under it.
    SceneObject design("design");
    EXPECT_THROW(b->SetParent(&design), std::invalid_argument);
    EXPECT_EQ(b->Parent(), a);
}

TEST(ReparentRulesTest, MovingUnderAnInactiveParentDeactivates) {
    HookLog log;
    World world;
    SceneObject* shelf = world.CreateObject("shelf");
    shelf->SetActive(false);
    SceneObject* object = world.CreateObject("object");
    AddRecorder(object, log, "a");
    // The object's own flag stays true; only the state it gets from its ancestors changes. That is
    // enough to run the deactivation hook, and leaving the shelf runs activation again without a
    // second creation.
    object->SetParent(shelf);
    EXPECT_FALSE(object->ActiveInHierarchy());
    EXPECT_TRUE(object->ActiveSelf());
    object->SetParent(nullptr);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"a:Created", "a:Activated", "a:Deactivated",
                                                       "a:Activated"}));
}

// ---- sibling order --------------------------------------------------------------------------

struct SiblingCase {
    const char* name;
    const char* moved;
    std::function<void(SceneObject*)> move;
    const char* expectedOrder;
};

// The index counts places after the moved object has been taken out: moving a to 2 in abcd leaves
// bcd and puts it before d, giving bcad. An index past the end is cut to the last place, so 99
// gives bcda.
const SiblingCase kSiblingCases[] = {
    {"IndexZero", "c", [](SceneObject* o) { o->SetSiblingIndex(0); }, "cabd"},
    {"IndexTwo", "a", [](SceneObject* o) { o->SetSiblingIndex(2); }, "bcad"},
    {"IndexPastTheEnd", "a", [](SceneObject* o) { o->SetSiblingIndex(99); }, "bcda"},
    {"AsLast", "b", [](SceneObject* o) { o->SetAsLastSibling(); }, "acdb"},
    {"AsFirst", "d", [](SceneObject* o) { o->SetAsFirstSibling(); }, "dabc"},
    {"LastAlreadyLast", "d", [](SceneObject* o) { o->SetAsLastSibling(); }, "abcd"},
};

std::string ChildOrder(const SceneObject* parent) {
    std::string order;
    for (size_t i = 0; i < parent->ChildCount(); ++i) order += parent->Child(i)->Name();
    return order;
}

class SiblingTest : public ::testing::TestWithParam<SiblingCase> {};

TEST_P(SiblingTest, MovesWithinTheParent) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    for (const char* name : {"a", "b", "c", "d"}) world.CreateObject(name, parent);
    GetParam().move(parent->FindChild(GetParam().moved));
    EXPECT_EQ(ChildOrder(parent), GetParam().expectedOrder);
    // The children that were pushed along must know their new places too, not just the one that
    // moved.
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        EXPECT_EQ(parent->Child(i)->SiblingIndex(), static_cast<int>(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SiblingTest, ::testing::ValuesIn(kSiblingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SiblingTest, RootsHaveAnOrderToo) {
    World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b");
    SceneObject* c = world.CreateObject("c");
    // Roots count as siblings although they have no parent. The order becomes c, a, b, so the
    // other two each move back by one place.
    c->SetAsFirstSibling();
    EXPECT_EQ(world.Root(0), c);
    EXPECT_EQ(a->SiblingIndex(), 1);
    EXPECT_EQ(b->SiblingIndex(), 2);
}

// ---- lookups ---------------------------------------------------------------------------------

struct PathCase {
    const char* path;
    const char* expected;  // name of the object found, or null
};

class FindChildTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FindChildTest, WalksDownNames) {
    World world;
    SceneObject* root = world.CreateObject("Root");
    SceneObject* head = world.CreateObject("Head", root);
    SceneObject* muzzle = world.CreateObject("Muzzle", head);
    muzzle->SetActive(false);  // found although inactive
    world.CreateObject("Tip", muzzle);
    SceneObject* twin = world.CreateObject("Twin", root);
    twin->SetLayer(1);
    world.CreateObject("Twin", root)->SetLayer(2);

    SceneObject* found = root->FindChild(GetParam().path);
    if (GetParam().expected == nullptr) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Name(), GetParam().expected);
        if (found->Name() == "Twin") {
            EXPECT_EQ(found, twin) << "the first of equal names";
        }
    }
}

// A path is matched one level at a time, starting with the root's direct children. A bare Muzzle
// therefore finds nothing, because it lies below Head, and a path that runs on past Tip fails at
// its last step.
INSTANTIATE_TEST_SUITE_P(
    Paths, FindChildTest,
    ::testing::Values(PathCase{"Head", "Head"}, PathCase{"Head/Muzzle", "Muzzle"},
                      PathCase{"Head/Muzzle/Tip", "Tip"}, PathCase{"Twin", "Twin"},
                      PathCase{"Missing", nullptr}, PathCase{"Head/Missing", nullptr},
                      PathCase{"Muzzle", nullptr}, PathCase{"Head/Muzzle/Tip/Deeper", nullptr}));

class Marker : public Component {
    ENGINE_COMPONENT(Marker)
  public:
    Marker() = default;
    explicit Marker(std::string label) : label(std::move(label)) {}
    std::string label;
};

std::string Labels(const std::vector<Marker*>& markers) {
    std::string text;
    for (const Marker* marker : markers) text += marker->label;
    return text;
}

// root (no marker) -> off (inactive, marker "o") -> offChild (marker "p")
//                  -> on -> onChild (disabled marker "d", then marker "e")
class ComponentLookupTest : public ::testing::Test {
  protected:
    ComponentLookupTest() {
        root = world.CreateObject("root");
        off = world.CreateObject("off", root);
        off->AddComponent<Marker>("o");
        world.CreateObject("offChild", off)->AddComponent<Marker>("p");
        off->SetActive(false);
        on = world.CreateObject("on", root);
        onChild = world.CreateObject("onChild", on);
        onChild->AddComponent<Marker>("d")->SetEnabled(false);
        onChild->AddComponent<Marker>("e");
    }
    World world;
    SceneObject* root;
    SceneObject* off;
    SceneObject* on;
    SceneObject* onChild;
};

TEST_F(ComponentLookupTest, InChildrenSkipsInactiveObjectsUnlessAsked) {
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->label, "d") << "disabled ones count";
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->label, "o");
    EXPECT_EQ(Labels(root->GetComponentsInChildren<Marker>()), "de");
    EXPECT_EQ(Labels(root->GetComponentsInChildren<Marker>(true)), "opde");
    // The search begins at the object itself, so its own marker is skipped while it is inactive.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(true)->label, "o");
    // Upward searches look at the object and its ancestors, so the markers below this object do
    // not count.
    EXPECT_EQ(on->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(onChild->GetComponentInParent<Marker>()->label, "d");
    root->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->label, "o");
}

TEST_F(ComponentLookupTest, FindAllIsInCreationOrder) {
    onChild->AddComponent<Marker>("f");
    root->AddComponent<Marker>("r");  // last created, although highest in the hierarchy
    // Unlike the searches through children, this one leaves out disabled components as well as
    // inactive objects: d is missing here and comes back once the flag is set.
    EXPECT_EQ(Labels(world.FindAll<Marker>()), "efr");
    EXPECT_EQ(Labels(world.FindAll<Marker>(true)), "opdefr");
    EXPECT_EQ(world.FindFirst<Marker>()->label, "e");
    EXPECT_EQ(world.FindFirst<Marker>(true)->label, "o");
    // GetComponent returns the first marker on the object, which is the disabled d; it goes away
    // in the step below.
    world.Destroy(onChild->GetComponent<Marker>());
    world.Step(kFrame);
    EXPECT_EQ(Labels(world.FindAll<Marker>(true)), "opefr");
    EXPECT_EQ(world.FindObject("offChild"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(world.FindObject("onChild"), onChild);
}

TEST(LayerTest, LayersAreZeroToThirtyOne) {
    World world;
    SceneObject* object = world.CreateObject("o");
    object->SetLayer(31);
    EXPECT_EQ(object->Layer(), 31);
    // A layer outside the range throws instead of being clamped, unlike a sibling index. Both
    // limits are tried one step outside.
    EXPECT_THROW(object->SetLayer(32), std::out_of_range);
    EXPECT_THROW(object->SetLayer(-1), std::out_of_range);
    SceneObject* child = world.CreateObject("c", object);
    EXPECT_EQ(child->Layer(), 0) << "not inherited";
}

}  // namespace
}  // namespace engine::coretest
