#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"

class Unit;

// Draws the selected tower's range on the ground as a ring of line segments, or as an arc for
// a tower that only targets within a cone. The line's outer edge lies on the range. A preview
// tower (hovered or dragged) moves, so its ring is redrawn every frame; a built tower's ring is
// drawn once, when it is selected or refreshed. The object switches itself off at creation and
// on again when it is shown.
class RangeIndicator : public engine::Component {
    ENGINE_COMPONENT(RangeIndicator)
  public:
    bool refreshEveryFrame = false;
    int maxSegmentCount = 50;  // segments of a full circle
    float radius = 2.0f;
    int segments = 50;
    float fov = 360.0f;  // degrees of the arc drawn
    float angle = 0.0f;  // degrees, running while the points are placed
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<Unit> activeUnit;
    engine::Ref<engine::SceneObject> thisT;
    engine::Ref<engine::SceneObject> thisObj;

    void Show(Unit* unit);
    void Hide();
    void CreatePoints(const Unit& unit);
    // The range of the unit's first role of turret, area, support and mine; 0 without one.
    static float RangeOf(const Unit& unit);

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnFrame() override;

  private:
    bool UnitIsGone() const;
    void FollowUnit(const Unit& unit);
    void AimArc(const Unit& unit);
};
