#pragma once

#include <string>
#include <vector>

#include "../menu/menu_test_support.h"
#include "data/key_save.h"
#include "engine/services/random.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hangar/diva_detail_popup.h"
#include "hangar/diva_slot_item.h"
#include "hangar/divas_scene_control.h"
#include "hangar/hangar_scenes.h"
#include "hangar/list_diva_item.h"
#include "hangar/popup_dismiss.h"
#include "hangar/popup_fusion_control.h"
#include "menu/bot_nav_control.h"
#include "menu/menu_tab.h"

namespace hangar_testing {

// The menu scene as the game builds it (with the hangar's part), opened on the Diva tab.
class DivaScreenTest : public menu_testing::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        ListenToToasts();
    }

    // A seeded random source, so draws (level-up bonuses, the breathing of the slots) repeat.
    engine::ScriptedRandom& ScriptRandom() {
        return engine::Services::Set(std::make_unique<engine::ScriptedRandom>());
    }

    void OpenMenuScene() {
        RegisterMenuScene(World());
        World().LoadScene(kMenuSceneName);
        Frames(3);
    }
    // Opens the menu and goes to the Diva tab through the bottom bar.
    DivasSceneControl& OpenDivas() {
        OpenMenuScene();
        GoToDivas();
        return Screen();
    }
    void GoToDivas() {
        BotNavControl::instant->GoToNav(static_cast<int>(MenuTab::Divas));
        Frames(2);
    }
    // Leaves the tab and comes back after the bar's debounce.
    void ReopenDivas() {
        Seconds(0.6f);
        BotNavControl::instant->GoToNav(static_cast<int>(MenuTab::Home));
        Seconds(0.6f);
        GoToDivas();
    }

    DivasSceneControl& Screen() { return *DivasSceneControl::Instance; }
    DivaDetailPopup& Detail() { return *Screen().PopupDivaAngel; }
    PopupFusionControl& Fusion() { return *Screen().FusionPopup; }
    PopupDismiss& Dismiss() { return *Screen()._PopupDismiss; }
    DivaSlotItem& Slot(int i) { return *Screen().DivaSlots.at(static_cast<size_t>(i)); }

    DivaInfo* Diva(int uniqueID) { return DivasSceneControl::GetDiva(uniqueID); }
    ListDivaItem* Cell(int uniqueID) { return Screen().CellOf(uniqueID); }
    std::vector<int> CellOrder() {
        std::vector<int> out;
        for (const auto& cell : Screen().AllDivaItems) out.push_back(cell->UniqueDivaID);
        return out;
    }
    // Opens a Diva's detail popup with a press on her list cell.
    void OpenDetail(int uniqueID) {
        ListDivaItem* cell = Cell(uniqueID);
        ASSERT_NE(cell, nullptr) << "no cell for Diva " << uniqueID;
        Screen().ItemScroll->SetVerticalNormalizedPosition(0);
        Press(cell);
        Frames(1);
    }

    static bool Shown(const engine::RefBase& ref) {
        if (auto* object = dynamic_cast<engine::SceneObject*>(ref.Target())) {
            return object->ActiveInHierarchy();
        }
        if (auto* component = dynamic_cast<engine::Component*>(ref.Target())) {
            return component->Owner()->ActiveInHierarchy();
        }
        return false;
    }
    static std::string TextOf(const engine::Ref<engine::ui::Text>& text) {
        return text ? text->GetText() : std::string("<none>");
    }
    std::string LastToast() const {
        const auto toasts = Toasts();
        return toasts.empty() ? std::string() : toasts.back();
    }
};

}  // namespace hangar_testing
