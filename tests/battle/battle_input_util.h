#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/battle_scene.h"
#include "battle/core/game_control.h"
#include "battle/core/rsc_manager.h"
#include "battle/field/build_platform.h"
#include "battle/field/camera_control.h"
#include "battle/field/camera_framing.h"
#include "battle/field/node_td.h"
#include "battle/field/select_info.h"
#include "battle/ui/ui_control.h"
#include "battle_test_util.h"
#include "engine/core/template_store.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace battle_testing {

// The game's battle scene on one of its roads, played as a player plays it: an input script
// feeds the pointer and the interface routes it, at 60 frames a second on a 1366 x 768 screen.
// Helpers press on build nodes and on the interface's elements wherever the scene put them.
class BattleInputTest : public BattleTest {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        BattleTest::SetUp();
        engine::Assets::SetContentDir({});
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().LoadFolder();
        World().SetFixedStep(kFrame);
        World().GetInput().SetScreenSize({1366.0f, 768.0f});
        auto inputs = std::make_unique<engine::InputSystem>();
        script_ = inputs->AddSource(std::make_unique<engine::InputScript>());
        World().AddSystem(std::move(inputs));
        engine::ui::UISystem::Install(World());
        engine::TweenSystem::Install(World());
    }

    // Loads the battle on road `roadIndex`; `configure` may change the input controller's
    // settings before anything of the scene starts.
    template <class Configure>
    void StartBattle(int roadIndex, Configure configure) {
        RegisterBattleScene(World(), roadIndex);
        World().LoadScene(kBattleSceneName);
        Frames(1);
        ASSERT_TRUE(UIControl::instance) << "the scene has no input controller";
        configure(*UIControl::instance);
        Frames(2);
        // Pointer tests press where the camera shows a node now: the opening sweep ends first.
        if (auto* framing = World().FindFirst<CameraFraming>()) framing->FinishSweep();
    }
    void StartBattle(int roadIndex = 0) {
        StartBattle(roadIndex, [](UIControl&) {});
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) World().Step(kFrame);
    }
    uint64_t NextFrame() { return World().Clock().frameCount + 1; }

    // The pointer moves there in one frame, goes down in the next and up in the one after.
    void Click(glm::vec2 pixel, engine::PointerButton button = engine::PointerButton::Primary) {
        const uint64_t f = NextFrame();
        script_->Move(f, pixel);
        script_->Press(f + 1, pixel, button);
        script_->Release(f + 2, pixel, button);
        Frames(3);
    }
    void MoveTo(glm::vec2 pixel) {
        script_->Move(NextFrame(), pixel);
        Frames(1);
    }
    void Tap(int finger, glm::vec2 pixel) {
        const uint64_t f = NextFrame();
        script_->TouchBegin(f, finger, pixel);
        script_->TouchEnd(f + 1, finger, pixel);
        Frames(2);
    }

    // A node of a platform of the road on screen.
    BuildPlatform* Platform(const std::string& name) {
        for (BuildPlatform* platform : World().FindAll<BuildPlatform>()) {
            if (platform->Owner()->Name() == name && platform->Owner()->ActiveInHierarchy()) {
                return platform;
            }
        }
        return nullptr;
    }
    glm::vec2 NodePixel(const std::string& platform, int node) {
        BuildPlatform* p = Platform(platform);
        EXPECT_NE(p, nullptr) << platform;
        if (p == nullptr) return glm::vec2(0.0f);
        const glm::vec3 screen =
            CameraControl::GetMainCam()->WorldToScreen(p->GetNode(node)->GetPos());
        return {screen.x, screen.y};
    }
    UnitTower* TowerOn(const std::string& platform, int node) {
        BuildPlatform* p = Platform(platform);
        return p != nullptr ? SelectInfo::Node(p, node).GetTower() : nullptr;
    }
    void ClickNode(const std::string& platform, int node) { Click(NodePixel(platform, node)); }

    // The middle of an interface element, in screen pixels.
    static glm::vec2 Centre(const engine::SceneObject* element) {
        EXPECT_NE(element, nullptr);
        const engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(element);
        EXPECT_NE(rect, nullptr);
        if (rect == nullptr) return glm::vec2(0.0f);
        const glm::vec3 low = rect->WorldCorner(0);
        const glm::vec3 high = rect->WorldCorner(2);
        return {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
    }
    void ClickElement(const engine::SceneObject* element) { Click(Centre(element)); }

    int Gold() const {
        const std::vector<int>& stock = RscManager::GetResourceList();
        return stock.empty() ? -1 : stock[0];
    }
    // Lets game time run until the towers' work is done.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    engine::InputScript& Script() { return *script_; }

  private:
    engine::InputScript* script_ = nullptr;
};

}  // namespace battle_testing
