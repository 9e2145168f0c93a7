/*
 * Runs a campaign battle far enough for the tower ledger to fill the stats, then compares those
 * stats with the configured base records. A test edits the profile first, calls Start, applies
 * buffs through the game control or the ledger, and reads the result from the shared tower
 * template, a placed tower, the ship or the drone. The usual expectation is base times one plus
 * the sum of the buffs; cooldown, slow factor, gold and tower crit chance have rules of their own.
 * Profile changes must come before Start, because the first fill reads them.
 */
#include <gtest/gtest.h>

#include "campaign_test_util.h"
#include "data/corvel_value.h"

namespace {

using campaign_testing::CampaignTest;

// The ledger of a started campaign battle on the first-run profile (all ability levels 0), with
// the six towers in the line-up.
class LedgerTest : public CampaignTest {
  protected:
    // The base set-up has to run first: it creates the data manager that holds the profile. The
    // line-up is in id order, so a tower id also serves as an index into the ledger's first six
    // entries.
    void SetUp() override {
        CampaignTest::SetUp();
        Profile().ListTowerUsed = {0, 1, 2, 3, 4, 5};
    }
    // The ledger may be read only after this, since the controller behind it wakes during
    // LoadLevel and the start steps need the two further frames. Calling it again within a test
    // loads a new battle on the same profile.
    void Start() {
        LoadLevel(0, 0);
        RunStart();
    }
    static MyTowerManager& Ledger() { return *Control()._MyTowerManager; }
    // This is the shared prefab itself and not a copy, so what a battle writes into it is still
    // there when the next battle starts.
    static UnitTower& Template(int towerID) { return *Tower_DB::GetPrefab(towerID); }
    // The id is used directly as the record index. That works for the base records at the front of
    // the table; records of higher levels must be searched for by TowerID and TowerLevel.
    static const TowerScriptAbleObj& Base(int towerID) {
        return Config().DataTowers.at(static_cast<size_t>(towerID));
    }
    // A tower of the kind built on a free node of the shown road.
    static UnitTower* Place(int towerID) {
        const engine::SceneObject* platforms =
            AllRoadControl::PlatformRoot(AllRoadControl::GetRoadAvaliable());
        for (size_t i = 0; i < platforms->ChildCount(); ++i) {
            BuildPlatform* platform = platforms->Child(i)->GetComponent<BuildPlatform>();
            // Children without a BuildPlatform and walkable platforms are passed over, so the
            // tower lands on the first free node of an ordinary platform.
            if (platform == nullptr || platform->walkable) continue;
            for (int n = 0; n < platform->NodeCount(); ++n) {
                if (platform->GetNode(n)->IsOccupied()) continue;
                return TowerManager::BuildTower(Template(towerID), platform, n, false);
            }
        }
        return nullptr;
    }
};

TEST_F(LedgerTest, TheFirstFillWritesEveryLineUpTemplateFromItsBase) {
    Start();
    EXPECT_EQ(Ledger()._AllTowerBuff.size(), 6u + 4u) << "six towers and their four branches";
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(Template(id).statsList[0].damageMin, Base(id).DamageMin);
        EXPECT_FLOAT_EQ(Template(id).statsList[0].attackRange, Base(id).AttackRange);
        EXPECT_EQ(Ledger()._AllTowerBuff[static_cast<size_t>(id)].ListBuff.size(), 17u);
    }
    // The slow factor and the damage buff sit on the tower itself, not in the per-level statsList,
    // so they are checked apart from the loop.
    EXPECT_FLOAT_EQ(Template(2).MySlowMul, Base(2).SlowMul);
    EXPECT_FLOAT_EQ(Template(4).MyDamageBuff, Base(4).DamageBuff);
    // A further level is written from its own record.
    const auto& records = Config().DataTowers;
    // The search skips the first twelve records. Level 2 is compared with statsList[1] because the
    // list counts from zero.
    const auto level2 = std::find_if(records.begin() + 12, records.end(), [](const auto& r) {
        return r.TowerID == 1 && r.TowerLevel == 2;
    });
    ASSERT_NE(level2, records.end());
    EXPECT_FLOAT_EQ(Template(1).statsList[1].damageMax, level2->DamageMax);
}

// The two attack buffs of one run, in the order they are applied.
struct Order {
    float first;
    float second;
};

class AttackOrderTest : public LedgerTest, public ::testing::WithParamInterface<Order> {};

