#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "menu/menu_tab.h"
#include "menu/nav_bot_item.h"

// The menu's bottom bar: five tabs (MenuTab order) that switch the five panels of the menu
// scene, with the Divas and Galaxy tabs locked until the campaign opens them. A switch plays
// the tick, announces the tab on the game hub, slides the highlight under the new tab and is
// followed by a debounce: 0.52 s after the first switch, 0.25 s after every later one, during
// which taps only tick. One instance per menu scene, reached through `instant`.
class BotNavControl : public engine::Component {
    ENGINE_COMPONENT(BotNavControl)
  public:
    static engine::Ref<BotNavControl> instant;

    static constexpr float kLaterDebounce = 0.25f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kRouteDelay = 0.1f;

    std::vector<engine::Ref<NavBotItem>> NavItems;
    // The panel of each tab; an empty slot is skipped.
    std::vector<engine::Ref<engine::SceneObject>> NavScenes;
    engine::Ref<engine::SceneObject> HoverItem;
    // The tower upgrade screen, which the home panel's line-up opens.
    engine::Ref<engine::SceneObject> PopupUpgrade;
    int CurrentNav = static_cast<int>(MenuTab::Home);
    float EnableTouchTime = 0.52f;
    bool TouchReady = true;
    engine::Ref<engine::SceneObject> NewObjDiva;
    engine::Ref<engine::SceneObject> NewObjGalaxy;

    void GoToNav(int NavNum);
    // The return routing's way to a tab: the switch happens 0.1 s of game time later.
    void DelayGoToNav(int NavNum);
    // Listeners of the hub's shop requests.
    void ShowShop();
    void OpenResShop();
    // Every tab into its unselected look; the argument is not used.
    void SetColorNav(int NavNum);
    // One step of the debounce countdown (the frame step runs the same).
    void CheckTouchReady();

    void Visit(engine::FieldVisitor& v) override;

  protected:
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    void OnFrame() override;

  private:
    engine::Routine DelayGoNav(int NavNum, float seconds);
    // False (after the toast) when the tab is still locked; also does the tab's own extras.
    bool EnterTab(int NavNum);
    void ShowSelected(int NavNum);
};
