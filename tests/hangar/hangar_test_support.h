#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "engine/render/image.h"
#include "engine/ui/text.h"
#include "hangar/hangar_scenes.h"
#include "hangar/space_ship_scene_manager.h"
#include "hangar/tower_upgrade_control.h"
#include "hangar/warp_popup_manager.h"
#include "menu/bot_nav_control.h"
#include "menu/menu_test_support.h"

namespace hangar_testing {

// A profile situation of tests/hangar/fixtures/<name>.json, applied over the first-run profile:
//   "wins":    campaign wins booked in order, each [chapter, level]
//   "select":  [chapter, level] chosen last in the level select (after the wins)
//   "wallet":  fields of the wallet to set
//   "ships", "drones", "pilots", "towers": {"<index>": {record fields to set}}
//   "lineUp":  the six line-up slots
// Every key is checked, record fields too, so a typo fails the test that reads the fixture.
struct HangarFixture {
    static void Apply(const std::string& name, GameDataManager& hub);
};

// The menu scene as the game runs it (hangar, tower screen, popups), on a profile of a fixture.
class HangarTest : public menu_testing::MenuTest {
  protected:
    GameDataManager& BootWith(const std::string& fixture = {});
    // The menu scene with the hangar's part, after its first frames.
    void OpenGame();
    // The Hangar tab, opened from the bottom bar, and its first frames.
    SpaceShipSceneManager& OpenHangar();
    // The tower screen, opened from the home panel's line-up slot `slot`.
    TowerUpgradeControl& OpenTowers(int slot = 0);

    SpaceShipSceneManager& Hangar() { return *SpaceShipSceneManager::Instance; }
    TowerUpgradeControl& Towers() { return *TowerUpgradeControl::Instance; }
    warpPopupManager& PopupHost() { return *warpPopupManager::instance; }
    BotNavControl& Nav() { return *BotNavControl::instant; }

    // The text a label shows now ("" for a missing label).
    static std::string TextOf(const engine::Ref<engine::ui::Text>& text) {
        return text ? text->GetText() : std::string();
    }
    static bool Shown(const engine::SceneObject* object) {
        return object != nullptr && object->ActiveInHierarchy();
    }
    template <class C>
    static bool Shown(const engine::Ref<C>& component) {
        return component && component->Owner()->ActiveInHierarchy();
    }
    static bool Shown(const engine::Ref<engine::SceneObject>& object) {
        return object && object->ActiveInHierarchy();
    }

    // The frame as the player sees it, drawn by the software renderer at 1366 x 768.
    engine::Image Render();
    // Compares Render() with tests/hangar/golden/<name>.png pixel for pixel; writes the file
    // when it is missing or NG_UPDATE_GOLDEN=1 (and fails, so the picture is looked at first).
    void ExpectGolden(const std::string& name);

    // A press and release through the interface, then a frame, as a player's tap leaves it
    // (widgets shown by the tap bind their buttons when their first frame starts them).
    void Tap(const engine::Component* widget) {
        Press(widget);
        Frames(1);
    }

    // Row `index` of a hangar tab, and its action frame.
    MyTowerListItem& Row(int tab, int index) {
        return *Hangar().RowsOf(tab).at(static_cast<size_t>(index));
    }
    BgUseSpaceship& Frame(int tab) { return *Hangar().FrameOf(tab); }
    // True when the frame of `tab` is on show and lies over row `index`.
    bool FrameOver(int tab, int index);
    // The profile text in the save store now.
    std::string StoredText() { return Store().ReadString("UserData").value_or(""); }
    UserTrackingData& Tracking() { return GameDataManager::_TrackingData(); }

    // Counts the not-enough-fragments events from now on.
    void ListenToFragmentAlarm();
    int fragmentAlarms = 0;
};

}  // namespace hangar_testing
