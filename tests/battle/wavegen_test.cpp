/*
 * Checks how SpawnGenerator turns per-wave attributes, weighted choices and level data into a Wave
 * with its groups of creeps. Random draws are scripted: units from 0 to 1 are pushed beforehand
 * and used up in the order the generator asks for them. That order is therefore part of what is
 * tested, and a draw added, dropped or moved in the generator shifts each later unit onto another
 * choice. The WaveGen fixture supplies three paths and two kinds of creep, and each test changes
 * only the settings it needs before calling Generate.
 */
#include <vector>

#include "battle/field/spawn_generator.h"
#include "spawn_test_util.h"

namespace {

using spawn_testing::SpawnTest;

// Builds an attribute worth start + growth x wave. A limit of -1 leaves that side open, and a
// deviation of 0 leaves the value without spread.
GenAttribute Att(float start, float growth, float dev = 0.0f, float lo = -1.0f, float hi = -1.0f) {
    GenAttribute a;
    a.startValue = start;
    a.incrementRate = growth;
    a.deviation = dev;
    a.limitMin = lo;
    a.limitMax = hi;
    return a;
}

TEST_F(SpawnTest, AttributesGrowPerWaveWithinTheirLimits) {
    struct Case {
        GenAttribute att;
        int wave;
        float value;
    };
    // The base is 10 + 2 x 5 = 20 at wave 5, which a maximum of 15 pulls down and a minimum of 25
    // lifts. At wave 15 it is 40, cut to 30. The last row is an attribute whose value is 0
    // whatever the wave.
    const Case cases[] = {
        {Att(10, 2), 5, 20.0f},
        {Att(10, 2, 0, -1, 15), 5, 15.0f},
        {Att(10, 2, 0, 25, -1), 5, 25.0f},
        {Att(10, 2, 0, 25, 30), 5, 25.0f},
        {Att(10, 2, 0, 5, 30), 15, 30.0f},
        {Att(10, 2, 0.5f), 5, 30.0f},  // spread drawn at its top: x 1.5
        {GenAttribute(true), 9, 0.0f},
    };
    for (const Case& c : cases) {
        random->PushUnit(1.0f);
        EXPECT_FLOAT_EQ(c.att.GetValue(c.wave), c.value);
    }
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Group sizes below depend on
    // this.
    EXPECT_EQ(Att(2.5f, 0).GetValueInt(0), 2);
    EXPECT_EQ(Att(3.5f, 0).GetValueInt(0), 4);
}

TEST_F(SpawnTest, WeightedChoicesSkipWeightsOfZeroOrLess) {
    struct Case {
        std::vector<float> odds;
        float unit;  // where in [0, total] the draw falls
        int index;
    };
    // The draw is scaled by the sum of the positive weights, then the first index whose running
    // sum passes it is taken. For 1, 1, 2 a unit of 0.6 gives 2.4, past the running sums 1 and 2,
    // so index 2. Negative weights must stay out of the sum too: -2 and 4 count as 4, not 2.
    const Case cases[] = {
        {{1, 1, 2}, 0.0f, 0},  {{1, 1, 2}, 0.3f, 1},  // r = 1.2
        {{1, 1, 2}, 0.6f, 2},  {{1, 1, 2}, 1.0f, 0},  // r equal to the total gives the first
        {{0, 3}, 0.0f, 1},                            // a weight of 0 is never chosen
        {{-2, 1, 0}, 1.0f, 1},                        // nor a negative one, not even at the top
        {{-2, 4}, 0.1f, 1},
    };
    for (const Case& c : cases) {
        random->PushUnit(c.unit);
        EXPECT_EQ(SpawnGenerator::ChooseOption(c.odds), c.index);
    }
    // With no positive weight there is nothing to pick, so callers get -1 and must not use it as
    // an index.
    EXPECT_EQ(SpawnGenerator::ChooseOption(std::vector<float>{}), -1);
    EXPECT_EQ(SpawnGenerator::ChooseOption(std::vector<float>{0, -1}), -1);
}

class WaveGen : public SpawnTest {
  protected:
    void SetUp() override {
        SpawnTest::SetUp();
        MakePath("P1", {{0, 0, 0}, {0, 0, 5}});
        MakePath("P2", {{5, 0, 0}, {5, 0, 5}});
        MakePath("P3", {{9, 0, 0}, {9, 0, 5}});
        // Init comes after the paths are made, so that all three are there for it to find.
        Path::Init();
        a = CreepTemplate("A");
        b = CreepTemplate("B");
        gen.attTotalUnitCount = Att(10, 0);
        gen.attSubWaveCount = Att(3, 0);
        gen.genItemList = {GenItem(a), GenItem(b)};
        // Odds of 1 for A and 2 for B make 3 in total: a unit of 0 picks A, while 0.9 gives 2.7,
        // past A's share, and picks B.
        gen.genItemList[0].attOdds = Att(1, 0);
        gen.genItemList[1].attOdds = Att(2, 0);
        gen.genItemList[0].attInterval = Att(0.7f, 0);
        gen.genItemList[0].attHP = Att(10, 5);
    }
    UnitCreep* a = nullptr;
    UnitCreep* b = nullptr;
    SpawnGenerator gen;
};

TEST_F(WaveGen, AGroupTakesItsKindsValuesForTheWave) {
    gen.attSubWaveCount = Att(1, 0);
    random->SetFallbackUnit(0.0f);  // every draw at its low end: kind A
    Wave wave = gen.Generate(4);
    ASSERT_EQ(wave.subWaveList.size(), 1u);
    const SubWave& s = wave.subWaveList[0];
    EXPECT_EQ(wave.waveIdx, 4);
    EXPECT_EQ(s.prefab.Get(), a);
    EXPECT_EQ(s.spawnCount, 10);  // one group takes the whole total
    EXPECT_FLOAT_EQ(s.delay, 0.0f);
    EXPECT_FLOAT_EQ(s.spacing, 0.7f);
    EXPECT_FLOAT_EQ(s.HP, 30.0f);  // 10 + 5 x 4
    EXPECT_TRUE(s.overrideRscGain);
    gen.genItemList[0].SetAllOverride(false);
    // The group is copied out because the Wave returned by Generate is a temporary that dies at
    // the end of this statement; a reference into its list would dangle.
    const SubWave off = gen.Generate(4).subWaveList.at(0);
    // With overriding off, HP carries -1 instead of the computed 30.
    EXPECT_FLOAT_EQ(off.HP, -1.0f);
    EXPECT_FALSE(off.overrideRscGain);
}

TEST_F(WaveGen, WeightsOneOneTwoGiveTwoTwoFive) {
    random->SetFallbackUnit(0.0f);  // every draw at its low end
    Wave first = gen.Generate(0);
    // With every draw at 0 all three take kind A: weights 1, 1, 1 -> 10/3 each, 3 each.
    ASSERT_EQ(first.subWaveList.size(), 3u);
    // Each share is rounded by itself, so the groups hold 9 creeps here although the total asked
    // for is 10.
    for (const SubWave& s : first.subWaveList) EXPECT_EQ(s.spawnCount, 3);

    // Now the third kind draw falls on B (weights 1, 1, 2).
    SpawnGenerator g2 = gen;
    g2.useAllPath = true;  // no path draws: only kind draws and delays are random
    engine::ScriptedRandom& r = *random;
    // Seven units follow in draw order, and the first group takes no delay draw. The 0.9 has to be
    // the sixth; one draw more or less before it would hand it to a delay and leave the third
    // group with kind A.
    r.PushUnit(0.0f).PushUnit(0.0f);  // wave interval, path turn
    r.PushUnit(0.0f);                 // kind A
    r.PushUnit(0.0f).PushUnit(0.0f);  // kind A, delay
    r.PushUnit(0.9f).PushUnit(0.0f);  // kind B, delay
    Wave w = g2.Generate(0);
    ASSERT_EQ(w.subWaveList.size(), 3u);
    EXPECT_EQ(w.subWaveList[0].prefab.Get(), a);
    EXPECT_EQ(w.subWaveList[1].prefab.Get(), a);
    EXPECT_EQ(w.subWaveList[2].prefab.Get(), b);
    // Shares of 10 by weights 1, 1, 2 are 2.5, 2.5 and 5; the halves round to even, which gives 2,
    // 2 and 5.
    EXPECT_EQ(w.subWaveList[0].spawnCount, 2);
    EXPECT_EQ(w.subWaveList[1].spawnCount, 2);
    EXPECT_EQ(w.subWaveList[2].spawnCount, 5);
    // useAllPath: the paths after the drawn turn, one each.
    EXPECT_EQ(w.subWaveList[0].path->Owner()->Name(), "P2");
    EXPECT_EQ(w.subWaveList[1].path->Owner()->Name(), "P3");
    EXPECT_EQ(w.subWaveList[2].path->Owner()->Name(), "P1");
}

TEST_F(WaveGen, SimilarSubWavesCopyTheFirst) {
    gen.similarSubWave = true;
    random->PushUnit(0.5f).PushUnit(0.0f);  // wave interval, path turn
    // The kind is drawn once for the whole wave and no delays are drawn, so the path draws come
    // straight after it.
    random->PushUnit(0.0f);                 // kind A
    // Path draws: P1; then of weights 0.25, 1, 1 at 0.45: P2; of 0.25, 0.25, 1 at 0.75: P3.
    random->PushUnit(0.0f).PushUnit(0.2f).PushUnit(0.5f);
    Wave w = gen.Generate(2);
    ASSERT_EQ(w.subWaveList.size(), 3u);
    for (const SubWave& s : w.subWaveList) {
        // Three groups of one kind have equal weights, so each gets 10 / 3 rounded to 3.
        EXPECT_EQ(s.spawnCount, 3);
        EXPECT_EQ(s.prefab.Get(), w.subWaveList[0].prefab.Get());
        EXPECT_FLOAT_EQ(s.delay, 0.0f);
    }
    // Paths by weight: each draw favours the paths used less.
    EXPECT_EQ(w.subWaveList[0].path->Owner()->Name(), "P1");
    EXPECT_EQ(w.subWaveList[1].path->Owner()->Name(), "P2");
    EXPECT_EQ(w.subWaveList[2].path->Owner()->Name(), "P3");
    EXPECT_EQ(w.subWaveList[0].prefab.Get(), a);
}

TEST_F(WaveGen, CountsAreBoundByTotalAndPaths) {
    struct Case {
        float total;
        float subs;
        bool limitToPaths;
        size_t groups;
    };
    // The group count is the smallest of the count asked for, the creep total (raised to at least
    // 1) and, when limited, the number of paths. A count of 0 is kept as it is and gives an empty
    // list.
    const Case cases[] = {
        {0, 1, true, 1},   // at least one creep
        {2, 5, false, 2},  // no more groups than creeps
        {10, 5, true, 3},  // no more groups than the three spawn paths
        {10, 0, true, 0},  // no group at all
    };
    for (const Case& c : cases) {
        gen.attTotalUnitCount = Att(c.total, 0);
        gen.attSubWaveCount = Att(c.subs, 0);
        gen.limitSubWaveCountToPath = c.limitToPaths;
        Wave w = gen.Generate(0);
        EXPECT_EQ(w.subWaveList.size(), c.groups);
        int total = 0;
        for (const SubWave& s : w.subWaveList) total += s.spawnCount;
        // A wave without groups has no creeps to count, so the minimum of one is checked only
        // where a group exists.
        if (c.groups > 0) {
            EXPECT_GE(total, 1);
        }
    }
}

TEST_F(WaveGen, KindsAreEligibleFromMinWaveAndUpToAPositiveMaxWave) {
    struct Case {
        int minWave;
        int maxWave;
        int wave;
        bool eligible;
    };
    // Both ends are inclusive, and a maxWave of 0 or less sets no upper end: 0, 0 still allows
    // wave 50, while 3, 5 allows wave 5 but not 6.
    const Case cases[] = {{0, 0, 50, true}, {3, -1, 2, false}, {3, 5, 5, true},
                          {3, 5, 6, false}, {0, 1, 1, true},   {0, 1, 2, false}};
    for (const Case& c : cases) {
        GenItem item(a);
        item.minWave = c.minWave;
        item.maxWave = c.maxWave;
        EXPECT_EQ(item.IsAvailable(c.wave), c.eligible) << c.minWave << " " << c.maxWave;
    }
    GenItem weightless(a);
    // Being inside the wave range is not enough: a kind also needs odds above 0 and, as the next
    // case shows, a prefab.
    weightless.attOdds = Att(0, 0);
    EXPECT_FALSE(weightless.IsAvailable(0));
    GenItem empty(nullptr);
    EXPECT_FALSE(empty.IsAvailable(0));
}

TEST_F(WaveGen, WithoutEligibleKindsTheWaveKeepsItsDefaultGroup) {
    // A is switched off and B starts only at wave 10, so wave 3 has no kind to draw. The result is
    // one group without a prefab, which code that spawns from it has to expect.
    gen.genItemList[0].enabled = false;
    gen.genItemList[1].minWave = 10;
    Wave w = gen.Generate(3);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    EXPECT_FALSE(w.subWaveList[0].prefab);
    SpawnGenerator none;
    Wave n = none.Generate(0);
    ASSERT_EQ(n.subWaveList.size(), 1u);
    EXPECT_FALSE(n.subWaveList[0].prefab);
}

TEST_F(WaveGen, BossAndMidBossLevelsGetTheirWaves) {
    MyGameControl* my = Add<MyGameControl>("MyGameControl");
    MyEnemyManager* enemies = Add<MyEnemyManager>("Enemies");
    UnitCreep* boss = CreepTemplate("Boss");
    UnitCreep* mid = CreepTemplate("Mid");
    enemies->AllBoss = {boss};
    // The wanted mid-boss sits at index 1, behind a, so the test fails if MidBossID is ignored and
    // the first entry is taken.
    enemies->AllMidBoss = {a, mid};
    my->_EnemyManager = enemies;
    my->LevelHP = 200.0f;
    my->LevelSH = 100.0f;
    CampainLevelInfo level;
    level.IsBoss = true;
    level.BossID = 0;
    level.MidBossID = 1;
    struct Case {
        bool isBoss, isMid;
        int wave;
        UnitCreep* kind;  // none: a generated wave
        int count;
        float spacing;
    };
    // Boss levels give 1 boss at wave 14 and 2 at 19; mid-boss levels give 1, 2 and 3 at waves 9,
    // 14 and 19. A single creep has spacing 3, several have 5. When both flags are set, wave 14
    // goes to the boss and wave 9 to the mid-boss.
    const Case cases[] = {
        {true, false, 14, boss, 1, 3.0f},  {true, false, 19, boss, 2, 5.0f},
        {true, false, 9, nullptr, 0, 0},   {false, true, 9, mid, 1, 3.0f},
        {false, true, 14, mid, 2, 5.0f},   {false, true, 19, mid, 3, 5.0f},
        {true, true, 9, mid, 1, 3.0f},     {true, true, 14, boss, 1, 3.0f},
        {false, false, 14, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        level.IsBoss = c.isBoss;
        level.IsMidBoss = c.isMid;
        // The level is assigned after its flags are set and before Generate, so each case runs on
        // its own flags.
        my->_levelInfo = level;
        Wave w = gen.Generate(c.wave);
        // A generated wave can have several groups of ordinary kinds, so the checks for a single
        // boss group below do not apply to it.
        if (c.kind == nullptr) {
            EXPECT_FALSE(w.IsBossWave);
            EXPECT_NE(w.subWaveList.at(0).prefab.Get(), boss);
            continue;
        }
        ASSERT_EQ(w.subWaveList.size(), 1u);
        const SubWave& s = w.subWaveList[0];
        EXPECT_EQ(s.prefab.Get(), c.kind);
        EXPECT_EQ(w.IsBossWave, c.kind == boss);
        EXPECT_EQ(s.spawnCount, c.count);
        EXPECT_FLOAT_EQ(s.spacing, c.spacing);
        // HP and shield both start at the level's value and gain half of it per wave: 200 + 100 x
        // 9 = 1100 HP at wave 9.
        EXPECT_FLOAT_EQ(s.HP, 200.0f + 100.0f * static_cast<float>(c.wave));
        EXPECT_FLOAT_EQ(s.SH, 100.0f + 50.0f * static_cast<float>(c.wave));
        EXPECT_FLOAT_EQ(s.speed, -1.0f);
        EXPECT_FALSE(s.overrideRscGain);
        EXPECT_FALSE(s.path);
        EXPECT_FLOAT_EQ(w.timeToNextWave, 10.0f);
        EXPECT_TRUE(w.rscGainOnCleared.empty());
    }
    // The table's example: wave 14 of a boss level, HP 1600 and shield 800.
    level.IsBoss = true;
    level.IsMidBoss = false;
    my->_levelInfo = level;
    EXPECT_FLOAT_EQ(gen.Generate(14).subWaveList[0].HP, 1600.0f);
    EXPECT_FLOAT_EQ(gen.Generate(14).subWaveList[0].SH, 800.0f);
}

TEST_F(WaveGen, ClearingGainsComeFromTheirAttributes) {
    gen.attLifeGainOnCleared = Att(1, 1);
    gen.attRscGainOnCleared = {Att(10, 5)};
    gen.attPerkRscGainOnCleared = Att(0, 1);
    gen.attAbilityRscGainOnCleared = Att(2, 0);
    random->PushUnit(0.0f).PushUnit(1.0f);  // path turn... the interval is drawn first: at 5
    // At wave 3 the attributes give 1 + 1 x 3 = 4 lives, 10 + 5 x 3 = 25 of the first resource, 0
    // + 1 x 3 = 3 perk resource and a constant 2 for abilities.
    Wave w = gen.Generate(3);
    EXPECT_FLOAT_EQ(w.timeToNextWave, 5.0f);
    EXPECT_EQ(w.lifeGainOnCleared, 4);
    // Sized to the two resource kinds: the added one is disabled.
    EXPECT_EQ(w.rscGainOnCleared, (std::vector<float>{25.0f, 0.0f}));
    EXPECT_EQ(w.perkRscGainOnCleared, 3);
    EXPECT_EQ(w.abilityRscGainOnCleared, 2);
    // The kind's own gain list ends up with one entry per resource as well, like the wave's list
    // above.
    EXPECT_EQ(gen.genItemList[0].attRscGain.size(), 2u);
}

}  // namespace
