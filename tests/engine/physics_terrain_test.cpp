#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_fields.h"
#include "engine/services/json_util.h"
#include "physics_test_support.h"

namespace engine::physicstest {
namespace {

// 3 x 3 samples two units apart whose height is half the x coordinate: a plain slope, which
// any correct surface reproduces exactly.
HeightField Slope() {
    HeightField field;
    field.columns = 3;
    field.rows = 3;
    field.cellSize = 2.0f;
    field.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    return field;
}

// One cell whose far corner alone is raised: a twisted cell, where the bilinear surface and
// a split into two triangles disagree in the middle.
HeightField Twisted() {
    HeightField field;
    field.columns = 2;
    field.rows = 2;
    field.cellSize = 1.0f;
    field.heights = {0, 0, 0, 4};
    return field;
}

TEST(HeightFieldTest, SamplesBilinearlyAndNowhereOffTheGrid) {
    HeightField twisted = Twisted();
    EXPECT_FLOAT_EQ(*twisted.HeightAt(0.5f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(*twisted.HeightAt(1.0f, 0.5f), 2.0f);
    EXPECT_FLOAT_EQ(*twisted.HeightAt(1.0f, 1.0f), 4.0f);
    EXPECT_FALSE(twisted.HeightAt(1.01f, 0.5f).has_value());
    EXPECT_FALSE(twisted.HeightAt(0.5f, -0.01f).has_value());
    HeightField broken = Twisted();
    broken.heights.pop_back();  // one height short: no surface rather than a read past the end
    EXPECT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.HeightAt(0.5f, 0.5f).has_value());
}

struct FieldRayCase {
    const char* name;
    HeightField (*field)();
    glm::vec3 position;  // of the terrain's object
    Ray ray;
    bool hits;
    glm::vec3 point;
};

const FieldRayCase kFieldRayCases[] = {
    {"StraightDownOnTheSlope",
     Slope,
     {0, 0, 0},
     {{1.3f, 10, 2.7f}, {0, -1, 0}},
     true,
     {1.3f, 0.65f, 2.7f}},
    {"StraightDownOnAMovedField",
     Slope,
     {10, 3, -5},
     {{11.3f, 20, -2.3f}, {0, -1, 0}},
     true,
     {11.3f, 3.65f, -2.3f}},
    {"TwistedCellMiddle",
     Twisted,
     {0, 0, 0},
     {{0.5f, 10, 0.5f}, {0, -1, 0}},
     true,
     {0.5f, 1.0f, 0.5f}},
    {"SlantedOntoTheSlope",
     Slope,
     {0, 0, 0},
     {{-1, 3, 2}, {1, -1, 0}},
     true,
     {4.0f / 3.0f, 2.0f / 3.0f, 2}},
    {"CrossingAtACellBorder", Slope, {0, 0, 0}, {{4, 5, 1}, {-1, -2, 0}}, true, {2, 1, 1}},
    {"OffTheGrid", Slope, {0, 0, 0}, {{5, 10, 2}, {0, -1, 0}}, false, {}},
    {"StartsBelowTheSurface", Slope, {0, 0, 0}, {{3, 0.5f, 2}, {0, -1, 0}}, false, {}},
    {"RisingThroughFromBelow", Slope, {0, 0, 0}, {{3, 0.5f, 2}, {0, 1, 0}}, false, {}},
    {"RisingOutFromUnderTheSlope", Slope, {0, 0, 0}, {{3.5f, 0.5f, 2}, {-1, 0.2f, 0}}, false, {}},
    {"Skyward", Slope, {0, 0, 0}, {{1, 5, 1}, {0, 1, 0.2f}}, false, {}},
};

class HeightFieldRayTest : public ::testing::TestWithParam<FieldRayCase> {};

TEST_P(HeightFieldRayTest, HitsTheSurfaceFromAbove) {
    const FieldRayCase& c = GetParam();
    PhysicsScene scene;
    TerrainCollider* terrain = scene.Field("ground", c.field(), c.position);
    auto hit = scene.Physics().Raycast(c.ray);
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!c.hits) return;
    EXPECT_EQ(hit->collider, terrain);
    EXPECT_TRUE(Near(hit->point, c.point));
    EXPECT_NEAR(hit->point.y, *terrain->HeightAt(hit->point.x, hit->point.z), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rays, HeightFieldRayTest, ::testing::ValuesIn(kFieldRayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeightFieldRayTest, SlopeNormalIsPerpendicularToTheSurface) {
    PhysicsScene scene;
    scene.Field("ground", Slope());
    auto hit = scene.Physics().Raycast({1.3f, 10, 2.7f}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_TRUE(Near(hit->normal, glm::normalize(glm::vec3(-0.5f, 1, 0))));
}

// On rough ground every ray from above must stop on the surface where it first comes down to
// it: the hit lies on the surface, and the ray stays above the ground until then.
TEST(HeightFieldRayTest, RandomRaysStopWhereTheyFirstMeetRoughGround) {
    HeightField field;
    field.columns = 12;
    field.rows = 9;
    field.cellSize = 1.5f;
    field.origin = {-3, 2};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> height(0.0f, 3.0f);
    for (int i = 0; i < field.columns * field.rows; ++i) field.heights.push_back(height(random));
    PhysicsScene scene;
    TerrainCollider* terrain = scene.Field("ground", field, {1, 0.5f, -1});
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        glm::vec3 origin(5.0f + 12.0f * spread(random), 6.0f, 7.0f + 8.0f * spread(random));
        glm::vec3 direction = glm::normalize(
            glm::vec3(spread(random), -0.2f - std::abs(spread(random)), spread(random)));
        auto hit = scene.Physics().Raycast(origin, direction);
        if (!hit) continue;
        ++hits;
        ASSERT_NEAR(hit->point.y, *terrain->HeightAt(hit->point.x, hit->point.z), 2e-3f);
        for (float t = 0.0f; t < hit->distance - 0.01f; t += 0.05f) {
            glm::vec3 p = origin + direction * t;
            if (auto ground = terrain->HeightAt(p.x, p.z)) {
                ASSERT_GT(p.y, *ground - 1e-3f) << "ray went under the ground before its hit";
            }
        }
    }
    EXPECT_GT(hits, 100);  // the table exercises hits, not only misses
}

TEST(HeightFieldOverlapTest, SpheresTouchFromAboveAndFromTheSide) {
    // A step: flat at 0, then a wall rising 10 units over one cell, from x = 1 to x = 2.
    HeightField step;
    step.columns = 3;
    step.rows = 2;
    step.cellSize = 1.0f;
    step.heights = {0, 0, 10, 0, 0, 10};
    PhysicsScene scene;
    scene.Field("ground", step);
    PhysicsWorld& physics = scene.Physics();
    EXPECT_TRUE(physics.CheckSphere({0.5f, 0.49f, 0.5f}, 0.5f));
    EXPECT_FALSE(physics.CheckSphere({0.5f, 0.51f, 0.5f}, 0.5f));
    // Beside the wall: 0.199 from its face, nowhere near the ground below the centre.
    EXPECT_TRUE(physics.CheckSphere({0.9f, 1.0f, 0.5f}, 0.21f));
    EXPECT_FALSE(physics.CheckSphere({0.9f, 1.0f, 0.5f}, 0.18f));
    EXPECT_TRUE(physics.CheckSphere({0.5f, -3.0f, 0.5f}, 0.1f));   // under the ground
    EXPECT_FALSE(physics.CheckSphere({-0.5f, 0.0f, 0.5f}, 0.4f));  // off the grid
    EXPECT_TRUE(physics.CheckSphere({-0.3f, 0.0f, 0.5f}, 0.4f));   // reaching onto it
}

TEST(TerrainColliderTest, LoadsAHeightFieldFromDesignData) {
    PhysicsScene scene;
    TerrainCollider* terrain = scene.Plane("ground", 0.0f);
    nlohmann::json node = nlohmann::json::parse(R"({
        "shape": 1,
        "heightField": {"columns": 2, "rows": 2, "cellSize": 4, "origin": [-2, -2],
                        "heights": [1, 1, 3, 3]}})");
    LoadFields(FieldReader(node, "terrain.json"), {}, [&](FieldVisitor& v) { terrain->Visit(v); });
    EXPECT_EQ(terrain->Shape(), TerrainShape::HeightField);
    auto hit = scene.Physics().Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-5f);
    EXPECT_FALSE(scene.Physics().Raycast({3, 10, 0}, {0, -1, 0}).has_value());
}

}  // namespace
}  // namespace engine::physicstest
