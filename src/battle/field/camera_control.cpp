/*
 * Turns pointer, key, wheel and touch input into motion of a camera rig. Pans and turns go
 * straight to the rig, while zoom input changes currentZoom, toward which Zoom then eases the
 * camera child. OnFrame first notes whether the pointer has been used, then runs either the touch
 * or the mouse path. After a pan the rig is held inside its rectangle, whose size can depend on
 * the camera's distance. Pan and turn drags share lastMousePos, so each stores the pointer there
 * when it starts. The cached main camera and the switch that stills drag panning are class-wide
 * and outlive a rig.
 */
#include "battle/field/camera_control.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "battle/ui/ui_control.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/services/log.h"

engine::Ref<CameraControl> CameraControl::instance;
engine::Ref<engine::Camera> CameraControl::mainCam;
bool CameraControl::tempDisableScrollCursorDrag = false;

namespace {

// A drag pans by this much per pixel the pointer moved, against the pointer, so the ground
// follows the finger.
constexpr float kDragPanPerPixel = -0.1f;
constexpr float kPinchZoomFactor = 0.1f;
// Two fingers whose starting points lie within this angle of each other, seen from the screen
// corner, pinch; otherwise the gesture only turns.
constexpr float kPinchMaxAngle = 15.0f;
constexpr float kTouchTurnFactor = 0.5f;
// The camera settles this share of the way to its wanted distance per second of game time, and
// much faster when something stands in the way.
constexpr float kZoomSettleRate = 4.0f;
// At 0.02 seconds a frame the open-view rate covers 0.08 of the remaining gap, while this one
// gives 0.02 * 50 = 1 and arrives in a single frame.
constexpr float kObstacleSettleRate = 50.0f;
// In front of an obstacle the camera stops short of it by this share of the distance.
constexpr float kObstacleStandOff = 0.85f;
constexpr const char* kHorizontalAxis = "Horizontal";
constexpr const char* kVerticalAxis = "Vertical";
constexpr const char* kWheelAxis = "Mouse ScrollWheel";

// The local static registers on the first call and does nothing on later ones, so the functions
// that fill class-wide state can call this each time.
void RegisterStaticReset() {
    static const bool registered = [] {
        engine::StaticState::Register("CameraControl", &CameraControl::ResetStatic);
        return true;
    }();
    (void)registered;
}

// Never undefined when a scene sets the bounds the wrong way round: the lower one wins.
float ClampBetween(float value, float lo, float hi) {
    // With lo 5 and hi 2 a value of 3 becomes 2, then 5. std::clamp must not be given such bounds.
    return std::max(lo, std::min(value, hi));
}

glm::vec2 UnitOrZero(glm::vec2 v) {
    const float length = glm::length(v);
    // A finger at rest has a zero delta, and dividing by its length would spread NaN into the
    // rig's rotation.
    return length > engine::kNormalizeEpsilon ? v / length : glm::vec2(0.0f);
}

// The angle between two screen points seen from the screen's origin corner, in degrees; 0 when
// either lies (almost) on the corner.
float AngleFromOrigin(glm::vec2 a, glm::vec2 b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine of nearly parallel vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

}  // namespace

// ---- statics -------------------------------------------------------------------------------

engine::Camera* CameraControl::GetMainCam() {
    return InitMainCamera();
}

engine::Camera* CameraControl::InitMainCamera() {
    RegisterStaticReset();
    engine::Camera* cam = mainCam.Get();
    // The cached camera is reused only while it is alive, active and enabled; switching to another
    // camera therefore takes effect at the next call.
    if (cam != nullptr && !cam->IsDestroyed() && cam->IsActiveAndEnabled()) return cam;
    engine::World* world = engine::World::Current();
    cam = world != nullptr ? engine::Camera::Main(*world) : nullptr;
    if (cam == nullptr) engine::Log::Warning("Main camera not found");
    // A failed search is stored too, so the next call searches again and repeats the warning.
    mainCam = cam;
    return cam;
}

bool CameraControl::IsCursorOnUI(int inputID) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return false;
    const engine::Input& input = world->GetInput();
    return input.HasPointerOverInterfaceQuery() && input.IsPointerOverInterface(inputID);
}

void CameraControl::DisableScrollCursorDrag() {
    RegisterStaticReset();
    if (UIControl::DisableCameraDragOnDragNDrop()) tempDisableScrollCursorDrag = true;
}

