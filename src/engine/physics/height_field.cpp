/*
 * Looks up terrain height by blending the four samples around a point, first along x and then
 * along z.
 */
#include "engine/physics/height_field.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool HeightField::IsValid() const {
    return columns >= 2 && rows >= 2 && cellSize > 0.0f && std::isfinite(cellSize) &&
           heights.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
}

std::optional<float> HeightField::HeightAt(float x, float z) const {
    if (!IsValid()) return std::nullopt;
    float u = (x - origin.x) / cellSize;
    float v = (z - origin.y) / cellSize;
    float lastColumn = static_cast<float>(columns - 1);
    float lastRow = static_cast<float>(rows - 1);
    // Written as a negated test so that a NaN coordinate, which fails every comparison, also gets
    // no height.
    if (!(u >= 0.0f && v >= 0.0f && u <= lastColumn && v <= lastRow)) return std::nullopt;
    // A point on the far edge belongs to the last cell: with 5 columns, u = 4 gives i = 3 and fu =
    // 1, so i + 1 stays in range.
    int i = std::min(static_cast<int>(u), columns - 2);
    int j = std::min(static_cast<int>(v), rows - 2);
    float fu = u - static_cast<float>(i);
    float fv = v - static_cast<float>(j);
    float near = Sample(i, j) + (Sample(i + 1, j) - Sample(i, j)) * fu;
    float far = Sample(i, j + 1) + (Sample(i + 1, j + 1) - Sample(i, j + 1)) * fu;
    return near + (far - near) * fv;
}

void HeightField::Visit(FieldVisitor& v) {
    Field(v, "columns", columns);
    Field(v, "rows", rows);
    Field(v, "cellSize", cellSize);
    Field(v, "origin", origin);
    Field(v, "heights", heights);
}

}  // namespace engine
