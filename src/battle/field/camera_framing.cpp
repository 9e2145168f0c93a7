/*
 * Chooses a start view that shows the whole road and sweeps the camera rig to it. OnStarted
 * collects the points that must be visible, and Frame compares four yaws, for each of which
 * FrameAtYaw searches distance and pivot by projecting the points without moving the rig. The
 * result is kept as the target, which must be set before Widen stretches the limits of
 * CameraControl around it. During the sweep CameraControl is disabled and OnFrame moves the rig;
 * FinishSweep sets the exact target and hands control back.
 */
#include "battle/field/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "battle/field/build_platform.h"
#include "battle/field/camera_control.h"
#include "battle/field/node_td.h"
#include "battle/field/path.h"
#include "battle/field/path_indicator.h"
#include "battle/field/tower_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"

namespace {

constexpr float kReferenceWidth = 1366.0f;
// Towers stand this tall over their nodes; the gate and base reach this far around their
// points and this high.
constexpr float kTowerHeight = 1.0f;
constexpr float kEndReach = 1.3f;
constexpr float kEndHeight = 1.6f;

// Starts fast and settles gently: halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way
// is done.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
}

}  // namespace

void CameraFraming::Visit(engine::FieldVisitor& v) {
    engine::Component::Visit(v);
    Field(v, "insetTop", insetTop);
    Field(v, "insetBottom", insetBottom);
    Field(v, "insetSide", insetSide);
    Field(v, "sweepSeconds", sweepSeconds);
}

std::vector<glm::vec3> CameraFraming::RoadPoints(const engine::World& world) {
    std::vector<glm::vec3> points;
    const float half = TowerManager::GetGridSize() * 0.5f;
    for (const BuildPlatform* platform : world.FindAll<BuildPlatform>()) {
        // Each node adds five points: the corners of its square and the top of a tower at its
        // centre.
        for (const NodeTD& node : platform->nodeGraph) {
            for (float dx : {-half, half}) {
                for (float dz : {-half, half}) {
                    points.push_back(node.pos + glm::vec3(dx, 0.0f, dz));
                }
            }
            points.push_back(node.pos + glm::vec3(0.0f, kTowerHeight, 0.0f));
        }
    }
    for (const Path* path : world.FindAll<Path>()) {
        const std::vector<glm::vec3> waypoints = path->GetAllWaypointList();
        for (const glm::vec3& p : waypoints) points.push_back(p);
        // front and back are undefined on an empty list.
        if (waypoints.empty()) continue;
        // The gate stands at a path's start and the base at an end: both need room.
        for (const glm::vec3& end : {waypoints.front(), waypoints.back()}) {
            for (float dx : {-kEndReach, kEndReach}) {
                for (float dz : {-kEndReach, kEndReach}) {
                    points.push_back(end + glm::vec3(dx, 0.0f, dz));
                    // The raised points reach only half as far out, so each end is treated as
                    // narrower at the top than on the ground.
                    points.push_back(end + glm::vec3(dx * 0.5f, kEndHeight, dz * 0.5f));
                }
            }
        }
    }
    return points;
}

glm::vec2 CameraFraming::Screen() const {
    engine::World* world = GetWorld();
    glm::vec2 screen = world != nullptr ? world->GetInput().ScreenSize() : glm::vec2(0.0f);
    // Without a usable screen size the reference screen stands in, which also keeps the inset
    // scale at 1 instead of 0.
    if (screen.x <= 0.0f || screen.y <= 0.0f) screen = {1366.0f, 768.0f};
    return screen;
}

glm::vec3 CameraFraming::Project(const View& view, const glm::vec3& point, glm::vec2 screen) const {
    const engine::SceneObject* rig = Owner();
    const engine::SceneObject* camera =
        rig != nullptr && rig->ChildCount() > 0 ? rig->Child(0) : nullptr;
    const engine::Camera* lens =
        camera != nullptr ? camera->GetComponent<engine::Camera>() : nullptr;
    const glm::quat rotation = engine::Euler(view.pitch, view.yaw, 0.0f);
    // Mirrors what Apply does with the rig and its child, so a view can be judged before anything
    // moves. The two must stay in step, or the chosen view would not be the one shown.
    const glm::vec3 eye = view.pivot + rotation * glm::vec3(0.0f, 0.0f, -view.distance);
    const engine::CameraView cameraView(
        eye, rotation, lens != nullptr ? lens->lens : engine::CameraSettings{}, screen);
    return cameraView.WorldToScreen(point);
}

