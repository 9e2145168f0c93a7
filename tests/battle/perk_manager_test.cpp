/*
 * Tests perks from their conditions and price through to the values they change in a battle. A
 * test writes its own perk table as JSON, StartBattle loads it and brings up the resource, ability
 * and perk managers, and the test then buys perks and reads the terms back through PerkManager's
 * static getters. Those terms are static and pile up with each purchase, so a test that runs
 * several cases rebuilds the whole fixture between them. The later tests cover what a won battle
 * carries into the next one, and the lookup of perks by ID.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/core/ability_manager.h"
#include "battle/core/effect.h"
#include "battle/core/perk.h"
#include "battle/core/perk_db.h"
#include "battle/core/perk_manager.h"
#include "battle/core/rsc_manager.h"
#include "unit_test_util.h"

namespace {

using battle_testing::UnitTest;

// Strike has equal minimum and maximum damage, so a hit takes exactly 10, and its area of 2 is the
// base for the range test. Other states no cost and gets the default, which the cost test expects
// to be 10.
constexpr const char* kAbilities = R"({"abilityList": [
    {"prefabID": 1, "name": "Strike", "cost": 10, "stats": {"aoeRange": 2, "damageMin": 10,
                                                            "damageMax": 10}},
    {"prefabID": 2, "name": "Other"}
]})";

class PerkTest : public UnitTest {
  protected:
    void SetUp() override {
        UnitTest::SetUp();
        // Written before a test adds an AbilityManager, which reads this table.
        WriteContent("DB/AbilityDB", kAbilities);
    }

    // A battle with the perk table `perks` (JSON list entries) and the managers perks act on.
    void StartBattle(const std::string& perks, bool loadFromCache = false, int points = 0) {
        WriteContent("DB/PerkDB", R"({"perkList": [)" + perks + "]}");
        // Drops a perk table loaded earlier, so the managers read the one just written. It has to
        // come before they are added.
        Perk_DB::ResetStatic();
        rscManager = Add<RscManager>("Rsc");
        abilities = Add<AbilityManager>("Abilities");
        // The cache flag and the points are read when the manager starts, so they are set while it
        // is being added, not afterwards.
        perks_ = AddConfigured<PerkManager>("Perks", [&](PerkManager& m) {
            m.loadFromCache = loadFromCache;
            m.rsc = points;
        });
        // Lets the managers start. Without these frames the perk list and the terms are not ready
        // for the test.
        World().RunFrames(3, kFrame);
    }

    // Takes a position in the battle's list, not a prefab ID. The reference points into that list,
    // so fetch it again after a push_back, which may move the perks.
    Perk& PerkAt(int idx) { return perks_->perkList[static_cast<size_t>(idx)]; }

    // Filled by StartBattle and null before it. They point into the current world, so after a
    // TearDown they are stale until StartBattle runs again.
    RscManager* rscManager = nullptr;
    AbilityManager* abilities = nullptr;
    PerkManager* perks_ = nullptr;
};

TEST_F(PerkTest, StatusTakesTheStrongestReasonAndSaysWhy) {
    StartBattle(R"({"prefabID": 0, "name": "Root", "cost": 1},
                   {"prefabID": 1, "name": "Branch", "cost": 1})");
    struct Case {
        int minLevel;
        int minWave;
        int minPerkCount;
        std::vector<int> prereq;
        Perk::_Status expected;
        std::string text;
    };
    // The second to fifth rows pile up reasons one at a time, and each new one takes over the
    // answer: level, then wave, then perk count, then prerequisites. So a perk that fails on all
    // four reports its prerequisites. A prerequisite the table doesn't hold is shown by its ID, as
    // in "perk 42", and a negative perk count asks for nothing.
    const Case cases[] = {
        {0, 0, 0, {}, Perk::_Status::Ready, ""},
        {99, 0, 0, {}, Perk::_Status::InsufficientLvl, "available in later game"},
        {99, 2, 0, {}, Perk::_Status::InsufficientWave, "available after wave 2"},
        {99, 2, 3, {}, Perk::_Status::InsufficientPP, "available after 3 perks has been purchased"},
        {99, 2, 3, {0, 1}, Perk::_Status::PrereqNoMet, "require Root, Branch"},
        {0, 0, 0, {0, 42}, Perk::_Status::PrereqNoMet, "require Root, perk 42"},
        {0, 1, 0, {}, Perk::_Status::InsufficientWave, "available after wave 1"},
        {0, 0, -1, {}, Perk::_Status::Ready, ""},
    };
    for (const Case& c : cases) {
        // A loose perk that is not in the battle's list. Its conditions are still judged against
        // the running battle, which supplies the names Root and Branch.
        Perk perk;
        perk.minLevel = c.minLevel;
        perk.minWave = c.minWave;
        perk.minPerkCount = c.minPerkCount;
        perk.prereq = c.prereq;
        EXPECT_EQ(perk.UpdateStatus(), c.expected) << c.text;
        EXPECT_EQ(perk.GetDespUnavailable(), c.text);
    }
}

TEST_F(PerkTest, BoughtPrerequisitesAndACalledWaveOpenAPerk) {
    StartBattle(R"({"prefabID": 0, "name": "Root"},
                   {"prefabID": 1, "name": "Branch", "prereq": [0], "minWave": 1})");
    EXPECT_EQ(PerkAt(1).UpdateStatus(), Perk::_Status::PrereqNoMet);
    ASSERT_TRUE(PerkManager::PurchasePerk(0));
    EXPECT_EQ(PerkAt(1).UpdateStatus(), Perk::_Status::InsufficientWave);
    // A prerequisite that has been bought is struck from the perk's own list, so what remains
    // there is what is still missing.
    EXPECT_TRUE(PerkAt(1).prereq.empty());
    Vornex::OnNewWave(1);
    EXPECT_EQ(PerkAt(1).UpdateStatus(), Perk::_Status::Ready);
    EXPECT_EQ(PerkAt(0).UpdateStatus(), Perk::_Status::Purchased);
}

TEST_F(PerkTest, APurchaseNeedsItsPriceAndTakesIt) {
    // Starts with 4 points against a price of 5. The single point gained later makes the price
    // exact, so the purchase must accept equality and leave 0.
    StartBattle(R"({"prefabID": 0, "name": "Five", "cost": 5})", false, 4);
    battle_testing::EventRecorder recorder;
    // Has to listen before the refused purchase, because the message is sent during the call.
    recorder.Attach();
    EXPECT_FALSE(PerkManager::PurchasePerk(0));
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Insufficient Resource"}));
    EXPECT_FALSE(PerkAt(0).IsPurchased());
    PerkManager::GainRsc(1);
    EXPECT_TRUE(PerkManager::PurchasePerk(0));
    EXPECT_EQ(PerkManager::GetRsc(), 0);
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 1);
}

// Each perk type changes the values it names, and only those among the ones watched here.
struct Watched {
    // A new field needs a matching entry in Now, at the same position, and a comparison in the
    // test below; without the comparison a change to it goes unnoticed.
    int life;
    int lifeCap;
    float lifeRegen;
    float lifeRegenMul;
    int lifeWaveMod;
    float lifeWaveMul;
    int gold;
    float regenMod;
    float regenMul;
    int gainMod;
    float gainMul;
    int killMod;
    float waveMul;
    float towerMul;
    int abCap;
    float abRegen;
    float abRegenMul;
    int abWaveMod;
    size_t abilityCount;
    float towerHP;
    float abilityDamage;
    float effectDuration;
    size_t upgrades;
    float perkPrice;

    // Takes the snapshot through fixed probes: tower 5, ability 1, effect 0, perk 0 and the first
    // resource. A case has to aim its perk at these IDs, or its change won't be seen.
    static Watched Now() {
        Effect slow;
        // The ID an effect perk must name to change this probe. With a duration of 2, a perk
        // adding 1.5 shows as 3.5.
        slow.prefabID = 0;
        slow.duration = 2.0f;
        // Filled by position, so the order must follow the fields. Two neighbours of the same type
        // could be swapped without a compile error. The general gain and the first resource's own
        // gain are joined into one value, as a sum for the modifiers and a product for the
        // multipliers.
        return Watched{GameControl::GetLife(),
                       GameControl::GetLifeCap(),
                       GameControl::instance->lifeRegen,
                       GameControl::instance->lifeRegenMul,
                       PerkManager::lifeGainOnWaveClearedMod,
                       PerkManager::lifeGainOnWaveClearedMul,
                       RscManager::GetResourceList()[0],
                       RscManager::instance->regenModList.at(0),
                       RscManager::instance->regenMulList.at(0),
                       PerkManager::rscGainMod + PerkManager::rscGainModList.at(0),
                       PerkManager::rscGainMul * PerkManager::rscGainMulList.at(0),
                       PerkManager::rscGainModCreepKilled,
                       PerkManager::rscGainMulWaveCleared,
                       PerkManager::rscGainMulRscTower,
                       AbilityManager::GetRscCap(),
                       AbilityManager::instance->rscRegenRate,
                       AbilityManager::instance->rscRegenMultiplier,
                       PerkManager::abRscGainOnWaveClearedMod,
                       AbilityManager::GetAbilityList().size(),
                       PerkManager::GetMulUnitHP(5),
                       PerkManager::GetModAbilityDmgMin(1),
                       PerkManager::ModifyEffect(slow).duration,
                       PerkManager::GetTowerUpgradeUnlockedList(5, 3).size(),
                       PerkManager::GetPerkCostMul(0, 1.0f)};
    }
};

// Runs each case in a battle of its own. It takes a snapshot, lets the case edit it into the
// expected result, buys the perk and compares the full set of values. A value the case doesn't
// edit must therefore come out as it was, which is how side effects are caught.
TEST_F(PerkTest, EachPerkTypeChangesExactlyTheValuesItNames) {
    struct Case {
        std::string perk;
        std::function<void(Watched&)> expect;  // the watched values after the purchase
    };
    // effType 0 adds and 1 multiplies, but regeneration multipliers grow by the gain (0.5 makes 1
    // into 1.5), while the others are products that start at 1. Whole-number values mostly drop
    // the fraction: 2.9 lives give 2, and gains of 2.7 and 1.9 are cut separately to 2 + 1 = 3.
    // The ability points per wave round instead, so 3.5 gives 4. For the ability cap, 1.2 scales
    // the starting 100 to 120.
    const std::vector<Case> cases = {
        {R"("type": 1, "newAbilityPID": 2)", [](Watched& w) { w.abilityCount += 1; }},
        {R"("type": 2, "effType": 1, "towerPIDList": [5], "effect": {"stats": {"hp": 1.5}})",
         [](Watched& w) { w.towerHP = 1.5f; }},
        {R"("type": 3, "effType": 0, "abilityPIDList": [1], "effect": {"stats": {"damageMin": 4}})",
         [](Watched& w) { w.abilityDamage = 4.0f; }},
        {R"("type": 4, "effType": 0, "effectPIDList": [0], "effect": {"duration": 1.5})",
         [](Watched& w) { w.effectDuration = 3.5f; }},
        {R"("type": 5, "effType": 1, "perkPIDList": [0], "costMul": 0.5)",
         [](Watched& w) { w.perkPrice = 0.5f; }},
        {R"("type": 6, "gain": 2.9)", [](Watched& w) { w.life += 2; }},
        {R"("type": 7, "gain": 3)",
         [](Watched& w) {
             w.lifeCap += 3;
             w.life += 3;  // a raised cap comes with its lives
         }},
        {R"("type": 8, "effType": 0, "gain": 0.5)", [](Watched& w) { w.lifeRegen += 0.5f; }},
        {R"("type": 8, "effType": 1, "gain": 0.5)", [](Watched& w) { w.lifeRegenMul += 0.5f; }},
        {R"("type": 9, "effType": 0, "gain": 2.5)", [](Watched& w) { w.lifeWaveMod += 2; }},
        {R"("type": 9, "effType": 1, "gain": 1.5)", [](Watched& w) { w.lifeWaveMul = 1.5f; }},
        {R"("type": 10, "gainList": [25])", [](Watched& w) { w.gold += 25; }},
        {R"("type": 11, "effType": 0, "gainList": [2])", [](Watched& w) { w.regenMod += 2.0f; }},
        {R"("type": 11, "effType": 1, "gainList": [2])", [](Watched& w) { w.regenMul += 2.0f; }},
        {R"("type": 12, "effType": 0, "gain": 2.7, "gainList": [1.9])",
         [](Watched& w) { w.gainMod += 3; }},
        {R"("type": 12, "effType": 1, "gain": 2, "gainList": [1.5])",
         [](Watched& w) { w.gainMul = 3.0f; }},
        {R"("type": 13, "effType": 0, "gain": 2)", [](Watched& w) { w.killMod += 2; }},
        {R"("type": 14, "effType": 1, "gain": 1.5)", [](Watched& w) { w.waveMul = 1.5f; }},
        {R"("type": 15, "effType": 1, "gain": 1.25)", [](Watched& w) { w.towerMul = 1.25f; }},
        {R"("type": 16, "effType": 0, "gain": 20.5)", [](Watched& w) { w.abCap += 20; }},
        {R"("type": 16, "effType": 1, "gain": 1.2)", [](Watched& w) { w.abCap = 120; }},
        {R"("type": 17, "effType": 0, "gain": 0.5)", [](Watched& w) { w.abRegen += 0.5f; }},
        {R"("type": 17, "effType": 1, "gain": 0.5)", [](Watched& w) { w.abRegenMul += 0.5f; }},
        {R"("type": 18, "effType": 0, "gain": 3.5)", [](Watched& w) { w.abWaveMod += 4; }},
        {R"("type": 19, "towerPIDList": [5], "towerUpgradeList": [2, 0])",
         [](Watched& w) { w.upgrades = 2; }},
    };
    // The framework sets the fixture up once for the whole test, so the loop takes it down and
    // builds it again by hand. Ending an iteration with the fixture up leaves the final TearDown
    // its proper partner.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perk);
        TearDown();
        SetUp();
        // The case supplies just the fields after the name, and the ID is 0 throughout, which is
        // also the perk whose price the snapshot probes.
        StartBattle(R"({"prefabID": 0, "name": "P", )" + c.perk + "}");
        // The cap is switched on before the snapshot, so both sides include it. It has to leave
        // room above the starting lives, or the perk that gives 2 lives couldn't show its full
        // gain.
        control->capLife = true;
        control->lifeCap = 20;
        Watched expected = Watched::Now();
        c.expect(expected);
        ASSERT_TRUE(perks_->_PurchasePerk(0, false));
        const Watched after = Watched::Now();
        // These checks go on after a failure, so one run shows each value a perk got wrong, with
        // the case's JSON from the trace beside it.
        EXPECT_EQ(after.life, expected.life);
        EXPECT_EQ(after.lifeCap, expected.lifeCap);
        EXPECT_FLOAT_EQ(after.lifeRegen, expected.lifeRegen);
        EXPECT_FLOAT_EQ(after.lifeRegenMul, expected.lifeRegenMul);
        EXPECT_EQ(after.lifeWaveMod, expected.lifeWaveMod);
        EXPECT_FLOAT_EQ(after.lifeWaveMul, expected.lifeWaveMul);
        EXPECT_EQ(after.gold, expected.gold);
        EXPECT_FLOAT_EQ(after.regenMod, expected.regenMod);
        EXPECT_FLOAT_EQ(after.regenMul, expected.regenMul);
        EXPECT_EQ(after.gainMod, expected.gainMod);
        EXPECT_FLOAT_EQ(after.gainMul, expected.gainMul);
        EXPECT_EQ(after.killMod, expected.killMod);
        EXPECT_FLOAT_EQ(after.waveMul, expected.waveMul);
        EXPECT_FLOAT_EQ(after.towerMul, expected.towerMul);
        EXPECT_EQ(after.abCap, expected.abCap);
        EXPECT_FLOAT_EQ(after.abRegen, expected.abRegen);
        EXPECT_FLOAT_EQ(after.abRegenMul, expected.abRegenMul);
        EXPECT_EQ(after.abWaveMod, expected.abWaveMod);
        EXPECT_EQ(after.abilityCount, expected.abilityCount);
        EXPECT_FLOAT_EQ(after.towerHP, expected.towerHP);
        EXPECT_FLOAT_EQ(after.abilityDamage, expected.abilityDamage);
        EXPECT_FLOAT_EQ(after.effectDuration, expected.effectDuration);
        EXPECT_EQ(after.upgrades, expected.upgrades);
        EXPECT_FLOAT_EQ(after.perkPrice, expected.perkPrice);
    }
}

TEST_F(PerkTest, AbilityCostPerksBendThePointCostAsDesigned) {
    struct Case {
        int effType;
        float costMul;
        int expected;
    };
    // With effType 0 the perk adds costMul minus 1 to the cost of 10, so 4.5 gives 13.5 and rounds
    // to 14, where cutting the fraction would give 13. The rows that land on 12.5 rule out
    // rounding halves upwards. With effType 1 the cost is multiplied.
    const Case cases[] = {
        {0, 1.0f, 10},                  // a modifier perk left at its default adds nothing
        {0, 3.5f, 12},                  // adds 2.5: 12.5 rounds half to even
        {0, 4.5f, 14}, {1, 1.25f, 12},  // 12.5 -> 12
        {1, 0.5f, 5},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // std::to_string writes six decimals, as in 1.250000, which holds these factors exactly.
        StartBattle(R"({"prefabID": 0, "type": 3, "abilityPIDList": [1], "effType": )" +
                    std::to_string(c.effType) + R"(, "costMul": )" + std::to_string(c.costMul) +
                    "}");
        ASSERT_TRUE(perks_->_PurchasePerk(0, false));
        EXPECT_EQ(AbilityManager::GetAbilityList()[0].GetCost(), c.expected) << c.costMul;
        EXPECT_EQ(AbilityManager::GetAbilityList()[1].GetCost(), 10);  // not a target
    }
}

TEST_F(PerkTest, AnAreaPerkWidensTheStrikeAsFarAsTheMarkerShows) {
    StartBattle(R"({"prefabID": 0, "type": 3, "effType": 0, "abilityPIDList": [1],
                    "effect": {"stats": {"aoeRange": 1}}})");
    ASSERT_TRUE(perks_->_PurchasePerk(0, false));
    // The creep stands at 2.5, outside the plain range of 2 and inside the widened 3, so it is hit
    // only if the strike itself uses the perk.
    UnitCreep* creep = MakeCreep("Creep", {2.5f, 0, 0}, [](UnitCreep& c) {
        // Without a radius the creep's body can't reach into the smaller area, and without dodge
        // the hit can't be lost to chance.
        c.unitRadius = 0.0f;
        c.hp = 100.0f;
        c.statsList[0].hp = 100.0f;
        c.statsList[0].dodge = 0.0f;
    });
    EXPECT_FLOAT_EQ(AbilityManager::GetAbilityList()[0].GetAOERange(), 3.0f);
    AbilityManager::ActivateAbility(0, glm::vec3(0.0f));
    RunSeconds(0.1f);
    // Strike's fixed 10 damage, taken from 100.
    EXPECT_EQ(creep->hp, 90.0f);
}

TEST_F(PerkTest, TermsSumAndMultiplyByKindAndTarget) {
    StartBattle(R"({"prefabID": 0, "type": 2, "effType": 0, "towerPIDList": [1],
                    "effect": {"stats": {"hp": 50}}},
                   {"prefabID": 1, "type": 2, "effType": 0, "towerPIDList": [1],
                    "effect": {"stats": {"hp": 30}}},
                   {"prefabID": 2, "type": 2, "effType": 1, "towerPIDList": [1],
                    "effect": {"stats": {"hp": 1.2}}},
                   {"prefabID": 3, "type": 2, "effType": 1, "towerPIDList": [1],
                    "effect": {"stats": {"hp": 1.5}}},
                   {"prefabID": 4, "type": 2, "effType": 1, "applyToAll": true,
                    "effect": {"stats": {"dodge": 2}}})");
    // The neutral answers before a purchase: 0 for what is added, 1 for what is multiplied, and
    // for costs a list with the single factor 1.
    EXPECT_EQ(PerkManager::GetModUnitHP(1), 0.0f);
    EXPECT_EQ(PerkManager::GetMulUnitCost(1), (std::vector<float>{1.0f}));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(perks_->_PurchasePerk(i, false));
    // Modifiers for the same tower sum, 50 + 30 = 80. The multipliers below form a product, 1.2 *
    // 1.5 = 1.8, where summing would give 2.7.
    EXPECT_FLOAT_EQ(PerkManager::GetModUnitHP(1), 80.0f);
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnitHP(1), 1.8f);
    // Tower 2 is named by none of the HP perks, so its terms stay neutral.
    EXPECT_EQ(PerkManager::GetModUnitHP(2), 0.0f);
    EXPECT_EQ(PerkManager::GetMulUnitHP(2), 1.0f);
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnitDodge(77), 2.0f);  // every ID, creeps too
}

// The top-up reaches a tower even when the perk doesn't name it: the perk aims at 99 and the tower
// is 1.
TEST_F(PerkTest, ATowerPerkTopsUpEveryTowerOnTheField) {
    struct Case {
        int effType;
        float hp;
        float expectedHP;
    };
    // The tower has 10 HP left of a level value of 20. A multiplier of 1.2 adds 24 and gives 34, a
    // modifier of 15 gives 25, so the level's 20 is no ceiling for the top-up. A negative modifier
    // takes nothing away.
    const Case cases[] = {
        {1, 1.2f, 10.0f + 20.0f * 1.2f},  // adds 1.2 times the level's HP
        {1, 1.0f, 10.0f},                 // a factor of exactly 1 tops up nothing
        {0, 15.0f, 25.0f},
        {0, -5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        StartBattle(R"({"prefabID": 0, "type": 2, "towerPIDList": [99], "effType": )" +
                    std::to_string(c.effType) + R"(, "effect": {"stats": {"hp": )" +
                    std::to_string(c.hp) + "}}}");
        UnitTower* tower = MakeTower("Tower", {0, 0, 0}, [](UnitTower& t) {
            t.prefabID = 1;  // not a target of the perk
            // The HP of the tower's level, the base for the multiplier rows. The current HP is set
            // apart from it below.
            t.statsList[0].hp = 20.0f;
        });
        tower->hp = 10.0f;
        ASSERT_TRUE(perks_->_PurchasePerk(0, false));
        EXPECT_FLOAT_EQ(tower->hp, c.expectedHP) << c.effType << " " << c.hp;
    }
}

TEST_F(PerkTest, OverrideAndAppendListsFollowRegistrationOrder) {
    StartBattle(R"({"prefabID": 0, "type": 2, "towerPIDList": [1],
                    "effect": {"stats": {"overrideExistingEffect": true, "effectOnHitIDList": [4]}}},
                   {"prefabID": 1, "type": 2, "towerPIDList": [1],
                    "effect": {"stats": {"overrideExistingEffect": true, "effectOnHitIDList": [5]}}},
                   {"prefabID": 2, "type": 2, "towerPIDList": [1],
                    "effect": {"stats": {"effectOnHitIDList": [7, 8]}}},
                   {"prefabID": 3, "type": 2, "effType": 0, "towerPIDList": [1],
                    "effect": {"stats": {"effectOnHitIDList": [8]}}})");
    // No value at all, not an empty list, tells the caller that no perk overrides the effects.
    EXPECT_FALSE(PerkManager::GetUnitOverrideOnHitEff(1).has_value());
    // Bought in table order, which fixes the order of registration that the results depend on.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(perks_->_PurchasePerk(i, false));
    // The perk registered last wins outright, so 4 is gone, not merged. Lists that append are
    // joined in order instead and keep duplicates, which is why 8 appears twice.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(1), (std::vector<int>{5}));
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(1), (std::vector<int>{7, 8, 8}));
    EXPECT_FALSE(PerkManager::GetUnitAppendOnHitEff(2).has_value());
}

// A kill's gain takes the general terms and its own together: (10 + 1 + 2) * 1.5 = 19.5.
// Multiplying first would give 18. The general gain sees just the general modifier, 10 + 1 = 11.
// Both calls change the list passed in.
TEST_F(PerkTest, GainShapingAddsBeforeItMultiplies) {
    StartBattle(R"({"prefabID": 0, "type": 12, "effType": 0, "gain": 1},
                   {"prefabID": 1, "type": 13, "effType": 0, "gain": 2},
                   {"prefabID": 2, "type": 13, "effType": 1, "gain": 1.5})");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(perks_->_PurchasePerk(i, false));
    std::vector<float> gain{10.0f};
    PerkManager::ApplyRscGainCreepKilled(gain);
    EXPECT_EQ(gain, (std::vector<float>{19.5f}));
    std::vector<float> generic{10.0f};
    PerkManager::ApplyRscGain(generic);
    EXPECT_EQ(generic, (std::vector<float>{11.0f}));
}

// Does without StartBattle because that runs the frames in which the managers start. A gain
// arriving before then must pass through unchanged: 7 on top of the starting 100.
TEST_F(PerkTest, AGainBeforeTheManagersStartIsShapedSafely) {
    WriteContent("DB/PerkDB", R"({"perkList": []})");
    Add<RscManager>("Rsc");
    Add<PerkManager>("Perks");  // not started yet
    std::vector<float> gain{7.0f};
    RscManager::GainRsc(gain, RscManager::_GainType::WaveCleared);
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{107}));
}

TEST_F(PerkTest, WaveUnlocksHandOutPerksFree) {
    StartBattle(R"({"prefabID": 0, "name": "First", "autoUnlockOnWave": 1, "cost": 9},
                   {"prefabID": 1, "name": "Second", "autoUnlockOnWave": 2, "cost": 9},
                   {"prefabID": 2, "name": "Never", "cost": 9})");
    // A perk set to unlock on wave 1 is handed out when the battle begins, before a wave is
    // cleared.
    EXPECT_TRUE(PerkAt(0).IsPurchased());  // at the start
    EXPECT_FALSE(PerkAt(1).IsPurchased());
    // An argument of 1 hands out the perk set to wave 2, the wave still to come.
    PerkManager::WaveCleared(1);  // the first wave (index 0) cleared
    EXPECT_TRUE(PerkAt(1).IsPurchased());
    EXPECT_FALSE(PerkAt(2).IsPurchased());
    // Two perks priced at 9 were handed out with 0 points, so unlocking neither checks the price
    // nor takes it.
    EXPECT_EQ(PerkManager::GetRsc(), 0);
}

TEST_F(PerkTest, TowerUpgradeUnlocksStopAtTheBranchCount) {
    StartBattle(R"({"prefabID": 0, "type": 19, "towerPIDList": [1], "towerUpgradeList": [1, 0, 2]},
                   {"prefabID": 1, "type": 19, "towerPIDList": [2], "unlockAllUpgrade": true})");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(perks_->_PurchasePerk(i, false));
    // The second argument is the number of branches the tower has. With 2 of them branch 2 doesn't
    // exist and is left out, while the rest keep the perk's order, 1 before 0.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(1, 2), (std::vector<int>{1, 0}));
    // A perk that unlocks all upgrades lists the branches from 0 up to the count, so a tower with
    // none gets an empty list.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(2, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(PerkManager::GetTowerUpgradeUnlockedList(2, 0).empty());
    EXPECT_TRUE(PerkManager::GetTowerUpgradeUnlockedList(3, 2).empty());
}

// One perk with a general term, one with a term for a single tower, and one that the carry-over
// test leaves unbought to show that it stays so. At a price of 1 each, the points left tell how
// many were paid for.
constexpr const char* kCarriedPerks =
    R"({"prefabID": 0, "name": "Trade", "type": 12, "effType": 1, "gain": 2, "cost": 1},
       {"prefabID": 1, "name": "Tougher", "type": 2, "effType": 1, "towerPIDList": [1],
        "effect": {"stats": {"hp": 2}}, "cost": 1},
       {"prefabID": 2, "name": "Later", "cost": 1})";

TEST_F(PerkTest, AWinCarriesPerksOverAndTheNextBattleStartsFromNeutralTerms) {
    StartBattle(kCarriedPerks, false, 5);
    ASSERT_TRUE(PerkManager::PurchasePerk(0));
    ASSERT_TRUE(PerkManager::PurchasePerk(1));
    EXPECT_FLOAT_EQ(PerkManager::rscGainMul, 2.0f);
    PerkManager::CachedProgress();  // as a won battle does
    // Copied into locals because the TearDown below wipes the static cache.
    const std::vector<int> cachedIDs = PerkManager::GetCachedPurchasedIDList();
    const int cachedRsc = PerkManager::GetCachedRsc();
    EXPECT_EQ(cachedIDs, (std::vector<int>{0, 1}));
    // Two perks at 1 point each, from 5.
    EXPECT_EQ(cachedRsc, 3);

    // The next battle. A new test world resets every static as a fresh program would, so the
    // cache is put back as the win left it, together with the terms the last battle piled up,
    // which the new manager must clear.
    TearDown();
    SetUp();
    PerkManager::cached = true;
    PerkManager::cachedPurchasedIDList = cachedIDs;
    PerkManager::cachedRsc = cachedRsc;
    // Leftovers that would show if the new manager kept them: the multiplier would end at 2 * 2 =
    // 4, and the ID list would still hold the extra 1 and the 9, which no perk in the table names.
    PerkManager::rscGainMul = 2.0f;
    PerkManager::uPIDList = {1, 1, 9};
    // Starts with 0 points of its own, so the 3 read below can only have come from the cache.
    // Still having 3 also shows that the carried perks were not charged again.
    StartBattle(kCarriedPerks, true);

    EXPECT_EQ(PerkManager::GetRsc(), 3);
    EXPECT_TRUE(PerkAt(0).IsPurchased());
    EXPECT_TRUE(PerkAt(1).IsPurchased());
    EXPECT_FALSE(PerkAt(2).IsPurchased());
    EXPECT_FLOAT_EQ(PerkManager::rscGainMul, 2.0f);  // bought once again, not piled up
    EXPECT_EQ(PerkManager::uPIDList, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnitHP(1), 2.0f);
    // The leftover 9 must not have gained a term.
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnitHP(9), 1.0f);
}

// Records the progress twice on purpose. The ID list is replaced, not added to, so perk 2 appears
// once; the points are 4 - 1 = 3.
TEST_F(PerkTest, CachedProgressRecordsPointsAndBoughtPerksOnce) {
    StartBattle(kCarriedPerks, false, 4);
    ASSERT_TRUE(PerkManager::PurchasePerk(2));
    PerkManager::CachedProgress();
    PerkManager::CachedProgress();
    EXPECT_TRUE(PerkManager::cached);
    EXPECT_EQ(PerkManager::GetCachedRsc(), 3);
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), (std::vector<int>{2}));
}

}  // namespace

namespace {

// Pins down the rounding of halves to the even neighbour, with one value that goes down and one
// that goes up.
TEST_F(PerkTest, WaveClearedLivesAndPointsRoundTheScaledGainHalfToEven) {
    StartBattle(R"({"prefabID": 0, "type": 9, "effType": 1, "gain": 1.5},
                   {"prefabID": 1, "type": 18, "effType": 1, "gain": 1.5},
                   {"prefabID": 2, "type": 18, "effType": 0, "gain": 2})");
    // Before a purchase the terms are neutral and the gain comes back as given.
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(3), 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(perks_->_PurchasePerk(i, false));
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(3), 4);  // 4.5 -> 4
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(5), 8);  // 7.5 -> 8
    // The modifier is added after the multiplication: 3 * 1.5 = 4.5 rounds to 4, plus 2 makes 6.
    // Adding first would give 7.5 and round to 8. Resource gains go the other way round and add
    // before they multiply.
    EXPECT_EQ(PerkManager::GetAbRscGainOnWaveCleared(3), 2 + 4);
}

}  // namespace

namespace {

// Perks are looked up by ID for every stat query; the lookup must answer as a walk of the
// battle's list would, however the list changed since the last query.
TEST_F(PerkTest, LookupByIDFollowsTheListAsItChanges) {
    // The IDs differ from the positions, so a lookup that mixed up the two would fail here.
    StartBattle(R"({"prefabID": 3, "name": "Three"}, {"prefabID": 7, "name": "Seven"})");
    EXPECT_EQ(PerkManager::GetPerk(7), &PerkAt(1));
    EXPECT_EQ(PerkManager::GetPerk(5), nullptr);
    // An ID below zero is simply not found; it must not be used as an index.
    EXPECT_EQ(PerkManager::GetPerk(-1), nullptr);

    Perk added = PerkAt(0);
    added.prefabID = 5;
    added.name = "Five";
    // The list may move to new storage here, so a pointer remembered from an earlier lookup could
    // be stale. The checks that follow compare against addresses fetched afresh.
    perks_->perkList.push_back(added);
    // Stops the test on null, because the next line reads through the result.
    ASSERT_NE(PerkManager::GetPerk(5), nullptr);
    EXPECT_EQ(PerkManager::GetPerk(5)->name, "Five");
    EXPECT_EQ(PerkManager::GetPerk(7), &PerkAt(1));

    // The same storage and length with other perks in it: an ID moved, one left.
    std::swap(PerkAt(0), PerkAt(1));
    EXPECT_EQ(PerkManager::GetPerk(7), &PerkAt(0));
    EXPECT_EQ(PerkManager::GetPerk(3), &PerkAt(1));
    // Changes an ID in place, which leaves the list's address and length as they were. A lookup
    // that watched just those two would still answer for 5 and miss 9.
    PerkAt(2).prefabID = 9;
    EXPECT_EQ(PerkManager::GetPerk(5), nullptr);
    EXPECT_EQ(PerkManager::GetPerk(9), &PerkAt(2));

    // Of two perks with one ID the first answers.
    perks_->perkList.push_back(PerkAt(0));
    // After the swap, position 0 holds perk 7, and its copy now stands at the end. The lookup must
    // return the earlier one, as a walk from the front would.
    EXPECT_EQ(PerkManager::GetPerk(7), &PerkAt(0));
}

}  // namespace
