/*
 * Converts points between world, view and screen space for one fixed camera pose. World points are
 * moved into view space, scaled by the visible half height at their depth, and mapped from -1..1
 * to pixels; the reverse path undoes each step.
 */
#include "engine/render/camera_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
// Keeps the projection finite for points on the camera's own plane.
constexpr float kMinDepth = 1e-6f;
}  // namespace

CameraView::CameraView(const glm::vec3& position, const glm::quat& rotation,
                       const CameraSettings& lens, glm::vec2 screenSize)
    : position_(position),
      rotation_(glm::normalize(rotation)),
      inverseRotation_(glm::inverse(glm::normalize(rotation))),
      lens_(lens),
      screenSize_(glm::max(screenSize, glm::vec2(1.0f))) {
    // The screen is held to at least 1x1 above, so this cannot divide by zero.
    aspect_ = screenSize_.x / screenSize_.y;
    if (Orthographic()) {
        halfHeight_ = std::max(1e-6f, lens_.orthographicSize);
    } else {
        // The limits keep the tangent above zero and short of its blow-up at 90 degrees. A field
        // of view of 60 gives tan(30) = 0.577, half the height seen at depth 1.
        float fov = std::clamp(lens_.fieldOfView, 0.01f, 179.0f);
        halfHeight_ = std::tan(glm::radians(fov) * 0.5f);
    }
}

glm::vec3 CameraView::WorldToView(const glm::vec3& world) const {
    return inverseRotation_ * (world - position_);
}

glm::vec3 CameraView::ViewToWorld(const glm::vec3& view) const {
    return position_ + rotation_ * view;
}

glm::vec2 CameraView::ViewToScreen(const glm::vec3& view) const {
    float scale = halfHeight_;
    if (!Orthographic()) {
        // copysign keeps the point on its side of the camera plane.
        float depth = std::abs(view.z) < kMinDepth ? std::copysign(kMinDepth, view.z) : view.z;
        scale *= depth;
    }
    // An orthographic size of 5 on a 1000x500 screen has aspect 2, so view x = 5 gives 5 / 10 =
    // 0.5 and lands on pixel 750.
    glm::vec2 ndc{view.x / (scale * aspect_), view.y / scale};
    return {(ndc.x * 0.5f + 0.5f) * screenSize_.x, (ndc.y * 0.5f + 0.5f) * screenSize_.y};
}

glm::vec3 CameraView::ScreenToView(const glm::vec3& screen) const {
    glm::vec2 ndc{screen.x / screenSize_.x * 2.0f - 1.0f, screen.y / screenSize_.y * 2.0f - 1.0f};
    float scale = Orthographic() ? halfHeight_ : halfHeight_ * screen.z;
    return {ndc.x * scale * aspect_, ndc.y * scale, screen.z};
}

glm::vec3 CameraView::WorldToScreen(const glm::vec3& world) const {
    glm::vec3 view = WorldToView(world);
    glm::vec2 screen = ViewToScreen(view);
    return {screen, view.z};
}

glm::vec3 CameraView::ScreenToWorld(const glm::vec3& screen) const {
    return ViewToWorld(ScreenToView(screen));
}

Ray CameraView::ScreenRay(glm::vec2 pixel) const {
    Ray ray;
    // A perspective lens needs a near clip above 0, because at depth 0 each pixel maps to the eye
    // and no direction is left.
    ray.origin = ScreenToWorld({pixel, lens_.nearClip});
    if (Orthographic()) {
        ray.direction = glm::normalize(Forward());
    } else {
        // Through the camera's eye: in view space the pixel's points all lie on one line
        // through the origin.
        ray.direction = glm::normalize(ray.origin - position_);
    }
    return ray;
}

float CameraView::PixelsPerUnit(float depth) const {
    // At 768 pixels high, an orthographic size of 5 gives 76.8 pixels per unit at any depth.
    float visibleHeight = 2.0f * halfHeight_ * (Orthographic() ? 1.0f : std::max(depth, kMinDepth));
    return screenSize_.y / visibleHeight;
}

}  // namespace engine
