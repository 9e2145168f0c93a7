/*
 * Checks how cameras map between world points, screen points and rays. Screen x and y are pixels
 * from the bottom left, and screen z is the depth along the view axis, with +z forward for an
 * unrotated camera. The first half tests CameraView alone: round trips over several lenses and
 * poses, then points worked out by hand. The second half tests the Camera component, which picks
 * the main camera and must give the same answers from the current object pose, lens and screen
 * size.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/json_fields.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Takes away the part of the offset that runs along the direction and measures the rest. The
// direction must have unit length. The line counts as endless both ways, so a point behind the
// origin can also give 0, and callers must check the side themselves.
float DistanceToRay(const glm::vec3& point, const glm::vec3& origin, const glm::vec3& direction) {
    glm::vec3 offset = point - origin;
    float along = glm::dot(offset, direction);
    return glm::length(offset - direction * along);
}

struct LensCase {
    const char* name;
    CameraSettings lens;
    glm::vec3 position;
    glm::vec3 euler;  // degrees, the engine's Euler order
    glm::vec2 screen;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the case.
void PrintTo(const LensCase& c, std::ostream* out) {
    *out << c.name;
}

CameraSettings Perspective(float fov) {
    CameraSettings lens;
    lens.fieldOfView = fov;
    return lens;
}

// The size is half the height of the view: with 5, the view reaches from -5 to 5.
CameraSettings Orthographic(float size) {
    CameraSettings lens;
    lens.projection = Projection::Orthographic;
    lens.orthographicSize = size;
    return lens;
}

class CameraRoundTrip : public ::testing::TestWithParam<LensCase> {
  protected:
    CameraView View() const {
        const LensCase& c = GetParam();
        return CameraView(c.position, Euler(c.euler.x, c.euler.y, c.euler.z), c.lens, c.screen);
    }
    // Points in front of the camera, spread over and beyond the view.
    std::vector<glm::vec3> Points(const CameraView& view) const {
        std::vector<glm::vec3> points;
        // The nearest depth, 0.5, still lies beyond the default near plane at 0.3.
        for (float depth : {0.5f, 3.0f, 17.0f, 250.0f}) {
            for (glm::vec2 offset :
                 {glm::vec2(0, 0), glm::vec2(1.5f, -0.7f), glm::vec2(-4, 3), glm::vec2(12, 9)}) {
                // The sideways spread grows with depth, as a perspective view does. The factor is
                // 0.25 at depth 0.5 and 25.2 at depth 250, which takes the widest point about 302
                // units to the side.
                points.push_back(view.ViewToWorld({offset * (0.2f + depth * 0.1f), depth}));
            }
        }
        return points;
    }
};

TEST_P(CameraRoundTrip, ScreenToWorldInvertsWorldToScreen) {
    CameraView view = View();
    for (const glm::vec3& point : Points(view)) {
        glm::vec3 screen = view.WorldToScreen(point);
        glm::vec3 back = view.ScreenToWorld(screen);
        // The allowed error grows with depth because float error does: about 0.0015 at depth 0.5
        // and 0.25 at depth 250.
        EXPECT_LT(glm::distance(back, point), 1e-3f * (1.0f + screen.z)) << GetParam().name;
    }
}

TEST_P(CameraRoundTrip, RayThroughTheProjectionPassesThroughThePoint) {
    CameraView view = View();
    for (const glm::vec3& point : Points(view)) {
        glm::vec3 screen = view.WorldToScreen(point);
        Ray ray = view.ScreenRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_LT(DistanceToRay(point, ray.origin, ray.direction), 1e-3f * (1.0f + screen.z))
            << GetParam().name;
        // The point lies ahead along the ray, and the ray starts on the near plane.
        float along = glm::dot(point - ray.origin, ray.direction);
        // DistanceToRay would accept a point behind the ray, so the side is checked here.
        EXPECT_GT(along, -1e-3f) << GetParam().name;
        EXPECT_LT(glm::distance(ray.GetPoint(along), point), 1e-3f * (1.0f + screen.z))
            << GetParam().name;
        // The origin is measured in view space, since its distance from the camera is larger than
        // nearClip for rays away from the centre.
        EXPECT_NEAR(view.WorldToView(ray.origin).z, view.Lens().nearClip, 1e-4f) << GetParam().name;
    }
}

// The poses include a pitch of exactly 90 degrees, a roll and a screen taller than wide, where a
// swapped axis or aspect ratio would show.
INSTANTIATE_TEST_SUITE_P(
    Lenses, CameraRoundTrip,
    ::testing::Values(
        LensCase{"perspective_plain", Perspective(60), {0, 0, 0}, {0, 0, 0}, {1366, 768}},
        LensCase{"perspective_battle", Perspective(45), {3, 14, -9}, {55, 30, 0}, {1366, 768}},
        LensCase{
            "perspective_tall_rolled", Perspective(90), {-2, 1, 5}, {-10, 200, 15}, {480, 900}},
        LensCase{"orthographic_top_down", Orthographic(8), {0, 20, 0}, {90, 0, 0}, {1366, 768}},
        LensCase{"orthographic_tilted", Orthographic(3.5f), {5, 6, -7}, {40, 300, 5}, {800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraViewTest, PerspectiveProjectionOfKnownPoints) {
    // 90 degrees vertical on a 2:1 screen: at depth 10 the view is 20 high and 40 wide.
    CameraView view({0, 0, 0}, glm::quat(1, 0, 0, 0), Perspective(90), {200, 100});
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    // At depth 10 one unit is 100 / 20 = 5 pixels, and at depth 20 it is 2.5. So (10, 5, 20) lands
    // at 100 + 25 = 125 and 50 + 12.5 = 62.5.
    const Case cases[] = {
        {{0, 0, 10}, {100, 50, 10}},
        {{20, 0, 10}, {200, 50, 10}},
        {{-20, -10, 10}, {0, 0, 10}},
        {{10, 5, 20}, {125, 62.5f, 20}},
    };
    for (const Case& c : cases) {
        glm::vec3 screen = view.WorldToScreen(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-4f);
    }
    EXPECT_NEAR(view.PixelsPerUnit(10), 5.0f, 1e-4f);
}

TEST(CameraViewTest, OrthographicProjectionIgnoresDepth) {
    // Size 5 on a 2:1 screen shows 20 by 10 units, so (10, 5) is the top right corner at any
    // depth.
    CameraView view({0, 0, 0}, glm::quat(1, 0, 0, 0), Orthographic(5), {200, 100});
    for (float depth : {1.0f, 9.0f, 300.0f}) {
        glm::vec3 screen = view.WorldToScreen({10, 5, depth});
        EXPECT_NEAR(screen.x, 200, 1e-3f);
        EXPECT_NEAR(screen.y, 100, 1e-3f);
        EXPECT_NEAR(screen.z, depth, 1e-4f);
    }
    // This pixel is halfway from the centre to the bottom left corner, which gives (-5, -2.5). The
    // ray starts on the near plane at 0.3 and runs parallel to the view axis.
    Ray ray = view.ScreenRay({50, 25});
    EXPECT_NEAR(glm::distance(ray.direction, glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(ray.origin, glm::vec3(-5, -2.5f, 0.3f)), 0.0f, 1e-5f);
}

TEST(CameraViewTest, ScreenToWorldAtADepthFollowsTheCameraPose) {
    // Yaw 90: the camera faces +x, its right is -z.
    CameraView view({1, 2, 3}, Euler(0, 90, 0), Perspective(90), {200, 100});
    struct Case {
        glm::vec3 screen;
        glm::vec3 world;
    };
    // The centre pixel at depth 7 lies straight ahead, at x = 1 + 7. At depth 10 the right edge is
    // 20 units to the right, so z = 3 - 20 = -17, and the top edge is 10 units up, so y = 2 + 10.
    const Case cases[] = {
        {{100, 50, 7}, {8, 2, 3}},
        {{200, 50, 10}, {11, 2, -17}},
        {{100, 100, 10}, {11, 12, 3}},
    };
    for (const Case& c : cases) {
        glm::vec3 world = view.ScreenToWorld(c.screen);
        EXPECT_LT(glm::distance(world, c.world), 1e-4f) << c.screen.x << "," << c.screen.y;
    }
}

TEST(CameraViewTest, PointBehindThePerspectiveCameraHasNegativeDepth) {
    CameraView view({0, 0, 0}, glm::quat(1, 0, 0, 0), Perspective(60), {100, 100});
    // The sign of z is what tells a caller that the point is behind the camera.
    EXPECT_LT(view.WorldToScreen({0, 0, -5}).z, 0.0f);
}

TEST(CameraComponentTest, MainCameraIsTheFirstActiveOneMarkedMain) {
    World world;
    // This camera comes first but is inactive, and the next is active but not marked main, so both
    // must be passed over. The last two both qualify, and the earlier one wins.
    auto* off = world.CreateObject("off")->AddComponent<Camera>();
    off->Owner()->SetActive(false);
    auto* secondary = world.CreateObject("minimap")->AddComponent<Camera>();
    secondary->isMain = false;
    auto* main = world.CreateObject("main")->AddComponent<Camera>();
    auto* later = world.CreateObject("later")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), later);
    // Main gives null once no camera qualifies, so callers must be ready for that.
    later->Owner()->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    (void)off;
}

TEST(CameraComponentTest, UsesTheWorldScreenSizeAndTheObjectPose) {
    World world;
    SceneObject* object = world.CreateObject("camera");
    object->SetPosition({0, 10, 0});
    object->SetRotation(Euler(90, 0, 0));  // looking straight down
    auto* camera = object->AddComponent<Camera>();
    world.GetInput().SetScreenSize({640, 480});
    glm::vec3 screen = camera->WorldToScreen({0, 0, 0});
    EXPECT_NEAR(screen.x, 320, 1e-3f);
    EXPECT_NEAR(screen.y, 240, 1e-3f);
    EXPECT_NEAR(screen.z, 10, 1e-4f);
    // Screen up is world +z for a camera pitched down from facing +z.
    EXPECT_GT(camera->WorldToScreen({0, 0, 2}).y, 240);
    // The top centre pixel at depth 10 lies on the plane 10 below the camera, which is the ground,
    // and on its +z side.
    glm::vec3 ground = camera->ScreenToWorld({320, 480, 10});
    EXPECT_NEAR(ground.y, 0.0f, 1e-4f);
    EXPECT_GT(ground.z, 0.0f);
    // The pointer's ray reaches the ground (y = 0) where the pixel shows it.
    Ray ray = camera->ScreenPointToRay({500, 100});
    // Solves origin.y + t * direction.y = 0. The camera looks down, so direction.y is negative and
    // t comes out positive.
    float t = -ray.origin.y / ray.direction.y;
    glm::vec3 hit = ray.GetPoint(t);
    glm::vec3 back = camera->WorldToScreen(hit);
    EXPECT_NEAR(back.x, 500, 1e-2f);
    EXPECT_NEAR(back.y, 100, 1e-2f);
}

// The view is kept between asks; whatever changes the projection (the camera's own move, its
// parent's, a new lens, a new screen size) must show in the very next answer.
TEST(CameraComponentTest, EveryChangeOfPoseLensOrScreenShowsInTheNextView) {
    World world;
    SceneObject* rig = world.CreateObject("rig");
    SceneObject* object = world.CreateObject("camera");
    object->SetParent(rig, false);
    object->SetPosition({0, 10, 0});
    object->SetRotation(Euler(90, 0, 0));
    auto* camera = object->AddComponent<Camera>();
    world.GetInput().SetScreenSize({640, 480});
    const glm::vec3 point(1.5f, 0.0f, 2.0f);
    // Compares the component's answer with a view built on the spot from the current values. Both
    // go through the same arithmetic, so they must match exactly, without a tolerance.
    auto expectFresh = [&](const char* after) {
        const glm::vec2 size = world.GetInput().ScreenSize();
        const CameraView fresh(object->Position(), object->Rotation(), camera->lens, size);
        const glm::vec3 kept = camera->WorldToScreen(point);
        const glm::vec3 want = fresh.WorldToScreen(point);
        EXPECT_EQ(kept.x, want.x) << after;
        EXPECT_EQ(kept.y, want.y) << after;
        EXPECT_EQ(kept.z, want.z) << after;
    };
    expectFresh("the first ask");
    const glm::vec3 before = camera->WorldToScreen(point);
    object->SetPosition({1, 8, 0});
    expectFresh("the camera moved");
    // Only the parent moves. The camera's local pose stays the same, but its world pose does not.
    rig->SetPosition({0, 0, 3});
    expectFresh("its parent moved");
    rig->SetRotation(Euler(0, 30, 0));
    expectFresh("its parent turned");
    // The lens is a plain field written directly, with no setter that could announce the change,
    // so the camera has to notice it when next asked.
    camera->lens.fieldOfView = 35.0f;
    expectFresh("a new field of view");
    camera->lens.projection = Projection::Orthographic;
    expectFresh("an orthographic lens");
    world.GetInput().SetScreenSize({1366, 768});
    expectFresh("a new screen size");
    // Makes sure that the changes really moved the projected point, so the comparisons above were
    // not between constant values.
    EXPECT_NE(camera->WorldToScreen(point), before);
}

TEST(CameraComponentTest, CullingMaskSelectsLayers) {
    // No world or object is needed here, as Shows depends on the mask. By default it lets through
    // layers 0 and 31, the lowest and highest bits.
    Camera camera;
    EXPECT_TRUE(camera.Shows(0));
    EXPECT_TRUE(camera.Shows(31));
    camera.cullingMask = (1 << 2) | (1 << 5);
    EXPECT_TRUE(camera.Shows(2));
    EXPECT_TRUE(camera.Shows(5));
    EXPECT_FALSE(camera.Shows(0));
    EXPECT_FALSE(camera.Shows(31));
}

}  // namespace
}  // namespace engine
