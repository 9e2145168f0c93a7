#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/fields.h"

namespace engine {

// A grid of terrain heights: `columns` samples along x, `rows` along z, `cellSize` apart, sample
// (0, 0) at `origin` (x, z). Heights are stored row by row: index = row * columns + column.
// Between samples the surface is bilinear.
struct HeightField {
    int columns = 0;
    int rows = 0;
    float cellSize = 1.0f;
    glm::vec2 origin{0.0f};
    std::vector<float> heights;

    // At least one cell, a positive cell size and one height per sample; anything else has
    // no surface at all, so bad design data cannot read past the heights.
    bool IsValid() const;
    float Sample(int column, int row) const { return heights[row * columns + column]; }
    // Bilinear height at (x, z) in the field's frame; none outside the grid.
    std::optional<float> HeightAt(float x, float z) const;
    // Extent along x and z.
    float Width() const { return static_cast<float>(columns - 1) * cellSize; }
    float Depth() const { return static_cast<float>(rows - 1) * cellSize; }

    void Visit(FieldVisitor& v);
};

}  // namespace engine
