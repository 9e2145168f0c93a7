/*
 * Drives the battle camera's rig with made-up pointer, touch, wheel and key events and checks
 * where the rig and its camera child end up. A test builds a rig, feeds it events one 0.1 s frame
 * at a time, then compares the rig's position and angles, the wanted zoom and the camera's local
 * z. Panning and turning move the rig, while zooming and obstacles move only the child along its
 * own z axis. Tables of cases cover the gestures, and the last tests load the shipped scene to
 * check its start view and pan limits on each road.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/battle_scene.h"
#include "battle/field/camera_control.h"
#include "battle/field/camera_framing.h"
#include "battle/field/path.h"
#include "battle_test_util.h"
#include "engine/core/template_store.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace {

using engine::InputEvent;
using engine::PointerButton;

// Much of the arithmetic below rests on this step: at speed 5 one pan unit moves the rig 5 * 0.1 =
// 0.5 units a frame, and the camera covers four tenths of its way to the wanted zoom.
constexpr float kFrame = 0.1f;
// The rig's starting pitch in degrees, which the turning cases add to or take from.
constexpr float kPitch = 50.0f;
constexpr float kTolerance = 1e-3f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rig at the origin with a camera child `zoom` units behind it, input driven frame by frame.
class CameraControlTest : public battle_testing::BattleTest {
  protected:
    // Builds the rig inactive and switches it on last, so that `setup` has changed the fields and
    // the camera child is in place before the controller's creation hooks run.
    template <class Setup>
    CameraControl* Rig(Setup setup, float zoom = 20.0f, float yaw = 0.0f) {
        engine::SceneObject* rig = World().CreateObject("CameraRig");
        rig->SetActive(false);
        rig->SetRotation(engine::Euler(kPitch, yaw, 0.0f));
        engine::SceneObject* eye = World().CreateObject("Main Camera", rig);
        // The child sits on the rig's negative z axis, so distances come out negative: a zoom of
        // 20 is a local z of -20.
        eye->SetLocalPosition({0.0f, 0.0f, -zoom});
        eye->AddComponent<engine::Camera>();
        auto* control = rig->AddComponent<CameraControl>();
        setup(*control);
        rig->SetActive(true);
        return control;
    }
    CameraControl* Rig(float zoom = 20.0f, float yaw = 0.0f) {
        return Rig([](CameraControl&) {}, zoom, yaw);
    }
    // Runs one frame. The events go in between BeginFrame and Step, so the controller sees them in
    // this same frame; a call without events lets held buttons, keys and fingers simply stay as
    // they are.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        engine::Input& input = World().GetInput();
        input.BeginFrame();
        for (const InputEvent& event : events) input.Apply(event);
        World().Step(kFrame);
    }
    static glm::vec3 RigPos(const CameraControl& c) { return c.Owner()->Position(); }
    static float CamZ(const CameraControl& c) { return c.Owner()->Child(0)->LocalPosition().z; }
    static glm::vec3 Angles(const CameraControl& c) {
        return engine::EulerAngles(c.Owner()->Rotation());
    }
    // Claims each pointer id for the interface. Gestures are judged where they start, so tests
    // call this before the press.
    void EverythingOverTheInterface() {
        World().GetInput().SetPointerOverInterfaceQuery([](int) { return true; });
    }
};

// ---- drag panning ---------------------------------------------------------------------------

struct DragCase {
    const char* name;
    bool touch;
    float timeScale;
    // Degrees. At 90 the view's forward is world +x and its right is world -z, so one unit to the
    // left and half a unit forward become (0.5, 0, 1).
    float yaw;
    glm::vec3 moved;  // the rig's move for a drag of (+20, -10) pixels in one 0.1 s frame
};

// A drag of (20, -10) pixels asks for (-2, +1) pan units: at speed 5 over 0.1 s that is one
// unit against the pointer's x and half a unit along the view's forward, turned by the yaw.
const DragCase kDragCases[] = {
    {"Mouse", false, 1.0f, 0.0f, {-1.0f, 0.0f, 0.5f}},
    {"Touch", true, 1.0f, 0.0f, {-1.0f, 0.0f, 0.5f}},
    {"MousePaused", false, 0.0f, 0.0f, {-1.0f, 0.0f, 0.5f}},
    {"TouchPaused", true, 0.0f, 0.0f, {-1.0f, 0.0f, 0.5f}},
    {"MouseTurnedRight", false, 1.0f, 90.0f, {0.5f, 0.0f, 1.0f}},
    {"TouchTurnedRight", true, 1.0f, 90.0f, {0.5f, 0.0f, 1.0f}},
};

// Runs the same drag with the mouse or with one finger, as the case asks, so both input modes are
// held to the same numbers.
class DragPanTest : public CameraControlTest, public ::testing::WithParamInterface<DragCase> {
  protected:
    void Press(glm::vec2 at) {
        if (GetParam().touch) {
            Frame({InputEvent::TouchBegin(1, at)});
        } else {
            // The move comes first so that the pointer is already at the spot when the button goes
            // down, and the press carries no drag of its own.
            Frame({InputEvent::Move(at), InputEvent::Press(PointerButton::Primary, at)});
        }
    }
    void DragTo(glm::vec2 at) {
        Frame({GetParam().touch ? InputEvent::TouchMove(1, at) : InputEvent::Move(at)});
    }
    CameraControl* MakeRig() {
        const DragCase& c = GetParam();
        return Rig([&](CameraControl& r) { r.useTouchInput = c.touch; }, 20.0f, c.yaw);
    }
};

TEST_P(DragPanTest, TheGroundFollowsThePointerOnRealTime) {
    const DragCase& c = GetParam();
    CameraControl* rig = MakeRig();
    // With a scale of 0 game time stands still, yet the expected move is the same, so panning has
    // to be measured in real time.
    World().SetTimeScale(c.timeScale);
    Press({500, 400});
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));  // the press itself does not move
    DragTo({520, 390});
    ExpectNear(RigPos(*rig), c.moved);
    // No new movement means no further pan: the drag follows the change since the last frame, not
    // the distance from the press.
    Frame();  // held still
    ExpectNear(RigPos(*rig), c.moved);
}

TEST_P(DragPanTest, ADragStartingOverTheInterfaceDoesNotPan) {
    CameraControl* rig = MakeRig();
    EverythingOverTheInterface();
    Press({500, 400});
    DragTo({520, 390});
    // A second move shows that the drag stays refused for as long as it lasts, not just in its
    // first frame.
    DragTo({560, 360});
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));
    EXPECT_FALSE(rig->dragScrolling);
}

TEST_P(DragPanTest, WhileATowerIsDraggedTheDragDoesNotPanAndPansAgainAfter) {
    CameraControl* rig = MakeRig();
    // Has to come after the rig is made, because a new rig switches drag panning back on.
    CameraControl::DisableScrollCursorDrag();
    Press({500, 400});
    DragTo({520, 390});
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));

    CameraControl::EnableScrollCursorDrag();
    // The old press ends here, so that the next one begins a new drag measured from its own
    // starting point.
    Frame({GetParam().touch ? InputEvent::TouchEnd(1, {520, 390})
                            : InputEvent::Release(PointerButton::Primary, {520, 390})});
    Press({500, 400});
    DragTo({520, 390});
    ExpectNear(RigPos(*rig), GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(Camera, DragPanTest, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ASecondFingerStopsTheOneFingerPan) {
    CameraControl* rig = Rig([](CameraControl& r) {
        // Turning and zooming are off, which leaves panning as the only thing two fingers could
        // still do.
        r.useTouchInput = true;
        r.enableRotate = false;
        r.enableZoom = false;
    });
    Frame({InputEvent::TouchBegin(1, {500, 400})});
    Frame({InputEvent::TouchBegin(2, {700, 400})});
    EXPECT_FALSE(rig->dragScrolling);
    // Both fingers go 40 pixels right. A one-finger pan would have moved the rig 40 / 10 * 0.5 = 2
    // units to the left.
    Frame({InputEvent::TouchMove(1, {540, 400}), InputEvent::TouchMove(2, {740, 400})});
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));
}

TEST_F(CameraControlTest, AScrollSpeedOfZeroPansNothing) {
    // The speed multiplies drag and key amounts alike, so the next frames try both.
    CameraControl* rig = Rig([](CameraControl& r) { r.scrollSpeed = 0.0f; });
    Frame({InputEvent::Move({500, 400}), InputEvent::Press(PointerButton::Primary, {500, 400})});
    Frame({InputEvent::Move({560, 300}), InputEvent::KeyDown("right")});
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));
}

// ---- the rectangle --------------------------------------------------------------------------

struct LimitCase {
    const char* name;
    bool linked;
    float zoom;  // the camera's distance from the rig
    // Half the rectangle's width. Zoom runs from 8 to 30, so a camera at 19 is (30 - 19) / 22 =
    // 0.5 of the way in and gets 10 + 0.5 * 10 = 15.
    float limit;
};

// The rectangle is +-10; linked to the zoom it widens by up to 10 as the camera comes in.
const LimitCase kLimitCases[] = {
    {"Plain", false, 8.0f, 10.0f},
    {"LinkedNearest", true, 8.0f, 20.0f},
    {"LinkedHalfway", true, 19.0f, 15.0f},
    {"LinkedFarthest", true, 30.0f, 10.0f},
    // Nearer than the nearest zoom (an obstacle pulled it in) widens no further.
    {"LinkedPulledIn", true, 4.0f, 20.0f},
};

class LimitTest : public CameraControlTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, AFarDragStopsAtTheEdgeOfTheRectangle) {
    const LimitCase& c = GetParam();
    CameraControl* rig = Rig([&](CameraControl& r) { r.linkPanLimitToZoom = c.linked; }, c.zoom);
    // Far to the left and down: 1000 pixels ask for 50 units.
    Frame({InputEvent::Move({1200, 700}), InputEvent::Press(PointerButton::Primary, {1200, 700})});
    // Read while the camera still stands at the case's zoom, as no wheel or pinch has changed it.
    const auto [loX, hiX] = rig->GetLimitX();
    EXPECT_FLOAT_EQ(loX, -c.limit);
    EXPECT_FLOAT_EQ(hiX, c.limit);
    Frame({InputEvent::Move({200, 700})});
    ExpectNear(RigPos(*rig), {c.limit, 0.0f, 0.0f});
    // 600 pixels down ask for 30 units forward, which is past the edge in each case.
    Frame({InputEvent::Move({200, 100})});
    EXPECT_NEAR(RigPos(*rig).z, c.limit, kTolerance);
    // 1100 pixels to the right ask for 55 units to the left. Even from +20 that lands at -35, so
    // the rig has to stop at the opposite edge.
    Frame({InputEvent::Move({1300, 700})});
    EXPECT_NEAR(RigPos(*rig).x, -c.limit, kTolerance);
    EXPECT_FLOAT_EQ(RigPos(*rig).y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Camera, LimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ZoomingOutAloneNarrowsALinkedRectangleOntoTheRig) {
    CameraControl* rig = Rig([](CameraControl& r) { r.linkPanLimitToZoom = true; }, 8.0f);
    // Inside the rectangle for now: at zoom 8 it is +-20 wide.
    rig->Owner()->SetPosition({18.0f, 0.0f, -18.0f});
    // Each frame asks for 5 units more distance until the zoom is held at 30, and 60 frames let
    // the easing run out. Nothing pans, so only the shrinking rectangle can pull the rig in to
    // +-10.
    for (int i = 0; i < 60; ++i) Frame({InputEvent::Wheel(-10.0f)});
    EXPECT_NEAR(CamZ(*rig), -30.0f, 0.01f);
    ExpectNear(RigPos(*rig), {10.0f, 0.0f, -10.0f}, 0.01f);
}

TEST_F(CameraControlTest, WithoutAPositionLimitTheRigGoesAnywhere) {
    CameraControl* rig = Rig([](CameraControl& r) { r.enablePositionLimit = false; });
    Frame({InputEvent::Move({1200, 400}), InputEvent::Press(PointerButton::Primary, {1200, 400})});
    Frame({InputEvent::Move({200, 400})});
    // The full 1000 / 10 * 0.5 = 50 units, five times the plain limit of 10.
    ExpectNear(RigPos(*rig), {50.0f, 0.0f, 0.0f});
}

// ---- zoom -----------------------------------------------------------------------------------

struct WheelCase {
    const char* name;
    float notches;  // one notch reads 0.1 on the wheel axis: 0.5 units at zoom speed 5
    float startZoom;
    float target;  // the wanted local z afterwards
};

// The last two cases ask for more than is allowed: 10 notches are 5 units, so -9 would become -4
// and is held at -8, and -29 would become -34 and is held at -30.
const WheelCase kWheelCases[] = {
    {"ForwardComesCloser", 2.0f, 20.0f, -19.0f},
    {"BackGoesAway", -2.0f, 20.0f, -21.0f},
    {"StopsAtTheNearest", 10.0f, 9.0f, -8.0f},
    {"StopsAtTheFarthest", -10.0f, 29.0f, -30.0f},
};

class WheelZoomTest : public CameraControlTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelZoomTest, TheCameraSettlesTowardTheWheelsDistanceOnGameTime) {
    const WheelCase& c = GetParam();
    CameraControl* rig = Rig(c.startZoom);
    Frame({InputEvent::Wheel(c.notches)});
    // The wanted zoom changes at once and in full; only the camera's own position lags behind it.
    EXPECT_FLOAT_EQ(rig->currentZoom, c.target);
    // Four tenths of the way in a frame of 0.1 s, then four tenths of what is left.
    const float first = -c.startZoom + (c.target + c.startZoom) * 0.4f;
    EXPECT_NEAR(CamZ(*rig), first, kTolerance);
    Frame();
    EXPECT_NEAR(CamZ(*rig), first + (c.target - first) * 0.4f, kTolerance);
    // Each frame leaves 0.6 of the gap, so after 40 more the rest is far below the tolerance.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_NEAR(CamZ(*rig), c.target, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Camera, WheelZoomTest, ::testing::ValuesIn(kWheelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, WhilePausedTheWheelSetsTheZoomButTheCameraStaysPut) {
    CameraControl* rig = Rig(20.0f);
    // The wheel's target is set in any case, but the easing runs on game time and covers nothing
    // at a scale of 0.
    World().SetTimeScale(0.0f);
    Frame({InputEvent::Wheel(4.0f)});
    Frame();
    EXPECT_FLOAT_EQ(rig->currentZoom, -18.0f);
    EXPECT_FLOAT_EQ(CamZ(*rig), -20.0f);
    World().SetTimeScale(1.0f);
    Frame();
    // The first running frame eases toward the target kept from the pause: -20 + 2 * 0.4 = -19.2.
    EXPECT_NEAR(CamZ(*rig), -19.2f, kTolerance);
}

TEST_F(CameraControlTest, WithZoomOffTheWheelDoesNothing) {
    CameraControl* rig = Rig([](CameraControl& r) { r.enableZoom = false; });
    Frame({InputEvent::Wheel(4.0f)});
    // The wanted zoom still holds the camera's starting distance, so switching zoom off does not
    // leave it unset.
    EXPECT_FLOAT_EQ(rig->currentZoom, -20.0f);
    EXPECT_FLOAT_EQ(CamZ(*rig), -20.0f);
}

struct PinchCase {
    const char* name;
    // Finger positions before and after the move. In the second case the spread goes from 70 to 60
    // pixels, so the camera comes 10 * 0.5 = 5 units closer, from -20 to -15.
    glm::vec2 from0, from1, to0, to1;
    float target;  // wanted local z from a start of -20
};

// Fingers on one line through the screen corner pinch: spread 50 -> 70 pixels is 20 pixels
// apart, ten units farther at zoom speed 5. Fingers seen far apart from the corner only turn.
const PinchCase kPinchCases[] = {
    {"ApartGoesAway", {400, 300}, {440, 330}, {392, 294}, {448, 336}, -30.0f},
    {"TogetherComesCloser", {392, 294}, {448, 336}, {396, 297}, {444, 333}, -15.0f},
    {"ClampedAtTheFarthest", {400, 300}, {440, 330}, {360, 270}, {480, 360}, -30.0f},
    {"FarApartFromTheCornerDoesNotZoom", {100, 600}, {600, 100}, {90, 610}, {610, 90}, -20.0f},
};

class PinchZoomTest : public CameraControlTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(PinchZoomTest, ThePinchSetsTheWantedDistance) {
    const PinchCase& c = GetParam();
    CameraControl* rig = Rig([](CameraControl& r) { r.useTouchInput = true; }, 20.0f);
    // Both fingers land in a frame of their own, which gives the next frame a starting spread to
    // compare with.
    Frame({InputEvent::TouchBegin(1, c.from0), InputEvent::TouchBegin(2, c.from1)});
    Frame({InputEvent::TouchMove(1, c.to0), InputEvent::TouchMove(2, c.to1)});
    EXPECT_NEAR(rig->currentZoom, c.target, kTolerance);
    // Zoom is eased as it is for the wheel: a target of -30 puts the camera at -24 after this one
    // frame.
    EXPECT_NEAR(CamZ(*rig), -20.0f + (c.target + 20.0f) * 0.4f, kTolerance);
    // Opposite moves cancel out in the turn.
    EXPECT_NEAR(Angles(*rig).x, kPitch, kTolerance);
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Camera, PinchZoomTest, ::testing::ValuesIn(kPinchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- turning --------------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    // From a pitch of 50, moving (30, 20) gives pitch 50 - 20 = 30 and yaw 30, while (-45, -15)
    // gives pitch 65 and yaw -45, listed as 315.
    glm::vec2 move;  // pixels the pointer moves with the secondary button held
    float pitch;
    float yaw;
};

// One degree a pixel: right turns the yaw, up lowers the pitch, clamped to 10..89.
const TurnCase kTurnCases[] = {
    {"RightAndUp", {30, 20}, 30.0f, 30.0f},
    {"LeftAndDown", {-45, -15}, 65.0f, 315.0f},
    {"PitchStopsAtTheTop", {0, -100}, 89.0f, 0.0f},
    {"PitchStopsAtTheBottom", {0, 100}, 10.0f, 0.0f},
    {"YawIsNotLimited", {400, 0}, 50.0f, 40.0f},
};

class MouseTurnTest : public CameraControlTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MouseTurnTest, TheSecondaryButtonTurnsTheRig) {
    const TurnCase& c = GetParam();
    CameraControl* rig = Rig();
    World().SetTimeScale(0.0f);  // turning goes on while paused
    const glm::vec2 start{600, 400};
    Frame({InputEvent::Move(start), InputEvent::Press(PointerButton::Secondary, start)});
    Frame({InputEvent::Move(start + c.move)});
    EXPECT_NEAR(Angles(*rig).x, c.pitch, 0.01f);
    // Compared as a difference between angles, so that -45 and 315, or a hair under 360 and 0,
    // count as equal.
    EXPECT_NEAR(engine::DeltaAngle(Angles(*rig).y, c.yaw), 0.0f, 0.01f);
    // Pitch and yaw are the only turns allowed; any roll would tilt the horizon.
    EXPECT_NEAR(Angles(*rig).z, 0.0f, 0.01f);
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));  // turning is not panning
}

INSTANTIATE_TEST_SUITE_P(Camera, MouseTurnTest, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ATurnStartingOverTheInterfaceOrWithTurningOffDoesNothing) {
    CameraControl* rig = Rig([](CameraControl& r) { r.enableRotate = false; });
    Frame({InputEvent::Move({600, 400}), InputEvent::Press(PointerButton::Secondary, {600, 400})});
    // With turning on, this move would have turned the yaw by 50 degrees.
    Frame({InputEvent::Move({650, 420})});
    EXPECT_NEAR(Angles(*rig).y, 0.0f, 0.01f);

    // The button is still held from the first half, so it is released and pressed again below to
    // get a press that starts over the interface.
    rig->enableRotate = true;
    EverythingOverTheInterface();
    Frame({InputEvent::Release(PointerButton::Secondary, {650, 420})});
    Frame({InputEvent::Press(PointerButton::Secondary, {650, 420})});
    Frame({InputEvent::Move({700, 440})});
    EXPECT_NEAR(Angles(*rig).x, kPitch, 0.01f);
    EXPECT_NEAR(Angles(*rig).y, 0.0f, 0.01f);
}

struct SwipeCase {
    const char* name;
    // Each finger adds half a degree along its direction. Two moves of (-3, -4) have the direction
    // (-0.6, -0.8), so the yaw falls by 0.6 to 359.4 and the pitch rises by 0.8 to 50.8. A finger
    // that stays still adds nothing.
    glm::vec2 move0, move1;  // each finger's movement; only their directions count
    float pitch;
    float yaw;
};

const SwipeCase kSwipeCases[] = {
    {"BothRightTurnsTheYaw", {12, 0}, {40, 0}, 50.0f, 1.0f},
    {"BothUpLowersThePitch", {0, 5}, {0, 90}, 49.0f, 0.0f},
    {"BothLeftAndDown", {-3, -4}, {-3, -4}, 50.8f, 359.4f},
    {"OneFingerStill", {0, 0}, {10, 0}, 50.0f, 0.5f},
};

class SwipeTurnTest : public CameraControlTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTurnTest, TwoFingersTurnTheRigByTheirDirections) {
    const SwipeCase& c = GetParam();
    CameraControl* rig = Rig([](CameraControl& r) { r.useTouchInput = true; });
    // Far apart as seen from the corner, so the gesture does not pinch.
    const glm::vec2 a{100, 600};
    const glm::vec2 b{600, 100};
    Frame({InputEvent::TouchBegin(1, a), InputEvent::TouchBegin(2, b)});
    Frame({InputEvent::TouchMove(1, a + c.move0), InputEvent::TouchMove(2, b + c.move1)});
    EXPECT_NEAR(Angles(*rig).x, c.pitch, 0.01f);
    EXPECT_NEAR(engine::DeltaAngle(Angles(*rig).y, c.yaw), 0.0f, 0.01f);
    // Proves that the fingers were taken as a turn only, although the spread between them changes
    // in some cases.
    EXPECT_FLOAT_EQ(rig->currentZoom, -20.0f);
}

INSTANTIATE_TEST_SUITE_P(Camera, SwipeTurnTest, ::testing::ValuesIn(kSwipeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ATwoFingerGestureZoomsAndTurnsInTheSameFrame) {
    CameraControl* rig = Rig([](CameraControl& r) { r.useTouchInput = true; });
    // Both on the corner's diagonal; the first finger moves along it, the second stays.
    Frame({InputEvent::TouchBegin(1, {400, 400}), InputEvent::TouchBegin(2, {300, 300})});
    // Only the first finger gets an event; the second stays down where it was.
    Frame({InputEvent::TouchMove(1, {410, 400})});
    // Spread 141.42 -> 148.66: 0.5 units a pixel farther; the moving finger turns half a degree.
    EXPECT_NEAR(rig->currentZoom, -20.0f - (148.6607f - 141.4214f) * 0.5f, kTolerance);
    EXPECT_NEAR(Angles(*rig).y, 0.5f, 0.01f);
}

// ---- edge and key panning -------------------------------------------------------------------

struct EdgeKeyCase {
    const char* name;
    bool touch;
    // The second frame gets no events, so a resting pointer or a held key has to keep panning by
    // itself.
    std::vector<InputEvent> events;  // sent in the first frame
    glm::vec3 moved;                 // after two frames of 0.1 s (half a unit a frame at speed 5)
};

// A pointer 8 pixels from an edge pans and one 11 pixels away does not. In a corner, or with two
// keys, both axes move at full speed, so the diagonal is not shortened.
const EdgeKeyCase kEdgeKeyCases[] = {
    {"RightEdge", false, {InputEvent::Move({1360, 400})}, {1.0f, 0.0f, 0.0f}},
    {"LeftEdge", false, {InputEvent::Move({8, 400})}, {-1.0f, 0.0f, 0.0f}},
    {"TopRightCorner", false, {InputEvent::Move({1366, 768})}, {1.0f, 0.0f, 1.0f}},
    {"BottomEdge", false, {InputEvent::Move({700, 2})}, {0.0f, 0.0f, -1.0f}},
    {"InsideTheBand", false, {InputEvent::Move({1355, 11})}, {0.0f, 0.0f, 0.0f}},
    {"KeyRight",
     false,
     {InputEvent::Move({700, 400}), InputEvent::KeyDown("right")},
     {1.0f, 0.0f, 0.0f}},
    {"KeysUpAndLeft",
     false,
     {InputEvent::Move({700, 400}), InputEvent::KeyDown("w"), InputEvent::KeyDown("a")},
     {-1.0f, 0.0f, 1.0f}},
    {"TouchIgnoresTheEdge", true, {InputEvent::Move({1360, 400})}, {0.0f, 0.0f, 0.0f}},
    {"TouchIgnoresKeys", true, {InputEvent::KeyDown("right")}, {0.0f, 0.0f, 0.0f}},
};

class EdgeKeyPanTest : public CameraControlTest,
                       public ::testing::WithParamInterface<EdgeKeyCase> {};

TEST_P(EdgeKeyPanTest, EdgesAndKeysPanInMouseModeOnly) {
    const EdgeKeyCase& c = GetParam();
    CameraControl* rig = Rig([&](CameraControl& r) { r.useTouchInput = c.touch; });
    // The right and top edges depend on the screen's size, so it is fixed before the pointer
    // events arrive.
    World().GetInput().SetScreenSize({1366, 768});
    engine::Input& input = World().GetInput();
    // The same steps as Frame, written out because the case holds its events in a vector and Frame
    // takes an initializer list.
    input.BeginFrame();
    for (const InputEvent& event : c.events) input.Apply(event);
    World().Step(kFrame);
    Frame();
    ExpectNear(RigPos(*rig), c.moved);
}

INSTANTIATE_TEST_SUITE_P(Camera, EdgeKeyPanTest, ::testing::ValuesIn(kEdgeKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, WhileATowerIsDraggedEdgeAndKeyPanningStillWork) {
    CameraControl* rig = Rig();
    // Called after the rig is made, since making one clears the switch.
    CameraControl::DisableScrollCursorDrag();
    Frame({InputEvent::Move({1360, 400}), InputEvent::Press(PointerButton::Primary, {1360, 400})});
    ExpectNear(RigPos(*rig), {0.5f, 0.0f, 0.0f});
    // The button is still down, so with drag panning on these 660 pixels to the left would ask for
    // 33 units to the right. Only the key's half unit forward may show.
    Frame({InputEvent::Move({700, 400}), InputEvent::KeyDown("up")});
    ExpectNear(RigPos(*rig), {0.5f, 0.0f, 0.5f});
}

TEST_F(CameraControlTest, APointerNeverSeenDoesNotPanFromItsStartingCorner) {
    CameraControl* rig = Rig();
    // No event has placed the pointer yet. If its starting corner counted as an edge, these two
    // frames would pan a full unit on each axis.
    Frame();
    Frame();
    ExpectNear(RigPos(*rig), glm::vec3(0.0f));
}

TEST_F(CameraControlTest, AKeyPanIsReplacedByAHeldDrag) {
    // Edge panning is off, so that the key and the drag are the only sources of movement.
    CameraControl* rig = Rig([](CameraControl& r) { r.scrollCursorOnEdge = false; });
    Frame({InputEvent::KeyDown("right"), InputEvent::Move({700, 400}),
           InputEvent::Press(PointerButton::Primary, {700, 400})});
    ExpectNear(RigPos(*rig), {0.5f, 0.0f, 0.0f});  // the frame of the press keeps the key
    // The key is still held, yet x stays at 0.5: the drag's 10 pixels down give half a unit
    // forward and nothing is added for the key.
    Frame({InputEvent::Move({700, 390})});
    ExpectNear(RigPos(*rig), {0.5f, 0.0f, 0.5f});  // only the drag's amounts
}

// ---- obstacles ------------------------------------------------------------------------------

TEST_F(CameraControlTest, AnObstacleBetweenRigAndCameraPullsTheCameraInFrontOfIt) {
    CameraControl* rig = Rig([](CameraControl& r) { r.avoidClipping = true; }, 20.0f);
    // A ball of radius 1 on the line to the camera, its centre 10 units out: hit at 9.
    engine::SceneObject* ball = World().CreateObject("Ball");
    // Placed through the rig's own transform, because the rig is pitched and the line to the
    // camera is not a world axis.
    ball->SetPosition(rig->Owner()->TransformPoint({0.0f, 0.0f, -10.0f}));
    ball->AddComponent<engine::SphereCollider>()->SetRadius(1.0f);
    Frame();
    EXPECT_TRUE(rig->hasObstacle);
    // The camera goes to 85 percent of the distance to the hit, 7.65 units out, and gets there in
    // one frame without easing, so it is not left behind the ball on the way.
    EXPECT_NEAR(CamZ(*rig), -0.85f * 9.0f, kTolerance);
    EXPECT_FLOAT_EQ(rig->currentZoom, -20.0f);  // the wanted distance is kept

    World().Destroy(ball);
    Frame();
    EXPECT_FALSE(rig->hasObstacle);
    // With the way free again the camera eases back toward the kept distance: 0.4 of the 12.35
    // units left takes it from -7.65 to -12.59.
    EXPECT_NEAR(CamZ(*rig), -7.65f + (-20.0f + 7.65f) * 0.4f, kTolerance);
}

TEST_F(CameraControlTest, AnObstacleIsIgnoredWhenClippingIsAllowed) {
    // Obstacle avoidance is off unless a rig asks for it, so the same ball in the same place
    // changes nothing.
    CameraControl* rig = Rig(20.0f);
    engine::SceneObject* ball = World().CreateObject("Ball");
    ball->SetPosition(rig->Owner()->TransformPoint({0.0f, 0.0f, -10.0f}));
    ball->AddComponent<engine::SphereCollider>()->SetRadius(1.0f);
    Frame();
    EXPECT_FALSE(rig->hasObstacle);
    EXPECT_FLOAT_EQ(CamZ(*rig), -20.0f);
}

// ---- the main camera and the drag switch ----------------------------------------------------

TEST_F(CameraControlTest, TheMainCameraIsFoundAgainOnceTheOneFoundIsGone) {
    CameraControl* rig = Rig();
    engine::Camera* first = rig->Owner()->Child(0)->GetComponent<engine::Camera>();
    EXPECT_EQ(CameraControl::GetMainCam(), first);
    engine::SceneObject* other = World().CreateObject("Other Camera");
    engine::Camera* second = other->AddComponent<engine::Camera>();
    EXPECT_EQ(CameraControl::GetMainCam(), first);  // kept while it lives

    World().Destroy(first->Owner());
    // A frame is run after Destroy so that the camera is gone before the lookup is tried again.
    Frame();
    EXPECT_EQ(CameraControl::GetMainCam(), second);

    World().Destroy(other);
    Frame();
    // Captures the log from here on, so the warning has to come from the lookup that follows.
    engine::LogCapture log;
    EXPECT_EQ(CameraControl::GetMainCam(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Main camera not found"));
}

TEST_F(CameraControlTest, ANewRigIsTheInstanceAndStartsWithDragPanningOn) {
    // The switch is static and outlives a rig, so it is set before one exists to show that a new
    // rig clears it.
    CameraControl::DisableScrollCursorDrag();
    EXPECT_TRUE(CameraControl::IsScrollCursorDragDisabled());
    CameraControl* rig = Rig();
    EXPECT_EQ(CameraControl::instance.Get(), rig);
    EXPECT_FALSE(CameraControl::IsScrollCursorDragDisabled());
    EXPECT_EQ(rig->thisT.Get(), rig->Owner());
    // The instance and the rig's own object are known as soon as the rig is switched on; the
    // camera and the starting zoom are checked only after its first frame.
    Frame();
    EXPECT_EQ(rig->camT.Get(), rig->Owner()->Child(0));
    EXPECT_FLOAT_EQ(rig->currentZoom, -20.0f);
}

TEST_F(CameraControlTest, ARigWithoutACameraStillPans) {
    engine::SceneObject* object = World().CreateObject("BareRig");
    auto* rig = object->AddComponent<CameraControl>();
    // The wheel event is there to show that zooming without a camera does no harm, while the key
    // still pans half a unit.
    Frame({InputEvent::Move({700, 400}), InputEvent::Wheel(3.0f), InputEvent::KeyDown("right")});
    ExpectNear(RigPos(*rig), {0.5f, 0.0f, 0.0f});
    EXPECT_EQ(rig->camT.Get(), nullptr);
}

// ---- the battle scene -----------------------------------------------------------------------

class BattleSceneCameraTest : public CameraControlTest {
  protected:
    void SetUp() override {
        // The base set-up points content at the test's empty folder, so the switch to the shipped
        // content has to follow it.
        CameraControlTest::SetUp();
        RegisterBattleScene(World());
        engine::Assets::SetContentDir({});
        engine::TemplateStore::Global().LoadFolder();
    }
};

TEST_F(BattleSceneCameraTest, TheSceneCameraSitsOnARigAndKeepsItsView) {
    World().LoadScene(kBattleSceneName);
    Frame();
    Frame();
    CameraControl* rig = CameraControl::instance.Get();
    ASSERT_NE(rig, nullptr);
    engine::Camera* cam = CameraControl::GetMainCam();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->Owner()->Name(), "Main Camera");
    EXPECT_EQ(cam->Owner(), rig->Owner()->Child(0));
    // The start view is the road's framing (see camera_framing_test), at the scene's pitch.
    CameraFraming* framing = rig->Owner()->GetComponent<CameraFraming>();
    ASSERT_NE(framing, nullptr);
    // Ends the opening sweep at once, so the checks see the start view and not a view on the way
    // to it.
    framing->FinishSweep();
    EXPECT_NEAR(engine::EulerAngles(rig->Owner()->Rotation()).x, 50.0f, 0.01f);
    EXPECT_NEAR(framing->StartView().pitch, 50.0f, 0.01f);
    // The wanted zoom is a negative local z, so its sign is turned before it is compared with the
    // distances.
    EXPECT_GE(-rig->currentZoom, rig->minZoomDistance);
    EXPECT_LE(-rig->currentZoom, rig->maxZoomDistance);
}

// Zoomed in as far as it goes, the view's pivot reaches every waypoint of every road.
TEST_F(BattleSceneCameraTest, TheWidestRectangleReachesEveryWaypointOfEveryRoad) {
    const std::vector<std::string> roads = BattleSceneRoads();
    ASSERT_EQ(roads.size(), 3u);
    for (int road = 0; road < static_cast<int>(roads.size()); ++road) {
        // Names the road in a failure message, since the loop runs the same checks for each of
        // them.
        SCOPED_TRACE(roads[static_cast<size_t>(road)]);
        // The road is chosen when the scene is registered, so this is done again before each load.
        RegisterBattleScene(World(), road);
        World().LoadScene(kBattleSceneName);
        Frame();
        CameraControl* rig = CameraControl::instance.Get();
        ASSERT_NE(rig, nullptr);
        // A linked rectangle is widest with the camera at its nearest. No frame runs before the
        // limits are read, so easing can't move the camera back out.
        rig->Owner()->Child(0)->SetLocalPosition({0.0f, 0.0f, -rig->minZoomDistance});
        const auto [loX, hiX] = rig->GetLimitX();
        const auto [loZ, hiZ] = rig->GetLimitZ();
        const std::vector<Path*> paths = World().FindAll<Path>();
        // Without paths the loop below would check nothing and pass.
        ASSERT_FALSE(paths.empty());
        for (Path* path : paths) {
            for (const glm::vec3& point : path->GetAllWaypointList()) {
                // Only x and z are compared, as the rectangle lies on the ground and does not
                // limit height.
                EXPECT_GE(point.x, loX);
                EXPECT_LE(point.x, hiX);
                EXPECT_GE(point.z, loZ);
                EXPECT_LE(point.z, hiZ);
            }
        }
    }
}

}  // namespace
