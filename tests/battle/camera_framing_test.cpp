/*
 * Loads the battle scene for each road at five screen sizes and checks where road points and build
 * nodes land on screen. The fixture first registers components and templates and sets the screen
 * size, all before a scene is loaded. For each road the test then loads the scene, ends the
 * camera's opening sweep, runs one more frame and projects world points through the main camera.
 * Those pixels are compared with the screen edges and with the lower edge of the top bars, both
 * measured from the bottom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/battle_scene.h"
#include "battle/field/build_platform.h"
#include "battle/field/camera_control.h"
#include "battle/field/camera_framing.h"
#include "battle/field/node_td.h"
#include "battle_test_util.h"
#include "engine/core/component_registry.h"
#include "engine/core/template_store.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/assets.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

// Used both as the fixed step and as the frame time, so one frame advances the world by one fixed
// step.
constexpr float kFrame = 1.0f / 60.0f;

struct Screen {
    const char* name;
    glm::vec2 size;
};

class CameraFramingTest : public battle_testing::BattleTest,
                          public ::testing::WithParamInterface<Screen> {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        engine::Assets::SetContentDir({});
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().LoadFolder();
        World().SetFixedStep(kFrame);
        World().GetInput().SetScreenSize(GetParam().size);
        engine::ui::UISystem::Install(World());
    }

    // The lowest screen height (pixels from the bottom) of the interface's top bars.
    float TopBarsBottom() {
        // Starting at the full height means that finding no bar returns size.y, which the test's
        // ASSERT_LT rejects; one missing bar is merely skipped.
        float lowest = GetParam().size.y;
        for (const char* name : {"BattleCanvas/TopBar", "BattleCanvas/StatusBar"}) {
            const engine::SceneObject* scene =
                World().FindFirst<CameraControl>()->Owner()->Parent();
            const engine::SceneObject* bar = scene->FindChild(name);
            if (bar == nullptr) continue;
            lowest = std::min(lowest, engine::ui::RectTransform::Of(bar)->WorldCorner(0).y);
        }
        return lowest;
    }
};

// At the start view the whole road shows, gate to base, on every road and at every aspect, and
// no build node lies under the top bars.
TEST_P(CameraFramingTest, TheStartViewShowsTheWholeRoadClearOfTheTopBars) {
    const glm::vec2 screen = GetParam().size;
    const std::vector<std::string> roads = BattleSceneRoads();
    ASSERT_FALSE(roads.empty());
    for (int road = 0; road < static_cast<int>(roads.size()); ++road) {
        SCOPED_TRACE(roads[static_cast<size_t>(road)]);
        // The same world serves all roads, so the scene is registered again with the new index
        // before each load.
        RegisterBattleScene(World(), road);
        World().LoadScene(kBattleSceneName);
        World().RunFrames(3, kFrame);
        CameraFraming* framing = World().FindFirst<CameraFraming>();
        ASSERT_NE(framing, nullptr);
        // Without this the view could be measured partway through the sweep instead of at its end.
        framing->FinishSweep();
        World().RunFrames(1, kFrame);
        const engine::Camera* camera = CameraControl::GetMainCam();
        ASSERT_NE(camera, nullptr);
        const float barsBottom = TopBarsBottom();
        ASSERT_LT(barsBottom, screen.y) << "the scene has its top bars";
        for (const glm::vec3& point : CameraFraming::RoadPoints(World())) {
            const glm::vec3 p = camera->WorldToScreen(point);
            // A point behind the camera can still project to x and y inside the screen, so depth
            // is checked too.
            EXPECT_GT(p.z, 0.0f);
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, screen.x);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, screen.y);
        }
        for (const BuildPlatform* platform : World().FindAll<BuildPlatform>()) {
            for (const NodeTD& node : platform->nodeGraph) {
                const glm::vec3 p = camera->WorldToScreen(node.pos);
                // Only the height is compared: with y growing upward, a node must lie strictly
                // below the bars.
                EXPECT_LT(p.y, barsBottom) << platform->Owner()->Name() << " node " << node.ID;
            }
        }
        // Larger than a view of every road at once would be: the framing zooms in on this one.
        EXPECT_LT(framing->StartView().distance, 60.0f);
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. The aspects run from 0.75 (768 by 1024) to about 2.37 (2560 by 1080).
INSTANTIATE_TEST_SUITE_P(Screens, CameraFramingTest,
                         ::testing::Values(Screen{"Wide", {1366.0f, 768.0f}},
                                           Screen{"FullHd", {1920.0f, 1080.0f}},
                                           Screen{"FourThree", {1024.0f, 768.0f}},
                                           Screen{"UltraWide", {2560.0f, 1080.0f}},
                                           Screen{"Tall", {768.0f, 1024.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
