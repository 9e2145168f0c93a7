#pragma once

#include <array>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

class CameraControl;

// The battle camera's start view, worked out from the road itself so that every road is
// framed: the whole road (its platforms, its paths from the gate to the base) fits inside the
// screen less the room the interface takes at the top, bottom and sides, at whatever aspect the
// screen has, and no build node lies under the top bar. Of the four turns of the view about the
// vertical the one showing the road largest is taken (ties go to the creeps entering from the
// bottom or the left). The rig's pan limits and zoom range are widened to the road's size.
//
// Sits on the camera rig, after its CameraControl. At the start, once the road is laid out, it
// frames the road, then sweeps the camera from the gate over the road to that view on real
// time (so it plays while the count-down runs); the player's first press ends the sweep at
// once. Insets are in reference-width interface units.
class CameraFraming : public engine::Component {
    ENGINE_COMPONENT(CameraFraming)
  public:
    float insetTop = 118.0f;
    float insetBottom = 110.0f;
    float insetSide = 20.0f;
    float sweepSeconds = 1.6f;

    struct View {
        glm::vec3 pivot{0.0f};  // the rig's position
        float yaw = 0.0f;       // degrees
        float pitch = 50.0f;    // degrees
        float distance = 18.0f;
    };

    void Visit(engine::FieldVisitor& v) override;

    // The points the start view must show: platform corners, path points, gate and base.
    static std::vector<glm::vec3> RoadPoints(const engine::World& world);
    // The nearest view at `pitch` that shows every point inside the screen less the insets.
    View Frame(const std::vector<glm::vec3>& points, float pitch, glm::vec2 screen) const;
    // The view chosen at the start, and whether the sweep still runs.
    const View& StartView() const { return target_; }
    bool Sweeping() const { return sweeping_; }
    // Ends the sweep at the start view now (a press does it too).
    void FinishSweep();
    // Where `point` lands on a screen of `screen` pixels seen from `view` (y from the bottom,
    // z the depth), with this rig's camera lens.
    glm::vec3 Project(const View& view, const glm::vec3& point, glm::vec2 screen) const;

  protected:
    void OnStarted() override;
    void OnFrame() override;

  private:
    bool Fits(const View& view, const std::vector<glm::vec3>& points, glm::vec2 screen,
              glm::vec4& box) const;
    View FrameAtYaw(const std::vector<glm::vec3>& points, float yaw, float pitch,
                    glm::vec2 screen) const;
    void Apply(const View& view);
    void Widen(const std::vector<glm::vec3>& points);
    glm::vec2 Screen() const;

    View target_;
    View from_;
    float elapsed_ = 0.0f;
    bool sweeping_ = false;
    bool framed_ = false;
};
