#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics_types.h"

namespace engine {

enum class Projection : int { Perspective = 0, Orthographic = 1 };

struct CameraSettings {
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view's height in world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    bool operator==(const CameraSettings&) const = default;
};

// A camera's projection frozen for one frame: pose, lens and screen size. Screen points are in
// pixels with the origin at the bottom-left corner and z the depth in world units in front of
// the camera (along its forward axis); the camera looks along its +z with +y up.
class CameraView {
  public:
    CameraView()
        : CameraView({0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {}, {1366.0f, 768.0f}) {
    }
    CameraView(const glm::vec3& position, const glm::quat& rotation, const CameraSettings& lens,
               glm::vec2 screenSize);

    const glm::vec3& Position() const { return position_; }
    const glm::quat& Rotation() const { return rotation_; }
    const CameraSettings& Lens() const { return lens_; }
    glm::vec2 ScreenSize() const { return screenSize_; }
    bool Orthographic() const { return lens_.projection == Projection::Orthographic; }
    glm::vec3 Forward() const { return rotation_ * glm::vec3(0.0f, 0.0f, 1.0f); }

    glm::vec3 WorldToView(const glm::vec3& world) const;
    glm::vec3 ViewToWorld(const glm::vec3& view) const;
    // Pixels and depth. A point behind a perspective camera has a negative depth, and its x and
    // y are meaningless.
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    // The world point at pixel (x, y) and depth z.
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const;
    // The line of sight through a pixel: it starts on the near plane and runs away from the
    // camera (unit direction), so it passes through every world point that projects onto that
    // pixel; physics ray casts take it as it is.
    Ray ScreenRay(glm::vec2 pixel) const;

    glm::vec2 ViewToScreen(const glm::vec3& view) const;
    glm::vec3 ScreenToView(const glm::vec3& screen) const;
    // Screen pixels to DrawList pixels (origin top-left, y down) and back.
    glm::vec2 ScreenToDrawList(glm::vec2 screen) const {
        return {screen.x, screenSize_.y - screen.y};
    }
    glm::vec2 ViewToDrawList(const glm::vec3& view) const {
        return ScreenToDrawList(ViewToScreen(view));
    }
    // Half the view's width and height in view units: at depth 1 for a perspective camera
    // (the side planes are |x| = z * w, |y| = z * h), everywhere for an orthographic one.
    glm::vec2 HalfViewSize() const { return {halfHeight_ * aspect_, halfHeight_}; }
    // How many pixels one world unit spans at `depth`, across the view.
    float PixelsPerUnit(float depth) const;

  private:
    glm::vec3 position_;
    glm::quat rotation_;
    glm::quat inverseRotation_;
    CameraSettings lens_;
    glm::vec2 screenSize_;
    float halfHeight_;  // orthographic: half the view height; perspective: tan(fov / 2)
    float aspect_;
};

}  // namespace engine
