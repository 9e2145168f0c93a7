#pragma once

#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Input;
}  // namespace engine

// The battle camera rig. The rig's position is the pivot of the view and its rotation the pitch
// (about x) and yaw (about the vertical); its first child is the camera, sitting on the rig's
// local z axis at the negative coordinate that is the zoom distance. One-finger or mouse drag
// pans the rig over the ground, two fingers pinch to zoom and swipe to turn, the secondary
// button turns, the wheel zooms, and in mouse mode keys and the screen edges pan. The rig's
// position is held inside a rectangle that can widen as the camera comes closer, and the camera
// can be pulled in front of an obstacle between it and the rig. Panning and turning run on real
// frame time, so they go on while the game is paused; zoom smoothing runs on game frame time.
//
// It also hands out the scene's main camera to everyone casting rays from the screen and lets a
// dragged tower switch drag-panning off.
class CameraControl : public engine::Component {
    ENGINE_COMPONENT(CameraControl)
  public:
    static engine::Ref<CameraControl> instance;

    bool useTouchInput = false;
    bool enableZoom = true;
    bool enableRotate = true;
    bool scrollKey = true;               // "Horizontal" and "Vertical" pan, in mouse mode
    bool scrollCursorDrag = true;        // primary button or one finger drags the ground
    bool scrollCursorOnEdge = true;      // the pointer near a screen edge pans, in mouse mode
    float scrollCursorOnEdgeTH = 10.0f;  // width of that edge band in pixels
    bool avoidClipping = false;
    bool hasObstacle = false;  // the last zoom step found something between rig and camera

    float scrollSpeed = 5.0f;
    float zoomSpeed = 5.0f;
    float rotateSpeed = 1.0f;

    bool enablePositionLimit = true;
    float minPosX = -10.0f;
    float maxPosX = 10.0f;
    float minPosZ = -10.0f;
    float maxPosZ = 10.0f;

    float minZoomDistance = 8.0f;
    float maxZoomDistance = 30.0f;
    float minRotateAngle = 10.0f;  // pitch limits in degrees
    float maxRotateAngle = 89.0f;

    float currentZoom = 0.0f;  // the camera's wanted local z, negative

    engine::Ref<engine::SceneObject> camT;
    engine::Ref<engine::SceneObject> thisT;

    glm::vec3 lastMousePos{0.0f};
    glm::vec3 mouseDeltaPos{0.0f};
    bool dragRotating = false;
    bool dragScrolling = false;

    bool linkPanLimitToZoom = false;
    float limitExtX_ZOut = 10.0f;  // widening on each side in x at the nearest zoom
    float limitExtZ_ZOut = 10.0f;

    void Visit(engine::FieldVisitor& v) override;

    // The scene's main camera, found again whenever the one found before is gone; none (with
    // the warning "Main camera not found") when the scene has none.
    static engine::Camera* GetMainCam();
    static engine::Camera* InitMainCamera();
    // Whether pointer `inputID` (-1: the mouse) is over the interface; false without one.
    static bool IsCursorOnUI(int inputID);
    // A dragged tower (or an aimed ability) keeps drag-panning still meanwhile.
    static void DisableScrollCursorDrag();
    static void EnableScrollCursorDrag();
    static bool IsScrollCursorDragDisabled();
    // Back to how a fresh program starts.
    static void ResetStatic();

    float GetdeltaT() const;
    void ApplyHorizontalLimit(float moveH, float moveV);
    std::pair<float, float> GetLimitX() const;
    std::pair<float, float> GetLimitZ() const;
    void Zoom();
    void TouchInput();
    void MouseInput();

  protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

  private:
    static engine::Ref<engine::Camera> mainCam;
    // Class-wide rather than on the rig: the tower manager switches it whether or not a rig
    // exists yet, and the rig reads it when it runs.
    static bool tempDisableScrollCursorDrag;

    engine::Input& GetInput() const;
    float GameDeltaT() const;
    bool DragPanAllowed() const;
    // The pointer as the drag steps keep it: a point on the screen plane.
    glm::vec3 PointerPoint() const;
    glm::vec3 TakePointerDelta();
    void Pan(float moveH, float moveV);
    void Turn(float pitchStep, float yawStep);
    void PinchZoom();
    void TouchRotate();
    void ApplyMouseRotate();
    void MousePan();
    void ApplyEdgePan(float& moveH, float& moveV) const;
    void WheelZoom();
    std::pair<float, float> Limit(float lo, float hi, float extension) const;
    float CameraLocalZ() const;
    void MoveCameraZToward(float target, float fraction);
    void NotePointer();

    // Edge panning waits until the pointer has been seen: before that its position is only the
    // corner it starts in, which would pan the view away on its own.
    bool pointerSeen_ = false;
};
