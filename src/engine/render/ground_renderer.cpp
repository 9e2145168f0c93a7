/*
 * Paints a flat rectangle of ground centred on its owner, as cells coloured at their corners,
 * followed by optional grid lines. ColorAt starts from the base colour and mixes the layers in by
 * order, so later ones cover earlier ones, each masked by Noise. The noise depends only on the
 * point and the seed, so the pattern is the same every frame and cells agree along shared edges.
 * Colours are computed anew in each Draw, but only for cells that may be visible.
 */
#include "engine/render/ground_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

namespace {

float Hash(int x, int y, int seed) {
    // Casting to unsigned makes negative coordinates and overflow wrap in a defined way. The seed
    // acts as a third coordinate, giving each layer its own pattern.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float Smooth(float t) {
    // Keeps 0, 0.5 and 1 in place but has zero slope at both ends, so no creases show where noise
    // cells meet.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void GroundLayer::Visit(FieldVisitor& v) {
    Field(v, "tint", tint);
    Field(v, "coverage", coverage);
    Field(v, "noiseScale", noiseScale);
    Field(v, "softness", softness);
    Field(v, "seed", seed);
}

void GroundRenderer::Visit(FieldVisitor& v) {
    Drawable::Visit(v);
    Field(v, "size", size);
    Field(v, "cellSize", cellSize);
    Field(v, "baseColor", baseColor);
    Field(v, "layers", layers);
    Field(v, "texture", texture);
    Field(v, "gridColor", gridColor);
    Field(v, "gridLineWidth", gridLineWidth);
}

float GroundRenderer::Noise(glm::vec2 point, int seed) {
    // Smooth value noise in 0..1.
    float fx = std::floor(point.x);
    float fy = std::floor(point.y);
    // Taken from the floor because a plain cast rounds toward zero: -0.25 belongs to cell -1 with
    // fraction 0.75, not to cell 0.
    int x = static_cast<int>(fx);
    int y = static_cast<int>(fy);
    float tx = Smooth(point.x - fx);
    float ty = Smooth(point.y - fy);
    float top = Hash(x, y, seed) + (Hash(x + 1, y, seed) - Hash(x, y, seed)) * tx;
    float bottom = Hash(x, y + 1, seed) + (Hash(x + 1, y + 1, seed) - Hash(x, y + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

Color GroundRenderer::ColorAt(glm::vec2 local) const {
    Color color = baseColor;
    for (const GroundLayer& layer : layers) {
        float coverage = std::clamp(layer.coverage, 0.0f, 1.0f);
        // Needed as a case of its own: with a threshold of 1, a noise value of 1 would still get a
        // weight of 0.5.
        if (coverage <= 0.0f) continue;
        // The point is relative to the owner, so the pattern moves with it; a larger scale gives
        // smaller patches.
        float value = Noise(local * layer.noiseScale, layer.seed);
        // Coverage 0.3 puts the threshold at 0.7. With softness 0.2 the layer is then absent at
        // noise 0.6, half there at 0.7 and full at 0.8.
        float threshold = 1.0f - coverage;
        // A lower bound avoids dividing by zero and leaves a nearly hard edge.
        float softness = std::max(layer.softness, 1e-4f);
        // Full coverage skips the noise, which would otherwise leave the weight at only 0.5 where
        // its value is 0.
        float weight =
            coverage >= 1.0f ? 1.0f : std::clamp((value - threshold) / softness + 0.5f, 0.0f, 1.0f);
        weight *= layer.tint.a;
        // The tint's alpha only sets the layer's strength; the result keeps the base colour's
        // alpha.
        color =
            Color(glm::vec3(color) + (glm::vec3(layer.tint) - glm::vec3(color)) * weight, color.a);
    }
    return color;
}

// Needs an owner, whose position is the centre; its rotation and scale are not used here.
void GroundRenderer::Draw(DrawContext& context) {
    const SceneObject& object = *Owner();
    // However large the ground, it is drawn in at most kMaxCellsPerSide cells each way (larger
    // ones when it must), so its size cannot make a frame endless.
    constexpr float kMaxCellsPerSide = 512.0f;
    // A 2000 by 100 ground with cell size 1 gets cells of 2000 / 512 = 3.906, so 512 columns and
    // 26 rows. The 0.05 keeps a zero cell size from dividing by zero.
    const float cell =
        std::max({cellSize, 0.05f, size.x / kMaxCellsPerSide, size.y / kMaxCellsPerSide});
    const int columns = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(size.y / cell)));
    const glm::vec3 center = object.Position();
    const glm::vec2 origin = -size * 0.5f;
    WorldPainter& painter = context.painter;
    const Color look = Look().tint;
    // Half the diagonal of a square cell is about 0.707 of its side, so this radius encloses the
    // whole cell.
    const float cellRadius = cell * 0.75f;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            glm::vec2 lo = origin + glm::vec2(column, row) * cell;
            // The last row and column are cut at the ground's edge when the size is not a multiple
            // of the cell.
            glm::vec2 hi = glm::min(lo + glm::vec2(cell), size * 0.5f);
            glm::vec2 mid = (lo + hi) * 0.5f;
            glm::vec3 middle = center + glm::vec3(mid.x, 0.0f, mid.y);
            if (!painter.MayBeVisible(middle, cellRadius)) continue;
            // Colours at the corners, blended across the cell, so layer edges are smooth.
            auto corner = [&](float x, float z) {
                return WorldVertex{center + glm::vec3(x, 0.0f, z), ColorAt({x, z}) * look, {}};
            };
            WorldVertex quad[4] = {corner(lo.x, hi.y), corner(hi.x, hi.y), corner(hi.x, lo.y),
                                   corner(lo.x, lo.y)};
            // Each cell shows the texture once, whatever the cell's size.
            quad[0].uv = {0.0f, 0.0f};
            quad[1].uv = {1.0f, 0.0f};
            quad[2].uv = {1.0f, 1.0f};
            quad[3].uv = {0.0f, 1.0f};
            painter.Polygon(quad, texture);
        }
    }
    if (gridColor.a <= 0.0f || gridLineWidth <= 0.0f) return;
    LineStyle style;
    style.alignment = LineAlignment::TransformZ;
    style.planeNormal = {0.0f, 1.0f, 0.0f};
    auto gridLine = [&](glm::vec2 a, glm::vec2 b) {
        // Raised by 0.001 so the lines lie just above the ground's plane.
        LinePoint points[2] = {{center + glm::vec3(a.x, 0.001f, a.y), gridLineWidth, gridColor},
                               {center + glm::vec3(b.x, 0.001f, b.y), gridLineWidth, gridColor}};
        painter.Line(points, style);
    };
    // One line more than there are columns, so the far edge is closed; the minimum puts that last
    // line on the border.
    for (int column = 0; column <= columns; ++column) {
        float x = std::min(origin.x + column * cell, size.x * 0.5f);
        gridLine({x, origin.y}, {x, -origin.y});
    }
    for (int row = 0; row <= rows; ++row) {
        float y = std::min(origin.y + row * cell, size.y * 0.5f);
        gridLine({origin.x, y}, {-origin.x, y});
    }
}

}  // namespace engine
