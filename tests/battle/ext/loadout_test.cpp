/*
 * Tests how the ship, drone and pilot marked as used in the profile enter a battle, and which
 * abilities, stat changes and tower buffs they bring. A test first edits the profile, the config
 * or the prefabs and then calls LoadLevel, which works those edits into the battle. Results are
 * read from Control(), the AbilityManager and the stats. RunStart follows the load where a check
 * needs the battle under way.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/core/ability_db.h"
#include "battle/ext/my_drone.h"
#include "battle/ext/my_support_tower_control.h"
#include "campaign_test_util.h"

namespace {

using campaign_testing::CampaignTest;

class LoadoutTest : public CampaignTest {
  protected:
    // Returns a reference into the config itself, so a test can rewrite the slot before the load.
    // The ship must have a slot of this type, because the search result is dereferenced unchecked.
    static SpaceshipAbilityInfo& ShipSlot(int ship, SpaceShipAbilityType type) {
        auto& slots = Config().AllSpaceship.at(static_cast<size_t>(ship)).ListAbilityUse;
        return *std::find_if(slots.begin(), slots.end(), [type](const SpaceshipAbilityInfo& s) {
            return s._SpaceShipAbilityType == type;
        });
    }
    // The position in ListAbilityUse is also the index of the slot's level in the record's
    // AbilityLevel. Gives -1 when the ship has no slot of this type.
    static int SlotIndex(int ship, SpaceShipAbilityType type) {
        const auto& slots = Config().AllSpaceship.at(static_cast<size_t>(ship)).ListAbilityUse;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]._SpaceShipAbilityType == type) return static_cast<int>(i);
        }
        return -1;
    }
    static void Equip(int ship, int rank) {
        // Clearing the flag on all records first leaves exactly one ship in use, whichever the
        // profile started with.
        for (auto& record : Profile().allSpaceShipInfos) record.IsUsed = false;
        auto& record = Profile().allSpaceShipInfos.at(static_cast<size_t>(ship));
        record.IsUsed = true;
        record.IsActive = true;
        record.RankLevel = rank;
    }
    static bool InBattle(int abilityID) {
        const auto& list = AbilityManager::GetAbilityList();
        return std::any_of(list.begin(), list.end(),
                           [abilityID](const Ability& a) { return a.prefabID == abilityID; });
    }
    // Points into the battle's own list, not at the prefab, so it shows the stats after the load;
    // null when the ability did not join.
    static Ability* BattleAbility(int abilityID) {
        auto& list = AbilityManager::GetAbilityList();
        auto it = std::find_if(list.begin(), list.end(),
                               [abilityID](const Ability& a) { return a.prefabID == abilityID; });
        return it != list.end() ? &*it : nullptr;
    }
};

TEST_F(LoadoutTest, TheShipComesInAtItsSpawnPointAndTheDroneBesideIt) {
    Profile().allDroneInfos[2].IsUsed = true;
    LoadLevel(0, 0);
    ASSERT_TRUE(Control().CurrentSpaceShip);
    ASSERT_TRUE(Control().CurrentDrone);
    EXPECT_EQ(Control().CurrentSpaceShipID, 0);
    EXPECT_EQ(Control().CurrentDroneID, 2);
    EXPECT_TRUE(Control().CurrentDrone->IsDrone);
    EXPECT_EQ(Control().CurrentDrone->DroneID, 2);
    EXPECT_EQ(Control().CurrentDrone->shootObject.Get(),
              Control().CurrentSpaceShip->shootObject.Get());
    EXPECT_NEAR(Control().CurrentDrone->Owner()->LocalScale().x, 0.28f, 1e-6f);
    RunStart();
    StepFrames(12);  // the fly-in is over
    const glm::vec3 ship = Control().CurrentSpaceShip->Owner()->Position();
    EXPECT_NEAR(glm::distance(ship, glm::vec3(0.0f)), 0.0f, 1e-3f);
    const glm::vec3 drone = Control().CurrentDrone->Owner()->Position();
    // The drone keeps a fixed offset from the ship: with the ship at the origin it stands at x =
    // -1.3, z = -0.3.
    EXPECT_NEAR(drone.x, ship.x - 1.3f, 1e-4f);
    EXPECT_NEAR(drone.z, ship.z - 0.3f, 1e-4f);
    // Both registered on the field like towers, neither counted as built.
    EXPECT_EQ(Control().CurrentUpgradeTowerTime, 2);
    EXPECT_EQ(Control().CurrentTotalTower, 0);
}

TEST_F(LoadoutTest, NoDroneEquippedLeavesTheDroneEmpty) {
    LoadLevel(0, 0);
    EXPECT_FALSE(Control().CurrentDrone);
    EXPECT_EQ(Control().CurrentDroneID, -1);
    EXPECT_EQ(Control().CurentPilotID, -1);
    EXPECT_FALSE(Control().CurrentPilot.has_value());
}

TEST_F(LoadoutTest, ALockedSkillStaysOutOfTheBattle) {
    const SpaceshipAbilityInfo& skill = ShipSlot(0, SpaceShipAbilityType::SkillActive);
    // One below the unlock rank is the highest rank at which the slot is still locked.
    Equip(0, skill.UnlockRank - 1);
    LoadLevel(0, 0);
    EXPECT_TRUE(Control().allActiveSkillInfos.empty());
    EXPECT_FALSE(InBattle(skill.ActiveSkillID));
    const auto& unavailable = AbilityManager::instance->unavailablePrefabIDList;
    EXPECT_NE(std::find(unavailable.begin(), unavailable.end(), skill.ActiveSkillID),
              unavailable.end());
}

// An unlocked skill joins the battle once, made strong by its level and the ship's damage.
TEST_F(LoadoutTest, AnUnlockedDamageSkillScalesWithTheShip) {
    SpaceshipAbilityInfo& skill = ShipSlot(0, SpaceShipAbilityType::SkillActive);
    skill.ActiveSkillID = 1;
    Ability& design = *Ability_DB::GetPrefab(1);
    design.UpValue = 0.1f;
    design.PercentEffect = 0.5f;
    UnitTower& ship =
        *engine::TemplateStore::Global().Find("Spaceship0")->GetComponent<UnitTower>();
    ship.statsList[0].damageMin = 80.0f;
    ship.statsList[0].damageMax = 120.0f;
    Equip(0, skill.UnlockRank);
    (*Profile().allSpaceShipInfos[0].AbilityLevel)[static_cast<size_t>(
        SlotIndex(0, SpaceShipAbilityType::SkillActive))] = 5;
    LoadLevel(0, 0);
    EXPECT_EQ(Control().AllActiveSkillID, std::vector<int>{1});
    const Ability* ability = BattleAbility(1);
    ASSERT_NE(ability, nullptr);
    // 90 and 110 lie 10 to either side of 100, the middle of the ship's 80 to 120, so the skill
    // does not simply copy the ship's range.
    EXPECT_FLOAT_EQ(ability->stats.damageMin, 90.0f);
    EXPECT_FLOAT_EQ(ability->stats.damageMax, 110.0f);
}

TEST_F(LoadoutTest, AnInstantSkillsCooldownFallsWithItsLevel) {
    SpaceshipAbilityInfo& skill = ShipSlot(0, SpaceShipAbilityType::SkillActive);
    skill.ActiveSkillID = 20;
    Ability_DB::GetPrefab(20)->UpValue = 5.0f;
    Equip(0, skill.UnlockRank);
    (*Profile().allSpaceShipInfos[0].AbilityLevel)[static_cast<size_t>(
        SlotIndex(0, SpaceShipAbilityType::SkillActive))] = 4;
    LoadLevel(0, 0);
    ASSERT_NE(BattleAbility(20), nullptr);
    EXPECT_FLOAT_EQ(BattleAbility(20)->stats.cooldown, 100.0f);
}

TEST_F(LoadoutTest, ALockedSlowSlotStillSlowsByTheDesignersChance) {
    Config().DataSpaceships[1].SlowChance = 0.2f;
    Equip(1, 0);
    // Guards the setup: if the slot were open at rank 0, its own value could join the chance, and
    // 0.2 would no longer come from DataSpaceships alone.
    ASSERT_GT(ShipSlot(1, SpaceShipAbilityType::SlowChance).UnlockRank, 0);
    LoadLevel(0, 0);
    const Stats& stats = Control().CurrentSpaceShip->statsList[0];
    EXPECT_FLOAT_EQ(stats.effectOnHitChance, 0.2f);
    EXPECT_NE(std::find(stats.effectOnHitIDList.begin(), stats.effectOnHitIDList.end(), 20),
              stats.effectOnHitIDList.end());
}

TEST_F(LoadoutTest, AnUnlockedStunSlotAddsItsValueAndTheStunEffect) {
    Equip(2, 8);
    const int slot = SlotIndex(2, SpaceShipAbilityType::StunChance);
    (*Profile().allSpaceShipInfos[2].AbilityLevel)[static_cast<size_t>(slot)] = 10;
    LoadLevel(0, 0);
    const SpaceshipAbilityInfo& design = ShipSlot(2, SpaceShipAbilityType::StunChance);
    const Stats& stats = Control().CurrentSpaceShip->statsList[0];
    // Each of the ten levels adds one increment to StartValue, and the ship's own StunChance comes
    // on top. With 0.1, 0.01 and 0.05, say, the chance would be 0.1 + 0.1 + 0.05 = 0.25.
    EXPECT_FLOAT_EQ(stats.effectOnHitChance, design.StartValue + design.Increment * 10 +
                                                 Config().DataSpaceships[2].StunChance);
    EXPECT_NE(std::find(stats.effectOnHitIDList.begin(), stats.effectOnHitIDList.end(), 19),
              stats.effectOnHitIDList.end());
}

TEST_F(LoadoutTest, ASupportShipGetsItsAurasEvenAtRankZero) {
    Equip(3, 0);
    LoadLevel(0, 0);
    UnitTower& ship = *Control().CurrentSpaceShip;
    EXPECT_TRUE(ship.isSupport);
    EXPECT_NE(ship.GetComponent<MySupportTowerControl>(), nullptr);
    const auto& support = ship.statsList[0].effectOnHitIDList_Support;
    // Counting to exactly 1 also catches an aura added twice, which a plain search would let
    // through.
    EXPECT_EQ(std::count(support.begin(), support.end(), 13), 1);
    EXPECT_EQ(std::count(support.begin(), support.end(), 21), 1);
}

TEST_F(LoadoutTest, UnlockedTowerBuffsReachTheirKindOfTheLineUp) {
    const SpaceshipAbilityInfo& buff = ShipSlot(0, SpaceShipAbilityType::TowerDmg);
    Equip(0, buff.UnlockRank);
    Profile().ListTowerUsed = {0, 1, 2, 3, -1, -1};
    LoadLevel(0, 0);
    ASSERT_EQ(Control().allTowerUpSkillInfos.size(), 1u);
    EXPECT_EQ(Control().allTowerUpSkillInfos[0].TowBuffID, buff.TowerBuffID);
    EXPECT_TRUE(Control().allTowerUpSkillInfos[0].IsDmgBuff);
    RunStart();
    const UnitTower& kind = *Tower_DB::GetPrefab(buff.TowerBuffID);
    // The expected value starts from the config, not from the prefab, whose stats already hold the
    // buff by now. A DamageMin of 50 and a StartValue of 0.1 would give 55.
    const TowerScriptAbleObj& base = Config().DataTowers[static_cast<size_t>(buff.TowerBuffID)];
    EXPECT_FLOAT_EQ(kind.statsList[0].damageMin, (1.0f + buff.StartValue) * base.DamageMin);
}

TEST_F(LoadoutTest, EverySlotOfTheThreeUnitsIsRead) {
    Profile().allDroneInfos[1].IsUsed = true;
    Profile().allPilotInfos[0].IsUsed = true;
    LoadLevel(0, 0);
    // No ship is equipped here, so the sum relies on the fixture's profile having ship 0 in use.
    const size_t slots = Config().AllSpaceship[0].ListAbilityUse.size() +
                         Config().AllDrone[1].ListAbilityUse.size() +
                         Config().AllPillot[0].ListAbilityUse.size();
    EXPECT_EQ(Control().AllUseSpaceshipAbility.size(), slots);
    ASSERT_TRUE(Control().CurrentPilot.has_value());
    EXPECT_EQ(Control().CurrentPilot->PilotID, 0);
}

}  // namespace
