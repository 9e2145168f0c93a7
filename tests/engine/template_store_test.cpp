/*
 * Loads object templates from JSON documents and checks the hierarchy, component fields and
 * references that come out, the copies a World makes of them, and the error a malformed document
 * gives. Turret and Level supply the fields to fill, and MakeRegistry ties the JSON type name to
 * Turret. The loading tests use a store of their own; the last test works on the global store and
 * the static reset list instead.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/core/template_store.h"
#include "engine/core/world.h"
#include "engine/services/json_util.h"

namespace engine {
namespace {

// A plain struct held in Turret's vector, so that loading has to recurse into array elements and
// an error path can reach inside one, as in levels[0].cost.
struct Level {
    int cost = 0;
    std::vector<float> gains;
    void Visit(FieldVisitor& v) {
        Field(v, "cost", cost);
        Field(v, "gains", gains);
    }
};

// Mixes a number, a string, a vector, a list of structs and references, so one component covers
// the field kinds under test. The names given in Visit are the JSON keys, so renaming one breaks
// the documents below.
class Turret : public Component {
    ENGINE_COMPONENT(Turret)
  public:
    float range = 1.0f;
    std::string label = "none";
    glm::vec3 offset{0.0f};
    std::vector<Level> levels;
    // The three references cover different targets: an object below the owner, the component
    // itself, and another template.
    Ref<SceneObject> muzzle;
    Ref<Turret> self;
    Ref<SceneObject> shot;
    void Visit(FieldVisitor& v) override {
        Field(v, "range", range);
        Field(v, "label", label);
        Field(v, "offset", offset);
        Field(v, "levels", levels);
        Field(v, "muzzle", muzzle);
        Field(v, "self", self);
        Field(v, "shot", shot);
    }
};

ComponentRegistry MakeRegistry() {
    ComponentRegistry registry;
    registry.Register<Turret>("Turret");
    return registry;
}

// References are written in three forms: "Head/Muzzle" is a path down from the owning object, "."
// is the object itself, and "@Bullet" names another template. Turret's label is left out on
// purpose, to test its default.
const char* kTemplates = R"({"templates": [
  {"name": "Bullet", "layer": 3},
  {"name": "Cannon", "layer": 28, "position": [1, 2, 3], "rotation": [0, 90, 0],
   "components": [{"type": "Turret", "fields": {
       "range": 4.5, "offset": [0, 1, 0], "muzzle": "Head/Muzzle", "self": ".",
       "shot": "@Bullet", "levels": [{"cost": 10, "gains": [1, 2]}, {"cost": 20}]}}],
   "children": [{"name": "Head", "children": [{"name": "Muzzle", "active": false}]}]}
]})";

TEST(TemplateStoreTest, LoadsHierarchyFieldsAndReferences) {
    TemplateStore store;
    nlohmann::json doc = nlohmann::json::parse(kTemplates);
    store.LoadDocuments({{"templates/test.json", &doc}}, MakeRegistry());

    SceneObject* cannon = store.Find("Cannon");
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(cannon->IsTemplate());
    EXPECT_EQ(cannon->Layer(), 28);
    EXPECT_FLOAT_EQ(cannon->LocalPosition().z, 3.0f);
    EXPECT_NEAR(cannon->Forward().x, 1.0f, 1e-5f);  // yaw 90 faces +x
    SceneObject* muzzle = cannon->FindChild("Head/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_FALSE(muzzle->ActiveSelf());

    auto* turret = cannon->GetComponent<Turret>();
    ASSERT_NE(turret, nullptr);
    EXPECT_FLOAT_EQ(turret->range, 4.5f);
    EXPECT_EQ(turret->label, "none");  // missing keys keep defaults
    EXPECT_EQ(turret->muzzle.Get(), muzzle);
    EXPECT_EQ(turret->self.Get(), turret);
    EXPECT_EQ(turret->shot.Get(), store.Find("Bullet"));
    ASSERT_EQ(turret->levels.size(), 2u);
    EXPECT_EQ(turret->levels[1].cost, 20);
    EXPECT_EQ(turret->levels[0].gains, (std::vector<float>{1, 2}));
}

// References into the copied hierarchy must move to the copy, or an instance would act on its
// template's muzzle. The Bullet lies outside that hierarchy, so the copy still points at the
// stored template.
TEST(TemplateStoreTest, InstantiatedCopyPointsIntoItselfButKeepsOutsideReferences) {
    TemplateStore store;
    nlohmann::json doc = nlohmann::json::parse(kTemplates);
    store.LoadDocuments({{"templates/test.json", &doc}}, MakeRegistry());
    World world;
    SceneObject* copy = world.Instantiate(*store.Find("Cannon"));
    auto* turret = copy->GetComponent<Turret>();
    EXPECT_EQ(turret->muzzle.Get(), copy->FindChild("Head/Muzzle"));
    EXPECT_EQ(turret->self.Get(), turret);
    EXPECT_EQ(turret->shot.Get(), store.Find("Bullet"));
    EXPECT_FALSE(copy->IsTemplate());
}

struct BadCase {
    const char* document;
    const char* expected;  // the part of the message that names the field
};

class TemplateStoreErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(TemplateStoreErrors, NameFileAndField) {
    TemplateStore store;
    nlohmann::json doc = nlohmann::json::parse(GetParam().document);
    // Only AssetError is caught here; another exception type would leave the test body and be
    // reported by GoogleTest as a failure.
    try {
        store.LoadDocuments({{"templates/bad.json", &doc}}, MakeRegistry());
        FAIL() << "loading should have failed";
    } catch (const AssetError& error) {
        std::string message = error.what();
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(message.rfind("templates/bad.json", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
    EXPECT_TRUE(store.All().empty());  // nothing half-loaded stays
}

// The wrong keys "colour" and "rnage" are deliberate: an unknown key has to be an error, not be
// skipped. The other cases cover an unregistered type, a string for a number, a path that leads
// nowhere, a fraction for an int, two numbers where three are needed, and a repeated name. In that
// last case the first "A" is valid by itself, yet the store must still end up empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateStoreErrors,
    ::testing::Values(
        BadCase{R"({"templates": [{"name": "A", "colour": 1}]})", "templates[0].colour"},
        BadCase{R"({"templates": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "templates[0].components[0].type"},
        BadCase{R"({"templates": [{"name": "A", "components": [{"type": "Turret",
                   "fields": {"range": "far"}}]}]})",
                "templates[0].components[0].fields.range"},
        BadCase{R"({"templates": [{"name": "A", "components": [{"type": "Turret",
                   "fields": {"rnage": 2}}]}]})",
                "fields.rnage"},
        BadCase{R"({"templates": [{"name": "A", "components": [{"type": "Turret",
                   "fields": {"muzzle": "Missing/Child"}}]}]})",
                "fields.muzzle"},
        BadCase{R"({"templates": [{"name": "A", "components": [{"type": "Turret",
                   "fields": {"levels": [{"cost": 1.5}]}}]}]})",
                "levels[0].cost"},
        BadCase{R"({"templates": [{"name": "A", "position": [1, 2]}]})", "templates[0].position"},
        BadCase{R"({"templates": [{"name": "A"}, {"name": "A"}]})", "templates[1].name"}));

}  // namespace
}  // namespace engine

#include "engine/core/static_state.h"

namespace engine {
namespace {

// Both pieces of state are made dirty first, the counter with 5 and the global store with an extra
// object, so the checks after ResetAll have something to detect.
TEST(StaticStateTest, ResetAllRunsRegisteredResetsAndClearsTheGlobalTemplates) {
    int counter = 5;
    StaticState::Register("test-counter", [&counter] { counter = 0; });
    TemplateStore::Global().Add(std::make_unique<SceneObject>("Leftover"));
    StaticState::ResetAll();
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(TemplateStore::Global().Find("Leftover"), nullptr);
    StaticState::Register("test-counter", [] {});  // the lambda's capture dies with this test
}

}  // namespace
}  // namespace engine
