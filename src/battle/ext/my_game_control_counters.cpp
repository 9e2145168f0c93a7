// The battle controller's counters and end hooks: towers built and upgraded, the coins and gems
// the battle wins for the wallet, the path indicators shown while the build menu is open, and
// the report to analytics and goal progress when the battle ends.

#include <string>

#include "battle/core/vornex.h"
#include "battle/ext/my_game_control.h"
#include "data/game_data_manager.h"
#include "data/my_event_control.h"
#include "engine/services/analytics.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

namespace {

// The event name is sent twice, as the event and as its parameter name, and the count goes into a
// text value: prefix "build_", count 7 and suffix "_time" give "build_7_time".
void LogCount(const char* event, const char* prefix, int count, const char* suffix) {
    std::string value = prefix;
    value += std::to_string(count);
    value += suffix;
    engine::Services::Analytics().LogEvent(event, event, value);
}

}  // namespace

// The hooks live only while the component is enabled, so a disabled controller neither counts
// towers nor answers the random-tower skills. A hook added here needs its matching removal in
// OnDeactivated, otherwise a second enabling would add it again.
void MyGameControl::OnActivated() {
    MyEventControl::OnShowInfoTower +=
        HubCallback<bool>::Of(this, &MyGameControl::checkShowIndicator);
    MyEventControl::OnSpawnRandomTower +=
        HubCallback<>::Of(this, &MyGameControl::ActiveSkillBuildTower);
    MyEventControl::OnUpgradeRandomTower +=
        HubCallback<>::Of(this, &MyGameControl::ActiveSkillUpgradeTower);
    Vornex::onNewTowerE.Subscribe(this, &MyGameControl::ENewTower);
    Vornex::onGameOverE.Subscribe(this, &MyGameControl::GameOverE);
}

// Each removal names the same object and method as its counterpart in OnActivated, since that pair
// is what identifies the hook.
void MyGameControl::OnDeactivated() {
    MyEventControl::OnShowInfoTower -=
        HubCallback<bool>::Of(this, &MyGameControl::checkShowIndicator);
    MyEventControl::OnSpawnRandomTower -=
        HubCallback<>::Of(this, &MyGameControl::ActiveSkillBuildTower);
    MyEventControl::OnUpgradeRandomTower -=
        HubCallback<>::Of(this, &MyGameControl::ActiveSkillUpgradeTower);
    Vornex::onNewTowerE.Unsubscribe(this, &MyGameControl::ENewTower);
    Vornex::onGameOverE.Unsubscribe(this, &MyGameControl::GameOverE);
}

void MyGameControl::ENewTower(UnitTower* Tow) {
    if (Tow == nullptr) return;
    // Level 1 together with a valid tower table position counts as a build. If a tower with
    // TowerID 0 is reported at level 1 and later at level 2, the gold, total and upgrade counters
    // each end at 1.
    if (Tow->TowerLevel == 1 && Tow->TowerDBID >= 0) {
        CurrentTotalTower += 1;
        if (Tow->TowerID == 0) CurrentGoldTower += 1;
    } else {
        CurrentUpgradeTowerTime += 1;
    }
}

// Won or lost alike.
void MyGameControl::GameOverE(bool /*Iswin*/) {
    LogCount("total_gold_build", "build_", CurrentGoldTower, "_time");
    LogCount("total_tower_build", "build_", CurrentTotalTower, "_time");
    LogCount("total_tower_upgrade", "upgrade_", CurrentUpgradeTowerTime, "_time");
    // Goal progress needs the data hub, while the analytics lines above are sent without it.
    if (GameDataManager* hub = GameDataManager::GameDataInstance.Get()) {
        hub->AddGoalValue(EGoalType::totalBuild, CurrentTotalTower, true);
        hub->AddGoalValue(EGoalType::TotalUpgrade, CurrentUpgradeTowerTime, true);
        hub->AddGoalValue(EGoalType::TotalKill, TotalEnemyKill, true);
    }
    engine::Log::Info("Total Kill:" + std::to_string(TotalEnemyKill));
}

void MyGameControl::checkShowIndicator(bool IsShow) {
    for (const engine::Ref<PathIndicator>& indicator : AvaliableIndicator) {
        // An entry whose indicator is gone is skipped, so the list needs no tidying during the
        // battle.
        if (indicator) indicator->Owner()->SetActive(IsShow);
    }
}

void MyGameControl::AddGemGold(bool IsGem, double Num) {
    if (IsGem) {
        IngameGemReward += Num;
    } else {
        IngameCoinReward += Num;
    }
    // The bar is refreshed after the sum has changed; without a bar the reward is still collected.
    if (UIHUDButton* bar = TopUi.Get()) bar->initGemGold();
}
