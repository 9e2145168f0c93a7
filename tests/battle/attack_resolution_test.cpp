/*
 * Checks how an attack is rolled and then resolved on its target, with scripted random draws so
 * that outcomes are exact. Building an AttackInfo from a tower or an ability makes the rolls for
 * hit, effects, critical and damage; ApplyAttack then spends the result on the target's shield and
 * hp, adds effects, logs a text and may set off a splash. Values must be pushed in the order the
 * code draws them, and that order differs between units and abilities. Loops that compare texts
 * clear the shared log before each case. The closing tests cover the buffs that rewrite an
 * attack's effects.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "battle/core/ability.h"
#include "battle/core/ability_manager.h"
#include "battle/core/attack_info.h"
#include "battle/core/effect_db.h"
#include "unit_test_util.h"

namespace {

using battle_testing::TextLog;
using battle_testing::UnitTest;

// Prefab 0 is the tower's on-hit effect: speed times 0.5 for 2 s. These are the values the buff
// tests expect back when no buff is set.
constexpr const char* kEffects = R"({"effectList": [
    {"prefabID": 0, "name": "Slow", "effType": 1, "duration": 2, "stats": {"speed": 0.5}},
    {"prefabID": 1, "name": "Mark", "effType": 0, "duration": 3, "stats": {"dodge": -0.1}}
]})";

// Armour 1 takes damage type 1 at 1.5.
constexpr const char* kDamageTable = R"({
    "damageTypeList": [{"name": "Kinetic"}, {"name": "Plasma"}],
    "armorTypeList": [{"name": "Hide", "modifiers": [1.0, 1.0]},
                      {"name": "Plate", "modifiers": [1.0, 1.5]}]})";

// AbilityAttackTest derives from this fixture, so the ability tests share its databases, tower and
// text log.
class AttackResolutionTest : public UnitTest {
  protected:
    void SetUp() override {
        UnitTest::SetUp();
        // Both tables are written first, so that they are in place before a unit or an attack can
        // look anything up in them.
        WriteContent("DB/EffectDB", kEffects);
        WriteContent("DB/DamageTableDB", kDamageTable);
        texts.Attach();
        tower = MakeTower("Tower", {0, 0, 0}, [](UnitTower& t) {
            t.isTurret = false;  // it attacks only when a test says so
            Stats& s = t.statsList[0];
            s.damageMin = 5.0f;
            s.damageMax = 9.0f;
            // With chances of 0.5, a scripted 0 passes and a scripted 1 fails, for the critical
            // and for the effects alike.
            s.critChance = 0.5f;
            s.critMultiplier = 2.0f;
            s.effectOnHitChance = 0.5f;
            s.effectOnHitIDList = {0};
        });
    }

    // hp and sh are what the creep has now; the values in statsList are its full hp and the
    // stagger time that a hit puts back. The current hp may be above the full 100, as in the test
    // that passes 1e9.
    UnitCreep* Target(float hp = 100.0f, float sh = 0.0f) {
        return MakeCreep("Target", {1, 0, 0}, [&](UnitCreep& c) {
            c.hp = hp;
            c.sh = sh;
            c.statsList[0].hp = 100.0f;
            c.statsList[0].shStagger = 3.0f;
        });
    }

    UnitTower* tower = nullptr;
    TextLog texts;
};

// ---- the rolls of a unit's attack ------------------------------------------------------------

TEST_F(AttackResolutionTest, AUnitAttackDrawsHitEffectsCriticalAndDamageInThatOrder) {
    UnitCreep* target = Target();
    auto& random = ScriptRandom();
    random
        .PushUnit(0.0f)    // hit
        .PushUnit(0.25f)   // effects: below 0.5, they come along
        .PushUnit(0.1f)    // critical: below 0.5
        .PushExact(6.5f);  // damage roll, rounds to 6
    AttackInfo attack(tower, target, AttackInfo::kTurret);
    EXPECT_EQ(random.Draws(), 4u);
    EXPECT_TRUE(attack.hit);
    EXPECT_TRUE(attack.critical);
    ASSERT_EQ(attack.effectList.size(), 1u);
    // The roll of 6.5 becomes 6 and the critical doubles it: 6 * 2 = 12. The range it was rolled
    // from is kept beside the result and is not doubled.
    EXPECT_EQ(attack.damage, 12.0f);
    EXPECT_EQ(attack.damageMin, 5.0f);
    EXPECT_EQ(attack.damageMax, 9.0f);
}

TEST_F(AttackResolutionTest, AMissDrawsNothingMoreAndCarriesNoEffects) {
    UnitCreep* target = Target();
    auto& random = ScriptRandom();
    // 1.0 is above the hit chance of 0.9, so the attack ends at its first draw and one pushed
    // value is enough.
    random.PushUnit(1.0f);
    tower->statsList[0].hit = 0.9f;
    AttackInfo attack(tower, target, AttackInfo::kTurret);
    EXPECT_EQ(random.Draws(), 1u);
    EXPECT_FALSE(attack.hit);
    EXPECT_EQ(attack.damage, 1.0f);  // only there to show the miss
    EXPECT_FALSE(attack.UseEffect());

    // The damage of 1 must not reach the target: the miss shows its text and hp stays at 100.
    target->ApplyAttack(attack);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"missed"});
    EXPECT_EQ(target->hp, 100.0f);
}

TEST_F(AttackResolutionTest, TheMissTestIsStrictlyGreaterThanHitMinusDodge) {
    // The tower's hit chance is 1 here, so a dodge of 0.25 puts the limit at 1 - 0.25 = 0.75. A
    // roll of exactly 0.75 still hits and one a hair above it misses; comparing with >= would
    // break the first row.
    const std::pair<float, bool> rolls[] = {{0.75f, true}, {0.7500001f, false}, {0.0f, true}};
    for (const auto& [roll, hits] : rolls) {
        UnitCreep* target = Target();
        target->statsList[0].dodge = 0.25f;
        auto& random = ScriptRandom();
        // A hit goes on to draw for effects, critical and damage, while a miss does not. The
        // fallback serves those later draws, so one script fits both outcomes.
        random.PushUnit(roll).SetFallbackUnit(0.9f);
        AttackInfo attack(tower, target, AttackInfo::kTurret);
        EXPECT_EQ(attack.hit, hits) << roll;
    }
}

TEST_F(AttackResolutionTest, DamageRollsRoundHalfToEven) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Rounding ties
    // away from zero would give 3 and -3 for the first and third. The rows 2.51 and 7.49 are off
    // the tie and go to the nearest whole number.
    const std::pair<float, float> rolls[] = {{2.5f, 2.0f},   {3.5f, 4.0f}, {-2.5f, -2.0f},
                                             {2.51f, 3.0f},  {0.5f, 0.0f}, {1.5f, 2.0f},
                                             {-3.5f, -4.0f}, {7.49f, 7.0f}};
    for (const auto& [roll, expected] : rolls) {
        UnitCreep* target = Target();
        // A hit with no effects and no critical, so the damage is the rounded roll alone.
        // PushExact hands over the value as it is, even outside the tower's 5 to 9.
        ScriptRandom().PushUnit(0.0f).PushUnit(1.0f).PushUnit(1.0f).PushExact(roll);
        AttackInfo attack(tower, target, AttackInfo::kTurret);
        EXPECT_EQ(attack.damage, expected) << roll;
    }
}

TEST_F(AttackResolutionTest, ACriticalMultipliesTheRoundedRollBeforeArmourAndReduction) {
    tower->statsList[0].damageType = 1;
    // 7.5 rounds to 8 and doubles to 16, then 16 * 1.5 * 0.75 = 18. In the same way 6.5 gives 6,
    // 12 and 13.5. Doubling before rounding would give 15 and 13 instead of 16 and 12, so these
    // ties pin down the order.
    const std::pair<float, float> rolls[] = {{7.5f, 16.0f}, {6.5f, 12.0f}};
    for (const auto& [roll, beforeArmour] : rolls) {
        UnitCreep* target = MakeCreep("Plated", {1, 0, 0}, [](UnitCreep& c) {
            c.statsList[0].armorType = 1;
            c.statsList[0].dmgReduc = 0.25f;
        });
        ScriptRandom().PushUnit(0.0f).PushUnit(1.0f).PushUnit(0.0f).PushExact(roll);
        AttackInfo attack(tower, target, AttackInfo::kTurret);
        EXPECT_TRUE(attack.critical);
        EXPECT_EQ(attack.damage, beforeArmour * 1.5f * 0.75f) << roll;
    }
}

TEST_F(AttackResolutionTest,
       ACriticalOnATargetImmuneToCriticalsIsAPlainHitThatStillCarriesEffects) {
    UnitCreep* immune = MakeCreep("Immune", {1, 0, 0}, [](UnitCreep& c) {
        // The critical draw of 0 below passes the tower's chance of 0.5, so it is this infinite
        // reduction that turns the critical into a plain hit with a multiplier of 1.
        c.statsList[0].critReduc = std::numeric_limits<float>::infinity();
        c.statsList[0].hp = 100.0f;
        c.hp = 100.0f;
    });
    auto& random = ScriptRandom();
    random.PushUnit(0.0f).PushUnit(0.0f).PushUnit(0.0f).PushExact(7.0f);
    AttackInfo attack(tower, immune, AttackInfo::kTurret);
    EXPECT_EQ(random.Draws(), 4u);  // the critical roll is drawn all the same
    EXPECT_FALSE(attack.critical);
    EXPECT_EQ(attack.critMultiplier, 1.0f);
    EXPECT_EQ(attack.damage, 7.0f);  // not 0, not 14
    immune->ApplyAttack(attack);
    EXPECT_EQ(immune->hp, 93.0f);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"7"});
    // Effects are rolled apart from the critical, so losing the critical must not drop the Slow
    // effect.
    EXPECT_EQ(immune->allEffectList.size(), 1u);
}

TEST_F(AttackResolutionTest, EachFamilyReadsItsOwnStats) {
    Stats& s = tower->statsList[0];
    // Min and max are equal, so the damage alone tells which family's range was read. The turret
    // keeps 5 to 9 and gets 5 from a damage draw of 0.
    s.damageMin_AOE = s.damageMax_AOE = 30.0f;
    s.damageMin_Mine = s.damageMax_Mine = 40.0f;
    s.hit_Mine = 0.0f;
    s.aoeRange = 3.0f;
    // The range of 3 comes along for the turret family when useAOE is set. The kAOE row ends with
    // 0 even though useAOE is set there too.
    const struct {
        int family;
        bool useAOE;
        float damage;
        float aoeRange;
    } cases[] = {{AttackInfo::kTurret, true, 5.0f, 3.0f},
                 {AttackInfo::kTurret, false, 5.0f, 0.0f},
                 {7, true, 5.0f, 3.0f},  // an unknown family is the turret's
                 {AttackInfo::kAOE, true, 30.0f, 0.0f}};
    for (const auto& c : cases) {
        UnitCreep* target = Target();
        ScriptRandom().PushUnit(0.0f).PushUnit(1.0f).PushUnit(1.0f).PushUnit(0.0f);
        AttackInfo attack(tower, target, c.family, c.useAOE);
        EXPECT_EQ(attack.damage, c.damage) << c.family;
        EXPECT_EQ(attack.aoeRange, c.aoeRange) << c.family;
    }
    // 0.01 would hit with the turret's chance but is above hit_Mine. A single value will do, since
    // a miss draws no more.
    ScriptRandom().PushUnit(0.01f);
    AttackInfo blast(tower, Target(), AttackInfo::kMine, true);
    EXPECT_FALSE(blast.hit);  // the mine's own hit chance of 0
}

TEST_F(AttackResolutionTest, AnAttackOnAUnitThatCannotBeAttackedRollsNothingAndShowsImmuned) {
    UnitCreep* target =
        MakeCreep("Ghost", {1, 0, 0}, [](UnitCreep& c) { c.canBeAttacked = false; });
    auto& random = ScriptRandom();
    AttackInfo attack(tower, target, AttackInfo::kTurret);
    EXPECT_EQ(random.Draws(), 0u);
    EXPECT_EQ(attack.damage, 0.0f);
    // Damage and hit are forced by hand to show that ApplyAttack refuses the attack itself and
    // does not lean on the zero damage left by the constructor.
    attack.damage = 50.0f;
    attack.hit = true;
    target->ApplyAttack(attack);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"immuned"});
    EXPECT_EQ(target->hp, 10.0f);
}

// ---- the rolls of an ability's attack --------------------------------------------------------

class AbilityAttackTest : public AttackResolutionTest {
  protected:
    // The hit chance of 0.8 and the multiplier of 3 differ from the tower's, so reading the wrong
    // stats would show. The order {1, 0} makes an effect's index differ from its prefabID.
    static Ability Strike(float damageMin, float damageMax) {
        Ability ability;
        ability.prefabID = 2;
        ability.stats.damageMin = damageMin;
        ability.stats.damageMax = damageMax;
        ability.stats.hit = 0.8f;
        ability.stats.critChance = 0.5f;
        ability.stats.critMultiplier = 3.0f;
        ability.stats.effectOnHitChance = 0.5f;
        ability.stats.effectOnHitIDList = {1, 0};
        ability.stats.damageType = 1;
        return ability;
    }
};

TEST_F(AbilityAttackTest, AnAbilityDrawsEffectsCriticalDamageAndHitInThatOrder) {
    UnitCreep* target =
        MakeCreep("Plated", {1, 0, 0}, [](UnitCreep& c) { c.statsList[0].armorType = 1; });
    auto& random = ScriptRandom();
    // 0.2 brings the effects, 0.9 fails the critical, 4.5 rounds to 4 and 0.1 is below the hit
    // chance of 0.8. Armour 1 then takes 4 * 1.5 = 6.
    random.PushUnit(0.2f).PushUnit(0.9f).PushExact(4.5f).PushUnit(0.1f);
    AttackInfo attack(Strike(4, 5), target, false);
    EXPECT_EQ(random.Draws(), 4u);
    ASSERT_EQ(attack.effectList.size(), 2u);
    EXPECT_EQ(attack.effectList[0].prefabID, 1);
    EXPECT_EQ(attack.effectList[1].ID, 1);  // stamped with its index
    EXPECT_EQ(attack.effectList[1].srcType, Effect::_SrcType::Ability);
    EXPECT_EQ(attack.effectList[1].srcPrefabID, 2);
    EXPECT_FALSE(attack.critical);
    EXPECT_EQ(attack.damage, 4.0f * 1.5f);
    EXPECT_TRUE(attack.hit);
}

TEST_F(AbilityAttackTest, AnAbilityThatMissesShowsMissedAndStillAppliesItsEffects) {
    UnitCreep* target = Target();
    ScriptRandom().PushUnit(0.0f).PushUnit(0.9f).PushExact(6.0f).PushUnit(0.8f);
    AttackInfo attack(Strike(6, 6), target, false);
    EXPECT_FALSE(attack.hit);  // the hit test is strict: 0.8 is not below 0.8
    // The hit is drawn last, so the damage of 6 is already in the attack when it misses.
    // ApplyAttack has to go by hit, not by damage, to spare the hp.
    EXPECT_EQ(attack.damage, 6.0f);
    target->ApplyAttack(attack);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"missed"});
    EXPECT_EQ(target->hp, 100.0f);
    EXPECT_EQ(target->allEffectList.size(), 2u);
}

TEST_F(AbilityAttackTest, AHealIgnoresHitAndArmourAndStopsAtFullHP) {
    UnitCreep* target = MakeCreep("Plated", {1, 0, 0}, [](UnitCreep& c) {
        c.statsList[0].armorType = 1;
        c.statsList[0].hp = 100.0f;
        c.hp = 98.0f;
    });
    // No effects, no critical, and a hit draw of 1 that fails against 0.8; the heal must work all
    // the same.
    ScriptRandom().PushUnit(0.9f).PushUnit(0.9f).PushExact(-5.0f).PushUnit(1.0f);
    AttackInfo heal(Strike(-5, -5), target, false);
    EXPECT_FALSE(heal.hit);
    EXPECT_EQ(heal.damage, -5.0f);  // not scaled by the table
    target->ApplyAttack(heal);
    EXPECT_EQ(texts.texts, std::vector<std::string>{"+5"});
    // 98 + 5 would be 103, so hp stops at the full 100 while the text still shows the whole 5.
    EXPECT_EQ(target->hp, 100.0f);
}

TEST_F(AbilityAttackTest, ACriticalAbilityOnAnImmuneTargetDealsItsPlainDamage) {
    UnitCreep* immune = MakeCreep("Immune", {1, 0, 0}, [](UnitCreep& c) {
        c.statsList[0].critReduc = std::numeric_limits<float>::infinity();
    });
    ScriptRandom().PushUnit(0.9f).PushUnit(0.0f).PushExact(5.0f).PushUnit(0.0f);
    AttackInfo attack(Strike(5, 5), immune, true);
    // The critical draw of 0 passes, yet the multiplier of 3 is not applied: the damage is 5, not
    // 15.
    EXPECT_EQ(attack.damage, 5.0f);
    EXPECT_FALSE(attack.critical);
}

// ---- resolution on the target ----------------------------------------------------------------

TEST_F(AttackResolutionTest, TheShieldTakesAHitFirstAndEveryHitRestartsTheStagger) {
    // With 10 on a shield of 4, the shield takes 4 and the other 6 reach hp: 100 - 6 = 94.
    // ApplyAttack changes the attack it is given, and the remainder is what attack.damage holds
    // afterwards. The row 4 on 4 is the border where nothing passes through.
    const struct {
        float damage, shield;
        float shieldAfter, hpAfter, remainder;
    } cases[] = {{10.0f, 4.0f, 0.0f, 94.0f, 6.0f},
                 {3.0f, 4.0f, 1.0f, 100.0f, 0.0f},
                 {4.0f, 4.0f, 0.0f, 100.0f, 0.0f},
                 {5.0f, 0.0f, 0.0f, 95.0f, 5.0f}};
    for (const auto& c : cases) {
        texts.texts.clear();
        UnitCreep* target = Target(100.0f, c.shield);
        // Starting from 0, a value of 3 afterwards can only come from the hit, even when the
        // shield takes all of it or there is no shield.
        target->shStagger = 0.0f;
        AttackInfo attack(c.damage);
        target->ApplyAttack(attack);
        // The text shows the damage as it came in, not the part that got past the shield.
        EXPECT_EQ(texts.texts, std::vector<std::string>{std::to_string(int(c.damage))});
        EXPECT_EQ(target->sh, c.shieldAfter) << c.damage << " on " << c.shield;
        EXPECT_EQ(target->hp, c.hpAfter) << c.damage << " on " << c.shield;
        EXPECT_EQ(attack.damage, c.remainder);
        EXPECT_EQ(target->shStagger, 3.0f);
    }
}

TEST_F(AttackResolutionTest, DamageTextsAreWrittenAsPlainNumbers) {
    // These values tell common formats apart: a stream's default six digits would write 1234567 as
    // 1.23457e+06, and std::to_string would write 12 as 12.000000.
    const std::pair<float, const char*> cases[] = {
        {14.4f, "14.4"}, {12.0f, "12"}, {0.5f, "0.5"}, {1234567.0f, "1234567"}};
    for (const auto& [damage, text] : cases) {
        texts.texts.clear();
        AttackInfo attack(damage);
        // An hp of 1e9 keeps even the largest hit from killing the target.
        Target(1e9f)->ApplyAttack(attack);
        EXPECT_EQ(texts.texts, std::vector<std::string>{text});
    }
}

TEST_F(AttackResolutionTest, AKillingHitDestroysTheUnitBringsNoEffectsAndLaterAttacksAreIgnored) {
    UnitCreep* target = Target(8.0f);
    // The second draw passes, so the attack does carry an effect, and the empty list below is due
    // to the kill. 8 - 9 would be -1, but hp stops at 0.
    ScriptRandom().PushUnit(0.0f).PushUnit(0.0f).PushUnit(1.0f).PushExact(9.0f);
    AttackInfo attack(tower, target, AttackInfo::kTurret);
    target->ApplyAttack(attack);
    EXPECT_TRUE(target->IsDestroyed());
    EXPECT_EQ(target->hp, 0.0f);
    EXPECT_TRUE(target->allEffectList.empty());

    texts.texts.clear();
    AttackInfo again(5.0f);
    target->ApplyAttack(again);
    EXPECT_TRUE(texts.texts.empty());
}

TEST_F(AttackResolutionTest, AReductionAboveOneLetsNoDamageThrough) {
    UnitCreep* target = MakeCreep("Wall", {1, 0, 0}, [](UnitCreep& c) {
        c.statsList[0].dmgReduc = 1.5f;
        c.hp = 10.0f;
    });
    // 9 * (1 - 1.5) would be -4.5, and negative damage heals, so the result is held at 0. Applying
    // it then leaves no text and no change in hp.
    ScriptRandom().PushUnit(0.0f).PushUnit(1.0f).PushUnit(1.0f).PushExact(9.0f);
    AttackInfo attack(tower, target, AttackInfo::kTurret);
    EXPECT_EQ(attack.damage, 0.0f);
    target->ApplyAttack(attack);
    EXPECT_TRUE(texts.texts.empty());
    EXPECT_EQ(target->hp, 10.0f);
}

TEST_F(AttackResolutionTest, ASplashRollsAnewForEveryOtherCreepInRangeAroundAnyTarget) {
    tower->statsList[0].aoeRange = 2.0f;
    tower->statsList[0].critChance = 0.0f;
    // From main at 3, near is 1 away and far is 2.3 away, just beyond the limit that edge still
    // meets.
    UnitCreep* main = MakeCreep("Main", {3, 0, 0});
    UnitCreep* near = Target();
    near->Owner()->SetPosition({4, 0, 0});
    UnitCreep* edge = Target();
    edge->Owner()->SetPosition({5.2f, 0, 0});  // 2.2 away: within 2 plus its radius
    edge->statsList[0].dodge = 0.5f;
    UnitCreep* far = Target();
    far->Owner()->SetPosition({5.3f, 0, 0});
    auto& random = ScriptRandom();
    random.PushUnit(0.0f).PushUnit(1.0f).PushUnit(1.0f).PushExact(5.0f);  // the main attack
    AttackInfo attack(tower, main, AttackInfo::kTurret, true);
    ASSERT_EQ(attack.aoeRange, 2.0f);
    // Changed after the attack is built, because building one against a unit that cannot be
    // attacked would roll nothing.
    main->canBeAttacked = false;  // immune by the time the shot lands
    // near gets its own rolls and a damage of 7, not the main attack's 5. For edge, a draw of 1 is
    // above 1 - 0.5, and the miss ends its rolls after one value.
    random.PushUnit(0.0f).PushUnit(0.0f).PushUnit(1.0f).PushExact(7.0f);  // near: effects
    random.PushUnit(1.0f);                                                // edge: a miss
    main->ApplyAttack(attack);
    EXPECT_EQ(random.Remaining(), 0u);
    EXPECT_EQ(near->hp, 93.0f);
    EXPECT_EQ(near->allEffectList.size(), 1u);
    EXPECT_EQ(edge->hp, 100.0f);
    EXPECT_EQ(far->hp, 100.0f);
    // The order shows that the splash is resolved before the main target gives its own answer.
    EXPECT_EQ(texts.texts, (std::vector<std::string>{"7", "missed", "immuned"}));
}

TEST_F(AttackResolutionTest, ASplashFromACreepOrWithoutRangeDoesNotGoOff) {
    UnitCreep* shooter = MakeCreep("Shooter", {0, 0, 5});
    UnitCreep* main = Target();
    UnitCreep* near = Target();
    // near stands 0.5 from main, well within the range of 3, so it is the creep as source that
    // keeps the splash from going off. The direct hit still lands: 100 - 9 = 91.
    near->Owner()->SetPosition({1.5f, 0, 0});
    AttackInfo attack(9.0f);
    attack.srcUnit = shooter;
    attack.aoeRange = 3.0f;
    main->ApplyAttack(attack);
    EXPECT_EQ(near->hp, 100.0f);
    EXPECT_EQ(main->hp, 91.0f);
}

// ---- battle buffs ----------------------------------------------------------------------------

TEST_F(AttackResolutionTest, ATowersSlowBuffRewritesEveryEffectOfItsHitsAndAStunWinsTheDuration) {
    // A slowMul of 0 leaves the table's speed of 0.5. With both buffs set, as in the third row,
    // the speed is the slow's 0.6 but the duration is the stun's 1.5, not 2. The last row has no
    // buff and keeps the effect as it was.
    const struct {
        float slowMul, slowTime, stunChance, stunTime;
        float speed, duration;
        bool stun;
    } cases[] = {{0.6f, 2.0f, 0.0f, 0.0f, 0.6f, 2.0f, false},
                 {0.0f, 2.0f, 0.3f, 1.5f, 0.5f, 1.5f, true},
                 {0.6f, 2.0f, 0.3f, 1.5f, 0.6f, 1.5f, true},
                 {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 2.0f, false}};
    for (const auto& c : cases) {
        tower->MySlowMul = c.slowMul;
        tower->MySlowTime = c.slowTime;
        tower->MyStunChance = c.stunChance;
        tower->MyStunTime = c.stunTime;
        AttackInfo attack(3.0f);
        attack.srcUnit = tower;
        // The effects are fetched anew for each case, since OverrideAtkInfo rewrites the attack's
        // list in place.
        attack.effectList = tower->GetEffectOnHit();
        tower->OverrideAtkInfo(attack, 0);
        EXPECT_EQ(attack.effectList[0].stats.speed, c.speed);
        EXPECT_EQ(attack.effectList[0].duration, c.duration);
        EXPECT_EQ(attack.effectList[0].stun, c.stun);
    }
    EXPECT_EQ(Effect_DB::GetPrefab(0)->duration, 2.0f);  // the table is never touched
}

TEST_F(AttackResolutionTest, AnAppliedSlowBuffSlowsTheTargetForTheBuffsTime) {
    tower->MySlowMul = 0.6f;
    tower->MySlowTime = 0.5f;
    UnitCreep* target = Target();
    target->statsList[0].speed = 5.0f;
    ScriptRandom().PushUnit(0.0f).PushUnit(0.0f).PushUnit(1.0f).PushExact(5.0f);
    AttackInfo attack(tower, target, AttackInfo::kTurret);
    target->ApplyAttack(attack);
    // 5 * 0.6 = 3, where the table's own effect would give 2.5. The test makes no call to
    // OverrideAtkInfo: the buff takes hold on the normal way through an attack.
    EXPECT_EQ(target->GetSpeed(), 3.0f);
    // Just past the buff's 0.5 s and well before the table's 2 s, so the return to full speed
    // shows which duration counted.
    RunSeconds(0.52f);
    EXPECT_EQ(target->GetSpeed(), 5.0f);
}

TEST_F(AttackResolutionTest, AbilityBuffsRewriteEffectsByTheAbility) {
    // The ability decides which field its value goes to. For 4 and 5 the value is taken off the
    // speed, 1 - 0.3 = 0.7, while 15 uses it as the speed itself, 0.2. For 13 it is added to the
    // damage multiplier, 1 + 0.5 = 1.5, and 12 and 17 put it straight into critChance and
    // cooldown. In the row for 11 the 9 reaches none of the checked fields, and the duration
    // becomes 0.5. Ability 6 is in the list but leaves the effect alone.
    const struct {
        int ability;
        float value;
        float speed, duration, critChance, damageMin, cooldown;
        bool stun;
    } cases[] = {
        {4, 0.3f, 0.7f, 1.0f, 1.0f, 1.0f, 1.0f, false},
        {5, 0.3f, 0.7f, 1.0f, 1.0f, 1.0f, 1.0f, false},
        {9, 1.5f, 1.0f, 2.5f, 1.0f, 1.0f, 1.0f, true},
        {11, 9.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, false},
        {12, 0.4f, 1.0f, 3.0f, 0.4f, 1.0f, 1.0f, false},
        {13, 0.5f, 1.0f, 3.0f, 1.0f, 1.5f, 1.0f, false},
        {15, 0.2f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f, false},
        {17, 0.8f, 1.0f, 3.0f, 1.0f, 1.0f, 0.8f, false},
        {6, 0.8f, 1.0f, 3.0f, 1.0f, 1.0f, 1.0f, false},
        {3, 0.8f, 1.0f, 3.0f, 1.0f, 1.0f, 1.0f, false},  // not in the battle's list
    };
    AbilityManager* manager = Add<AbilityManager>("Abilities");
    for (int id : {4, 5, 6, 9, 11, 12, 13, 15, 17}) {
        Ability ability;
        ability.prefabID = id;
        manager->abilityList.push_back(ability);
    }
    UnitCreep* target = Target();
    for (const auto& c : cases) {
        // By reference, so that the value is set in the manager's own list, which the override
        // reads. For ability 3 nothing matches and no value is set.
        for (Ability& ability : manager->abilityList) {
            if (ability.prefabID == c.ability) ability.EffectValue = c.value;
        }
        AttackInfo attack(0.0f);
        attack.srcAbilityID = c.ability;
        Effect effect;  // a neutral multiplier lasting 3 s
        effect.Reset(false);
        effect.duration = 3.0f;
        attack.effectList = {effect};
        target->OverrideAtkInfo(attack, 0);
        const Effect& out = attack.effectList[0];
        EXPECT_EQ(out.stats.speed, c.speed) << c.ability;
        EXPECT_EQ(out.duration, c.duration) << c.ability;
        EXPECT_EQ(out.stats.critChance, c.critChance) << c.ability;
        EXPECT_EQ(out.stats.damageMin, c.damageMin) << c.ability;
        EXPECT_EQ(out.stats.cooldown, c.cooldown) << c.ability;
        EXPECT_EQ(out.stun, c.stun) << c.ability;
    }
}

}  // namespace