// The switch is a flag, not a count: one effective call here undoes any number of disabling calls.
void CameraControl::EnableScrollCursorDrag() {
    if (UIControl::DisableCameraDragOnDragNDrop()) tempDisableScrollCursorDrag = false;
}

bool CameraControl::IsScrollCursorDragDisabled() {
    return tempDisableScrollCursorDrag;
}

void CameraControl::ResetStatic() {
    instance = nullptr;
    mainCam = nullptr;
    tempDisableScrollCursorDrag = false;
}

// ---- life cycle ----------------------------------------------------------------------------

void CameraControl::Visit(engine::FieldVisitor& v) {
    using engine::Field;
    engine::Component::Visit(v);
    // Only settings are visited. The wanted zoom, the drag state and the camera reference are left
    // out; OnStarted takes the last of these and the zoom from the rig's first child.
    Field(v, "useTouchInput", useTouchInput);
    Field(v, "enableZoom", enableZoom);
    Field(v, "enableRotate", enableRotate);
    Field(v, "scrollKey", scrollKey);
    Field(v, "scrollCursorDrag", scrollCursorDrag);
    Field(v, "scrollCursorOnEdge", scrollCursorOnEdge);
    Field(v, "scrollCursorOnEdgeTH", scrollCursorOnEdgeTH);
    Field(v, "avoidClipping", avoidClipping);
    Field(v, "scrollSpeed", scrollSpeed);
    Field(v, "zoomSpeed", zoomSpeed);
    Field(v, "rotateSpeed", rotateSpeed);
    Field(v, "enablePositionLimit", enablePositionLimit);
    Field(v, "minPosX", minPosX);
    Field(v, "maxPosX", maxPosX);
    Field(v, "minPosZ", minPosZ);
    Field(v, "maxPosZ", maxPosZ);
    Field(v, "minZoomDistance", minZoomDistance);
    Field(v, "maxZoomDistance", maxZoomDistance);
    Field(v, "minRotateAngle", minRotateAngle);
    Field(v, "maxRotateAngle", maxRotateAngle);
    Field(v, "linkPanLimitToZoom", linkPanLimitToZoom);
    Field(v, "limitExtX_ZOut", limitExtX_ZOut);
    Field(v, "limitExtZ_ZOut", limitExtZ_ZOut);
}

void CameraControl::OnCreated() {
    RegisterStaticReset();
    thisT = Owner();
    // With several rigs, the one created last is kept here.
    instance = this;
    // A new battle starts with no tower being dragged.
    tempDisableScrollCursorDrag = false;
}

void CameraControl::OnStarted() {
    // Without a camera child the rig still pans and turns; only the zoom has nothing to move.
    engine::SceneObject* rig = Owner();
    camT = rig->ChildCount() > 0 ? rig->Child(0) : nullptr;
    // Starting from the camera's own place avoids a jump in the first zoom step. A camera at -5
    // with a minimum distance of 8 still eases out to -8, because Zoom clamps the value.
    if (engine::SceneObject* cam = camT.Get()) currentZoom = cam->LocalPosition().z;
}

void CameraControl::OnFrame() {
    // Comes before the input paths so that edge panning can already react in the frame in which
    // the pointer first moves.
    NotePointer();
    if (useTouchInput) {
        TouchInput();
    } else {
        MouseInput();
    }
}

// ---- helpers -------------------------------------------------------------------------------

engine::Input& CameraControl::GetInput() const {
    return GetWorld()->GetInput();
}

float CameraControl::GetdeltaT() const {
    return GetWorld()->Clock().realDeltaTime;
}

float CameraControl::GameDeltaT() const {
    return GetWorld()->Clock().deltaTime;
}

bool CameraControl::DragPanAllowed() const {
    return scrollCursorDrag && !tempDisableScrollCursorDrag;
}

glm::vec3 CameraControl::PointerPoint() const {
    return glm::vec3(GetInput().PointerPosition(), 0.0f);
}

// Reading the movement also consumes it: a second call in the same frame returns zero. In mouse
// mode turning runs before panning, so while both buttons drag, the turn takes the movement and
// the pan gets none.
glm::vec3 CameraControl::TakePointerDelta() {
    const glm::vec3 pointer = PointerPoint();
    mouseDeltaPos = pointer - lastMousePos;
    lastMousePos = pointer;
    return mouseDeltaPos;
}

