#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

namespace engine {
namespace {

std::vector<DrawVertex> Triangle(float x, const Color& color = Color(1)) {
    return {{{x, 0}, color, {0, 0}}, {{x + 1, 0}, color, {1, 0}}, {{x, 1}, color, {0, 1}}};
}

TEST(DrawListTest, TrianglesMergeOnlyWithTheSameTextureAndBlend) {
    DrawList list;
    list.AddTriangles(Triangle(0));
    list.AddTriangles(Triangle(1));                               // merges
    list.AddTriangles(Triangle(2), "glow");                       // new: texture
    list.AddTriangles(Triangle(3), "glow", BlendMode::Additive);  // new: blend
    auto buffer = Triangle(4);
    list.AppendTriangles(buffer.data(), buffer.size(), "glow", BlendMode::Additive);  // merges
    list.AddText({{"x", Color(1)}}, {0, 0, 10, 10}, 12);
    list.AddTriangles(Triangle(5), "glow", BlendMode::Additive);  // text in between: new
    ASSERT_EQ(list.Size(), 5u);
    EXPECT_EQ(list.Commands()[0].vertices.size(), 6u);
    EXPECT_EQ(list.Commands()[1].texture, "glow");
    EXPECT_EQ(list.Commands()[2].blend, BlendMode::Additive);
    EXPECT_EQ(list.Commands()[2].vertices.size(), 6u);
    EXPECT_EQ(list.Commands()[2].vertices[3].position.x, 4.0f);
    EXPECT_EQ(list.Commands()[3].kind, DrawKind::Text);
    EXPECT_EQ(list.Commands()[4].vertices.size(), 3u);
}

TEST(DrawListTest, ClearedListRefillsWithOnlyTheNewCommands) {
    DrawList list;
    for (int frame = 0; frame < 4; ++frame) {
        list.Clear();
        EXPECT_EQ(list.Size(), 0u);
        // Frames differ in what they draw, so reused buffers must not carry old vertices.
        for (int i = 0; i <= frame; ++i)
            list.AddTriangles(Triangle(static_cast<float>(i)), i % 2 ? "glow" : "");
        ASSERT_EQ(list.Size(), static_cast<size_t>(frame + 1));
        for (int i = 0; i <= frame; ++i) {
            const DrawCommand& command = list.Commands()[static_cast<size_t>(i)];
            ASSERT_EQ(command.vertices.size(), 3u) << "frame " << frame;
            EXPECT_EQ(command.vertices[0].position.x, static_cast<float>(i));
            EXPECT_EQ(command.texture, i % 2 ? "glow" : "");
        }
    }
}

// A scene that draws the same thing every frame uses the same memory every frame: buffers
// handed in by callers and buffers taken from the spares come back, and no more are kept than
// a frame needs.
TEST(DrawListTest, AListFilledAlikeEveryFrameKeepsTheSameMemory) {
    DrawList list;
    const std::vector<DrawVertex> batch(600, DrawVertex{{0, 0}, Color(1), {0, 0}});
    auto frame = [&] {
        list.Clear();
        for (int i = 0; i < 20; ++i) {
            list.AddTriangles(Triangle(static_cast<float>(i)), i % 2 ? "glow" : "");  // moved in
            list.AppendTriangles(batch.data(), batch.size(), "spark", BlendMode::Additive);
            list.AddText({{"x", Color(1)}}, {0, 0, 10, 10}, 12);
        }
    };
    for (int i = 0; i < 3; ++i) frame();
    const size_t warm = list.ReservedVertices();
    for (int i = 0; i < 2000; ++i) frame();
    EXPECT_EQ(list.ReservedVertices(), warm);

    // After a busy frame the list goes back to what a quiet frame needs within two frames.
    for (int i = 0; i < 40; ++i)
        list.AppendTriangles(batch.data(), batch.size(), i % 2 ? "a" : "b");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_LE(list.ReservedVertices(), warm + 2 * 40 * batch.size());
    EXPECT_EQ(list.Size(), 60u);
}

TEST(DrawListTest, ShapesProduceTheirTriangles) {
    DrawList list;
    list.AddRect({1, 2, 3, 4}, Color(1), "white", {0.25f, 0, 0.75f, 1});
    ASSERT_EQ(list.Commands()[0].vertices.size(), 6u);
    const auto& rect = list.Commands()[0].vertices;
    EXPECT_EQ(rect[0].position, glm::vec2(1, 2));
    EXPECT_EQ(rect[2].position, glm::vec2(4, 6));
    EXPECT_EQ(rect[2].uv, glm::vec2(0.75f, 1));
    list.Clear();
    list.AddLine({{0, 0}, {0, 0}, {10, 0}}, 2, Color(1));  // the zero-length piece is skipped
    EXPECT_EQ(list.Commands()[0].vertices.size(), 6u);
    list.Clear();
    list.AddCircle({0, 0}, 5, Color(1), 0, 1);  // too few segments: at least a triangle
    EXPECT_EQ(list.Commands()[0].vertices.size(), 9u);
    list.Clear();
    list.AddLine({{0, 0}}, 2, Color(1));
    EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
}  // namespace engine
