#pragma once

#include "engine/core/ref.h"

namespace engine {
class Camera;
}

// What the battle asks of its camera: the main camera that build rays and screen points go
// through, and the switch that keeps drag-panning still while a tower is being dragged.
class CameraControl {
  public:
    CameraControl() = delete;

    // The scene's main camera, found again whenever the one found before is gone; none (with
    // the warning "Main camera not found") when the scene has none.
    static engine::Camera* GetMainCam();
    static void DisableScrollCursorDrag();
    static void EnableScrollCursorDrag();
    static bool IsScrollCursorDragDisabled();
    // Back to how a fresh program starts.
    static void ResetStatic();

  private:
    static engine::Ref<engine::Camera> mainCam;
    static bool tempDisableScrollCursorDrag;
};