void CameraControl::NotePointer() {
    const engine::Input& input = GetInput();
    if (input.PointerDelta() != glm::vec2(0.0f) || input.TouchCount() > 0 ||
        input.ButtonHeld(engine::PointerButton::Primary) ||
        input.ButtonHeld(engine::PointerButton::Secondary)) {
        // Never cleared again for this rig, so a pointer that later rests at an edge keeps
        // panning.
        pointerSeen_ = true;
    }
}

void CameraControl::Pan(float moveH, float moveV) {
    // Called every frame in mouse mode; a still frame leaves the rig untouched.
    if (moveH == 0.0f && moveV == 0.0f) return;
    engine::SceneObject* rig = Owner();
    // Only the yaw steers a pan: a tilted view still slides over level ground.
    const glm::quat yaw = engine::Euler(0.0f, engine::EulerAngles(rig->Rotation()).y, 0.0f);
    // A full push (1) at scrollSpeed 5 and 0.02 seconds moves the rig 0.1 units. No bounds are
    // checked here; the callers apply the limit afterwards.
    const float step = scrollSpeed * GetdeltaT();
    glm::vec3 position = rig->Position();
    if (moveH != 0.0f) position += yaw * glm::vec3(1.0f, 0.0f, 0.0f) * (moveH * step);
    if (moveV != 0.0f) position += yaw * glm::vec3(0.0f, 0.0f, 1.0f) * (moveV * step);
    rig->SetPosition(position);
}

void CameraControl::Turn(float pitchStep, float yawStep) {
    engine::SceneObject* rig = Owner();
    const glm::vec3 euler = engine::EulerAngles(rig->Rotation());
    // Only the pitch is bounded: 80 plus a step of 20 stops at 89 with the default limits, while
    // the yaw turns freely and any roll is dropped.
    const float pitch = ClampBetween(euler.x + pitchStep, minRotateAngle, maxRotateAngle);
    rig->SetRotation(engine::Euler(pitch, euler.y + yawStep, 0.0f));
}

// ---- position limit ------------------------------------------------------------------------

void CameraControl::ApplyHorizontalLimit(float moveH, float moveV) {
    if (!enablePositionLimit) return;
    // When the rectangle depends on the zoom it can shrink around a resting rig, so the clamp must
    // run without a pan as well. Otherwise a still rig is left where it is, even outside the
    // bounds.
    if (moveH == 0.0f && moveV == 0.0f && !linkPanLimitToZoom) return;
    engine::SceneObject* rig = Owner();
    glm::vec3 position = rig->Position();
    const auto [loX, hiX] = GetLimitX();
    const auto [loZ, hiZ] = GetLimitZ();
    position.x = ClampBetween(position.x, loX, hiX);
    position.z = ClampBetween(position.z, loZ, hiZ);
    rig->SetPosition(position);
}

std::pair<float, float> CameraControl::GetLimitX() const {
    return Limit(minPosX, maxPosX, limitExtX_ZOut);
}

std::pair<float, float> CameraControl::GetLimitZ() const {
    return Limit(minPosZ, maxPosZ, limitExtZ_ZOut);
}

std::pair<float, float> CameraControl::Limit(float lo, float hi, float extension) const {
    if (!linkPanLimitToZoom) return {lo, hi};
    // Taken within the zoom range, so a camera pulled in front of an obstacle (or equal zoom
    // limits) never widens the rectangle past its full extension.
    const float outward =
        engine::InverseLerp(minZoomDistance, maxZoomDistance, std::abs(CameraLocalZ()));
    // The extension fades as the camera moves out. With bounds -10 to 10, extension 10 and zoom
    // distances 8 to 30, a camera at 8 gives -20 to 20, at 19 gives -15 to 15, and at 30 leaves
    // -10 to 10.
    const float e = extension * (1.0f - outward);
    return {lo - e, hi + e};
}

float CameraControl::CameraLocalZ() const {
    const engine::SceneObject* cam = camT.Get();
    // Uses where the camera is now rather than the wanted zoom, so the pan limit changes as
    // smoothly as the camera moves.
    return cam != nullptr ? cam->LocalPosition().z : currentZoom;
}

// ---- zoom ----------------------------------------------------------------------------------

