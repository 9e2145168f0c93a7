/*
 * Wraps point lists as shared read-only routes and measures polylines.
 */
#include "battle/field/route.h"

#include <glm/geometric.hpp>

Route MakeRoute(std::vector<glm::vec3> points) {
    return std::make_shared<const std::vector<glm::vec3>>(std::move(points));
}

const Route& EmptyRoute() {
    // Points to an empty list, never null.
    static const Route empty = MakeRoute({});
    return empty;
}

float PolylineLength(const std::vector<glm::vec3>& points) {
    float length = 0.0f;
    // Fewer than two points give 0.
    for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}
