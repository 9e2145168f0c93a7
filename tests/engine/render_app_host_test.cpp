/*
 * Runs a World through AppHost, both headless and with a window on SDL's dummy driver, and checks
 * input, clock, drawing and shutdown from the outside. Each test sets up its options, moves them
 * into the host and calls Open before running frames. Input comes from a script or from events
 * pushed into SDL's queue, and a PressCounter in the world records what game code would see of it.
 * The last test lets the host die first and goes on using the world.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/platform/app_host.h"
#include "engine/render/camera.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/shape_renderer.h"
#include "render_test_support.h"

namespace engine {
namespace {

// Counts the frames in which the primary button went down, as game code would see them.
class PressCounter : public Component {
    ENGINE_COMPONENT(PressCounter)
  public:
    int presses = 0;
    glm::vec2 lastPress{0.0f};

  protected:
    void OnFrame() override {
        Input& input = GetWorld()->GetInput();
        if (input.PrimaryDown()) {
            ++presses;
            // Each press overwrites the position, so after a run it holds the latest one.
            lastPress = input.PointerPosition();
        }
    }
};

TEST(AppHostTest, HeadlessRunFeedsTheScriptAndDrawsNothing) {
    World world;
    HostOptions options;
    options.headless = true;
    options.headlessSize = {640, 360};
    options.script = std::make_unique<InputScript>();
    // Both clicks fall within the ten frames run below, so the counter must reach 2 and keep the
    // second position.
    options.script->Click(2, {100, 50}).Click(5, {300, 200});
    auto* counter = world.CreateObject("counter")->AddComponent<PressCounter>();
    // The script is held by a unique_ptr, so the options can only be moved, not copied.
    AppHost host(world, std::move(options));
    ASSERT_TRUE(host.Open());
    EXPECT_EQ(host.GetWindow(), nullptr);
    EXPECT_NE(dynamic_cast<NullRenderer*>(&host.GetRenderer()), nullptr);
    EXPECT_EQ(world.GetInput().ScreenSize(), glm::vec2(640, 360));
    EXPECT_EQ(host.Run(10), 10u);
    EXPECT_EQ(counter->presses, 2);
    EXPECT_EQ(counter->lastPress, glm::vec2(300, 200));
    EXPECT_EQ(world.Clock().frameCount, 10u);
    // Ten frames give exactly 10/60 s however fast the machine is: headless time advances by a
    // fixed step, not by the wall clock.
    EXPECT_NEAR(world.Clock().realTime, 10.0 / 60.0, 1e-6);
    // Nobody sees a headless frame, so none is built or drawn.
    EXPECT_EQ(host.GetRenderer().Stats().frames, 0u);
}

TEST(AppHostTest, HeadlessScreenshotUsesTheOffscreenRenderer) {
    World world;
    SceneObject* eye = world.CreateObject("camera");
    eye->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    auto* unit = world.CreateObject("unit")->AddComponent<ShapeRenderer>();
    unit->color = {1, 0, 0, 1};
    unit->size = 4;
    unit->Owner()->SetPosition({0, -1.5f, 0});  // a disc below eye level, seen from the side
    HostOptions options;
    options.headless = true;
    options.headlessSize = {160, 120};
    options.screenshotPath = rendertest::TempPath(".png");
    options.screenshotFrame = 3;
    // The path is copied first because the options are moved from on the next line.
    const std::string path = options.screenshotPath;
    AppHost host(world, std::move(options));
    ASSERT_TRUE(host.Open());
    // Frames are counted across calls to Run: two leave the screenshot one frame away, and the
    // next call completes it.
    host.Run(2);
    EXPECT_FALSE(std::filesystem::exists(path));
    host.Run(1);
    EXPECT_TRUE(host.ScreenshotWritten());
    // Only the frame the screenshot shows is drawn; the frames before it are not.
    EXPECT_EQ(host.GetRenderer().Stats().frames, 1u);
    ASSERT_TRUE(std::filesystem::exists(path));
    Image frame = host.GetRenderer().ReadPixels();
    EXPECT_TRUE(rendertest::PixelIs(frame, 2, 2, {0, 0, 1, 1}));
    glm::vec3 disc = camera->WorldToScreen({0, -1.5f, 0});
    // WorldToScreen measures y up from the bottom while image rows count down from the top, hence
    // 120 - y.
    EXPECT_TRUE(rendertest::PixelIs(frame, static_cast<int>(disc.x), static_cast<int>(120 - disc.y),
                                    {1, 0, 0, 1}));
    std::remove(path.c_str());
}

TEST(AppHostTest, WindowOnTheDummyVideoDriverPumpsEventsAndQuits) {
    // The tests run with SDL_VIDEODRIVER=dummy: a real window object with no display behind it.
    World world;
    auto* counter = world.CreateObject("counter")->AddComponent<PressCounter>();
    HostOptions options;
    options.window.width = 320;
    options.window.height = 200;
    options.renderer.software = true;
    options.frameTime = 1.0f / 60.0f;
    options.maxFps = 0;
    AppHost host(world, std::move(options));
    // A machine without a usable video driver skips the test rather than failing it.
    if (!host.Open()) GTEST_SKIP() << "no SDL video driver here: " << SDL_GetError();
    ASSERT_NE(host.GetWindow(), nullptr);
    EXPECT_EQ(world.GetInput().ScreenSize(), glm::vec2(320, 200));
    EXPECT_EQ(host.GetRenderer().OutputSize(), glm::ivec2(320, 200));

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 30;
    // The event names the host's own window, as a real click there would.
    press.button.windowID = SDL_GetWindowID(host.GetWindow()->Native());
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    EXPECT_TRUE(host.RunFrame());
    EXPECT_EQ(counter->presses, 1);
    // SDL counts y down from the top and the engine up from the bottom: 200 - 30 = 170.
    EXPECT_EQ(counter->lastPress, glm::vec2(10, 170));

    world.GetInput().SetClipboardText("through SDL");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // The frame that takes in the quit event already returns false, and Run after that does no
    // frames at all.
    EXPECT_FALSE(host.RunFrame());
    EXPECT_TRUE(host.QuitRequested());
    EXPECT_EQ(host.Run(5), 0u);
}

TEST(AppHostTest, WorldKeepsRunningHeadlessAfterTheWindowCloses) {
    World world;
    {
        // The inner scope destroys the host while the world lives on, so the world must not keep
        // using the host's window or renderer.
        HostOptions options;
        options.window.width = 200;
        options.window.height = 100;
        options.renderer.software = true;
        AppHost host(world, std::move(options));
        if (!host.Open()) GTEST_SKIP() << "no SDL video driver here: " << SDL_GetError();
        host.RunFrame();
    }
    world.GetInput().SetClipboardText("kept in memory");
    world.RunFrames(3, 1.0f / 60.0f);
    EXPECT_EQ(world.GetInput().ClipboardText(), "kept in memory");
    auto* render = world.GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    EXPECT_NE(dynamic_cast<NullRenderer*>(&render->GetRenderer()), nullptr);
    // The count is 3, not 4: the frame drawn by the host belonged to another renderer. Stepping
    // the world directly does render, unlike a headless host run without a screenshot.
    EXPECT_EQ(render->GetRenderer().Stats().frames, 3u);
}

}  // namespace
}  // namespace engine