void CameraControl::Zoom() {
    engine::SceneObject* cam = camT.Get();
    if (cam == nullptr) return;
    if (avoidClipping) {
        engine::SceneObject* rig = Owner();
        const glm::vec3 origin = rig->Position();
        // The ray goes to the wanted place, not the camera's present one. Otherwise a camera
        // already pulled in would no longer reach the obstacle and would swing back and forth.
        const glm::vec3 wanted = rig->TransformPoint(glm::vec3(0.0f, 0.0f, currentZoom));
        const float distance = glm::length(wanted - origin);
        std::optional<engine::RaycastHit> hit;
        if (distance > 0.0f) {
            hit = GetWorld()->Physics().Raycast(origin, (wanted - origin) / distance, distance);
        }
        hasObstacle = hit.has_value();
        if (hit) {
            // An obstacle 10 units away puts the camera at -8.5. This may be nearer than
            // minZoomDistance, since the zoom limits are not applied on this branch.
            MoveCameraZToward(-kObstacleStandOff * hit->distance,
                              engine::Clamp01(GameDeltaT() * kObstacleSettleRate));
            // currentZoom stays as it was, so the camera eases back to the player's distance once
            // the way is clear.
            return;
        }
    }
    // Local z is negative, so the bounds swap: distances 8 to 30 become -30 to -8. Clamping here
    // also catches limits or a zoom value set from outside.
    currentZoom = ClampBetween(currentZoom, -maxZoomDistance, -minZoomDistance);
    MoveCameraZToward(currentZoom, engine::Clamp01(GameDeltaT() * kZoomSettleRate));
}

// Closes a share of the remaining gap: from -20 toward -10 with 0.08 gives -19.2. The callers keep
// the share within 0 and 1, so a long frame cannot overshoot. The camera must exist, which Zoom
// has checked.
void CameraControl::MoveCameraZToward(float target, float fraction) {
    engine::SceneObject* cam = camT.Get();
    glm::vec3 local = cam->LocalPosition();
    local.z += (target - local.z) * fraction;
    cam->SetLocalPosition(local);
}

// ---- touch mode ----------------------------------------------------------------------------

void CameraControl::TouchInput() {
    engine::Input& input = GetInput();
    if (DragPanAllowed() && scrollSpeed != 0.0f) {
        float moveH = 0.0f;
        float moveV = 0.0f;
        // Zero touches count as well, so a primary press reported without any touch can still
        // drag.
        const bool oneFinger = input.TouchCount() <= 1;
        if (input.PrimaryDown() && oneFinger) {
            // The interface matters only at the press: a drag begun on the ground goes on when it
            // passes over a button.
            if (!dragScrolling && !IsCursorOnUI(-1)) {
                lastMousePos = PointerPoint();
                dragScrolling = true;
            }
        } else if (input.PrimaryHeld() && oneFinger) {
            if (dragScrolling) {
                const glm::vec3 delta = TakePointerDelta();
                moveH = kDragPanPerPixel * delta.x;
                moveV = kDragPanPerPixel * delta.y;
                Pan(moveH, moveV);
            }
        } else {
            // A second finger also ends the drag. Lifting it does not resume panning; that takes a
            // new press, which stores a fresh starting point.
            dragScrolling = false;
        }
        ApplyHorizontalLimit(moveH, moveV);
    } else {
        // A drag that was running when panning went off would jump by all the movement since.
        dragScrolling = false;
    }
    if (enableZoom) {
        if (input.TouchCount() == 2) PinchZoom();
        // Runs without a pinch too, because the camera needs further frames to settle and
        // obstacles can come and go.
        Zoom();
    }
    if (enableRotate && input.TouchCount() == 2) TouchRotate();
}

void CameraControl::PinchZoom() {
    const engine::Input& input = GetInput();
    const engine::Touch& first = input.GetTouch(0);
    const engine::Touch& second = input.GetTouch(1);
    // Subtracting this frame's movement recovers where each finger was before, so no state has to
    // be kept between frames. The caller guarantees two touches.
    const glm::vec2 before0 = first.position - first.delta;
    const glm::vec2 before1 = second.position - second.delta;
    // Fingers at (300, 300) and (400, 300) are seen at 45 and about 37 degrees, 8 apart, and
    // pinch. At (100, 100) and (200, 100) they are about 18 apart and do not.
    if (AngleFromOrigin(before0, before1) >= kPinchMaxAngle) return;
    const float spreadBefore = glm::length(before0 - before1);
    const float spreadNow = glm::length(first.position - second.position);
    currentZoom =
        ClampBetween(currentZoom + (spreadBefore - spreadNow) * zoomSpeed * kPinchZoomFactor,
                     -maxZoomDistance, -minZoomDistance);
}

