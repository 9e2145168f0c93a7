#pragma once

// The hangar layer's classes, for headers that only name them.

class AbilityUpPopup;
class BgUseSpaceship;
class MyTowerListItem;
class MyTowerUpgradeItem;
class MyUsedItem;
class PopupRankUp;
class SpaceShipSceneManager;
class SpaceshipAbilityItem;
class TowerPopupManager;
class TowerUpgradeControl;
class warpPopupManager;
