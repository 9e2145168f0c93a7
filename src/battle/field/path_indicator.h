#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "battle/field/path.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/line_renderer.h"

class UnitTower;

// Shows where creeps will walk: one line through a path and the shortest paths that follow it
// to an end, with a texture that scrolls from the start toward the end on game time. Towers
// re-route creeps, so the line is drawn again after every tower change.
class PathIndicator : public engine::Component {
    ENGINE_COMPONENT(PathIndicator)
  public:
    engine::Ref<Path> path;
    engine::Ref<engine::LineRenderer> rend;  // the own line when the scene gives none
    float scrollSpeed = 0.5f;                // texture widths per second of game time

    // The tower is not used: any tower change may have moved the routes.
    void UpdatePath(UnitTower* tower);
    // The line through `start` and its shortest next paths, as a redraw lays it.
    static std::vector<glm::vec3> LinePoints(const Path& start);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnFrame() override;

  private:
    engine::Routine RedrawAfterReroute();
    void Redraw();
};
