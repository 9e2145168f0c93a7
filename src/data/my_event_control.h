#pragma once

#include <string>

#include "data/hub_event.h"

// The game's own publish/subscribe hub for the menus and progression. Every event is a static
// listener list, empty at start and kept for the whole run; listeners are components that
// subscribe when activated and unsubscribe with the same callback when deactivated:
//   MyEventControl::OnChangeCoinAndRes += HubCallback<>::Of(this, &TopBar::Redraw);
// A raise with no listener does nothing. The battle's own hub (Vornex) is separate.
class MyEventControl {
  public:
    // The wallet changed (raised after saving); the menu top bar redraws coins and gems.
    static HubEvent<> OnChangeCoinAndRes;
    static void TriggerChangeCoinAndRes();

    // Just before the battle scene is loaded; the configuration logs it.
    static HubEvent<> OnGameStart;
    static void TriggerGameStart();

    // Part of the hub; nobody raises or listens.
    static HubEvent<> OnGameVictory;
    static void TriggerGameVictory();

    // Part of the hub; nobody raises or listens.
    static HubEvent<> OnGameLose;
    static void TriggerGameLose();

    // The battle's build menu opened (true) or closed (false).
    static HubEvent<bool> OnShowInfoTower;
    static void TriggerShowInfoTower(bool value);

    // Part of the hub; nobody raises or listens.
    static HubEvent<> OnSelectSpaceShip;
    static void TriggerSelectSpaceShip();

    // A short text for the menu's toast.
    static HubEvent<std::string> OnTogleMessage;
    static void TriggerShowTogleMessage(const std::string& value);

    // Coins or gems are short.
    static HubEvent<> OnNotEnoughResources;
    static void TriggerNotEnoughResources();

    // Fragments are short for a rank-up.
    static HubEvent<> OnNotEnoughFragment;
    static void TriggerNotEnoughFragment();

    // The ability upgrade popup closed.
    static HubEvent<> OnCloseAbilityUpgrade;
    static void TriggerCloseAbility();

    // The battle should build a random tower.
    static HubEvent<> OnSpawnRandomTower;
    static void TriggerOnSpawnRandomTower();

    // The battle should upgrade a random tower.
    static HubEvent<> OnUpgradeRandomTower;
    static void TriggerOnUpgradeRandomTower();

    // A chapter chest was collected.
    static HubEvent<> OnOpenChapChest;
    static void TriggerOpenChapChest();

    // The top bar asks for the shop.
    static HubEvent<> OnOpenGemShop;
    static void TriggerOnOpenGemShop();

    // The bottom bar switched to a tab.
    static HubEvent<int> OnChangeGameTab;
    static void TriggerChangeGameTab(int value);

    // The shop should open at its resource section.
    static HubEvent<> OnOpenResShop;
    static void TriggerOpenResShop();

    // A new Diva arrived.
    static HubEvent<> OnNewAngel;
    static void TriggerNewAngel();

    // A new tower arrived.
    static HubEvent<> OnNewTower;
    static void TriggerNewTower();

    // A new ship arrived.
    static HubEvent<> OnNewShip;
    static void TriggerNewShip();

    // The configuration started, once per run.
    static HubEvent<> OnFirstOpenGame;
    static void TriggerFirstOpenGame();

    // Every list back to empty, as at program start; part of the engine's static-state reset.
    static void ClearAll();
};