// Buffs add up, then the stat is written from the base: the order does not matter, and a tower
// on the field reads the same total.
TEST_P(AttackOrderTest, TwoAttackBuffsGiveOneAndThreeQuarters) {
    Start();
    // The tower is built before the buffs, so they have to reach a tower already standing and not
    // just the template that later towers are built from.
    UnitTower* placed = Place(1);
    ASSERT_NE(placed, nullptr);
    // The buffs are summed first: 1 + 0.5 + 0.25 = 1.75. Multiplying them one after the other
    // would give 1.5 * 1.25 = 1.875 and fail the checks.
    Control().BuffTower(AbilityType::Atk, GetParam().first, 1);
    Control().BuffTower(AbilityType::Atk, GetParam().second, 1);
    for (const UnitTower* tower :
         {static_cast<const UnitTower*>(&Template(1)), static_cast<const UnitTower*>(placed)}) {
        EXPECT_FLOAT_EQ(tower->statsList[0].damageMin, 1.75f * Base(1).DamageMin);
        EXPECT_FLOAT_EQ(tower->statsList[0].damageMax, 1.75f * Base(1).DamageMax);
        const auto& records = Config().DataTowers;
        const auto level3 = std::find_if(records.begin() + 12, records.end(), [](const auto& r) {
            return r.TowerID == 1 && r.TowerLevel == 3;
        });
        // An upgraded tower keeps the buff at its new level.
        EXPECT_FLOAT_EQ(tower->statsList[2].damageMin, 1.75f * level3->DamageMin);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, AttackOrderTest,
                         ::testing::Values(Order{0.5f, 0.25f}, Order{0.25f, 0.5f}));

TEST_F(LedgerTest, CooldownNeverFallsBelowAFloor) {
    Start();
    // The expected floor below is a plain number, so the base it is reached from is pinned here. A
    // buff of 9 is far more than is needed to get there.
    ASSERT_FLOAT_EQ(Base(2).Cooldown, 1.0f);
    Control().BuffTower(AbilityType::Cooldown, 9.0f, 2);
    EXPECT_FLOAT_EQ(Template(2).statsList[0].cooldown, 0.15f);
}

TEST_F(LedgerTest, SlowBuffsLowerTheSlowFactorToAFloor) {
    Start();
    Control().BuffTower(AbilityType::SlowMul, 0.4f, 2);
    // A slow buff is subtracted: 1 - 0.4 leaves 0.6 of the base. With the second buff the total is
    // 0.9, which would leave 0.1 of the base, and the result is held at 0.15.
    EXPECT_FLOAT_EQ(Template(2).MySlowMul, 0.6f * Base(2).SlowMul);
    Control().BuffTower(AbilityType::SlowMul, 0.5f, 2);
    EXPECT_FLOAT_EQ(Template(2).MySlowMul, 0.15f);
}

// A tower that does not slow must not start to: the slow factor would turn the missile's burn
// into a short slow.
TEST_F(LedgerTest, ASlowBuffForAllLeavesTowersThatDoNotSlow) {
    Start();
    // A tower id of -1 addresses the whole line-up. A factor of 0 means the tower does not slow,
    // and it has to stay exactly 0: applying the 0.15 floor to it would make it a slowing tower.
    Control().BuffTower(AbilityType::SlowMul, 0.4f, -1);
    EXPECT_FLOAT_EQ(Template(5).MySlowMul, 0.0f);
    EXPECT_FLOAT_EQ(Template(1).MySlowMul, 0.0f);
    EXPECT_GT(Template(2).MySlowMul, 0.0f);
}

TEST_F(LedgerTest, AGoldBuffAfterTheFirstFillChangesNothing) {
    Start();
    // Copied before the buff, because the template is changed in place and a reference would
    // compare the list with itself.
    const std::vector<float> gain = Template(0).statsList[0].rscGain;
    const float recorded = Ledger()._AllTowerBuff[0].ListBuff[10].BuffValue;
    // Entry 10 is read by position, so its type is asserted first; otherwise a reordered list
    // would leave the test watching another stat.
    ASSERT_EQ(Ledger()._AllTowerBuff[0].ListBuff[10]._type, AbilityType::GoldValue);
    Control().BuffTower(AbilityType::GoldValue, 3.0f, 0);
    EXPECT_EQ(Template(0).statsList[0].rscGain, gain);
    EXPECT_FLOAT_EQ(Ledger()._AllTowerBuff[0].ListBuff[10].BuffValue, recorded);
}

TEST_F(LedgerTest, ABuffForOneKindReachesThatKindOnly) {
    Start();
    UnitTower* railgun = Place(3);
    UnitTower* blaster = Place(1);
    Control().BuffTower(AbilityType::Range, 0.5f, 3);
    EXPECT_FLOAT_EQ(Template(3).statsList[0].attackRange, 1.5f * Base(3).AttackRange);
    EXPECT_FLOAT_EQ(railgun->statsList[0].attackRange, 1.5f * Base(3).AttackRange);
    EXPECT_FLOAT_EQ(Template(1).statsList[0].attackRange, Base(1).AttackRange);
    EXPECT_FLOAT_EQ(blaster->statsList[0].attackRange, Base(1).AttackRange);
}

TEST_F(LedgerTest, ABuffForAllReachesTheLineUpButNotTheShip) {
    Start();
    UnitTower* blaster = Place(1);
    const UnitTower& ship = *Control().CurrentSpaceShip;
    // Read before the buff, as the ship's range already contains its own bonuses and cannot be
    // compared with a bare base.
    const float shipRange = ship.statsList[0].attackRange;
    Control().BuffTower(AbilityType::Range, 0.5f, -1);
    for (int id = 1; id < 6; ++id) {
        // A range of 0 stays 0 under a factor of 1.5, so such a tower could not show whether the
        // buff arrived.
        if (Base(id).AttackRange == 0.0f) continue;
        EXPECT_FLOAT_EQ(Template(id).statsList[0].attackRange, 1.5f * Base(id).AttackRange) << id;
    }
    EXPECT_FLOAT_EQ(blaster->statsList[0].attackRange, 1.5f * Base(1).AttackRange);
    EXPECT_FLOAT_EQ(ship.statsList[0].attackRange, shipRange);
}

TEST_F(LedgerTest, CritChanceAddsForTowersAndMultipliesForShips) {
    Start();
    const float towerBase = Template(1).statsList[0].critChance;
    Control().BuffTower(AbilityType::CritChance, 0.2f, 1);
    // For a tower 0.2 means twenty points of crit chance on top of what the first fill wrote, not
    // a fifth more of it.
    EXPECT_FLOAT_EQ(Template(1).statsList[0].critChance, towerBase + 0.2f);
    UnitTower& ship = *Control().CurrentSpaceShip;
    // The ship enters the battle with a crit total from the profile. The new 0.2 joins that total
    // inside the factor, so the expectation needs both.
    const float shipTotal = CorvelLib::CorvelValue::GetShipBuff(
        1, 0, static_cast<int>(SpaceShipAbilityType::CritChance));
    Ledger().SetBuffShip(ship, SpaceShipAbilityType::CritChance, 0.2f);
    EXPECT_FLOAT_EQ(ship.statsList[0].critChance,
                    (1.0f + shipTotal + 0.2f) * Config().DataSpaceships[0].CritChance);
}

// Each battle writes the line-up's templates anew from their bases: a buff of the last battle
// does not carry over.
TEST_F(LedgerTest, ANewBattleStartsFromTheBaseAgain) {
    Start();
    Control().BuffTower(AbilityType::Atk, 2.0f, -1);
    // This confirms that the buff landed (1 + 2 = 3 times the base); without it the last check
    // would also pass if the buff had done nothing.
    ASSERT_FLOAT_EQ(Template(1).statsList[0].damageMin, 3.0f * Base(1).DamageMin);
    Start();
    EXPECT_FLOAT_EQ(Template(1).statsList[0].damageMin, Base(1).DamageMin);
}

TEST_F(LedgerTest, OwnedLevelsAndRanksRaiseTheFirstFill) {
    MyTowerInfo& blaster = Profile().AllTowerInfo[1];
    blaster.RankLevel = 2;
    (*blaster.TowerAbilities)[0].AbilityLevel = 10;  // Atk: 4 % a level
    Start();
    // Ten levels give 0.4 and two ranks give 1.0, so the total is 1.4 and the damage is 2.4 times
    // the base. Levels and ranks share one sum and are not multiplied with each other.
    const float total = 0.04f * 10 + 0.5f * 2;
    EXPECT_FLOAT_EQ(Template(1).statsList[0].damageMin, (1.0f + total) * Base(1).DamageMin);
}

TEST_F(LedgerTest, TheShipsAttackTakesThePilotAndTheDronesDoesNot) {
    // The drone is chosen before the first Start. That battle has no pilot chosen by the test and
    // gives the ship's own factor, to which the second battle adds the pilot.
    Profile().allDroneInfos[0].IsUsed = true;
    Start();
    const float shipLevel = CorvelLib::CorvelValue::GetMainLvBuff(1, 0);
    const float shipSlot = CorvelLib::CorvelValue::GetShipBuff(1, 0, 0);
    EXPECT_FLOAT_EQ(Control().CurrentSpaceShip->statsList[0].damageMin,
                    (1.0f + shipLevel + shipSlot) * Config().DataSpaceships[0].DamageMin);

    Profile().allPilotInfos[1].IsUsed = true;
    Start();
    // The pilot's main buff and slot buff join the ship's sum inside the one factor. The drone's
    // expected total further down has no pilot term.
    const float pilot = CorvelLib::CorvelValue::GetPilotMainBuff(Config().AllPillot[1]) +
                        CorvelLib::CorvelValue::GetShipBuff(3, 1, 0);
    EXPECT_FLOAT_EQ(Control().CurrentSpaceShip->statsList[0].damageMin,
                    (1.0f + shipLevel + shipSlot + pilot) * Config().DataSpaceships[0].DamageMin);
    const float droneTotal =
        CorvelLib::CorvelValue::GetMainLvBuff(2, 0) + CorvelLib::CorvelValue::GetShipBuff(2, 0, 0);
    EXPECT_FLOAT_EQ(Control().CurrentDrone->statsList[0].damageMin,
                    (1.0f + droneTotal) * Config().DataDrones[0].DamageMin);
}

}  // namespace
