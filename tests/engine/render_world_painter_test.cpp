#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"
#include "engine/render/camera_view.h"
#include "engine/render/draw_list.h"
#include "engine/render/world_painter.h"

namespace engine {
namespace {

constexpr size_t kMaxPiecesPerSegment = 4096;

// A tiled line on the ground, seen by `view`; answers the pieces drawn, checking their texture
// coordinates on the way.
size_t TiledPieces(const CameraView& view, const glm::vec3& from, const glm::vec3& to) {
    DrawList list;
    WorldPainter painter(view, list);
    LineStyle style;
    style.alignment = LineAlignment::TransformZ;
    style.planeNormal = {0.0f, 1.0f, 0.0f};
    style.texture = "arrow";
    style.textureMode = LineTextureMode::Tile;
    style.tileLength = 0.6f;
    const LinePoint points[2] = {{from, 0.6f, Color(1)}, {to, 0.6f, Color(1)}};
    painter.Line(points, style);
    size_t vertices = 0;
    for (const DrawCommand& command : list.Commands()) {
        for (const DrawVertex& vertex : command.vertices) {
            EXPECT_GE(vertex.uv.x, -1e-4f);
            EXPECT_LE(vertex.uv.x, 1.0f + 1e-4f);
        }
        vertices += command.vertices.size();
    }
    EXPECT_EQ(vertices % 6, 0u);
    return vertices / 6;
}

CameraView LookingDownTheRoad(Projection projection) {
    CameraSettings lens;
    lens.projection = projection;
    lens.orthographicSize = 12.0f;
    return CameraView({0.0f, 10.0f, -10.0f}, Euler(45.0f, 0.0f, 0.0f), lens, {400.0f, 300.0f});
}

// A line as long as a damaged road file could make it costs what its visible part costs: the
// painter cuts repeats only where the view can see them, and never more than a bound.
TEST(WorldPainterTest, AFarReachingTiledLineIsDrawnInBoundedPieces) {
    for (const Projection projection : {Projection::Perspective, Projection::Orthographic}) {
        SCOPED_TRACE(projection == Projection::Perspective ? "perspective" : "orthographic");
        const CameraView view = LookingDownTheRoad(projection);
        // Wholly in view: one piece per repeat, as always (10 / 0.6 -> 17).
        EXPECT_EQ(TiledPieces(view, {0, 0, 0}, {0, 0, 10}), 17u);
        // At 1e30 single precision has no room left for the line's width, so only the bound
        // is asked of it.
        for (const float far : {1e4f, 1e6f, 1e9f, 1e30f}) {
            SCOPED_TRACE(far);
            const bool drawable = far < 1e20f;
            const size_t ahead = TiledPieces(view, {0, 0, 0}, {0, 0, far});
            if (drawable) {
                EXPECT_GE(ahead, 17u) << "the part in view is still drawn";
            }
            EXPECT_LE(ahead, kMaxPiecesPerSegment + 1);
            const size_t across = TiledPieces(view, {-far, 0, 5}, {far, 0, 5});
            if (drawable) {
                EXPECT_GE(across, 1u);
            }
            EXPECT_LE(across, kMaxPiecesPerSegment + 1);
            // Behind the camera and out of sight: nothing at all.
            EXPECT_EQ(TiledPieces(view, {0, 0, -100}, {0, 0, -far}), 0u);
        }
    }
}

}  // namespace
}  // namespace engine
