#include "battle/field/path_indicator.h"

#include <set>

#include <glm/vec2.hpp>

#include "battle/core/vornex.h"
#include "engine/core/world.h"

namespace {

// A loop that does not warp walks back to its own start, so the line closes there.
bool ClosesBackToStart(const Path& path) {
    return path.loop && !path.warpToStart;
}

void Append(std::vector<glm::vec3>& points, const std::vector<glm::vec3>& more) {
    points.insert(points.end(), more.begin(), more.end());
}

}  // namespace

std::vector<glm::vec3> PathIndicator::LinePoints(const Path& start) {
    std::vector<glm::vec3> points = start.GetAllWaypointList();
    if (start.IsEnd()) {
        if (ClosesBackToStart(start)) points.push_back(start.GetFirstWP());
        return points;
    }
    // Paths are meant to reach an end, but a designer's cycle of paths without a loop flag
    // would walk for ever: a path met a second time ends the line.
    std::set<const Path*> visited{&start};
    for (const Path* next = start.GetNextShortestPath();
         next != nullptr && visited.insert(next).second; next = next->GetNextShortestPath()) {
        Append(points, next->GetAllWaypointList());
        if (next->IsEnd()) {
            if (ClosesBackToStart(*next)) points.push_back(next->GetFirstWP());
            break;
        }
    }
    return points;
}

void PathIndicator::UpdatePath(UnitTower* /*tower*/) {
    StartRoutine(RedrawAfterReroute());
}

engine::Routine PathIndicator::RedrawAfterReroute() {
    // The platforms re-route one frame after a tower change; the second frame sees the new
    // routes whatever order this and the platforms resume in.
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    Redraw();
}

void PathIndicator::Redraw() {
    const Path* start = path.Get();
    engine::LineRenderer* line = rend.Get();
    if (start == nullptr || line == nullptr) return;
    line->SetPositions(LinePoints(*start));
}

void PathIndicator::OnCreated() {
    if (!rend) rend = GetComponent<engine::LineRenderer>();
    // The line's own scroll would fight this one.
    if (engine::LineRenderer* line = rend.Get()) line->scrollSpeed = 0.0f;
}

void PathIndicator::OnActivated() {
    Vornex::onNewTowerE.Subscribe(this, &PathIndicator::UpdatePath);
}

void PathIndicator::OnDeactivated() {
    Vornex::onNewTowerE.Unsubscribe(this, &PathIndicator::UpdatePath);
}

void PathIndicator::OnStarted() {
    StartRoutine(RedrawAfterReroute());
}

void PathIndicator::OnFrame() {
    engine::LineRenderer* line = rend.Get();
    if (line == nullptr) return;
    const double gameTime = GetWorld()->Clock().gameTime;
    line->textureOffset = glm::vec2(static_cast<float>(-gameTime * scrollSpeed), 0.0f);
}

void PathIndicator::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "path", path);
    engine::Field(v, "rend", rend);
    engine::Field(v, "scrollSpeed", scrollSpeed);
}
