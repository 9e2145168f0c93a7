/*
 * Drives a battle through clicks, draws the interface offscreen and compares the pixels with
 * stored pictures. A test starts the battle, brings a panel up, lets enough time pass for it to
 * settle and then asks for the comparison, which renders one fresh picture. The renderer also
 * measures the texts, so it is linked to the UI system during set-up and unlinked before it is
 * destroyed. The result tests add a save store, a fixed time and the campaign objects before the
 * battle starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/core/ability.h"
#include "battle/core/ability_manager.h"
#include "battle/ui/ui_ability_button.h"
#include "battle/ui/ui_build_button.h"
#include "battle/ui/ui_game_over_screen.h"
#include "battle/ui/ui_tower_select.h"
#include "battle_input_util.h"
#include "data/game_data_manager.h"
#include "data/my_level_config.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/services/clock.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "support/golden.h"
#include "test_paths.h"

namespace {

using battle_testing::BattleInputTest;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

std::filesystem::path GoldenFolder() {
    return std::filesystem::path(NG_TEST_SOURCE_DIR) / "golden";
}

// The battle's interface drawn by the software renderer over a black screen, compared pixel for
// pixel with the picture kept beside the tests. The field itself is left out: these pictures
// are about the panels. The renderer measures the texts from the first frame on, so the panels
// are laid out as they are drawn.
class PanelGoldenTest : public BattleInputTest {
  protected:
    void SetUp() override {
        BattleInputTest::SetUp();
        // The renderer has the same size as the screen handed to DrawCanvases, so the canvases
        // fill the picture exactly.
        renderer_ = std::make_unique<engine::OffscreenRenderer>(kWidth, kHeight);
        ASSERT_TRUE(renderer_->Valid());
        engine::ui::UISystem::Install(World()).SetTextMeasurer(&renderer_->Measurer());
    }
    void TearDown() override {
        // The measurer belongs to renderer_, and the UI system holds a plain pointer to it. It is
        // cleared here, while both still exist.
        engine::ui::UISystem::Install(World()).SetTextMeasurer(nullptr);
        BattleInputTest::TearDown();
    }

    engine::Image Render() {
        engine::DrawList list;
        engine::ui::UISystem::Install(World()).DrawCanvases(list, glm::vec2(kWidth, kHeight));
        renderer_->BeginFrame(engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
        renderer_->Draw(list);
        // The pixels are read while the frame is still open, after the draw and before EndFrame.
        engine::Image image = renderer_->ReadPixels();
        renderer_->EndFrame();
        return image;
    }

    void ExpectGolden(const std::string& name) {
        EXPECT_TRUE(golden::MatchesGolden(Render(), GoldenFolder(), name));
    }

    // Finds a build button through its position: buildButtons[i] shows buildableList[i]. The list
    // belongs to the selected node, so a node must be clicked first. Gives null when the node does
    // not offer the prefab.
    engine::SceneObject* MenuButtonFor(int prefabID) const {
        const UIBuildButton& menu = *UIBuildButton::instance;
        const auto& list = menu.sInfo.buildableList;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->prefabID == prefabID) return menu.buildButtons[i].rootObj.Get();
        }
        return nullptr;
    }
    void BuildAndOpen(int prefabID, int node) {
        ClickNode("Crossing", node);
        ClickElement(MenuButtonFor(prefabID));
        // Leaves time for the tower to be built, so that the second click on the node opens the
        // tower's panel and not the build menu.
        Seconds(3.0f);
        ClickNode("Crossing", node);
        Seconds(0.5f);
    }
    // Works like MenuButtonFor: the ability list and the buttons share their indices, and an
    // unknown prefab gives null.
    engine::SceneObject* AbilityButton(int prefabID) const {
        const std::vector<Ability>& list = AbilityManager::GetAbilityList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].prefabID == prefabID) {
                return UIAbilityButton::instance->abilityButtons[i].rootObj.Get();
            }
        }
        return nullptr;
    }

  private:
    std::unique_ptr<engine::OffscreenRenderer> renderer_;
};

TEST_F(PanelGoldenTest, BuildMenuAsARowWithATooltip) {
    StartBattle();
    ClickNode("Crossing", 10);
    // The pointer rests on the button without pressing it, which brings up the tooltip and builds
    // nothing.
    MoveTo(Centre(MenuButtonFor(2)));
    Seconds(0.5f);
    ExpectGolden("build_menu_row");
}

TEST_F(PanelGoldenTest, BuildMenuAsARingAroundTheNode) {
    StartBattle(0, [](UIControl& c) { c.usePieMenuForBuild = true; });
    ClickNode("Crossing", 12);
    Seconds(0.5f);
    ExpectGolden("build_menu_ring");
}

TEST_F(PanelGoldenTest, TowerPanelOfATurret) {
    StartBattle();
    BuildAndOpen(1, 10);
    ExpectGolden("tower_panel_turret");
}

TEST_F(PanelGoldenTest, TowerPanelOfASupportTower) {
    StartBattle();
    BuildAndOpen(4, 10);
    ExpectGolden("tower_panel_support");
}

TEST_F(PanelGoldenTest, AbilityBarWithOneArmedAndOneCoolingDown) {
    StartBattle();
    AbilityManager::GainRsc(100);
    ClickElement(AbilityButton(3));
    // The clicks lie 4 seconds apart, so in the picture the first ability is 4.5 seconds past its
    // click and the second half a second.
    Seconds(4.0f);
    ClickElement(AbilityButton(1));
    Seconds(0.5f);
    ExpectGolden("ability_bar");
}

// The result of a campaign battle, entered with the save hub and the configuration.
class ResultGoldenTest : public PanelGoldenTest {
  protected:
    void SetUp() override {
        PanelGoldenTest::SetUp();
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());
        // With the time held still, a result that depends on the date or hour gives the same
        // picture on each run.
        engine::Services::Set(std::make_unique<engine::FixedClock>(
            engine::DateTime::Local(2025, 3, 14, 9, 0, 0, 7 * 60)));
        World().CreateObject("GameDataManager")->AddComponent<GameDataManager>();
        World().CreateObject("MyLevelConfig")->AddComponent<MyLevelConfig>();
    }
};

TEST_F(ResultGoldenTest, ResultAfterAWin) {
    StartBattle();
    // The battle ends with lives left, which counts as a win.
    GameControl::EndGame();
    Seconds(1.0f);
    ExpectGolden("result_win");
}

TEST_F(ResultGoldenTest, ResultAfterALoss) {
    StartBattle();
    // Takes exactly the lives that are left, so the loss does not depend on how many the battle
    // starts with.
    GameControl::LostLife(GameControl::GetLife());
    Seconds(1.0f);
    ExpectGolden("result_loss");
}

}  // namespace
