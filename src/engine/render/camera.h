#pragma once

#include "engine/core/component.h"
#include "engine/render/camera_view.h"
#include "engine/render/draw_list.h"

namespace engine {

class World;

// A camera on a scene object: it looks along the object's forward (+z) axis with the object's
// up. The render system draws through the main camera; screen queries (the pointer into the
// world) go through it too. Screen points are pixels with the origin at the bottom-left corner
// and a depth in world units in front of the camera.
class Camera : public Component {
    ENGINE_COMPONENT(Camera)

  public:
    CameraSettings lens;
    Color backgroundColor{0.05f, 0.06f, 0.1f, 1.0f};
    // The scene's main camera is the first active one with this set.
    bool isMain = true;
    // Layers (bit n = layer n) whose objects this camera shows.
    int cullingMask = -1;

    void Visit(FieldVisitor& v) override;

    // The projection for this frame at the world's screen size, or at `screenSize`.
    CameraView View() const;
    CameraView View(glm::vec2 screenSize) const;

    glm::vec3 WorldToScreen(const glm::vec3& world) const { return View().WorldToScreen(world); }
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const { return View().ScreenToWorld(screen); }
    // The ray from the camera through a pixel, for physics ray casts from the pointer.
    Ray ScreenPointToRay(glm::vec2 pixel) const { return View().ScreenRay(pixel); }
    bool Shows(int layer) const { return (cullingMask & (1 << (layer & 31))) != 0; }

    // The main camera of the world's scene; null when there is none.
    static Camera* Main(const World& world);

  private:
    // Every HP bar and label placed over the world asks for the view each frame; while the
    // pose, lens and screen stay put the answer is the one built last.
    struct CachedView {
        uint64_t transformVersion = 0;  // 0: nothing kept (versions start at 1)
        CameraSettings lens;
        glm::vec2 screenSize{0.0f};
        CameraView view;
    };
    mutable CachedView cached_;
};

}  // namespace engine
