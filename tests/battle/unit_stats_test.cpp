/*
 * Checks how a unit's stats are worked out, from the bare formula up to the getters and the level
 * record beneath them. The formula is tested first with plain numbers. The getter tests then write
 * values into a creep's level record, lay modifier and multiplier effects over it and compare what
 * the getters return, including bounds, ratios with a zero divisor and list-valued resource gain.
 * The last tests take the level record alone: correcting bad values, resetting to neutral and
 * cloning. Most comparisons are exact, so the inputs are picked to give predictable single
 * precision results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "battle/core/ability.h"
#include "battle/core/ability_manager.h"
#include "battle/core/stats.h"
#include "unit_test_util.h"

namespace {

using battle_testing::UnitTest;

// ---- the formula in single precision ---------------------------------------------------------

struct FormulaCase {
    // Printed when a case fails, as the parameters alone would not tell which property was broken.
    const char* what;
    // In the argument order of CombineStat. A term that plays no part is 0 as a modifier and 1 as
    // a multiplier.
    float level, effectMod, perkMod, effectMul, perkMul;
    float expected;
};

class StatFormulaTest : public ::testing::TestWithParam<FormulaCase> {};

// The comparison is exact on purpose. A tolerance would accept a regrouped formula, and the
// grouping is what several of the cases are there to pin down.
TEST_P(StatFormulaTest, LevelPlusBothModifiersTimesBothMultipliersInSinglePrecision) {
    const FormulaCase& c = GetParam();
    EXPECT_EQ(Unit::CombineStat(c.level, c.effectMod, c.perkMod, c.effectMul, c.perkMul),
              c.expected)
        << c.what;
}

// With every term in play, 10 + 3 + 5 is 18 and the multipliers 0.5 and 2 make 1, so 18 comes out.
// With perk terms alone, 10 + 5 times 3 gives 45, where multiplying before adding would give 35.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatFormulaTest,
    ::testing::Values(FormulaCase{"level value alone", 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f},
                      FormulaCase{"perk terms alone", 10.0f, 0.0f, 5.0f, 1.0f, 3.0f, 45.0f},
                      FormulaCase{"every term", 10.0f, 3.0f, 5.0f, 0.5f, 2.0f, 18.0f},
                      FormulaCase{"negative modifiers", 4.0f, -1.0f, -2.0f, 1.0f, 1.0f, 1.0f},
                      // The two modifiers are summed before they meet the level value: added one
                      // after the other, each 4 would be lost against 1e8 in single precision.
                      FormulaCase{"modifiers summed first", 1e8f, 4.0f, 4.0f, 1.0f, 1.0f,
                                  100000008.0f},
                      FormulaCase{"modifiers summed first (2^24)", 16777216.0f, 1.0f, 1.0f, 1.0f,
                                  1.0f, 16777218.0f},
                      // The two multipliers are multiplied together first: applied one after the
                      // other the result would be 2.72999978.
                      FormulaCase{"multipliers multiplied first", 3.0f, 0.0f, 0.0f, 0.7f, 1.3f,
                                  2.7300000190734863f},
                      FormulaCase{"fractions", 7.0f, 0.1f, 0.2f, 1.1f, 1.3f, 10.439000129699707f}));

// ---- the getters -----------------------------------------------------------------------------

// Every getter of the formula with the level field it must read.
struct StatGetter {
    const char* name;
    // A pointer to member lets one loop write the same field in a level record and in an effect's
    // stats, then read it back through the getter.
    float Stats::*field;
    std::function<float(const Unit&)> read;
};

// The list is generated from NG_UNIT_STATS, the same macro list that names the getters, so a stat
// added there is covered here without a second list to maintain.
std::vector<StatGetter> AllStatGetters() {
    std::vector<StatGetter> getters;
// The macro must accept all five arguments of an entry, though only the getter and the field are
// used. The lambda captures nothing, so the getters can be kept and called on any unit.
#define NG_TEST_STAT_GETTER(Getter, Suffix, field, perk, bound) \
    getters.push_back({#Getter, &Stats::field, [](const Unit& u) { return u.Getter(); }});
    NG_UNIT_STATS(NG_TEST_STAT_GETTER)
#undef NG_TEST_STAT_GETTER
    return getters;
}

class UnitStatsTest : public UnitTest {
  protected:
    // Makes an effect that changes nothing until a test sets a field.
    static Effect MakeEffect(Effect::_EffType type, int prefabID) {
        Effect effect;
        effect.effType = type;
        // The type is set before the reset. Tests set a single field and count on the rest being
        // neutral for that type: the cooldown of 3 further down holds only if the speed multiplier
        // leaves cooldown at 1.
        effect.Reset(false);
        effect.prefabID = prefabID;
        effect.duration = 100.0f;
        // Stackable, so applying one record twice gives two entries and not a refresh of the
        // first.
        effect.stackable = true;
        return effect;
    }
};

TEST_F(UnitStatsTest, EachGetterReadsItsOwnLevelFieldAndItsOwnEffectTerms) {
    const std::vector<StatGetter> getters = AllStatGetters();
    // The loops below would pass on a shortened list without notice, so the count is fixed. It has
    // to be raised or lowered along with the macro list.
    ASSERT_EQ(getters.size(), 34u);
    // Distinct values per field, so a getter wired to another field reads another number.
    auto levelOf = [](size_t k) { return 0.25f + static_cast<float>(k) / 256.0f; };
    // The values keep clear of the bounds and of rounding. For the last getter, k = 33, level
    // 0.37890625 plus 0.06640625 is 0.4453125, and times 1.53125 that is about 0.682, still below
    // the limit of 1 on damage reduction. All steps are fractions over powers of two, so the
    // products are exact.
    auto modOf = [](size_t k) { return static_cast<float>(k + 1) / 512.0f; };
    auto mulOf = [](size_t k) { return 1.0f + static_cast<float>(k + 1) / 64.0f; };

    UnitCreep* creep = MakeCreep("Creep", {0, 0, 0}, [&](UnitCreep& c) {
        for (size_t k = 0; k < getters.size(); ++k) c.statsList[0].*getters[k].field = levelOf(k);
    });
    // Read before any effect is applied: without effects the other terms must be neutral, and a
    // failure here points to the level field and not to the effect terms.
    for (size_t k = 0; k < getters.size(); ++k) {
        EXPECT_EQ(getters[k].read(*creep), levelOf(k)) << getters[k].name << " without effects";
    }

    Effect mod = MakeEffect(Effect::_EffType::Modifier, 1);
    Effect mul = MakeEffect(Effect::_EffType::Multiplier, 2);
    for (size_t k = 0; k < getters.size(); ++k) {
        mod.stats.*getters[k].field = modOf(k);
        mul.stats.*getters[k].field = mulOf(k);
    }
    creep->ApplyEffect(mod);
    creep->ApplyEffect(mul);
    for (size_t k = 0; k < getters.size(); ++k) {
        // The perk terms are left out because they are neutral in this test.
        const float expected = (levelOf(k) + modOf(k)) * mulOf(k);
        EXPECT_EQ(getters[k].read(*creep), expected) << getters[k].name;
    }
}

struct BoundCase {
    const char* getter;
    float Stats::*field;
    float level;
    float expected;
};

// Only damage reduction is held from both sides: 1.5 reads as 1 and -0.2 as 0. Dodge has a lower
// bound alone, so 2 stays 2.
TEST_F(UnitStatsTest, DodgeAndCriticalReductionNeverReadBelowZeroAndReductionStaysInZeroToOne) {
    const BoundCase cases[] = {
        {"GetDmgReduction", &Stats::dmgReduc, 1.5f, 1.0f},
        {"GetDmgReduction", &Stats::dmgReduc, -0.2f, 0.0f},
        {"GetDmgReduction", &Stats::dmgReduc, 0.4f, 0.4f},
        {"GetDodge", &Stats::dodge, -0.5f, 0.0f},
        {"GetDodge", &Stats::dodge, 2.0f, 2.0f},
        {"GetCritReduction", &Stats::critReduc, -1.0f, 0.0f},
    };
    for (const BoundCase& c : cases) {
        UnitCreep* creep =
            MakeCreep("Creep", {0, 0, 0}, [&](UnitCreep& u) { u.statsList[0].*c.field = c.level; });
        // The field picks the getter, and the name in the row is only a label. A row for any other
        // field would fall through to GetCritReduction, so it needs a branch of its own here.
        const float read = c.field == &Stats::dmgReduc ? creep->GetDmgReduction()
                           : c.field == &Stats::dodge  ? creep->GetDodge()
                                                       : creep->GetCritReduction();
        EXPECT_EQ(read, c.expected) << c.getter << " of " << c.level;
    }
}

TEST_F(UnitStatsTest, MultipliersMultiplyAndModifiersAdd) {
    UnitCreep* creep = MakeCreep("Creep", {0, 0, 0}, [](UnitCreep& c) {
        c.statsList[0].speed = 3.0f;
        c.statsList[0].cooldown = 1.0f;
    });
    Effect slow = MakeEffect(Effect::_EffType::Multiplier, 1);
    slow.stats.speed = 0.5f;
    creep->ApplyEffect(slow);
    creep->ApplyEffect(slow);
    // Two entries of 0.5 multiply to 0.25 and bring speed 3 down to 0.75. Adding them would give 1
    // and leave the speed as it was.
    EXPECT_EQ(creep->GetMulSpeed(), 0.25f);
    EXPECT_EQ(creep->GetSpeed(), 0.75f);

    Effect shorter = MakeEffect(Effect::_EffType::Modifier, 3);
    shorter.stats.cooldown = -1.0f;
    Effect longer = MakeEffect(Effect::_EffType::Modifier, 4);
    longer.stats.cooldown = 3.0f;
    creep->ApplyEffect(shorter);
    creep->ApplyEffect(longer);
    // The modifiers -1 and 3 add up to 2, and the level's 1 makes the cooldown 3.
    EXPECT_EQ(creep->GetModCD(), 2.0f);
    EXPECT_EQ(creep->GetCooldown(), 3.0f);
}

TEST_F(UnitStatsTest, SpeedTakesTheCreepsOwnFactorLast) {
    UnitCreep* creep = MakeCreep("Creep", {0, 0, 0}, [](UnitCreep& c) {
        c.statsList[0].speed = 2.0f;
        c.speedMultiplier = 0.0f;
    });
    EXPECT_EQ(creep->GetSpeed(), 0.0f);
    // The factor is read at each call, so changing the field takes effect at once, with no effect
    // to apply and no frame to run.
    creep->speedMultiplier = 1.0f;
    EXPECT_EQ(creep->GetSpeed(), 2.0f);
}

TEST_F(UnitStatsTest, ResourceGainAddsTheModifierListThenMultiplies) {
    UnitCreep* creep =
        MakeCreep("Creep", {0, 0, 0}, [](UnitCreep& c) { c.statsList[0].rscGain = {5.0f}; });
    Effect more = MakeEffect(Effect::_EffType::Modifier, 1);
    more.stats.rscGain = {2.0f};
    Effect half = MakeEffect(Effect::_EffType::Multiplier, 2);
    half.stats.rscGain = {1.5f};
    // The multiplier is applied first to show that the order of application does not matter: 5 + 2
    // is 7, times 1.5 is 10.5. Working in order of arrival would give 9.5.
    creep->ApplyEffect(half);
    creep->ApplyEffect(more);
    EXPECT_EQ(creep->GetRscGain(), std::vector<float>{10.5f});
    EXPECT_EQ(creep->statsList[0].rscGain, std::vector<float>{5.0f});  // the level is untouched
}

TEST_F(UnitStatsTest, OnlyAnInfiniteLevelCriticalReductionMakesAUnitImmuneToCriticals) {
    const float inf = std::numeric_limits<float>::infinity();
    // A very large finite value is not enough, and the sign counts too, so a test for size or for
    // infinity of either sign would fail here.
    const std::pair<float, bool> cases[] = {{inf, true}, {1e30f, false}, {-inf, false}, {0, false}};
    for (const auto& [reduction, immune] : cases) {
        UnitCreep* creep = MakeCreep("Creep", {0, 0, 0},
                                     [&](UnitCreep& c) { c.statsList[0].critReduc = reduction; });
        EXPECT_EQ(creep->GetImmunedToCrit(), immune) << reduction;
    }
}

TEST_F(UnitStatsTest, RatiosWithNothingToDivideByReadAsFiniteValues) {
    UnitCreep* creep = MakeCreep("Creep", {0, 0, 0}, [](UnitCreep& c) {
        c.statsList[0].sh = 0.0f;
        c.sh = 0.0f;
    });
    creep->statsList[0].hp = 0.0f;  // after creation, which corrects 0 HP
    EXPECT_EQ(creep->GetHPRatio(), 0.0f);
    EXPECT_EQ(creep->GetSHRatio(), 0.0f);
    creep->statsList[0].hp = 20.0f;
    creep->hp = 5.0f;
    EXPECT_EQ(creep->GetHPRatio(), 0.25f);

    Ability instant;
    instant.stats.cooldown = 0.0f;
    // An ability without a cooldown reads as fully ready, whereas the HP and shield ratios read 0
    // when their divisor is 0.
    EXPECT_EQ(instant.GetCDRatio(), 1.0f);
    Ability slow;
    slow.stats.cooldown = 4.0f;
    slow.currentCD = 1.0f;
    // The ratio is the part of the cooldown already over: 1 of 4 seconds remains, so it reads
    // 0.75.
    EXPECT_EQ(slow.GetCDRatio(), 0.75f);

    AbilityManager* manager = AddConfigured<AbilityManager>("Abilities", [](AbilityManager& m) {
        m.rsc = 30;
        m.rscCap = 0;
    });
    EXPECT_EQ(AbilityManager::GetRscRatio(), 0.0f);
    manager->rscCap = 60;
    EXPECT_EQ(AbilityManager::GetRscRatio(), 0.5f);
}

// ---- the level record ------------------------------------------------------------------------

TEST_F(UnitStatsTest, VerifyingBaseStatsCorrectsWhatWouldBreakAUnitWithItsWarnings) {
    // Capturing starts before the call, so that its warnings are collected.
    engine::LogCapture log;
    Stats stats;
    stats.hp = -3.0f;
    stats.cooldown = 0.0f;
    stats.hit = 0.0f;
    stats.VerifyBaseStats(true, true, true);
    EXPECT_EQ(stats.hp, 1.0f);
    EXPECT_EQ(stats.cooldown, 1.0f);
    EXPECT_EQ(stats.hit, 1.0f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "Unit hp is set as 0. Adjust it to 1 instead",
                  "Unit cooldown is set to equal or less than 0. Adjust it to 1 instead",
                  "Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 instead"}));

    Stats unchecked;
    unchecked.cooldown = 0.0f;
    // Switching off the second flag leaves a cooldown of 0 alone, while the resource lists are
    // still brought to their length.
    unchecked.VerifyBaseStats(true, false, true);
    EXPECT_EQ(unchecked.cooldown, 0.0f);
    EXPECT_EQ(unchecked.cost.size(), 1u);  // one entry per resource kind
    EXPECT_EQ(unchecked.rscGain.size(), 1u);
}

TEST_F(UnitStatsTest, AResetRecordIsNeutralAndKeepsItsTypesAndLists) {
    WriteContent("DB/RscDB", battle_testing::RscTable({"Gold", "Ore"}));
    for (bool isMultiplier : {true, false}) {
        Stats stats;
        stats.armorType = 2;
        stats.effectOnHitIDList = {3};
        stats.sellValue = {7.0f};
        stats.expToNextUpgrade = 12.0f;
        // Three entries against two resource kinds: the reset has to fit the list to the table as
        // well as overwrite its values.
        stats.cost = {5.0f, 5.0f, 5.0f};
        stats.Reset(isMultiplier);
        const float neutral = isMultiplier ? 1.0f : 0.0f;
        for (float Stats::*field : Stats::CombinedFields()) EXPECT_EQ(stats.*field, neutral);
        EXPECT_EQ(stats.buildDuration, neutral);
        EXPECT_EQ(stats.sellDuration, neutral);
        EXPECT_EQ(stats.cost, std::vector<float>(2, neutral));
        EXPECT_EQ(stats.rscGain, std::vector<float>(2, neutral));
        EXPECT_EQ(stats.armorType, 2);
        EXPECT_EQ(stats.effectOnHitIDList, std::vector<int>{3});
        EXPECT_EQ(stats.sellValue, std::vector<float>{7.0f});
        EXPECT_EQ(stats.expToNextUpgrade, 12.0f);
    }
    Stats base;
    // The base reset is neither of the two neutral records: hp, cooldown and maximum damage start
    // at 1, shield and critical chance at 0.
    base.ResetAsBaseStat();
    EXPECT_EQ(base.hp, 1.0f);
    EXPECT_EQ(base.cooldown, 1.0f);
    EXPECT_EQ(base.damageMax, 1.0f);
    EXPECT_EQ(base.sh, 0.0f);
    EXPECT_EQ(base.critChance, 0.0f);
}

TEST_F(UnitStatsTest, ACloneCopiesEveryFieldButTheEditorFlagsAndOwnsItsLists) {
    Stats stats;
    stats.editTurret = stats.editAOE = stats.editMine = true;
    stats.damageMin = 7.0f;
    stats.effectOnHitIDList_Mine = {1, 2};
    stats.rscGain = {4.0f};
    Stats copy = stats.Clone();
    EXPECT_FALSE(copy.editTurret || copy.editAOE || copy.editMine);
    EXPECT_EQ(copy.damageMin, 7.0f);
    EXPECT_EQ(copy.effectOnHitIDList_Mine, (std::vector<int>{1, 2}));
    // Writing through the copy shows that the list is its own. With a shared list the source would
    // read 9 as well.
    copy.rscGain[0] = 9.0f;
    EXPECT_EQ(stats.rscGain[0], 4.0f);
}

}  // namespace
