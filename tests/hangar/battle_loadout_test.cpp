// What the hangar changes reaches the next battle: the battle controller writes the equipped
// ship's stats from its design base and the ledger total the profile gives.

#include "battle/ext/my_game_control.h"
#include "battle/ext/my_tower_manager.h"
#include "battle/field/unit_tower.h"
#include "hangar/popup_rank_up.h"
#include "hangar_test_support.h"

namespace {

using hangar_testing::HangarTest;

class BattleLoadoutTest : public HangarTest {
  protected:
    // The ship's damage range as a battle starting now writes it through the buff ledger; the
    // objects stay inactive, so nothing else of a battle wakes.
    std::pair<float, float> ShipDamage() {
        engine::SceneObject* holder = World().CreateObject("BattleHolder");
        holder->SetActive(false);
        auto* ship = World().CreateObject("Ship", holder)->AddComponent<UnitTower>();
        auto* ledger = World().CreateObject("Ledger", holder)->AddComponent<MyTowerManager>();
        auto* control = World().CreateObject("Control", holder)->AddComponent<MyGameControl>();
        control->CurrentSpaceShip = ship;
        control->_MyTowerManager = ledger;
        control->InitSpaceShipPowerUp(UnitType::Spaceship, 0);
        const Stats& stats = ship->statsList.front();
        const std::pair<float, float> damage{stats.damageMin, stats.damageMax};
        World().Destroy(holder);
        return damage;
    }
};

// The Aurora Wing's base 12 to 18 grows by its attack slot (5 %), 4 % a level and 50 % a rank.
TEST_F(BattleLoadoutTest, TheFirstRunShipHasItsAttackSlotOnly) {
    BootWith();
    const auto firstRun = ShipDamage();
    EXPECT_FLOAT_EQ(firstRun.first, 12.0f * 1.05f);
    EXPECT_FLOAT_EQ(firstRun.second, 18.0f * 1.05f);
}

TEST_F(BattleLoadoutTest, ARankUpInTheHangarHitsHarderInBattle) {
    BootWith("ready_to_rank");  // rank 1, 8 levels, bar full
    const auto before = ShipDamage();
    EXPECT_NEAR(before.first, 12.0f * (1.0f + 0.05f + 0.04f * 8 + 0.5f), 1e-4f);
    OpenGame();
    OpenHangar();
    Tap(Hangar().CurentUpgradeBtn.Get());
    Tap(Hangar().MyPopupRankUp->GetComponent<PopupRankUp>()->RankUpBtn.Get());
    ASSERT_EQ(StoredProfile().allSpaceShipInfos[0].RankLevel, 2);
    const auto after = ShipDamage();
    EXPECT_NEAR(after.first, 12.0f * (1.0f + 0.05f + 0.04f * 9 + 1.0f), 1e-4f);
    EXPECT_GT(after.first, before.first);
    EXPECT_GT(after.second, before.second);
}

}  // namespace
