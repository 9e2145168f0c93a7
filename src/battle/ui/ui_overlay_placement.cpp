/*
 * Projects a world point through the main camera into an element's local position, with depth set
 * to zero.
 */
#include "battle/ui/ui_overlay_placement.h"

#include "battle/field/camera_control.h"
#include "battle/ui/ui.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

void PlaceOverWorldPoint(engine::SceneObject& element, const glm::vec3& worldPoint,
                         float screenOffsetY) {
    const engine::Camera* cam = CameraControl::GetMainCam();
    if (cam == nullptr) return;
    glm::vec3 screenPoint = cam->WorldToScreen(worldPoint);
    // Added before scaling because the offset is in pixels: at a factor of 0.5, y 100 with offset
    // 20 becomes 60.
    screenPoint.y += screenOffsetY;
    const float scale = UI::GetScaleFactor();
    element.SetLocalPosition({screenPoint.x * scale, screenPoint.y * scale, 0.0f});
}
