/*
 * Holds the hub's listener lists and the thin functions that raise them. A sender calls a Trigger
 * function, which passes its argument, if it has one, straight to Raise on the matching list;
 * sender and listener thus need to know the hub but not each other. The lists are static and
 * outlive scenes, so a component has to unsubscribe itself before it goes away. ClearAll empties
 * the lists together and is registered with the engine's static-state reset.
 */
#include "data/my_event_control.h"

#include "engine/core/static_state.h"

// These definitions stand above the registration at the end of the file. Dynamic initialization
// within one source file runs from top to bottom, so the lists are constructed before the
// registration runs.
HubEvent<> MyEventControl::OnChangeCoinAndRes;
HubEvent<> MyEventControl::OnGameStart;
HubEvent<> MyEventControl::OnGameVictory;
HubEvent<> MyEventControl::OnGameLose;
HubEvent<bool> MyEventControl::OnShowInfoTower;
HubEvent<> MyEventControl::OnSelectSpaceShip;
HubEvent<std::string> MyEventControl::OnTogleMessage;
HubEvent<> MyEventControl::OnNotEnoughResources;
HubEvent<> MyEventControl::OnNotEnoughFragment;
HubEvent<> MyEventControl::OnCloseAbilityUpgrade;
HubEvent<> MyEventControl::OnSpawnRandomTower;
HubEvent<> MyEventControl::OnUpgradeRandomTower;
HubEvent<> MyEventControl::OnOpenChapChest;
HubEvent<> MyEventControl::OnOpenGemShop;
HubEvent<int> MyEventControl::OnChangeGameTab;
HubEvent<> MyEventControl::OnOpenResShop;
HubEvent<> MyEventControl::OnNewAngel;
HubEvent<> MyEventControl::OnNewTower;
HubEvent<> MyEventControl::OnNewShip;
HubEvent<> MyEventControl::OnFirstOpenGame;

void MyEventControl::TriggerChangeCoinAndRes() {
    OnChangeCoinAndRes.Raise();
}

void MyEventControl::TriggerGameStart() {
    OnGameStart.Raise();
}

void MyEventControl::TriggerGameVictory() {
    OnGameVictory.Raise();
}

void MyEventControl::TriggerGameLose() {
    OnGameLose.Raise();
}

void MyEventControl::TriggerShowInfoTower(bool value) {
    OnShowInfoTower.Raise(value);
}

void MyEventControl::TriggerSelectSpaceShip() {
    OnSelectSpaceShip.Raise();
}

void MyEventControl::TriggerShowTogleMessage(const std::string& value) {
    OnTogleMessage.Raise(value);
}

void MyEventControl::TriggerNotEnoughResources() {
    OnNotEnoughResources.Raise();
}

void MyEventControl::TriggerNotEnoughFragment() {
    OnNotEnoughFragment.Raise();
}

void MyEventControl::TriggerCloseAbility() {
    OnCloseAbilityUpgrade.Raise();
}

void MyEventControl::TriggerOnSpawnRandomTower() {
    OnSpawnRandomTower.Raise();
}

void MyEventControl::TriggerOnUpgradeRandomTower() {
    OnUpgradeRandomTower.Raise();
}

void MyEventControl::TriggerOpenChapChest() {
    OnOpenChapChest.Raise();
}

void MyEventControl::TriggerOnOpenGemShop() {
    OnOpenGemShop.Raise();
}

void MyEventControl::TriggerChangeGameTab(int value) {
    // The number goes out unchecked: TriggerChangeGameTab(4) raises with 4, and judging whether
    // such a tab exists is left to the listeners.
    OnChangeGameTab.Raise(value);
}

void MyEventControl::TriggerOpenResShop() {
    OnOpenResShop.Raise();
}

void MyEventControl::TriggerNewAngel() {
    OnNewAngel.Raise();
}

void MyEventControl::TriggerNewTower() {
    OnNewTower.Raise();
}

void MyEventControl::TriggerNewShip() {
    OnNewShip.Raise();
}

void MyEventControl::TriggerFirstOpenGame() {
    OnFirstOpenGame.Raise();
}

// Must name each list by hand. An event added above but not here would keep its listeners through
// a reset and carry them into the next test. Components still active after the call hear nothing
// until they subscribe again.
void MyEventControl::ClearAll() {
    OnChangeCoinAndRes.Clear();
    OnGameStart.Clear();
    OnGameVictory.Clear();
    OnGameLose.Clear();
    OnShowInfoTower.Clear();
    OnSelectSpaceShip.Clear();
    OnTogleMessage.Clear();
    OnNotEnoughResources.Clear();
    OnNotEnoughFragment.Clear();
    OnCloseAbilityUpgrade.Clear();
    OnSpawnRandomTower.Clear();
    OnUpgradeRandomTower.Clear();
    OnOpenChapChest.Clear();
    OnOpenGemShop.Clear();
    OnChangeGameTab.Clear();
    OnOpenResShop.Clear();
    OnNewAngel.Clear();
    OnNewTower.Clear();
    OnNewShip.Clear();
    OnFirstOpenGame.Clear();
}

namespace {
// The hub's lists are program-wide state: tests put them back with the engine's reset. Every
// use of the hub links this file, so the registration always runs before main.
[[maybe_unused]] const bool kResetRegistered = [] {
    // The lambda exists to run this call during static initialization; the bool is just something
    // to initialize.
    engine::StaticState::Register("MyEventControl", &MyEventControl::ClearAll);
    return true;
}();
}  // namespace
