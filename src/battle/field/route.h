#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

// The points a creep walks through one section: a platform route from its entry node to its exit
// node, or the single point of a plain waypoint. Routes are shared and never edited: a new search
// makes a new list, so a creep that still holds the old one walks it until it is handed another.
using Route = std::shared_ptr<const std::vector<glm::vec3>>;

Route MakeRoute(std::vector<glm::vec3> points);
// One shared empty route for every "no way" answer, so those answers cost no allocation.
const Route& EmptyRoute();
// The length of the polyline through `points`.
float PolylineLength(const std::vector<glm::vec3>& points);
