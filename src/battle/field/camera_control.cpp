#include "battle/field/camera_control.h"

#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/services/log.h"

engine::Ref<engine::Camera> CameraControl::mainCam;
bool CameraControl::tempDisableScrollCursorDrag = false;

namespace {

void RegisterStaticReset() {
    static const bool registered = [] {
        engine::StaticState::Register("CameraControl", &CameraControl::ResetStatic);
        return true;
    }();
    (void)registered;
}

}  // namespace

engine::Camera* CameraControl::GetMainCam() {
    RegisterStaticReset();
    engine::Camera* cam = mainCam.Get();
    if (cam != nullptr && !cam->IsDestroyed() && cam->IsActiveAndEnabled()) return cam;
    engine::World* world = engine::World::Current();
    cam = world != nullptr ? engine::Camera::Main(*world) : nullptr;
    if (cam == nullptr) engine::Log::Warning("Main camera not found");
    mainCam = cam;
    return cam;
}

void CameraControl::DisableScrollCursorDrag() {
    RegisterStaticReset();
    tempDisableScrollCursorDrag = true;
}

void CameraControl::EnableScrollCursorDrag() {
    tempDisableScrollCursorDrag = false;
}

bool CameraControl::IsScrollCursorDragDisabled() {
    return tempDisableScrollCursorDrag;
}

void CameraControl::ResetStatic() {
    mainCam = nullptr;
    tempDisableScrollCursorDrag = false;
}
