/*
 * Builds small worlds of render components, steps them and checks the result as pixels, as
 * draw-list vertices or as component state. Most tests share a fixture in which the world owns a
 * render system, which in turn owns an offscreen renderer, while the tests keep raw pointers to
 * both. A world step advances game time and draws, so pixels are read after a step. Tests that
 * need exact geometry ask the render system to fill a draw list instead, and a few call a
 * component directly without a world. Expected pixel positions follow from the fixture's fixed
 * scale of 20 pixels per unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/json_fields.h"
#include "engine/math/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/visual_source.h"
#include "render_test_support.h"

namespace engine {
namespace {

using rendertest::PixelIs;

// The step is fixed so that times can be counted in frames: 30 steps are half a second and 60 are
// one second.
constexpr float kFrame = 1.0f / 60.0f;
// Dark grey rather than black, so a cleared background can be told from the black image drawn when
// there is no camera.
const Color kSky{0.1f, 0.1f, 0.1f, 1.0f};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

// A world seen from straight above by an orthographic camera 10 units high (so a 200 x 200
// image shows x and z from -5 to 5, 20 pixels per unit, +z up the screen), drawn by the
// offscreen renderer.
class TopDownScene : public ::testing::Test {
  protected:
    // The raw pointers are taken before the unique_ptrs are moved away, since the moved-from
    // pointers are empty afterwards. The world ends up owning the system and through it the
    // renderer.
    void SetUp() override {
        auto renderer = std::make_unique<OffscreenRenderer>(200, 200);
        offscreen = renderer.get();
        auto system = std::make_unique<RenderSystem>(std::move(renderer));
        render = system.get();
        world.AddSystem(std::move(system));
        // Must match the renderer's 200 x 200 image, because the tests compare projected positions
        // with pixels of that image.
        world.GetInput().SetScreenSize({200, 200});
        SceneObject* cameraObject = world.CreateObject("camera");
        cameraObject->SetPosition({0, 20, 0});
        // A pitch of 90 degrees turns the view straight down. With the camera at y = 20, an object
        // with a larger y is nearer to it, which the sorting tests rely on.
        cameraObject->SetRotation(Euler(90, 0, 0));
        camera = cameraObject->AddComponent<Camera>();
        camera->lens.projection = Projection::Orthographic;
        // This is half the visible height: 5 units up and 5 down make 10 units over 200 pixels,
        // hence 20 pixels per unit.
        camera->lens.orthographicSize = 5;
        camera->backgroundColor = kSky;
    }

    // Makes a new object on every call and puts one component on it. The caller gets a borrowed
    // pointer and reaches the object through Owner().
    template <class T>
    T* Add(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
        SceneObject* object = world.CreateObject(name);
        object->SetPosition(position);
        return object->AddComponent<T>();
    }

    // Facing mark and outline are switched off so that the body is one flat colour and ends
    // exactly at its radius. The size is a diameter: 1 gives a radius of 0.5 units, or 10 pixels.
    ShapeRenderer* Shape(glm::vec3 position, Color color, float size = 1.0f) {
        auto* shape = Add<ShapeRenderer>("unit", position);
        shape->color = color;
        shape->size = size;
        shape->showFacing = false;
        shape->outlineWidth = 0.0f;
        return shape;
    }

    // Every call moves game time on by one step, so tests of timed behaviour must count these
    // calls too. Tests that want the image already drawn call ReadPixels directly.
    Image Frame() {
        world.Step(kFrame);
        return offscreen->ReadPixels();
    }

    // Screen y grows upward while image rows grow downward, so y is flipped with the image height
    // of 200. For (2, 0, 1) the screen point is (140, 120) and the pixel is (140, 80).
    glm::ivec2 Pixel(glm::vec3 world) const {
        glm::vec3 screen = camera->WorldToScreen(world);
        // The pixel whose square holds the point (a hair of slack for float error).
        return {static_cast<int>(std::floor(screen.x + 1e-3f)),
                static_cast<int>(std::floor(200 - screen.y + 1e-3f))};
    }

    // Owns everything the pointers below refer to, so they stay usable for the length of a test.
    World world;
    OffscreenRenderer* offscreen = nullptr;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
};

TEST_F(TopDownScene, ShapeAppearsWhereTheCameraProjectsItsObject) {
    Shape({2, 0, 1}, kRed);
    Image image = Frame();
    glm::ivec2 at = Pixel({2, 0, 1});
    EXPECT_EQ(at, glm::ivec2(140, 80));
    EXPECT_TRUE(PixelIs(image, at.x, at.y, kRed));
    EXPECT_TRUE(PixelIs(image, at.x + 12, at.y, kSky));  // radius is 0.5 units = 10 pixels
    EXPECT_TRUE(PixelIs(image, 100, 100, kSky));
}

// Walks the enum by number from 0 to Ring, so a kind added after Ring is not covered until the
// bound changes. Centres are 30 pixels apart and a radius is 12, so neighbours do not touch, and
// the sample 14 pixels up lies just outside.
TEST_F(TopDownScene, EveryShapeKindCoversItsCentreAndNotFarBeyondItsSize) {
    for (int kind = 0; kind <= static_cast<int>(ShapeKind::Ring); ++kind) {
        float x = -4.0f + 1.5f * kind;
        Shape({x, 0, 0}, kGreen, 1.2f)->shape = static_cast<ShapeKind>(kind);
    }
    Image image = Frame();
    for (int kind = 0; kind <= static_cast<int>(ShapeKind::Ring); ++kind) {
        float x = -4.0f + 1.5f * kind;
        glm::ivec2 at = Pixel({x, 0, 0});
        // The ring is the one kind whose centre shows the background, because of its hole.
        const Color centre = static_cast<ShapeKind>(kind) == ShapeKind::Ring ? kSky : kGreen;
        EXPECT_TRUE(PixelIs(image, at.x, at.y, centre)) << "kind " << kind;
        EXPECT_TRUE(PixelIs(image, at.x, at.y - 14, kSky)) << "kind " << kind;
    }
}

// The outer radius is 1 unit or 20 pixels, so the sample at 17 pixels lies inside the band, close
// to its outer edge.
TEST_F(TopDownScene, RingHasAHole) {
    auto* ring = Shape({0, 0, 0}, kBlue, 2.0f);
    ring->shape = ShapeKind::Ring;
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, 100, 100, kSky));
    EXPECT_TRUE(PixelIs(image, 100 + 17, 100, kBlue));
}

// The radius is 40 pixels. The samples behind and to the side must keep the body colour; the side
// one lies towards +z, where the mark would be if the rotation were ignored.
TEST_F(TopDownScene, FacingMarkPointsAlongTheObjectsForward) {
    auto* shape = Shape({0, 0, 0}, kBlue, 4.0f);
    shape->showFacing = true;
    shape->facingColor = kRed;
    shape->Owner()->SetRotation(Euler(0, 90, 0));  // facing +x
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, 100 + 30, 100, kRed));  // ahead, at 0.75 of the radius
    EXPECT_TRUE(PixelIs(image, 100 - 30, 100, kBlue));
    EXPECT_TRUE(PixelIs(image, 100, 100 - 30, kBlue));
}

// Object scale doubles the body but not the outline: 20 pixels of body plus 0.25 units, or 5
// pixels, end at 25. A scaled outline would reach 30 and fail the sample at 27.
TEST_F(TopDownScene, ObjectScaleAndOutlineWidenTheShape) {
    auto* shape = Shape({0, 0, 0}, kGreen, 1.0f);
    shape->Owner()->SetLocalScale({2, 2, 2});
    shape->outlineColor = kRed;
    shape->outlineWidth = 0.25f;
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, 100 + 18, 100, kGreen));  // radius 1 unit = 20 px
    EXPECT_TRUE(PixelIs(image, 100 + 22, 100, kRed));    // outline to 1.25 units
    EXPECT_TRUE(PixelIs(image, 100 + 27, 100, kSky));
}

// The names low and high mean height above the ground, not sorting order. The lower shape wins
// with order 5 against 0, then loses once its order drops to -1.
TEST_F(TopDownScene, SortingOrderBeatsCreationAndDepth) {
    auto* low = Shape({0, 0, 0}, kRed, 2.0f);
    low->sortingOrder = 5;
    auto* high = Shape({0, 1, 0}, kGreen, 2.0f);  // nearer to the camera but lower order
    high->sortingOrder = 0;
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, 100, 100, kRed));
    low->sortingOrder = -1;
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, kGreen));
}

// The nearer shape is created first, so drawing in plain creation order would leave red on top and
// fail.
TEST_F(TopDownScene, WithEqualOrderTheNearerDrawsOnTop) {
    Shape({0, 2, 0}, kGreen, 2.0f);  // nearer, created first
    Shape({0, 0, 0}, kRed, 2.0f);
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, kGreen));
}

TEST_F(TopDownScene, InactiveObjectsAndHiddenLayersAreNotDrawn) {
    auto* hidden = Shape({-2, 0, 0}, kRed);
    hidden->Owner()->SetLayer(3);
    auto* inactive = Shape({2, 0, 0}, kRed);
    inactive->Owner()->SetActive(false);
    auto* disabled = Shape({0, 0, 2}, kRed);
    disabled->SetEnabled(false);
    // Every bit but bit 3 stays set, so the camera skips layer 3 and still sees the layers of the
    // other two shapes. Those must vanish for their own reasons.
    camera->cullingMask = ~(1 << 3);
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, Pixel({-2, 0, 0}).x, Pixel({-2, 0, 0}).y, kSky));
    EXPECT_TRUE(PixelIs(image, Pixel({2, 0, 0}).x, Pixel({2, 0, 0}).y, kSky));
    EXPECT_TRUE(PixelIs(image, Pixel({0, 0, 2}).x, Pixel({0, 0, 2}).y, kSky));
    // Zero means the three shapes were dropped before being counted as seen, not merely drawn
    // invisibly.
    EXPECT_EQ(render->LastStats().drawablesSeen, 0u);
}

// Stands for a unit's animator: a visual look the drawables multiply in.
class FixedLook : public Component, public VisualSource {
    ENGINE_COMPONENT(FixedLook)
  public:
    // Public so that a test can change it between frames. CurrentVisual returns a copy of it, so a
    // change shows in the next frame drawn.
    AnimationVisual look;
    AnimationVisual CurrentVisual() const override { return look; }
};

// The look sits on the parent, not on the shape's own object, so the shape has to find it up the
// hierarchy. The shape is white, so multiplying by the tint gives exactly the tint.
TEST_F(TopDownScene, AnimatorLookOnTheUnitTintsScalesAndFades) {
    auto* shape = Shape({0, 0, 0}, Color(1), 1.0f);
    SceneObject* unit = world.CreateObject("unit root");
    shape->Owner()->SetParent(unit);
    auto* look = unit->AddComponent<FixedLook>();
    look->look.tint = kRed;
    look->look.scale = 2.0f;
    Image tinted = Frame();
    EXPECT_TRUE(PixelIs(tinted, 100, 100, kRed));
    EXPECT_TRUE(PixelIs(tinted, 100 + 15, 100, kRed));  // radius doubled to 20 px
    // A full flash turns the shape white even though the red tint is still set.
    look->look.flash = 1.0f;
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, Color(1)));
    look->look.flash = 0.0f;
    look->look.alpha = 0.0f;
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, kSky));
    // Alpha is still 0 here, so the shape shows again, in its own white, because the look is no
    // longer applied.
    shape->followAnimator = false;
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, Color(1)));
}

// Overlays are registered as 10, 0, 5 to prove that the order number decides, not registration.
// The green square lies inside the blue one and shows only if it is drawn later. The sample at
// (100, 70) is above the blue square but within the red shape's radius of 40 pixels.
TEST_F(TopDownScene, OverlaysDrawAfterTheWorldInTheirOrder) {
    Shape({0, 0, 0}, kRed, 4.0f);
    std::vector<int> calls;
    render->AddOverlay(10, [&](DrawList& list, glm::vec2 size) {
        calls.push_back(10);
        list.AddRect({90, 90, 20, 20}, kGreen);
        EXPECT_EQ(size, glm::vec2(200, 200));
    });
    // AddOverlay returns the handle that RemoveOverlay takes, which is separate from the order
    // number passed in. Had the removal failed, -1 would appear in the recorded calls.
    int removed = render->AddOverlay(0, [&](DrawList&, glm::vec2) { calls.push_back(-1); });
    render->AddOverlay(5, [&](DrawList& list, glm::vec2) {
        calls.push_back(5);
        list.AddRect({80, 80, 40, 40}, kBlue);
    });
    render->RemoveOverlay(removed);
    Image image = Frame();
    EXPECT_EQ(calls, (std::vector<int>{5, 10}));
    EXPECT_TRUE(PixelIs(image, 100, 100, kGreen));
    EXPECT_TRUE(PixelIs(image, 85, 85, kBlue));
    EXPECT_TRUE(PixelIs(image, 100, 70, kRed));
}

// With the camera's object inactive neither the red shape nor the camera's background colour
// appears. Overlay coordinates are pixels from the top left corner, so (5, 5) is inside the
// rectangle.
TEST_F(TopDownScene, WithoutACameraOnlyOverlaysDrawOnBlack) {
    camera->Owner()->SetActive(false);
    Shape({0, 0, 0}, kRed, 4.0f);
    render->AddOverlay(0, [](DrawList& list, glm::vec2) { list.AddRect({0, 0, 10, 10}, kGreen); });
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, 100, 100, {0, 0, 0, 1}));
    EXPECT_TRUE(PixelIs(image, 5, 5, kGreen));
}

// The shot is written during the third step: after two steps the file is still absent and the
// request pending. The checks are EXPECT and not ASSERT, so a failed one still reaches the file
// removal at the end.
TEST_F(TopDownScene, ScreenshotIsTakenAtTheAskedFrame) {
    Shape({0, 0, 0}, kRed, 2.0f);
    const std::string path = rendertest::TempPath(".png");
    render->ScreenshotAtFrame(3, path);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(render->ScreenshotPending());
    world.Step(kFrame);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(render->LastScreenshotWritten());
    EXPECT_FALSE(render->ScreenshotPending());
    std::remove(path.c_str());
}

// The strip is L-shaped and 0.5 wide, so it reaches 0.25 units or 5 pixels to either side. Samples
// at 0.15 and 0.4 units therefore fall 3 pixels and 8 pixels from the middle line, inside and
// outside.
TEST_F(TopDownScene, LineRendererDrawsAWideStripThroughItsPoints) {
    auto* line = Add<LineRenderer>("line");
    line->points = {{-4, 0, -3}, {0, 0, -3}, {0, 0, 3}};
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = kGreen;
    line->alignment = LineAlignment::View;
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, Pixel({-2, 0, -3}).x, Pixel({-2, 0, -3}).y, kGreen));
    EXPECT_TRUE(PixelIs(image, Pixel({0, 0, 0}).x, Pixel({0, 0, 0}).y, kGreen));
    // Samples stay a pixel clear of the edges: the software rasteriser rounds edges its own way.
    EXPECT_TRUE(PixelIs(image, Pixel({0.15f, 0, 0}).x, Pixel({0.15f, 0, 0}).y, kGreen));
    EXPECT_TRUE(PixelIs(image, Pixel({0.4f, 0, 0}).x, Pixel({0.4f, 0, 0}).y, kSky));
    // This point is halfway along the straight line from the first point to the last, so it would
    // be green if the middle point were dropped.
    EXPECT_TRUE(PixelIs(image, Pixel({-2, 0, 0}).x, Pixel({-2, 0, 0}).y, kSky));
    // The corner is filled (the strip bends instead of leaving a notch).
    EXPECT_TRUE(PixelIs(image, Pixel({0.15f, 0, -3.15f}).x, Pixel({0.15f, 0, -3.15f}).y, kGreen));
}

// The points have x = 0, so the line lands at x = 2 only through its object's position. Red at the
// image centre would mean they were read as world positions.
TEST_F(TopDownScene, LineInLocalSpaceFollowsItsObject) {
    auto* line = Add<LineRenderer>("line", {2, 0, 0});
    line->useWorldSpace = false;
    line->points = {{0, 0, -1}, {0, 0, 1}};
    line->startColor = line->endColor = kRed;
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, Pixel({2, 0, 0}).x, Pixel({2, 0, 0}).y, kRed));
    EXPECT_TRUE(PixelIs(image, 100, 100, kSky));
}

TEST_F(TopDownScene, FlatRangeCircleWithTransformZAlignment) {
    // A range ring as the selection code builds it: object turned +90 about x, width in the
    // ground plane.
    auto* line = Add<LineRenderer>("range");
    // The turn points the object's z axis straight down, so a strip facing along that axis lies
    // flat on the ground. The points stay in world space and are not turned; otherwise the circle
    // would stand on edge.
    line->Owner()->SetRotation(Euler(90, 0, 0));
    line->alignment = LineAlignment::TransformZ;
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = kBlue;
    // Runs to 50 inclusive, making 51 points, the last of which falls back on the first and closes
    // the ring.
    for (int i = 0; i <= 50; ++i) {
        float a = 2.0f * 3.14159265f * i / 50.0f;
        line->points.push_back({std::sin(a) * 3.0f, 0, std::cos(a) * 3.0f});
    }
    Image image = Frame();
    EXPECT_TRUE(PixelIs(image, Pixel({3, 0, 0}).x, Pixel({3, 0, 0}).y, kBlue));
    EXPECT_TRUE(PixelIs(image, Pixel({0, 0, -3}).x, Pixel({0, 0, -3}).y, kBlue));
    EXPECT_TRUE(PixelIs(image, 100, 100, kSky));
    EXPECT_TRUE(PixelIs(image, Pixel({3.5f, 0, 0}).x, Pixel({3.5f, 0, 0}).y, kSky));
}

// Collects texture coordinates in drawing order from the commands with this texture. Vertices form
// a triangle list, so one quad contributes 6 entries.
std::vector<glm::vec2> TexturedUvs(const DrawList& list, const std::string& texture) {
    std::vector<glm::vec2> uvs;
    for (const DrawCommand& command : list.Commands()) {
        if (command.texture != texture) continue;
        for (const DrawVertex& vertex : command.vertices) uvs.push_back(vertex.uv);
    }
    return uvs;
}

TEST_F(TopDownScene, TiledLineTextureIsCutIntoPiecesWithinZeroToOne) {
    auto* line = Add<LineRenderer>("path");
    line->points = {{-4, 0, 0}, {4, 0, 0}};
    line->texture = "dash";
    line->textureMode = LineTextureMode::Tile;
    line->tileLength = 2.0f;
    struct Case {
        float offset;
        size_t pieces;
    };
    for (Case c : {Case{0.0f, 4}, Case{-0.25f, 5}, Case{0.5f, 5}, Case{-3.0f, 4}}) {
        line->textureOffset.x = c.offset;
        DrawList list;
        // Fills a list without stepping the world or rasterising, so the vertices themselves can
        // be examined. A fresh list for each case keeps pieces from adding up.
        render->BuildFrame(world, {200, 200}, list);
        std::vector<glm::vec2> uvs = TexturedUvs(list, "dash");
        EXPECT_EQ(uvs.size(), c.pieces * 6) << "offset " << c.offset;
        for (glm::vec2 uv : uvs) {
            EXPECT_GE(uv.x, -1e-4f) << "offset " << c.offset;
            EXPECT_LE(uv.x, 1.0f + 1e-4f) << "offset " << c.offset;
        }
    }
}

// Thirty steps are 0.5 s, and at a speed of 0.5 the offset moves by 0.25 in the negative
// direction. With the time scale at 0, thirty more steps must leave it unchanged.
TEST_F(TopDownScene, ScrollSpeedMovesTheOffsetWithGameTimeOnly) {
    auto* line = Add<LineRenderer>("path");
    line->points = {{-4, 0, 0}, {4, 0, 0}};
    line->scrollSpeed = 0.5f;
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_NEAR(line->textureOffset.x, -0.25f, 1e-4f);
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_NEAR(line->textureOffset.x, -0.25f, 1e-4f);
}

TEST_F(TopDownScene, GroundWithFullCoverageLayerShowsItsTint) {
    auto* ground = Add<GroundRenderer>("ground");
    ground->size = {10, 10};
    // Without a texture the ground is a flat colour, so pixels can be compared with the base
    // colour and the tint directly.
    ground->texture.clear();
    ground->baseColor = kRed;
    Image base = Frame();
    EXPECT_TRUE(PixelIs(base, 50, 50, kRed));
    ground->layers.push_back({kBlue, 1.0f, 0.2f, 0.1f, 3});
    Image covered = Frame();
    EXPECT_TRUE(PixelIs(covered, 50, 50, kBlue));
    // Drawn beneath a unit standing on it.
    Shape({0, 0, 0}, kGreen);
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, kGreen));
}

// Asks ColorAt for colours directly, with no world or camera. The grid has 3600 points, 0.7 units
// apart, and covers about 41 units each way. The pattern is irregular, so the share for a coverage
// of 0.3 is only bounded loosely, between 0.1 and 0.5.
TEST(GroundRendererTest, PartialLayerCoversAboutItsShareAndIsStable) {
    GroundRenderer ground;
    ground.baseColor = {0, 0, 0, 1};
    ground.layers.push_back({{1, 1, 1, 1}, 0.3f, 0.3f, 0.01f, 7});
    int covered = 0;
    const int samples = 60;
    for (int x = 0; x < samples; ++x) {
        for (int z = 0; z < samples; ++z) {
            glm::vec2 p{x * 0.7f, z * 0.7f};
            Color c = ground.ColorAt(p);
            // Asking twice must give the same colour, so the pattern may depend on position and
            // settings but not on earlier calls.
            EXPECT_EQ(c, ground.ColorAt(p));
            if (c.r > 0.5f) ++covered;
        }
    }
    float share = static_cast<float>(covered) / (samples * samples);
    EXPECT_GT(share, 0.1f);
    EXPECT_LT(share, 0.5f);
    ground.layers[0].coverage = 0.0f;
    EXPECT_EQ(ground.ColorAt({3, 4}), Color(0, 0, 0, 1));
}

// The camera stands at z = -5 over ground that reaches from z = -20 to 20, so about 15 units of it
// lie behind the view. Projecting those points without clipping would divide by a negative depth
// and mirror them.
TEST_F(TopDownScene, GroundReachingBehindAPerspectiveCameraIsClippedNotWrapped) {
    camera->lens.projection = Projection::Perspective;
    camera->Owner()->SetPosition({0, 2, -5});
    camera->Owner()->SetRotation(Euler(20, 0, 0));
    auto* ground = Add<GroundRenderer>("ground");
    ground->size = {40, 40};
    ground->cellSize = 4;
    DrawList list;
    render->BuildFrame(world, {200, 200}, list);
    // Needed because the loops below would pass without checking anything if no ground were drawn.
    ASSERT_GT(list.Size(), 0u);
    for (const DrawCommand& command : list.Commands()) {
        for (const DrawVertex& vertex : command.vertices) {
            EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
            // Cut at the near plane, so nothing explodes to huge coordinates or flips upward.
            EXPECT_LT(std::abs(vertex.position.x), 5000.0f);
            EXPECT_GT(vertex.position.y, 0.0f);
        }
    }
}

// A point is added once the object has moved at least the vertex distance. The first point is five
// steps or about 0.083 s old when five are counted, still below the 0.1 s limit, so none has
// expired yet.
TEST_F(TopDownScene, TrailDropsPointsAsItMovesAndForgetsOldOnes) {
    auto* trail = Add<TrailRenderer>("shot");
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;
    trail->startColor = trail->endColor = kRed;
    SceneObject* shot = trail->Owner();
    world.Step(kFrame);
    EXPECT_EQ(trail->PointCount(), 1u);
    shot->SetPosition({0.2f, 0, 0});
    world.Step(kFrame);
    EXPECT_EQ(trail->PointCount(), 1u);  // moved less than the vertex distance
    for (int i = 1; i <= 4; ++i) {
        shot->SetPosition({i * 1.0f, 0, 0});
        world.Step(kFrame);
    }
    EXPECT_EQ(trail->PointCount(), 5u);
    for (int i = 0; i < 10; ++i) world.Step(kFrame);  // 1/6 s standing still
    ASSERT_EQ(trail->PointCount(), 1u);               // only where it stands now
    EXPECT_EQ(trail->PointPosition(0), glm::vec3(4, 0, 0));
    // With emission off the move adds no point, and the last one ages away, leaving the trail
    // empty.
    trail->emitting = false;
    shot->SetPosition({-3, 0, 0});
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(TopDownScene, TrailDrawsBehindTheMovingObject) {
    auto* trail = Add<TrailRenderer>("shot", {-4, 0, 0});
    trail->time = 5.0f;
    trail->startWidth = trail->endWidth = 0.5f;
    trail->startColor = trail->endColor = kGreen;
    for (int i = 0; i <= 8; ++i) {
        trail->Owner()->SetPosition({-4.0f + i, 0, 0});
        world.Step(kFrame);
    }
    Image image = offscreen->ReadPixels();
    EXPECT_TRUE(PixelIs(image, Pixel({-2.5f, 0, 0}).x, Pixel({-2.5f, 0, 0}).y, kGreen));
    EXPECT_TRUE(PixelIs(image, Pixel({-2.5f, 0, 1}).x, Pixel({-2.5f, 0, 1}).y, kSky));
}

// Time times rate, rounded down, gives the frame: 1.05 s is 10, which wraps to 1 when looping over
// 3 frames. Without looping it stops at the last frame, 2. An index of -1 plays by time, while 0
// or more pins the frame, with 7 clamped to 2.
TEST(SpriteRendererTest, FlipBookFrameByTime) {
    SpriteRenderer sprite;
    sprite.frames = {"a", "b", "c"};
    sprite.frameRate = 10;
    struct Case {
        bool loop;
        int index;
        double seconds;
        int frame;
    };
    const Case cases[] = {
        {true, -1, 0.0, 0}, {true, -1, 0.099, 0}, {true, -1, 0.1, 1},   {true, -1, 0.25, 2},
        {true, -1, 0.3, 0}, {true, -1, 1.05, 1},  {false, -1, 0.25, 2}, {false, -1, 9.0, 2},
        {true, 1, 5.0, 1},  {true, 7, 0.0, 2},
    };
    for (const Case& c : cases) {
        sprite.loop = c.loop;
        sprite.frameIndex = c.index;
        EXPECT_EQ(sprite.FrameAt(c.seconds), c.frame)
            << c.seconds << " loop " << c.loop << " index " << c.index;
    }
    sprite.frames.clear();
    // With no frames there is no valid index, so callers must be ready for -1.
    EXPECT_EQ(sprite.FrameAt(1.0), -1);
}

// From the first image to the second there are nine plain steps and one in Frame, ten in all,
// which is one flip-book frame. The last image would still be green by time, so red proves that
// frameIndex overrides the clock.
TEST_F(TopDownScene, SpriteShowsTheCurrentFrameTexture) {
    offscreen->Textures().Register("frame-red", Image(2, 2, kRed));
    offscreen->Textures().Register("frame-green", Image(2, 2, kGreen));
    auto* sprite = Add<SpriteRenderer>("effect");
    sprite->frames = {"frame-red", "frame-green"};
    sprite->frameRate = 6;  // 10 frames of 1/60 s per flip-book frame
    sprite->size = {2, 2};
    Image first = Frame();
    EXPECT_TRUE(PixelIs(first, 100, 100, kRed));
    for (int i = 0; i < 9; ++i) world.Step(kFrame);
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, kGreen));
    sprite->frameIndex = 0;
    EXPECT_TRUE(PixelIs(Frame(), 100, 100, kRed));
}

// Simulate is driven by hand here, so time passes in exact amounts. Requests beyond maxParticles
// are dropped: 100 become 16. They live at 0.49 s and are gone at 0.51 s, after which the pool can
// be filled again.
TEST_F(TopDownScene, ParticlePoolCapsBurstsAndEmptiesAfterTheLifetime) {
    auto* emitter = Add<ParticleEmitter>("sparks");
    emitter->playOnActivate = false;
    emitter->maxParticles = 16;
    emitter->emissionRate = 0;
    emitter->lifetime = 0.5f;
    emitter->Emit(100);
    EXPECT_EQ(emitter->AliveCount(), 16);
    emitter->Simulate(0.49f);
    EXPECT_EQ(emitter->AliveCount(), 16);
    emitter->Simulate(0.02f);
    EXPECT_EQ(emitter->AliveCount(), 0);
    emitter->Emit(3);
    EXPECT_EQ(emitter->AliveCount(), 3);
    emitter->Clear();
    EXPECT_EQ(emitter->AliveCount(), 0);
}

// Play emits the burst at once, before any time passes. One full second is simulated, but emission
// ends at the 0.5 s duration, giving 4 + 0.5 * 20 = 14. The long lifetime and large pool keep
// deaths and the cap out of the count.
TEST_F(TopDownScene, ParticleEmissionRateAndNonLoopingDuration) {
    auto* emitter = Add<ParticleEmitter>("smoke");
    emitter->playOnActivate = false;
    emitter->maxParticles = 1000;
    emitter->lifetime = 100;
    emitter->emissionRate = 20;
    emitter->looping = false;
    emitter->duration = 0.5f;
    emitter->burstCount = 4;
    emitter->Play();
    EXPECT_EQ(emitter->AliveCount(), 4);
    for (int i = 0; i < 60; ++i) emitter->Simulate(1.0f / 60.0f);
    EXPECT_EQ(emitter->AliveCount(), 14);  // the burst and half a second at 20 per second
    EXPECT_FALSE(emitter->IsPlaying());
}

TEST_F(TopDownScene, ParticlesRunOnGameTimeAndDrawWhereTheyFly) {
    auto* emitter = Add<ParticleEmitter>("jet");
    emitter->playOnActivate = false;
    emitter->emissionRate = 0;
    // No spread makes the flight path exactly the given direction, so the position after one
    // second is known.
    emitter->spreadAngle = 0;
    emitter->direction = {1, 0, 0};
    emitter->speed = 2;
    emitter->lifetime = 10;
    emitter->startSize = emitter->endSize = 1;
    emitter->startColor = emitter->endColor = kGreen;
    // Additive blending would add the background to the particle, and the pixel would no longer be
    // the plain green compared below.
    emitter->additive = false;
    emitter->texture = "white";
    emitter->Emit(1);
    for (int i = 0; i < 60; ++i) world.Step(kFrame);  // one second: 2 units along +x
    Image image = offscreen->ReadPixels();
    EXPECT_TRUE(PixelIs(image, Pixel({2, 0, 0}).x, Pixel({2, 0, 0}).y, kGreen));
    EXPECT_TRUE(PixelIs(image, 100, 100, kSky));
    // With time stopped, sixty more steps must leave the particle where it was, although the world
    // is still stepped and drawn.
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    EXPECT_TRUE(PixelIs(offscreen->ReadPixels(), Pixel({2, 0, 0}).x, Pixel({2, 0, 0}).y, kGreen));
}

// Both emitters share a seed and differ only in position, so their random angles and speeds must
// match. They stand 4 units apart, which is 80 pixels, and that is the offset expected between
// matching vertices.
TEST_F(TopDownScene, ParticleEmittersWithOneSeedBehaveAlike) {
    auto make = [&](glm::vec3 at) {
        auto* emitter = Add<ParticleEmitter>("sparks", at);
        emitter->seed = 42;
        emitter->spreadAngle = 90;
        emitter->speedVariation = 0.5f;
        emitter->emissionRate = 30;
        return emitter;
    };
    make({-2, 0, 0});
    make({2, 0, 0});
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    DrawList list;
    render->BuildFrame(world, {200, 200}, list);
    std::vector<DrawVertex> left, right;
    for (const DrawCommand& command : list.Commands()) {
        for (const DrawVertex& v : command.vertices)
            (v.position.x < 100 ? left : right).push_back(v);
    }
    ASSERT_EQ(left.size(), right.size());
    ASSERT_FALSE(left.empty());
    // Sorting both halves by height pairs the vertices up whatever order the particles were drawn
    // in.
    std::sort(left.begin(), left.end(),
              [](auto& a, auto& b) { return a.position.y < b.position.y; });
    std::sort(right.begin(), right.end(),
              [](auto& a, auto& b) { return a.position.y < b.position.y; });
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_NEAR(right[i].position.x - left[i].position.x, 80.0f, 0.01f);
        EXPECT_NEAR(right[i].position.y, left[i].position.y, 0.01f);
    }
}

// The camera looks down at 45 degrees towards the origin. Along the view the red shape is about
// 11.3 units away and the green about 18.4, so equal sizes must give a wider red shape.
TEST_F(TopDownScene, PerspectiveViewShrinksDistantShapes) {
    camera->lens.projection = Projection::Perspective;
    camera->lens.fieldOfView = 60;
    camera->Owner()->SetPosition({0, 10, -10});
    camera->Owner()->SetRotation(Euler(45, 0, 0));
    Shape({-2, 0, -4}, kRed, 1.0f);
    Shape({2, 0, 6}, kGreen, 1.0f);
    Image image = Frame();
    // Counts matching pixels along the row through the shape's centre, with a colour tolerance of
    // 10. The shapes have different colours, so one cannot add to the other's count.
    auto width = [&](glm::vec3 at, Color color) {
        glm::ivec2 p = Pixel(at);
        int w = 0;
        for (int x = 0; x < image.width; ++x) w += PixelIs(image, x, p.y, color, 10) ? 1 : 0;
        return w;
    };
    int near = width({-2, 0, -4}, kRed);
    int far = width({2, 0, 6}, kGreen);
    EXPECT_GT(near, 0);
    // A far shape that was not drawn at all would have width 0 and still satisfy the comparison
    // below, so this check rules that out.
    EXPECT_GT(far, 0);
    EXPECT_GT(near, far);
}

}  // namespace
}  // namespace engine
