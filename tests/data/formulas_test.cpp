/*
 * Holds the formulas for upgrade costs, number texts, unit bonuses and catalogue lookups to
 * hand-worked values. Some functions depend on their arguments alone and are called directly. The
 * unit formulas take only indexes and read the rest from the live save hub and level
 * configuration, so their fixture first builds a small design and a profile to go with it. Each
 * test then alters the profile and asks again, and the last one checks the answers given when
 * there is no hub.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/corvel_value.h"
#include "data/my_level_logic.h"
#include "data_test_support.h"
#include "engine/tween/tween_system.h"

namespace {

using CorvelLib::CorvelValue;
using data_testing::DataTest;

TEST(MyLevelLogicTest, FragmentsToRankUpFollowTheirCurve) {
    // The index is the rank. The steps between ranks widen from 6 at the start to 55 at the end,
    // so the need cannot be extended in a straight line.
    const int expected[] = {5, 11, 19, 28, 41, 56, 76, 102, 135, 177, 232};
    MyLevelLogic logic;
    for (int rank = 0; rank <= 10; ++rank)
        EXPECT_EQ(logic.GetMaxFlagment(rank), expected[rank]) << rank;
}

TEST(MyLevelLogicTest, LevelCapsGrowByThreeAndStopAtTwenty) {
    MyLevelLogic logic;
    // The cap is 4 + 3 x rank, held between 4 and 20. Rank 5 gives 19, rank 6 would give 22 and is
    // cut to 20, and rank -1 is treated like rank 0.
    const std::pair<int, int> cases[] = {{-1, 4}, {0, 4},  {1, 7},  {2, 10}, {3, 13},
                                         {4, 16}, {5, 19}, {6, 20}, {7, 20}, {30, 20}};
    for (const auto& [rank, cap] : cases) EXPECT_EQ(logic.GetMaxLevel(rank), cap) << rank;
}

TEST(MyLevelLogicTest, UpgradePricesGrowGeometrically) {
    MyLevelLogic logic;
    EXPECT_EQ(logic.GetAbUpgradePrice(-1, 3, 0.2f, 500), 0.0);
    EXPECT_EQ(logic.GetAbUpgradePrice(1, 0, 0.2f, 500), 500.0);
    // The first argument counts from 1, where the plain base is due. At 0 the growth factor is
    // applied once in reverse, 500 / 1.25 = 400, and at -1 the price is 0.
    EXPECT_DOUBLE_EQ(logic.GetAbUpgradePrice(0, 0, 0.25f, 500), 400.0);  // base / g
    // The factor is summed in float and only then widened, which leaves it slightly above 1.1. The
    // price therefore lands just over 1050 x 1.21 = 1270.5, and the bounds below allow for that.
    const double g = static_cast<double>(1.0f + 0.1f);
    EXPECT_DOUBLE_EQ(logic.GetAbUpgradePrice(3, 1, 0.1f, 500), 1050.0 * g * g);
    EXPECT_GT(logic.GetAbUpgradePrice(3, 1, 0.1f, 500), 1270.5);
    EXPECT_LT(logic.GetAbUpgradePrice(3, 1, 0.1f, 500), 1270.51);
}

TEST(MyLevelLogicTest, LargeAmountsAreShortenedToTwoDecimalsRoundedDown) {
    MyLevelLogic logic;
    // From 1000 upward the digits are cut, so 999999 stays 999.99k and does not become 1000.00k.
    // Smaller numbers are rounded to whole ones, with halves going away from zero. The suffix is
    // chosen before rounding, hence 999.6 reads 1000 and not 1.00k. Negative amounts are not
    // shortened, and beyond P there is no further suffix, so the number in front grows.
    const std::pair<double, const char*> cases[] = {
        {1234, "1.23k"},     {999999, "999.99k"}, {1000000, "1.00M"},
        {999.6, "1000"},     {12, "12"},          {0, "0"},
        {2.5, "3"},          {-2.5, "-3"},        {-0.4, "0"},
        {-5000, "-5000"},    {1999.999, "1.99k"}, {2.5e9, "2.50B"},
        {7.777e12, "7.77T"}, {1e15, "1.00P"},     {3.2e18, "3200.00P"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(logic.GetShortNumber(number), text) << number;
}

TEST(CorvelValueTest, HeartsGrowByRarity) {
    // At level 1 the rarity makes no difference, because 1 raised to any power is 1 and the base
    // of 6 remains.
    for (int rarity = 0; rarity < 5; ++rarity)
        EXPECT_EQ(CorvelValue::GetMaxHeart(rarity, 1), 6) << rarity;
    EXPECT_EQ(CorvelValue::GetMaxHeart(4, 8), 136);
    EXPECT_EQ(CorvelValue::GetMaxHeart(2, 10), 67);
    // Rarities outside 0 to 4 grow with the square root of the level: 6 x 2 = 12 at level 4 and 6
    // x 3 = 18 at level 9.
    EXPECT_EQ(CorvelValue::GetMaxHeart(7, 4), 12);
    EXPECT_EQ(CorvelValue::GetMaxHeart(-1, 9), 18);
    EXPECT_EQ(CorvelValue::GetMaxHeart(0, 10), 30);  // 10^0.7 = 5.0119 * 6 = 30.07
}

TEST(CorvelValueTest, AttackSpeedShortensTheCooldown) {
    // The cooldown is divided by 1 + buff, here 1 / 1.25 = 0.8. Even a buff of 9 leaves 1 / 10,
    // where subtracting it would go below zero.
    EXPECT_FLOAT_EQ(CorvelValue::GetBuffCooldown(1.0f, 0.25f), 0.8f);
    EXPECT_FLOAT_EQ(CorvelValue::GetBuffCooldown(2.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(CorvelValue::GetBuffCooldown(1.0f, 9.0f), 0.1f);
}

TEST(CorvelValueTest, CatalogueLookupsFallBackWhenNoEntryMatches) {
    // Entry 0 has neither of the types looked up, and entries 1 and 2 share one, so the test also
    // shows that the first match wins. Without a match the texts become "Null", while the sprite
    // is borrowed from entry 0.
    std::vector<SpaceshipAbilityInfo> list(3);
    list[0].AbilitySprite = "first";
    list[1]._SpaceShipAbilityType = SpaceShipAbilityType::Range;
    list[1].AbilityName = "Range A";
    list[1].AbilitySprite = "range";
    list[1].DetailInfo = "Longer reach";
    list[2]._SpaceShipAbilityType = SpaceShipAbilityType::Range;
    list[2].AbilityName = "Range B";
    const int range = static_cast<int>(SpaceShipAbilityType::Range);
    const int hp = static_cast<int>(SpaceShipAbilityType::HpUp);
    EXPECT_EQ(CorvelValue::GetNameAbByType(list, range), "Range A");
    EXPECT_EQ(CorvelValue::GetinfoAbByType(list, range), "Longer reach");
    EXPECT_EQ(CorvelValue::GetSpriteByType(list, range), "range");
    EXPECT_EQ(CorvelValue::GetNameAbByType(list, hp), "Null");
    EXPECT_EQ(CorvelValue::GetinfoAbByType(list, hp), "Null");
    EXPECT_EQ(CorvelValue::GetSpriteByType(list, hp), "first");
    // An empty list has no entry 0 to borrow from, so the sprite name is empty.
    EXPECT_EQ(CorvelValue::GetSpriteByType({}, hp), "");
}

// Unit formulas over a small design and a profile of the save hub.
class UnitFormulaTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        hub = MakeHub();
        config = MakeConfig();
        // Design: one tower with three slots, one ship, one drone, one pilot.
        UnitTemplateInfo tower;
        TowerAbilitySelect atk;
        atk._ability = AbilityType::Atk;
        atk.StartValue = 0.1f;
        atk.increment = 0.04f;
        TowerAbilitySelect range = atk;
        range._ability = AbilityType::Range;
        range.IsUseToUpgrade = true;
        range.StartValue = 0.0f;
        range.increment = 0.01f;
        tower.AllAbilityType = {atk, range};
        config->AllTowerLv1 = {tower};
        UnitTemplateInfo ship;
        SpaceshipAbilityInfo slot;
        slot._SpaceShipAbilityType = SpaceShipAbilityType::Atk;
        slot.StartValue = 0.05f;
        slot.Increment = 0.01f;
        SpaceshipAbilityInfo locked = slot;
        locked._SpaceShipAbilityType = SpaceShipAbilityType::CritChance;
        locked.UnlockRank = 3;
        SpaceshipAbilityInfo lastAtk = slot;
        lastAtk.StartValue = 0.5f;
        // The type Atk appears at positions 0, 2 and 3, and only the last has a start value of
        // 0.5, so a result tells which slot was used.
        ship.ListAbilityUse = {slot, locked, slot, lastAtk};
        config->AllSpaceship = {ship};
        config->AllDrone = {ship};
        PilotScriptableObj pilot;
        pilot.ListAbilityUse = {slot, locked, slot};
        config->AllPillot = {pilot};

        UserData& u = hub->userData;
        u.AllTowerInfo.assign(1, MyTowerInfo{});
        u.AllTowerInfo[0].TowerAbilities = std::vector<TowerAbility>(2);
        u.allSpaceShipInfos.assign(1, MySpaceShipInfo{});
        // The levels run parallel to ListAbilityUse: 5 belongs to the locked CritChance slot and
        // 10 to the last Atk slot.
        u.allSpaceShipInfos[0].AbilityLevel = std::vector<int>{0, 5, 0, 10};
        // The profile holds two drones and the design one, so drone 1 can be asked for without
        // having a design.
        u.allDroneInfos.assign(2, MyDroneInfo{});
        u.allPilotInfos.assign(1, MyPilotInfo{});
        u.allPilotInfos[0].AbilityLevel = std::vector<int>{2, 2, 2};
    }
    UserData& U() { return hub->userData; }

    GameDataManager* hub = nullptr;
    MyLevelConfig* config = nullptr;
};

TEST_F(UnitFormulaTest, ATowerSlotGrowsWithItsLevelAndAttackWithTheRank) {
    EXPECT_FLOAT_EQ(CorvelValue::GetTowerBuff(0, 0), 0.1f);
    (*U().AllTowerInfo[0].TowerAbilities)[0].AbilityLevel = 5;
    U().AllTowerInfo[0].RankLevel = 2;
    U().AllTowerInfo[0].TotalLevel = 9;
    // Slot 0 gives 0.1 + 0.2 + 1.0 = 1.3. The total level of 9 plays no part, since this slot does
    // not have IsUseToUpgrade set.
    EXPECT_FLOAT_EQ(CorvelValue::GetTowerBuff(0, 0), 0.1f + 0.04f * 5 + 0.5f * 2);
    (*U().AllTowerInfo[0].TowerAbilities)[1].AbilityLevel = 3;
    // Slot 1 has the flag set and adds 0.01 for each of the 9 total levels to 0.01 for each of its
    // own 3 levels, 0.12 in all.
    EXPECT_FLOAT_EQ(CorvelValue::GetTowerBuff(0, 1), 0.01f * 9 + 0.01f * 3);  // no rank part
}

TEST_F(UnitFormulaTest, UnitsAndSlotsOutsideTheTablesAnswerZero) {
    EXPECT_EQ(CorvelValue::GetTowerBuff(1, 0), 0.0f);
    EXPECT_EQ(CorvelValue::GetTowerBuff(0, 2), 0.0f);
    EXPECT_EQ(CorvelValue::GetTowerBuff(-1, 0), 0.0f);
    U().AllTowerInfo[0].TowerAbilities.reset();  // an older record without abilities
    // A missing ability list counts as level 0, so the start value is still paid. An unknown tower
    // or slot gives 0 instead.
    EXPECT_FLOAT_EQ(CorvelValue::GetTowerBuff(0, 0), 0.1f);
    EXPECT_EQ(CorvelValue::GetShipBuff(static_cast<int>(UnitType::Spaceship), 4, 0), 0.0f);
    EXPECT_EQ(CorvelValue::GetShipBuff(static_cast<int>(UnitType::Drone), 1, 0), 0.0f)
        << "a drone the design does not have";
    EXPECT_EQ(CorvelValue::GetLevelAb(static_cast<int>(UnitType::Spaceship), 0, 9), 0);
}

TEST_F(UnitFormulaTest, AShipAbilityTakesTheLastSlotOfItsTypeAndNeedsItsRank) {
    const int ship = static_cast<int>(UnitType::Spaceship);
    // Slot 3 decides with 0.5 + 0.1 = 0.6. Slots 0 and 2 have the same type but are at level 0 and
    // would give only 0.05.
    EXPECT_FLOAT_EQ(CorvelValue::GetShipBuff(ship, 0, static_cast<int>(SpaceShipAbilityType::Atk)),
                    0.5f + 0.01f * 10);
    const int crit = static_cast<int>(SpaceShipAbilityType::CritChance);
    EXPECT_EQ(CorvelValue::GetShipBuff(ship, 0, crit), 0.0f) << "rank 0 is below the unlock rank 3";
    // Reaching the unlock rank exactly is enough.
    U().allSpaceShipInfos[0].RankLevel = 3;
    EXPECT_FLOAT_EQ(CorvelValue::GetShipBuff(ship, 0, crit), 0.05f + 0.01f * 5);
    EXPECT_EQ(CorvelValue::GetShipBuff(ship, 0, static_cast<int>(SpaceShipAbilityType::HpUp)),
              0.0f);
    EXPECT_EQ(CorvelValue::GetShipBuff(static_cast<int>(UnitType::Tower), 0, 0), 0.0f);
    // The last argument 0 selects Atk. The last such slot of the pilot is at level 2, which gives
    // 0.07.
    EXPECT_FLOAT_EQ(CorvelValue::GetShipBuff(static_cast<int>(UnitType::Pilot), 0, 0),
                    0.05f + 0.02f);
}

TEST_F(UnitFormulaTest, LevelAndRankBonusesAndTheirLookups) {
    U().allSpaceShipInfos[0].TotalLevel = 10;
    U().allSpaceShipInfos[0].RankLevel = 2;
    EXPECT_FLOAT_EQ(CorvelValue::GetMainLvBuff(static_cast<int>(UnitType::Spaceship), 0),
                    0.04f * 10 + 0.5f * 2);
    // The bonus is not held at zero. With total level and rank both at -1, the formula used for
    // the ship above gives -0.04 - 0.5 = -0.54.
    EXPECT_FLOAT_EQ(CorvelValue::GetMainLvBuff(static_cast<int>(UnitType::Pilot), 0), -0.54f);
    U().allPilotInfos[0].TotalLevel = 3;
    U().allPilotInfos[0].RankLevel = 1;
    PilotScriptableObj pilot;
    // The levels come from pilot 0 of the profile, although only a design record is passed: 5 + 6
    // + 0.5 = 11.5.
    EXPECT_FLOAT_EQ(CorvelValue::GetPilotMainBuff(pilot), 5.0f + 2.0f * 3 + 0.5f);
    EXPECT_EQ(CorvelValue::GetRankLevel(static_cast<int>(UnitType::Spaceship), 0), 2);
    EXPECT_EQ(CorvelValue::GetRankLevel(9, 0), -1);
    EXPECT_EQ(CorvelValue::GetLevelAb(static_cast<int>(UnitType::Spaceship), 0, 3), 10);
    EXPECT_EQ(CorvelValue::GetLevelAb(static_cast<int>(UnitType::Pilot), 0, 1), 2);
    // An unknown unit type answers -1, whereas a slot beyond the list of a known type answers 0.
    EXPECT_EQ(CorvelValue::GetLevelAb(5, 0, 0), -1);
}

TEST_F(UnitFormulaTest, TheEquippedUnitIsTheLastOneInUse) {
    EXPECT_EQ(CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Drone)), -1);
    U().allDroneInfos[0].IsUsed = true;
    U().allDroneInfos[1].IsUsed = true;
    // With two drones marked as used, the higher index wins, and with none the answer is -1.
    EXPECT_EQ(CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Drone)), 1);
    EXPECT_EQ(CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Tower)), -1);
}

TEST_F(UnitFormulaTest, ANewProfileFliesShipZeroWithoutDroneOrPilot) {
    // Dropping the prepared profile makes sure that the equipped units come from InitAllTower and
    // not from the fixture.
    U() = UserData{};
    U().AllTowerInfo.clear();
    hub->InitAllTower(config->AllTowerLv1, config->AllSpaceship, config->AllDrone,
                      config->AllPillot);
    EXPECT_EQ(CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Spaceship)), 0);
    EXPECT_EQ(CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Drone)), -1);
    EXPECT_EQ(CorvelValue::GetCurrentShipID(static_cast<int>(UnitType::Pilot)), -1);
}

TEST_F(UnitFormulaTest, APressedButtonSwellsAndReturns) {
    engine::SceneObject* button = World().CreateObject("Button");
    CorvelValue::ClickActionScaleDown(button, 0.95f);
    float largest = 0.0f;
    // The peak lies between the frames that start and end the motion, so the scale is sampled
    // after each one. Twenty frames of 0.01 seconds span 0.2 seconds, by which time the button is
    // back at 1.
    for (int frame = 0; frame < 20; ++frame) {
        StepFrames(1, 0.01f);
        largest = std::max(largest, button->LocalScale().x);
    }
    EXPECT_NEAR(largest, 1.05f, 0.002f);
    EXPECT_NEAR(button->LocalScale().x, 1.0f, 1e-5f);
}

TEST(CorvelValueNoHubTest, WithoutTheSaveHubEveryValueIsNeutral) {
    // This test uses no fixture and therefore makes no hub, and the reset clears static state left
    // by earlier tests. Bonuses are then 0 and the equipped unit is -1, because 0 would name a
    // real ship.
    engine::StaticState::ResetAll();
    EXPECT_EQ(CorvelValue::GetTowerBuff(0, 0), 0.0f);
    EXPECT_EQ(CorvelValue::GetShipBuff(1, 0, 0), 0.0f);
    EXPECT_EQ(CorvelValue::GetCurrentShipID(1), -1);
    EXPECT_EQ(CorvelValue::GetMainLvBuff(1, 0), 0.0f);
}

}  // namespace