void CameraControl::TouchRotate() {
    const engine::Input& input = GetInput();
    // Only each finger's direction counts, not its speed. Two fingers moving the same way sum to
    // 2, halved to one rotateSpeed in degrees per frame; opposite movements cancel, so a straight
    // pinch hardly turns the view.
    const glm::vec2 u = UnitOrZero(input.GetTouch(0).delta);
    const glm::vec2 v = UnitOrZero(input.GetTouch(1).delta);
    Turn((u.y + v.y) * -kTouchTurnFactor * rotateSpeed,
         (u.x + v.x) * kTouchTurnFactor * rotateSpeed);
}

// ---- mouse mode ----------------------------------------------------------------------------

void CameraControl::MouseInput() {
    // Turning first lets the pan in the same frame follow the new yaw.
    if (enableRotate) ApplyMouseRotate();
    MousePan();
    if (enableZoom) WheelZoom();
}

void CameraControl::ApplyMouseRotate() {
    const engine::Input& input = GetInput();
    if (input.ButtonDown(engine::PointerButton::Secondary) && !IsCursorOnUI(-1)) {
        lastMousePos = PointerPoint();
        dragRotating = true;
    } else if (input.ButtonHeld(engine::PointerButton::Secondary) && dragRotating) {
        const glm::vec3 delta = TakePointerDelta();
        // Pixels become degrees directly: 10 pixels sideways at rotateSpeed 1 turn the yaw by 10.
        // No frame time is needed, since the movement is already that of one frame.
        if (delta != glm::vec3(0.0f)) Turn(-rotateSpeed * delta.y, rotateSpeed * delta.x);
    } else {
        dragRotating = false;
    }
}

void CameraControl::MousePan() {
    if (scrollSpeed == 0.0f) return;
    // Ending the drag here makes a new press necessary once dragging is allowed again; the
    // movement in between would otherwise arrive as one jump.
    if (!DragPanAllowed()) dragScrolling = false;
    if (!scrollKey && !DragPanAllowed() && !scrollCursorOnEdge) return;
    const engine::Input& input = GetInput();
    float moveH = 0.0f;
    float moveV = 0.0f;
    if (scrollKey) {
        if (input.AxisHeld(kHorizontalAxis)) moveH = input.AxisRaw(kHorizontalAxis);
        if (input.AxisHeld(kVerticalAxis)) moveV = input.AxisRaw(kVerticalAxis);
    }
    if (DragPanAllowed()) {
        if (input.PrimaryDown() && !IsCursorOnUI(-1)) {
            lastMousePos = PointerPoint();
            dragScrolling = true;
        } else if (input.PrimaryHeld() && dragScrolling) {
            // A running drag replaces what the keys gave on both axes, even when the pointer
            // rests.
            const glm::vec3 delta = TakePointerDelta();
            moveH = kDragPanPerPixel * delta.x;
            moveV = kDragPanPerPixel * delta.y;
        } else {
            dragScrolling = false;
        }
    }
    // Comes last so that an edge overrides keys and drag, but only on the axis whose band the
    // pointer is in.
    if (scrollCursorOnEdge) ApplyEdgePan(moveH, moveV);
    Pan(moveH, moveV);
    ApplyHorizontalLimit(moveH, moveV);
}

void CameraControl::ApplyEdgePan(float& moveH, float& moveV) const {
    if (!pointerSeen_) return;
    const engine::Input& input = GetInput();
    const glm::vec2 pointer = input.PointerPosition();
    const glm::vec2 screen = input.ScreenSize();
    // On a screen 1366 pixels wide with a band of 10, x from 1356 up pans right and x up to 10
    // pans left. Positions beyond the screen count as its edge.
    if (pointer.x >= screen.x - scrollCursorOnEdgeTH) {
        moveH = 1.0f;
    } else if (pointer.x <= scrollCursorOnEdgeTH) {
        moveH = -1.0f;
    }
    if (pointer.y >= screen.y - scrollCursorOnEdgeTH) {
        moveV = 1.0f;
    } else if (pointer.y <= scrollCursorOnEdgeTH) {
        moveV = -1.0f;
    }
}

void CameraControl::WheelZoom() {
    const float wheel = GetInput().Axis(kWheelAxis);
    if (wheel != 0.0f) {
        currentZoom =
            ClampBetween(currentZoom + wheel * zoomSpeed, -maxZoomDistance, -minZoomDistance);
    }
    // Needed on frames without wheel movement too: the wheel only sets the goal, and this call
    // moves the camera.
    Zoom();
}
