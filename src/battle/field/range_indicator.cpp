/*
 * Draws a flat band on the ground that marks how far a unit reaches: a full ring, or an arc when
 * the unit targets directionally. Show picks the unit and draws once; after that, frames redraw
 * only for a tower preview, and the indicator hides itself once its unit is gone. Each redraw
 * moves the indicator to the unit first, because the points are laid around the indicator's own
 * position.
 */
#include "battle/field/range_indicator.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "battle/core/unit.h"
#include "engine/math/math.h"

namespace {

constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);

}  // namespace

// The first matching kind wins, so a unit that is both turret and AOE shows its turret range. A
// unit of no listed kind gets 0, which shrinks the band to nothing.
float RangeIndicator::RangeOf(const Unit& unit) {
    if (unit.IsTurret()) return unit.GetAttackRange();
    if (unit.IsAOE()) return unit.GetAttackRange_AOE();
    if (unit.IsSupport()) return unit.GetAttackRange_Support();
    if (unit.IsMine()) return unit.GetAOERange_Mine();
    return 0.0f;
}

void RangeIndicator::Show(Unit* unit) {
    if (unit == nullptr) {
        Hide();
        return;
    }
    activeUnit = unit;
    refreshEveryFrame = unit->IsTower() && unit->IsPreview();
    FollowUnit(*unit);
    if (thisObj) thisObj->SetActive(true);
}

void RangeIndicator::Hide() {
    if (thisObj) thisObj->SetActive(false);
}

void RangeIndicator::FollowUnit(const Unit& unit) {
    if (thisT) thisT->SetPosition(unit.GetPos());
    CreatePoints(unit);
}

void RangeIndicator::AimArc(const Unit& unit) {
    fov = unit.targetingFov;
    // Keeps the point spacing close to that of a full ring: with maxSegmentCount 50, a 90 degree
    // arc gives 12.5, rounded up to 13 segments.
    segments = static_cast<int>(
        std::ceil(unit.targetingFov * static_cast<float>(maxSegmentCount) / 360.0f));
    const engine::SceneObject* body = unit.GetT() != nullptr ? unit.GetT() : unit.Owner();
    const glm::quat facing = body != nullptr ? body->Rotation() : glm::quat(1.0f, 0, 0, 0);
    const glm::quat centre = facing * engine::AngleAxis(unit.targetingDir, kUp);
    // Only the yaw is kept, so a tilted body still gets a level arc. Half the arc is taken off to
    // find its first edge: facing 30 with a fov of 90 starts at -15 and ends at 75.
    angle = engine::EulerAngles(centre).y - fov / 2.0f;
}

void RangeIndicator::CreatePoints(const Unit& unit) {
    radius = RangeOf(unit);
    fov = 360.0f;
    angle = 0.0f;
    segments = maxSegmentCount;
    if (unit.UseDirectionalTargeting()) AimArc(unit);
    // A designer's segment count of 0 or less would divide the arc by zero.
    segments = std::max(segments, 1);

    engine::LineRenderer* renderer = line.Get();
    if (renderer == nullptr) return;
    renderer->startWidth = radius * 0.25f;
    // The line is centred on its points, so they sit half a width inside for the outer edge to
    // fall on the range: radius 4 gives width 1, points at 3.5 and a band from 3 to 4.
    const float inset = radius - renderer->startWidth / 2.0f;
    const glm::vec3 centre = thisT ? thisT->Position() : glm::vec3(0.0f);
    // Written in place: a preview's ring is redrawn every frame and keeps the line's storage.
    renderer->SetPositionCount(static_cast<size_t>(segments) + 1);
    for (glm::vec3& point : renderer->points) {
        const float radians = glm::radians(angle);
        point = centre + glm::vec3(std::sin(radians) * inset, 0.0f, std::cos(radians) * inset);
        angle += fov / static_cast<float>(segments);
    }
}

bool RangeIndicator::UnitIsGone() const {
    const Unit* unit = activeUnit.Get();
    // A switched-off unit (a preview put away) is off the field as much as a destroyed one.
    return unit == nullptr || unit->Owner() == nullptr || !unit->Owner()->ActiveInHierarchy();
}

void RangeIndicator::OnCreated() {
    thisT = Owner();
    thisObj = Owner();
    if (!line) line = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* renderer = line.Get()) {
        renderer->useWorldSpace = true;
        // Turned to face down, the line's width lies flat on the ground.
        renderer->alignment = engine::LineAlignment::TransformZ;
    }
    // The points are in world space, so this turn changes the line's facing without moving them.
    Owner()->SetRotation(engine::AngleAxis(90.0f, glm::vec3(1.0f, 0.0f, 0.0f)));
    Hide();
}

void RangeIndicator::OnFrame() {
    if (UnitIsGone()) {
        Hide();
        return;
    }
    if (refreshEveryFrame) FollowUnit(*activeUnit);
}

void RangeIndicator::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    engine::Field(v, "refreshEveryFrame", refreshEveryFrame);
    engine::Field(v, "maxSegmentCount", maxSegmentCount);
    engine::Field(v, "radius", radius);
    engine::Field(v, "segments", segments);
    engine::Field(v, "fov", fov);
    engine::Field(v, "angle", angle);
    engine::Field(v, "line", line);
}
