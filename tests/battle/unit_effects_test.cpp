/*
 * Applies timed effects to creeps in the test world and checks what the unit holds afterwards: its
 * effect entries, the combined modifiers and multipliers, its stun state and its pooled visuals.
 * The fixture writes small effect and damage tables and makes one creep. A helper clones a table
 * record and stamps it with a source, which decides whether two applications meet in one entry.
 * Tests pass such records to ApplyEffect, let simulated time run, then read entries and getters.
 * The last ones cover how towers and creeps build on-hit records, and what a clone keeps.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/effect.h"
#include "battle/core/effect_db.h"
#include "unit_test_util.h"

namespace {

using battle_testing::UnitTest;

// The tests name these rows by prefabID. A row with effType 1 multiplies (speed 4 times 0.5 reads
// 2) and one with effType 0 adds. The expected numbers and the running times below are derived
// from these values, so a change here has to be carried through them.
constexpr const char* kEffects = R"({"effectList": [
    {"prefabID": 0, "name": "Slow", "effType": 1, "duration": 2, "stats": {"speed": 0.5}},
    {"prefabID": 1, "name": "Burn", "effType": 0, "duration": 3,
     "stats": {"hpRate": -10, "damageType": 1}},
    {"prefabID": 2, "name": "Freeze", "effType": 1, "duration": 1, "stun": true},
    {"prefabID": 3, "name": "Haste", "effType": 1, "duration": 4, "stats": {"cooldown": 0.5}}
]})";

// Armour 1 takes damage type 1 at 1.5.
constexpr const char* kDamageTable = R"({
    "damageTypeList": [{"name": "Kinetic"}, {"name": "Plasma"}],
    "armorTypeList": [{"name": "Hide", "modifiers": [1.0, 1.0]},
                      {"name": "Plate", "modifiers": [1.0, 1.5]}]})";

class UnitEffectsTest : public UnitTest {
  protected:
    // The base fixture goes first, and both tables are written before the creep is made or a test
    // looks up an effect.
    void SetUp() override {
        UnitTest::SetUp();
        WriteContent("DB/EffectDB", kEffects);
        WriteContent("DB/DamageTableDB", kDamageTable);
        target = MakeCreep("Target", {0, 0, 0}, [](UnitCreep& c) {
            c.statsList[0].speed = 4.0f;
            c.statsList[0].cooldown = 2.0f;
        });
        visual = std::make_unique<engine::SceneObject>("Visual");
    }

    // A fresh record of table effect `id` from a tower of type `type` at `level`.
    static Effect FromTower(int id, int type, int level) {
        // Cloning keeps the table record apart from what a test changes. The lookup result is used
        // without a check, so id must be a row of kEffects.
        Effect effect = Effect_DB::GetPrefab(id)->Clone();
        effect.srcType = Effect::_SrcType::Tower;
        effect.srcPrefabID = type;
        // ID holds the source's level. Together with srcType and srcPrefabID it tells one source
        // from another.
        effect.ID = level;
        return effect;
    }

    UnitCreep* target = nullptr;
    std::unique_ptr<engine::SceneObject> visual;  // a visual template
};

TEST_F(UnitEffectsTest, ARefreshFromASimilarSourceRestartsTheTimeAndKeepsTheOldStats) {
    target->ApplyEffect(FromTower(0, 7, 0));
    RunSeconds(1.5f);
    ASSERT_EQ(target->allEffectList.size(), 1u);
    // 2 s less 1.5 s leaves 0.5 s. The tolerance absorbs rounding from subtracting many frame
    // times.
    EXPECT_NEAR(target->allEffectList[0].durationRemain, 0.5f, 1e-4f);

    Effect stronger = FromTower(0, 7, 0);
    stronger.stats.speed = 0.1f;
    // A duration unlike the table's 2 s shows where the restarted time comes from: the new record
    // gives 5, adding up would give 5.5.
    stronger.duration = 5.0f;
    target->ApplyEffect(stronger);
    ASSERT_EQ(target->allEffectList.size(), 1u);
    EXPECT_EQ(target->allEffectList[0].durationRemain, 5.0f);  // restarted, not added up
    EXPECT_EQ(target->allEffectList[0].stats.speed, 0.5f);
    EXPECT_EQ(target->GetSpeed(), 2.0f);  // the new record's stats are not used
}

// Two records meet in one entry when they are the same effect, neither is stackable, and either
// the source kind, type and level all agree or both ignore the source. Each row after the first
// departs from that in one respect.
TEST_F(UnitEffectsTest, WhichApplicationsShareOneEntry) {
    struct Case {
        const char* what;
        Effect first, second;
        size_t entries;
    };
    Effect otherLevel = FromTower(0, 7, 1);
    Effect ignoring1 = FromTower(0, 7, 0);
    // Tower type and level both differ from ignoring1, so only the flag can bring the two
    // together.
    Effect ignoring2 = FromTower(0, 9, 2);
    ignoring1.ignoreSource = ignoring2.ignoreSource = true;
    Effect onlyOneIgnores = FromTower(0, 9, 2);
    onlyOneIgnores.ignoreSource = true;
    Effect stackable1 = FromTower(0, 7, 0);
    Effect stackable2 = FromTower(0, 7, 0);
    stackable1.stackable = stackable2.stackable = true;
    Effect fromCreep = FromTower(0, 7, 0);
    fromCreep.srcType = Effect::_SrcType::Creep;
    const Case cases[] = {
        {"same type, same level", FromTower(0, 7, 0), FromTower(0, 7, 0), 1},
        {"same type, another level", FromTower(0, 7, 0), otherLevel, 2},
        {"another tower type", FromTower(0, 7, 0), FromTower(0, 8, 0), 2},
        {"another source kind", FromTower(0, 7, 0), fromCreep, 2},
        {"another effect, same source", FromTower(0, 7, 0), FromTower(3, 7, 0), 2},
        {"both ignore the source", ignoring1, ignoring2, 1},
        {"only one ignores the source", FromTower(0, 7, 0), onlyOneIgnores, 2},
        {"stackable", stackable1, stackable2, 2},
    };
    for (const Case& c : cases) {
        // A new creep for each row keeps entries of earlier rows out of the count.
        UnitCreep* creep = MakeCreep("Creep", {0, 0, 0});
        creep->ApplyEffect(c.first);
        creep->ApplyEffect(c.second);
        EXPECT_EQ(creep->allEffectList.size(), c.entries) << c.what;
    }
}

TEST_F(UnitEffectsTest, TwoSupportSourcesOfOneTypeAndLevelHoldOneEntryOfTwoStacks) {
    Effect buff = FromTower(3, 4, 0);
    // With this flag a repeated application raises the stack count of the entry instead of only
    // restarting its time.
    buff.fromSupport = true;
    buff.duration = std::numeric_limits<float>::infinity();
    target->ApplyEffect(buff);
    target->ApplyEffect(buff);
    ASSERT_EQ(target->allEffectList.size(), 1u);
    EXPECT_EQ(target->allEffectList[0].stack, 2);
    RunSeconds(1.0f);
    EXPECT_EQ(target->allEffectList.size(), 1u);     // an infinite buff never runs out
    target->allEffectList[0].durationRemain = 0.0f;  // what unlinking the support does
    RunSeconds(kFrame);
    // The entry goes as a whole on the next frame, although its stack count was 2. The cooldown
    // then reads 2 again, where the 0.5 factor had made it 1.
    EXPECT_TRUE(target->allEffectList.empty());
    EXPECT_EQ(target->GetCooldown(), 2.0f);
}

TEST_F(UnitEffectsTest, AnEffectOnTheImmunityListShowsNothingAndChangesNothing) {
    UnitCreep* immune = MakeCreep("Immune", {0, 0, 0}, [](UnitCreep& c) {
        c.effectImmunityList = {2};
        c.statsList[0].speed = 4.0f;
    });
    Effect freeze = FromTower(2, 7, 0);
    freeze.hitVisualEffect.obj = visual.get();
    immune->ApplyEffect(freeze);
    EXPECT_TRUE(immune->allEffectList.empty());
    EXPECT_FALSE(immune->IsStunned());
    // This must be read before the same record is applied to target below: that application takes
    // a copy, which gives the template a pool and so an id other than -1.
    EXPECT_EQ(ObjectPoolManager::instance->GetPoolID(visual.get()), -1);  // no visual taken

    immune->ApplyEffect(FromTower(0, 7, 0));  // immunity is by effect identity
    EXPECT_EQ(immune->GetSpeed(), 2.0f);
    // The same record works on a unit without the immunity, so the missing stun and visual above
    // come from the list and not from the record.
    target->ApplyEffect(freeze);
    EXPECT_TRUE(target->IsStunned());
    EXPECT_EQ(ActiveCopies(visual.get()), 1u);
}

TEST_F(UnitEffectsTest, DamageOverTimeIsScaledByTheDamageTableForTheUnitsArmour) {
    UnitCreep* plated =
        MakeCreep("Plated", {0, 0, 0}, [](UnitCreep& c) { c.statsList[0].armorType = 1; });
    plated->ApplyEffect(FromTower(1, 7, 0));
    // Built from effect 0 because that row is a multiplier. Reset(true) sets the factors to 1 and
    // must come before hpRate is set, or it would wipe out the 0.5.
    Effect weaker = FromTower(0, 7, 0);  // a multiplier halving the rate
    weaker.stats.Reset(true);
    weaker.stats.hpRate = 0.5f;
    plated->ApplyEffect(weaker);
    // The modifier side gives -10 times 1.5, which is -15, and the multiplier halves it to -7.5.
    EXPECT_EQ(plated->GetEffHPRate(), -10.0f * 1.5f * 0.5f);
    target->ApplyEffect(FromTower(1, 7, 0));
    EXPECT_EQ(target->GetEffHPRate(), -10.0f);  // armour 0 takes it at 1
}

TEST_F(UnitEffectsTest, AStunCarriedByAMultiplierStunsTheUnit) {
    target->ApplyEffect(FromTower(2, 7, 0));
    EXPECT_TRUE(target->IsStunned());
    // The stun flag is gathered on the modifier aggregate whatever the type of the effect, so code
    // that looks for it on the multiplier aggregate would miss it.
    EXPECT_TRUE(target->activeEffectMod.stun);
    EXPECT_FALSE(target->activeEffectMul.stun);
    // The two runs end at 0.9 s and 1.1 s, on either side of the 1 s duration, so the result does
    // not hang on which frame the timer ends in.
    RunSeconds(0.9f);
    EXPECT_TRUE(target->IsStunned());
    RunSeconds(0.2f);
    EXPECT_FALSE(target->IsStunned());
}

TEST_F(UnitEffectsTest, AnExpiredEffectReturnsItsVisualAndTheAggregatesAreRebuilt) {
    Effect slow = FromTower(0, 7, 0);
    slow.activeVisualEffect = visual.get();
    target->ApplyEffect(slow);
    ASSERT_EQ(ActiveCopies(visual.get()), 1u);
    // The pointer is taken while the entry exists, since the entry is gone after expiry. The copy
    // can still be read then because it is switched off and returned to its pool, not destroyed.
    engine::SceneObject* copy = target->allEffectList[0].activeVisualEffect.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), target->Owner());  // it follows the unit
    EXPECT_EQ(target->GetSpeed(), 2.0f);

    RunSeconds(1.9f);
    EXPECT_EQ(target->allEffectList.size(), 1u);
    RunSeconds(0.2f);
    EXPECT_TRUE(target->allEffectList.empty());
    EXPECT_EQ(target->GetSpeed(), 4.0f);
    EXPECT_EQ(ActiveCopies(visual.get()), 0u);
    EXPECT_FALSE(copy->ActiveSelf());
}

TEST_F(UnitEffectsTest, ClearingDropsEveryEffectAndItsVisual) {
    Effect slow = FromTower(0, 7, 0);
    slow.activeVisualEffect = visual.get();
    target->ApplyEffect(slow);
    target->ApplyEffect(FromTower(2, 7, 0));
    // No frame runs between clearing and the checks, so the aggregates must be rebuilt within the
    // call itself for speed to read 4 again.
    target->ClearAllEffect();
    EXPECT_TRUE(target->allEffectList.empty());
    EXPECT_FALSE(target->IsStunned());
    EXPECT_EQ(target->GetSpeed(), 4.0f);
    EXPECT_EQ(ActiveCopies(visual.get()), 0u);
}

TEST_F(UnitEffectsTest, EffectTimersRunBeforeTheBattleHasStarted) {
    // The unit's effect timers must not wait for the game state: 1.1 s in Init is enough to end
    // the 1 s freeze.
    control->gameState = GameControl::_GameState::Init;
    target->ApplyEffect(FromTower(2, 7, 0));
    RunSeconds(1.1f);
    EXPECT_FALSE(target->IsStunned());
}

TEST_F(UnitEffectsTest, OnHitListsAreFreshRecordsStampedWithTheUnitAndItsLevel) {
    UnitTower* tower = MakeTower("Tower", {0, 0, 0}, [](UnitTower& t) {
        t.prefabID = 6;
        // Two level records, so that level 0 and level 1 can name different effects.
        t.statsList.resize(2);
        t.statsList[0].effectOnHitIDList = {0, 2};
        t.statsList[1].effectOnHitIDList = {3};
        t.statsList[0].effectOnHitIDList_AOE = {1};
        t.statsList[0].effectOnHitIDList_Mine = {2, 99};  // 99 is in no table
    });
    std::vector<Effect> hits = tower->GetEffectOnHit();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].prefabID, 0);
    EXPECT_EQ(hits[1].prefabID, 2);
    EXPECT_EQ(hits[0].srcType, Effect::_SrcType::Tower);
    EXPECT_EQ(hits[0].srcPrefabID, 6);
    EXPECT_EQ(hits[0].ID, 0);
    hits[0].stats.speed = 0.01f;  // a record of this attack only
    EXPECT_EQ(Effect_DB::GetPrefab(0)->stats.speed, 0.5f);
    EXPECT_EQ(tower->GetEffectOnHit_AOE().at(0).prefabID, 1);
    // The list holds two ids but one record comes back: an id without a table row is skipped, not
    // returned as an empty record.
    EXPECT_EQ(tower->GetEffectOnHit_Mine().size(), 1u);

    tower->level = 1;  // a tower reads its current level every time
    hits = tower->GetEffectOnHit();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].prefabID, 3);
    EXPECT_EQ(hits[0].ID, 1);
}

TEST_F(UnitEffectsTest, ACreepsOnHitListIsCachedAtFirstUseAndKeptWhenItsLevelChanges) {
    UnitCreep* creep = MakeCreep("Creep", {0, 0, 0}, [](UnitCreep& c) {
        c.prefabID = 3;
        c.statsList.resize(2);
        c.statsList[0].effectOnHitIDList = {2, 0};
        c.statsList[1].effectOnHitIDList = {1};
    });
    // This call fills the cache while the creep is at level 0. Without it the list would first be
    // read at level 1 and would name effect 1.
    std::vector<Effect> first = creep->GetEffectOnHit();
    creep->level = 1;
    std::vector<Effect> second = creep->GetEffectOnHit();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].prefabID, 2);
    EXPECT_EQ(second[1].prefabID, 0);
    EXPECT_EQ(second[0].srcType, Effect::_SrcType::Creep);
    EXPECT_EQ(second[0].ID, 1);  // stamped with the level it has now
    EXPECT_EQ(creep->cachedEffOnHitList, (std::vector<int>{2, 0}));
}

TEST_F(UnitEffectsTest, ACloneIsAFreshRecordOfTheSameEffect) {
    Effect effect = FromTower(0, 7, 3);
    effect.fromSupport = true;
    effect.stack = 4;
    effect.durationRemain = 0.2f;
    effect.activeVisualEffect = visual.get();
    const Effect copy = effect.Clone();
    EXPECT_FALSE(copy.fromSupport);
    EXPECT_EQ(copy.stack, 1);
    // The remaining time of a clone is a plain 1, not its duration of 2. ApplyEffect is what
    // starts the clock from duration, so a clone needs no preparation before it is applied.
    EXPECT_EQ(copy.durationRemain, 1.0f);
    EXPECT_EQ(copy.ID, 3);
    EXPECT_EQ(copy.srcPrefabID, 7);
    EXPECT_EQ(copy.duration, 2.0f);
    EXPECT_EQ(copy.stats.speed, 0.5f);
    EXPECT_EQ(copy.activeVisualEffect.Get(), visual.get());
}

}  // namespace
