#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/render/drawable.h"

class BuildPlatform;
class PathIndicator;

// A build platform as a metal plate floating in space: a bevelled slab with glowing seams and
// one tile per grid cell. A free cell is plain, a blocked or no-build cell is hatched, a cell
// holding a tower sits in its shadow; while a tower is dragged, the cell under it shows green
// where it may stand and red where it may not (a cell that would cut every route included).
// Colours come from the battle's backdrop palette. Read every frame from the platform's grid,
// so a tower built or sold shows at once.
class PlatformLook : public engine::Drawable {
    ENGINE_COMPONENT(PlatformLook)
  public:
    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;

  protected:
    void OnCreated() override;
};

// A path as the creeps see it: a walkway under its energy lane (the path line itself, with its
// moving chevrons), the gate they come through at its start and the base they attack at its
// end. The base flashes and its shield ripples when a life is lost. Follows the path line, so a
// re-routed path moves its lane and walkway with it.
class PathLaneLook : public engine::Drawable {
    ENGINE_COMPONENT(PathLaneLook)
  public:
    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;
    // Seconds since the base last lost a life, for tests.
    float SinceLifeLost() const { return sinceLoss_; }

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnFrame() override;

  private:
    void OnLifeChanged(int life);
    void DrawWalkway(engine::DrawContext& context, const std::vector<glm::vec3>& points);
    void DrawGate(engine::DrawContext& context, const glm::vec3& at, const glm::vec3& toward);
    void DrawBase(engine::DrawContext& context, const glm::vec3& at, const glm::vec3& from);

    int lastLife_ = -1;
    float sinceLoss_ = 10.0f;
    std::vector<glm::vec3> points_;
};

// An obstacle of the road as a block of machinery standing on the ground, the size of the
// shape it replaces.
class ObstacleLook : public engine::Drawable {
    ENGINE_COMPONENT(ObstacleLook)
  public:
    float size = 1.0f;
    bool round = false;

    void Visit(engine::FieldVisitor& v) override;
    void Draw(engine::DrawContext& context) override;
};