bool CameraFraming::Fits(const View& view, const std::vector<glm::vec3>& points, glm::vec2 screen,
                         glm::vec4& box) const {
    // Insets are given for the reference width: on a screen 2732 pixels wide they double.
    const float k = screen.x / kReferenceWidth;
    const glm::vec2 lo{insetSide * k, insetBottom * k};
    const glm::vec2 hi{screen.x - insetSide * k, screen.y - insetTop * k};
    box = {1e9f, 1e9f, -1e9f, -1e9f};
    bool inside = true;
    for (const glm::vec3& point : points) {
        const glm::vec3 p = Project(view, point, screen);
        // A point this close to the camera's plane or behind it has no usable screen position, so
        // it fails the view and stays out of the box.
        if (p.z <= 0.1f) {
            inside = false;
            continue;
        }
        box = {std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x),
               std::max(box.w, p.y)};
        // No early return: the centring in FrameAtYaw needs the box around all points in front of
        // the camera, fitting or not.
        if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) inside = false;
    }
    return inside;
}

CameraFraming::View CameraFraming::FrameAtYaw(const std::vector<glm::vec3>& points, float yaw,
                                              float pitch, glm::vec2 screen) const {
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    View view;
    view.yaw = yaw;
    view.pitch = pitch;
    // Starts at the middle of the points' bounds, at their lowest height.
    view.pivot = glm::vec3((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f);
    const float k = screen.x / kReferenceWidth;
    // With insets of 100 at the top and 40 at the bottom of a 768 pixel screen, the middle is (40
    // + 768 - 100) / 2 = 354 rather than 384.
    const glm::vec2 safeMiddle{screen.x * 0.5f, (insetBottom * k + screen.y - insetTop * k) * 0.5f};
    const glm::quat turn = engine::Euler(0.0f, yaw, 0.0f);
    const glm::vec3 right = turn * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 ahead = turn * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec4 box;
    for (int pass = 0; pass < 4; ++pass) {
        // The nearest distance that still shows everything, by halving.
        float nearD = 2.0f;
        float farD = 400.0f;
        // Assumes that backing away never makes a fitting road stop fitting. farD holds the
        // nearest distance found to fit, or stays at 400 when none did; forty halvings shrink the
        // gap to float precision.
        for (int i = 0; i < 40; ++i) {
            view.distance = (nearD + farD) * 0.5f;
            if (Fits(view, points, screen, box)) {
                farD = view.distance;
            } else {
                nearD = view.distance;
            }
        }
        // The last distance tried may have failed, so the result is farD, and the box is measured
        // again for it.
        view.distance = farD;
        Fits(view, points, screen, box);
        // Then centre the road in the room left for it, and look again.
        const glm::vec2 middle{(box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f};
        const glm::vec2 off = middle - safeMiddle;
        const glm::vec3 atPivot = Project(view, view.pivot, screen);
        // Measures how many pixels one world unit covers at the pivot. If the road sits 60 pixels
        // too far right and a unit covers 20, the pivot moves 3 units right. Perspective makes
        // this approximate, hence the repeated passes.
        const glm::vec3 stepRight = Project(view, view.pivot + right, screen) - atPivot;
        const glm::vec3 stepAhead = Project(view, view.pivot + ahead, screen) - atPivot;
        // A step that hardly shows on the screen gives no usable scale and would throw the pivot
        // far away.
        if (std::abs(stepRight.x) > 1e-4f) view.pivot += right * (off.x / stepRight.x);
        if (std::abs(stepAhead.y) > 1e-4f) view.pivot += ahead * (off.y / stepAhead.y);
    }
    // The last centring may leave an edge out by a hair: back off until all fits.
    for (int i = 0; i < 40 && !Fits(view, points, screen, box); ++i) view.distance *= 1.02f;
    // Forty steps of 2 percent can stretch the distance to about 2.2 times; after that the view is
    // returned whether it fits or not.
    return view;
}

CameraFraming::View CameraFraming::Frame(const std::vector<glm::vec3>& points, float pitch,
                                         glm::vec2 screen) const {
    // Where the creeps come in: the start of every path no other path leads to.
    std::vector<glm::vec3> gates;
    if (const engine::World* world = GetWorld()) {
        for (const PathIndicator* indicator : world->FindAll<PathIndicator>()) {
            // A gate is the first waypoint of a path some indicator refers to; indicators without
            // a path are skipped.
            if (const Path* path = indicator->path.Get()) gates.push_back(path->GetFirstWP());
        }
    }
    View best;
    float bestScore = 1e30f;
    for (float yaw : {0.0f, 90.0f, -90.0f, 180.0f}) {
        const View view = FrameAtYaw(points, yaw, pitch, screen);
        // Within a few percent the view whose creeps come in from the bottom or the left wins,
        // so they walk up or across toward the base.
        float penalty = 0.0f;
        for (const glm::vec3& gate : gates) {
            const glm::vec3 p = Project(view, gate, screen);
            if (p.x > screen.x * 0.6f) penalty += 0.03f;
            if (p.y > screen.y * 0.6f) penalty += 0.05f;
        }
        // Averaging keeps the penalty at 0.08 or less however many gates there are. With two
        // gates, one of them both far right and high up, it is 0.04, and a distance of 50 scores
        // 52.
        if (!gates.empty()) penalty /= static_cast<float>(gates.size());
        const float score = view.distance * (1.0f + penalty);
        // On a tie the yaw tried first stays, so 0 is preferred.
        if (score < bestScore) {
            bestScore = score;
            best = view;
        }
    }
    return best;
}

void CameraFraming::Widen(const std::vector<glm::vec3>& points) {
    CameraControl* control = GetComponent<CameraControl>();
    if (control == nullptr || points.empty()) return;
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The pivot may go anywhere over the road, and the zoom out past the start view.
    control->minPosX = std::min(control->minPosX, lo.x);
    // Bounds are only ever moved outward, so a wider setting made in the scene is kept.
    control->maxPosX = std::max(control->maxPosX, hi.x);
    control->minPosZ = std::min(control->minPosZ, lo.z);
    control->maxPosZ = std::max(control->maxPosZ, hi.z);
    // A start distance of 40 allows zooming from at most 16 to at least 52. Without this, a
    // maximum of 30 would make Zoom pull the camera in as soon as control returns.
    control->maxZoomDistance = std::max(control->maxZoomDistance, target_.distance * 1.3f);
    control->minZoomDistance = std::min(control->minZoomDistance, target_.distance * 0.4f);
}

void CameraFraming::Apply(const View& view) {
    engine::SceneObject* rig = Owner();
    rig->SetPosition(view.pivot);
    rig->SetRotation(engine::Euler(view.pitch, view.yaw, 0.0f));
    if (rig->ChildCount() > 0) rig->Child(0)->SetLocalPosition({0.0f, 0.0f, -view.distance});
    if (CameraControl* control = GetComponent<CameraControl>()) {
        // Keeps the wanted zoom equal to the camera's place; CameraControl would otherwise ease
        // back to its old distance.
        control->currentZoom = -view.distance;
    }
}

void CameraFraming::OnStarted() {
    const engine::World* world = GetWorld();
    const std::vector<glm::vec3> points = RoadPoints(*world);
    // With nothing to frame, the rig and its control stay as the scene placed them.
    if (points.empty()) return;
    const float pitch = engine::EulerAngles(Owner()->Rotation()).x;
    // The rig's own tilt is kept when it lies between 1 and 89 degrees; otherwise 50 is used.
    target_ = Frame(points, pitch > 1.0f && pitch < 89.0f ? pitch : 50.0f, Screen());
    framed_ = true;
    Widen(points);
    // The sweep starts low over the gate end of the road and rises to the start view.
    from_ = target_;
    for (const Path* path : world->FindAll<Path>()) {
        const std::vector<glm::vec3> waypoints = path->GetAllWaypointList();
        if (waypoints.empty()) continue;
        from_.pivot = waypoints.front();
        // Only the first path that has waypoints decides where the sweep begins.
        break;
    }
    from_.pitch = std::clamp(target_.pitch + 22.0f, 10.0f, 85.0f);
    from_.yaw = target_.yaw - 30.0f;
    from_.distance = target_.distance * 0.45f;
    elapsed_ = 0.0f;
    sweeping_ = sweepSeconds > 0.0f;
    // Both components write the rig's transform, so the control rests while the sweep runs.
    if (CameraControl* control = GetComponent<CameraControl>()) control->SetEnabled(!sweeping_);
    Apply(sweeping_ ? from_ : target_);
}

void CameraFraming::FinishSweep() {
    // Before a view has been framed the target holds nothing to apply.
    if (!framed_) return;
    sweeping_ = false;
    Apply(target_);
    if (CameraControl* control = GetComponent<CameraControl>()) control->SetEnabled(true);
}

void CameraFraming::OnFrame() {
    if (!sweeping_) return;
    engine::World* world = GetWorld();
    const engine::Input& input = world->GetInput();
    // A press or touch skips straight to the start view.
    if (input.ButtonDown(engine::PointerButton::Primary) ||
        input.ButtonDown(engine::PointerButton::Secondary) || input.TouchCount() > 0) {
        FinishSweep();
        return;
    }
    // Real time lets the sweep run while the game is paused.
    elapsed_ += world->Clock().realDeltaTime;
    // Checked before the division below, so a duration of zero ends the sweep instead of dividing
    // by it.
    if (elapsed_ >= sweepSeconds) {
        FinishSweep();
        return;
    }
    const float t = Smooth(elapsed_ / sweepSeconds);
    View now;
    now.pivot = from_.pivot + (target_.pivot - from_.pivot) * t;
    // Plain interpolation is enough because the sweep starts exactly 30 degrees short of the
    // target; it cannot take the long way round.
    now.yaw = from_.yaw + (target_.yaw - from_.yaw) * t;
    now.pitch = from_.pitch + (target_.pitch - from_.pitch) * t;
    now.distance = from_.distance + (target_.distance - from_.distance) * t;
    Apply(now);
}
