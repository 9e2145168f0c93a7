/*
 * Tests for copying a hierarchy into a World: references that point inside the copied tree must
 * lead to the matching parts of the copy, while those that point outside stay as they are. Aim,
 * Mount and Turret hold references in several shapes and offer them through Visit; the tests fill
 * them on an original, instantiate it and compare the results. Turret also records in its creation
 * hook what it could see, which shows that references and pose are set before the hook runs.
 * Further tests repeat the reference checks on a template loaded from JSON and park and reuse
 * copies through a small pool.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "core_test_support.h"
#include "engine/core/template_store.h"

namespace engine::coretest {
namespace {

class Turret;

class Aim : public Component {
    ENGINE_COMPONENT(Aim)
  public:
    Ref<Turret> turret;
    float arc = 0.0f;
    void Visit(FieldVisitor& v) override {
        Field(v, "turret", turret);
        Field(v, "arc", arc);
    }
};

// A plain struct, not a component. Its own Visit lets references nested in a field, or in a list
// of such fields, be reached and remapped.
struct Mount {
    Ref<SceneObject> socket;
    std::vector<Ref<Aim>> aims;
    int slots = 0;
    void Visit(FieldVisitor& v) {
        Field(v, "socket", socket);
        Field(v, "aims", aims);
        Field(v, "slots", slots);
    }
};

class Turret : public Component {
    ENGINE_COMPONENT(Turret)
  public:
    Ref<SceneObject> muzzle;
    Ref<Aim> aim;
    Ref<Turret> self;
    Ref<SceneObject> target;
    Ref<Aim> targetAim;
    std::vector<Ref<SceneObject>> parts;
    Mount mount;
    std::vector<Mount> spares;
    float range = 1.0f;

    // What the copy looked like when its creation hook ran.
    bool refsInsideAtCreation = false;
    glm::vec3 positionAtCreation{0.0f};
    bool childComponentAtCreation = false;

    // The names given here are also the keys used in template JSON. The fields filled in by
    // OnCreated are not offered to the visitor; each object sets them from its own hook.
    void Visit(FieldVisitor& v) override {
        Field(v, "muzzle", muzzle);
        Field(v, "aim", aim);
        Field(v, "self", self);
        Field(v, "target", target);
        Field(v, "targetAim", targetAim);
        Field(v, "parts", parts);
        Field(v, "mount", mount);
        Field(v, "spares", spares);
        Field(v, "range", range);
    }

  protected:
    void OnCreated() override {
        SceneObject* root = Owner()->Root();
        // An empty muzzle or aim ends the check before it is dereferenced. A reference still
        // pointing at the original would lead to a different root and leave the flag false.
        refsInsideAtCreation = muzzle && muzzle->Root() == root && aim &&
                               aim->Owner()->Root() == root && self.Get() == this;
        positionAtCreation = Owner()->Position();
        childComponentAtCreation = Owner()->GetComponentInChildren<Aim>() != nullptr;
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f);
}

// An original built in the world: a tower whose turret points at its own parts and at an enemy
// outside it. The tower sits on an inactive shelf so the original itself runs no hooks.
class InstantiateTest : public ::testing::Test {
  protected:
    InstantiateTest() {
        shelf = world.CreateObject("shelf");
        shelf->SetActive(false);
        tower = world.CreateObject("Tower", shelf);
        tower->SetLayer(9);
        tower->SetLocalScale(glm::vec3(2.0f));
        head = world.CreateObject("Head", tower);
        head->SetLocalPosition({0.0f, 1.0f, 0.0f});
        muzzle = world.CreateObject("Muzzle", head);
        muzzle->SetActive(false);
        enemy = world.CreateObject("Enemy");

        turret = tower->AddComponent<Turret>();
        headAim = head->AddComponent<Aim>();
        enemyAim = enemy->AddComponent<Aim>();
        headAim->turret = turret;
        headAim->arc = 45.0f;
        headAim->SetEnabled(false);
        turret->muzzle = muzzle;
        turret->aim = headAim;
        turret->self = turret;
        turret->target = enemy;
        turret->targetAim = enemyAim;
        // Inside, outside and empty references share one list, so the copy has to decide for each
        // element and keep their order.
        turret->parts = {head, enemy, muzzle, nullptr};
        turret->mount = {head, {headAim, enemyAim}, 2};
        turret->spares = {{muzzle, {headAim}, 1}, {enemy, {}, 0}};
        turret->range = 7.0f;
    }

    HookLog log;  // outlives the world, whose teardown still logs
    World world;
    SceneObject* shelf;
    SceneObject* tower;
    SceneObject* head;
    SceneObject* muzzle;
    SceneObject* enemy;
    Turret* turret;
    Aim* headAim;
    Aim* enemyAim;
};

TEST_F(InstantiateTest, ReferencesIntoTheCopiedHierarchyPointAtTheCopy) {
    SceneObject* copy = world.Instantiate(*tower);
    SceneObject* copyHead = copy->FindChild("Head");
    SceneObject* copyMuzzle = copy->FindChild("Head/Muzzle");
    ASSERT_NE(copyHead, nullptr);
    ASSERT_NE(copyMuzzle, nullptr);
    ASSERT_NE(copyHead, head);
    auto* t = copy->GetComponent<Turret>();
    auto* a = copyHead->GetComponent<Aim>();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(a, nullptr);

    EXPECT_EQ(t->muzzle.Get(), copyMuzzle);
    EXPECT_EQ(t->aim.Get(), a);
    EXPECT_EQ(t->self.Get(), t);
    EXPECT_EQ(a->turret.Get(), t);
    EXPECT_EQ(t->target.Get(), enemy) << "outside the template: unchanged";
    EXPECT_EQ(t->targetAim.Get(), enemyAim);
    EXPECT_EQ(t->parts, (std::vector<Ref<SceneObject>>{copyHead, enemy, copyMuzzle, nullptr}));
    EXPECT_EQ(t->mount.socket.Get(), copyHead);
    EXPECT_EQ(t->mount.aims, (std::vector<Ref<Aim>>{a, enemyAim}));
    EXPECT_EQ(t->mount.slots, 2);
    ASSERT_EQ(t->spares.size(), 2u);
    EXPECT_EQ(t->spares[0].socket.Get(), copyMuzzle);
    EXPECT_EQ(t->spares[0].aims, (std::vector<Ref<Aim>>{a}));
    EXPECT_EQ(t->spares[1].socket.Get(), enemy);
    EXPECT_FLOAT_EQ(t->range, 7.0f);
    EXPECT_FLOAT_EQ(a->arc, 45.0f);
    EXPECT_TRUE(t->refsInsideAtCreation) << "remapped before the creation hook";

    // The original is untouched.
    EXPECT_EQ(turret->muzzle.Get(), muzzle);
    EXPECT_EQ(turret->mount.aims, (std::vector<Ref<Aim>>{headAim, enemyAim}));
    EXPECT_EQ(headAim->turret.Get(), turret);
}

TEST_F(InstantiateTest, EveryCopyPointsIntoItself) {
    SceneObject* first = world.Instantiate(*tower);
    SceneObject* second = world.Instantiate(*first);  // a copy of a copy works the same way
    auto* t1 = first->GetComponent<Turret>();
    auto* t2 = second->GetComponent<Turret>();
    EXPECT_EQ(t1->muzzle.Get(), first->FindChild("Head/Muzzle"));
    EXPECT_EQ(t2->muzzle.Get(), second->FindChild("Head/Muzzle"));
    EXPECT_EQ(t2->spares[0].aims[0].Get(), second->FindChild("Head")->GetComponent<Aim>());
    // Had the second copy kept references into the first, they would read empty once the first is
    // gone. The step is needed because destruction waits for the end of the frame.
    world.Destroy(first);
    world.Step(kFrame);
    EXPECT_TRUE(t2->muzzle) << "copies share no handles";
}

TEST_F(InstantiateTest, CopiesStateButNotLifeCycle) {
    SceneObject* copy = world.Instantiate(*tower);
    EXPECT_EQ(copy->Name(), "Tower");
    EXPECT_EQ(copy->Layer(), 9);
    EXPECT_EQ(copy->LocalScale(), glm::vec3(2.0f));
    // The copy becomes a root although the tower has a parent. That takes it out from under the
    // inactive shelf, so it is active and its hooks can run.
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copy->FindChild("Head/Muzzle")->ActiveSelf());
    EXPECT_FALSE(copy->FindChild("Head")->GetComponent<Aim>()->Enabled());
    EXPECT_EQ(copy->FindChild("Head")->LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(copy->GetComponent<Turret>()->HasStarted());
    world.Step(kFrame);
    EXPECT_TRUE(copy->GetComponent<Turret>()->HasStarted());
    EXPECT_FALSE(turret->HasStarted());
    EXPECT_NE(copy->InstanceId(), tower->InstanceId());
}

TEST_F(InstantiateTest, HooksRunAfterTheWholeCopyIsPlaced) {
    SceneObject* parent = world.CreateObject("parent");
    parent->SetLocalPosition({10.0f, 0.0f, 0.0f});
    glm::quat yaw90 = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The pose is given in world space: under a parent at (10,0,0) the copy still stands at
    // (1,2,3), not at (11,2,3). Yaw 90 turns its forward axis from +z to +x.
    SceneObject* copy = world.Instantiate(*tower, {1.0f, 2.0f, 3.0f}, yaw90, parent);
    auto* t = copy->GetComponent<Turret>();
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_NEAR(glm::distance(copy->Position(), glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(t->positionAtCreation, glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(copy->Forward().x, 1.0f, 1e-5f);
    // The root's hook already finds the Aim on the child, so the whole tree exists before that
    // hook runs.
    EXPECT_TRUE(t->childComponentAtCreation);
}

TEST_F(InstantiateTest, CopyUnderAnInactiveParentWaitsForActivation) {
    AddRecorder(tower, log, "r");
    SceneObject* copy = world.Instantiate(*tower, shelf);
    // The recorder was copied with the tower and writes to the same log, yet nothing has run: an
    // inactive parent holds back even the creation hook. Leaving the shelf below runs creation and
    // activation within the SetParent call.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(copy->GetComponent<Turret>()->refsInsideAtCreation);
    copy->SetParent(nullptr);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"r:Created", "r:Activated"}));
    EXPECT_TRUE(copy->GetComponent<Turret>()->refsInsideAtCreation);
}

// ---- the pool pattern -----------------------------------------------------------------------

// The way the battle's object pool drives the core: copies are switched off and parked under
// the pool's object, handed out again, and returned by a timed sequence on game time.
class Pool : public Component {
    ENGINE_COMPONENT(Pool)
  public:
    SceneObject* Spawn(const SceneObject& design, const glm::vec3& position) {
        // The design matters only while nothing is parked; otherwise the copy that has waited
        // longest is handed out whatever design is passed, so one pool must serve one design.
        if (idle.empty()) return GetWorld()->Instantiate(design, position, glm::quat(1, 0, 0, 0));
        SceneObject* copy = idle.front().Get();
        idle.erase(idle.begin());
        copy->SetParent(nullptr);
        // The pose is set before activation, because SetActive runs the activation hooks at once
        // and they would otherwise see the place where the copy was parked.
        copy->SetPose(position, glm::quat(1, 0, 0, 0));
        copy->SetActive(true);
        return copy;
    }
    void Unspawn(SceneObject* copy) {
        // The pool's object is normally active, so parking alone would not switch the copy off.
        // Doing this first also means that the change of parent runs no hooks.
        copy->SetActive(false);
        copy->SetParent(Owner());
        idle.push_back(copy);
    }
    // The reference is taken by value so that the suspended routine keeps its own. The copy may be
    // destroyed during either wait, and the reference then reads empty, hence the test after each
    // one. With 2 seconds the copy is switched off at 2 s and parked at 3 s.
    Routine UnspawnAfter(Ref<SceneObject> copy, float seconds) {
        co_await WaitSeconds{seconds};
        if (copy) copy->SetActive(false);
        co_await WaitSeconds{1.0f};
        if (copy) Unspawn(copy.Get());
    }
    std::vector<Ref<SceneObject>> idle;
};

TEST_F(InstantiateTest, PooledCopyIsSwitchedOffParkedAndReused) {
    AddRecorder(tower, log, "unit");
    auto* pool = world.CreateObject("pool")->AddComponent<Pool>();
    SceneObject* copy = pool->Spawn(*tower, {1.0f, 0.0f, 0.0f});
    Ref<SceneObject> copyRef = copy;
    pool->StartRoutine(pool->UnspawnAfter(copy, 2.0f));

    // 120 frames make the 2 seconds, so after 119 the copy must still be on and the next step
    // switches it off. The further second is split the same way, into 59 frames and one.
    world.RunFrames(119, kFrame);
    EXPECT_TRUE(copy->ActiveSelf());
    world.Step(kFrame);  // 2 s
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Parent(), nullptr);
    world.RunFrames(59, kFrame);
    EXPECT_EQ(copy->Parent(), nullptr);
    world.Step(kFrame);  // 3 s
    EXPECT_EQ(copy->Parent(), pool->Owner());
    EXPECT_FALSE(copy->ActiveInHierarchy());

    EXPECT_EQ(pool->Spawn(*tower, {0.0f, 0.0f, 4.0f}), copy);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Parent(), nullptr);
    ExpectNear(copy->Position(), {0.0f, 0.0f, 4.0f});
    world.Step(kFrame);
    std::vector<std::string> changes;  // the life cycle without the per-frame hooks
    for (const std::string& entry : log.Entries()) {
        if (!entry.ends_with(":Frame") && !entry.ends_with(":Physics")) changes.push_back(entry);
    }
    // Reuse adds an activation but no second creation or start, although a step ran after the copy
    // was handed out again.
    EXPECT_EQ(changes, (std::vector<std::string>{"unit:Created", "unit:Activated", "unit:Started",
                                                 "unit:Deactivated", "unit:Activated"}));
    // Destroying an object takes its children along. The copy left the pool's object when it was
    // spawned again, so it must survive.
    world.Destroy(pool->Owner());
    world.Step(kFrame);
    EXPECT_TRUE(copyRef) << "handed-out copies are roots of their own";
}

// The same through design data: references written as paths inside the template, and to
// another template, loaded by the template store.
const char* kTowerTemplates = R"({"templates": [
  {"name": "Target", "components": [{"type": "Aim"}]},
  {"name": "Cannon",
   "components": [{"type": "Turret", "fields": {
       "muzzle": "Head/Muzzle", "aim": "Head", "self": ".", "target": "@Target",
       "targetAim": "@Target", "parts": ["Head", "@Target", "Head/Muzzle"],
       "mount": {"socket": "Head", "aims": ["Head", "@Target"]},
       "spares": [{"socket": "Head/Muzzle", "aims": ["Head"]}]}}],
   "children": [{"name": "Head", "components": [{"type": "Aim", "fields": {"turret": "."}}],
                 "children": [{"name": "Muzzle"}]}]}
]})";

TEST(InstantiateTemplateTest, DesignDataReferencesAreRemappedToo) {
    ComponentRegistry registry;
    registry.Register<Turret>("Turret");
    registry.Register<Aim>("Aim");
    TemplateStore store;
    nlohmann::json doc = nlohmann::json::parse(kTowerTemplates);
    // Paths start at the template's root, even in a child's fields: "." on the Head's Aim gives
    // the Turret on the Cannon itself. A path names an object, and a component field takes the
    // matching component on it, so "Head" yields the object for a socket and its Aim for aim. A
    // leading @ names another template.
    store.LoadDocuments({{"templates/towers.json", &doc}}, registry);
    SceneObject* design = store.Find("Cannon");
    SceneObject* target = store.Find("Target");
    ASSERT_NE(design, nullptr);

    World world;
    SceneObject* copy = world.Instantiate(*design);
    SceneObject* copyHead = copy->FindChild("Head");
    SceneObject* copyMuzzle = copy->FindChild("Head/Muzzle");
    auto* t = copy->GetComponent<Turret>();
    auto* a = copyHead->GetComponent<Aim>();
    Aim* targetAim = target->GetComponent<Aim>();
    EXPECT_EQ(t->muzzle.Get(), copyMuzzle);
    EXPECT_EQ(t->aim.Get(), a);
    EXPECT_EQ(t->self.Get(), t);
    EXPECT_EQ(a->turret.Get(), t);
    // The other template lies outside the copied tree, so the copy refers to the template object
    // itself and no copy of it is made.
    EXPECT_EQ(t->target.Get(), target);
    EXPECT_EQ(t->targetAim.Get(), targetAim);
    EXPECT_EQ(t->parts, (std::vector<Ref<SceneObject>>{copyHead, target, copyMuzzle}));
    EXPECT_EQ(t->mount.socket.Get(), copyHead);
    EXPECT_EQ(t->mount.aims, (std::vector<Ref<Aim>>{a, targetAim}));
    ASSERT_EQ(t->spares.size(), 1u);
    EXPECT_EQ(t->spares[0].socket.Get(), copyMuzzle);
    EXPECT_EQ(t->spares[0].aims, (std::vector<Ref<Aim>>{a}));
    EXPECT_TRUE(t->refsInsideAtCreation);
    EXPECT_EQ(design->GetComponent<Turret>()->muzzle.Get(), design->FindChild("Head/Muzzle"));
}

}  // namespace
}  // namespace engine::coretest
