/*
 * Fills render components from JSON and writes them back, both through the Visit method each
 * component offers to a field visitor. Load parses a text, wraps it in a reader and runs the
 * component's Visit under it; the tests then compare members with what the text said. Refused
 * input has to surface as an exception, and components made by name from a registry have to
 * survive a dump and a reload.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/json_fields.h"
#include "engine/render/camera.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_components.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/services/json_util.h"

namespace engine {
namespace {

// Nothing is caught here: an exception from the parse or from the field loading reaches the
// caller, which the refusal test depends on.
void Load(Component& component, const char* text) {
    nlohmann::json node = nlohmann::json::parse(text);
    LoadFields(FieldReader(node, "test.json"), {}, [&](FieldVisitor& v) { component.Visit(v); });
}

TEST(RenderFieldsTest, DesignDataSetsDrawablesThroughTheirFieldDescriptions) {
    LineRenderer line;
    Load(line, R"({"points": [[0, 0, 0], [2, 0, 1]], "startWidth": 0.5, "textureMode": 1,
                   "alignment": 1, "texture": "dash", "sortingOrder": 4, "loop": true})");
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1], glm::vec3(2, 0, 1));
    EXPECT_EQ(line.startWidth, 0.5f);
    // Enums travel as plain numbers, so the 1 in the text has to arrive as Tile here and as
    // TransformZ for the alignment.
    EXPECT_EQ(line.textureMode, LineTextureMode::Tile);
    EXPECT_EQ(line.alignment, LineAlignment::TransformZ);
    EXPECT_EQ(line.sortingOrder, 4);
    EXPECT_TRUE(line.loop);

    GroundRenderer ground;
    Load(ground, R"({"size": [12, 8], "layers": [{"tint": [1, 0, 0, 1], "coverage": 0.3},
                                               {"seed": 9}]})");
    ASSERT_EQ(ground.layers.size(), 2u);
    EXPECT_EQ(ground.layers[0].tint, Color(1, 0, 0, 1));
    EXPECT_EQ(ground.layers[0].coverage, 0.3f);
    // The second layer names only its seed, so a list entry may leave fields out.
    EXPECT_EQ(ground.layers[1].seed, 9);
    EXPECT_EQ(ground.sortingOrder, -1000);  // kept: the ground draws first unless told

    ShapeRenderer shape;
    Load(shape, R"({"shape": 4, "color": [0.2, 0.4, 0.6, 1], "showFacing": false})");
    EXPECT_EQ(shape.shape, ShapeKind::Hexagon);
    EXPECT_FALSE(shape.showFacing);

    SpriteRenderer sprite;
    Load(sprite, R"({"frames": ["a", "b"], "frameRate": 4, "billboard": false})");
    EXPECT_EQ(sprite.frames, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(sprite.billboard);

    Camera camera;
    Load(camera, R"({"projection": 1, "orthographicSize": 7, "isMain": false})");
    // The JSON keys sit flat on the camera although the values land in its nested lens.
    EXPECT_EQ(camera.lens.projection, Projection::Orthographic);
    EXPECT_EQ(camera.lens.orthographicSize, 7.0f);
    EXPECT_FALSE(camera.isMain);
}

TEST(RenderFieldsTest, MisspelledFieldIsRefused) {
    ParticleEmitter emitter;
    // The value is a fine number; the key alone must cause the throw. If it were skipped, a typing
    // slip in design data would go unnoticed.
    EXPECT_ANY_THROW(Load(emitter, R"({"emisionRate": 3})"));
    TrailRenderer trail;
    EXPECT_ANY_THROW(Load(trail, R"({"time": "long"})"));
}

TEST(RenderFieldsTest, EveryDrawableIsRegisteredAndDumpsItsFields) {
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    for (const char* name : {"Camera", "ShapeRenderer", "LineRenderer", "TrailRenderer",
                             "SpriteRenderer", "ParticleEmitter", "GroundRenderer"}) {
        std::unique_ptr<Component> component = registry.Create(name);
        ASSERT_NE(component, nullptr) << name;
        EXPECT_STREQ(component->TypeName(), name);
        nlohmann::json dump = DumpFields([&](FieldVisitor& v) { component->Visit(v); });
        EXPECT_TRUE(dump.is_object()) << name;
        // Without a floor on the field count, a Visit that reports next to nothing could still
        // pass the round trip below.
        EXPECT_GE(dump.size(), 3u) << name;
        // A dump loads back into a fresh component unchanged.
        std::unique_ptr<Component> copy = registry.Create(name);
        // The loader must accept each key and value the dump writes, so a field that is written in
        // one form and read in another fails here.
        LoadFields(FieldReader(dump, "dump"), {}, [&](FieldVisitor& v) { copy->Visit(v); });
        EXPECT_EQ(DumpFields([&](FieldVisitor& v) { copy->Visit(v); }), dump) << name;
    }
}

}  // namespace
}  // namespace engine
