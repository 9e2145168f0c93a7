/*
 * Builds the view of a camera from its owner's pose, its lens and the screen size, and keeps the
 * last one for reuse. Main picks the camera that the scene is seen through.
 */
#include "engine/render/camera.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

void Camera::Visit(FieldVisitor& v) {
    Component::Visit(v);
    Field(v, "projection", lens.projection);
    Field(v, "fieldOfView", lens.fieldOfView);
    Field(v, "orthographicSize", lens.orthographicSize);
    Field(v, "nearClip", lens.nearClip);
    Field(v, "farClip", lens.farClip);
    Field(v, "backgroundColor", backgroundColor);
    Field(v, "isMain", isMain);
    Field(v, "cullingMask", cullingMask);
}

CameraView Camera::View() const {
    World* world = GetWorld();
    return View(world != nullptr ? world->GetInput().ScreenSize() : glm::vec2(1366.0f, 768.0f));
}

CameraView Camera::View(glm::vec2 screenSize) const {
    const SceneObject* owner = Owner();
    // Without an owner there is no pose, so the view sits at the origin unrotated and is not
    // cached.
    if (owner == nullptr)
        return CameraView({0.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0), lens, screenSize);
    const uint64_t version = owner->TransformVersion();
    // The lens is a public field that can change unannounced, so it is compared by value. One view
    // is kept, so alternating between two screen sizes rebuilds it each time.
    if (version != cached_.transformVersion || !(lens == cached_.lens) ||
        screenSize != cached_.screenSize) {
        cached_.view = CameraView(owner->Position(), owner->Rotation(), lens, screenSize);
        cached_.transformVersion = version;
        cached_.lens = lens;
        cached_.screenSize = screenSize;
    }
    return cached_.view;
}

Camera* Camera::Main(const World& world) {
    for (Camera* camera : world.FindAll<Camera>()) {
        // isMain starts out true, so several cameras may have it set; the first in FindAll's order
        // wins.
        if (camera->isMain) return camera;
    }
    return nullptr;
}

}  // namespace engine
