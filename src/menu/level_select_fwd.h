#pragma once

// The level select's classes, for headers that only name them.
class LevelSelectManager;
class MyLevelItem;
class SelectLevelModePopup;
class ItemBoosterLevel;
class PopupBuyBooster;
class HintBuyBooster;
class WarpLevelItem;
