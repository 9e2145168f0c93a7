/*
 * Exercises what creeps do besides walking: support buffs, arrival, death rewards and the release
 * of sub-creeps. The fixture writes the effect data, builds a path and a spawner with one wave,
 * then starts the game. Tests place creeps through that spawner, advance time, and read the
 * creeps' effect and link lists, the active unit list, the kill count and the resources. Support
 * links are kept on both sides, in the supporter's target list and the receiver's source list, so
 * releasing a buff must clear both.
 */
#include <vector>

#include "battle/core/effect_db.h"
#include "spawn_test_util.h"

namespace {

using spawn_testing::SpawnTest;

// The supporters' effect list {0} refers to this entry. Its duration of 2 outlasts the short waits
// in the range tests.
constexpr const char* kEffects = R"({"effectList": [
    {"prefabID": 0, "name": "Boost", "effType": 1, "duration": 2, "stats": {"speed": 2}}
]})";

class CreepFunctions : public SpawnTest {
  protected:
    void SetUp() override {
        SpawnTest::SetUp();
        WriteContent("DB/EffectDB", kEffects);
        path = MakePath("P", {{0, 0, 0}, {0, 0, 50}});
        // One wave is enough: creeps registered by hand belong to wave 0, whose activeUnitCount
        // the tests read.
        Spawner([](SpawnManager& s) {
            s.waveList = {Wave()};
            s.spawnCDType = SpawnManager::_SpawnCDType::None;
        });
        InitField();
        my = Add<MyGameControl>("MyGameControl");
        GameControl::StartGame();
        World().RunFrames(1, kFrame);  // start-up of the spawner
    }
    // A creep standing still at `at`, registered with the spawner in wave 0.
    UnitCreep* Standing(UnitCreep* prefab, glm::vec3 at) {
        // Start puts the creep on the path and the position is overwritten afterwards. It stays
        // there only if its template has speed 0, which this helper does not set. Registration
        // with the spawner is what makes it count as an active unit.
        UnitCreep* creep = Start(prefab, path);
        creep->Owner()->SetPosition(at);
        SpawnManager::SubUnitSpawned(creep);
        return creep;
    }
    UnitCreep* Supporter(const std::string& name) {
        return CreepTemplate(name, [](UnitCreep& c) {
            c.isSupport = true;
            c.statsList[0].speed = 0.0f;
            c.statsList[0].attackRange_Support = 2.0f;
            c.statsList[0].effectOnHitIDList_Support = {0};
        });
    }
    UnitCreep* Still(const std::string& name) {
        return CreepTemplate(name, [](UnitCreep& c) { c.statsList[0].speed = 0.0f; });
    }
    // An effect that is still listed but has no time left does not count as a boost.
    static bool Boosted(const UnitCreep& c) {
        for (const Effect& e : c.allEffectList) {
            if (e.fromSupport && e.durationRemain > 0.0f) return true;
        }
        return false;
    }
    // Looks at the supporter's side only; the receiver's supportSrcList is checked separately.
    static bool Links(const UnitCreep& from, const UnitCreep& to) {
        for (const auto& ref : from.supportTgtList) {
            if (ref.Get() == &to) return true;
        }
        return false;
    }
    Path* path = nullptr;
    MyGameControl* my = nullptr;
};

TEST_F(CreepFunctions, SupportBuffsCreepsInRangeButNeverAnotherSupport) {
    // All three stand within the support range of 2: the supporters are 1 apart, and B is 1 from
    // S1 and about 1.41 from S2. The supporters' missing buff therefore comes from their role, not
    // from distance.
    UnitCreep* s1 = Standing(Supporter("S1"), {0, 0, 10});
    UnitCreep* s2 = Standing(Supporter("S2"), {1, 0, 10});
    UnitCreep* b = Standing(Still("B"), {0, 0, 11});
    RunSeconds(0.1f);
    EXPECT_TRUE(Boosted(*b));
    EXPECT_TRUE(Links(*s1, *b));
    EXPECT_TRUE(Links(*s2, *b));
    EXPECT_EQ(b->supportSrcList.size(), 2u);
    EXPECT_FALSE(Boosted(*s1));
    EXPECT_FALSE(Boosted(*s2));
    EXPECT_FLOAT_EQ(b->GetSpeed(), 0.0f);  // a multiplier on a still creep
    // Two sources hold one stack each of the same buff, or one buff with two stacks.
    int stacks = 0;
    // Summing stacks gives 2 for either form, as 1 + 1 or as a single 2.
    for (const Effect& e : b->allEffectList) stacks += e.fromSupport ? e.stack : 0;
    EXPECT_EQ(stacks, 2);
}

TEST_F(CreepFunctions, ACreepLeavingTheRangeLosesItsBuffAndALeavingSupportReleasesAll) {
    UnitCreep* s = Standing(Supporter("S"), {0, 0, 10});
    UnitCreep* b = Standing(Still("B"), {0, 0, 11});
    RunSeconds(0.1f);
    ASSERT_TRUE(Boosted(*b));
    // Within range + 0.25 it keeps the buff; beyond it loses it.
    b->Owner()->SetPosition({0, 0, 12.2f});
    // The support stands at z 10 with range 2, so the limit is 2.25: a distance of 2.2 keeps the
    // buff and 2.3 ends it.
    RunSeconds(0.2f);
    EXPECT_TRUE(Boosted(*b));
    b->Owner()->SetPosition({0, 0, 12.3f});
    RunSeconds(0.2f);
    // Only 0.2 s have passed since the buff was last seen, well under its duration, so it was
    // released rather than left to run out.
    EXPECT_FALSE(Boosted(*b));
    EXPECT_FALSE(Links(*s, *b));
    EXPECT_TRUE(b->supportSrcList.empty());
    // Back in range, then the support creep dies: everything it buffed is released.
    b->Owner()->SetPosition({0, 0, 11});
    RunSeconds(0.2f);
    ASSERT_TRUE(Boosted(*b));
    s->Destroyed(true, true);
    RunSeconds(0.05f);
    EXPECT_FALSE(Boosted(*b));
    EXPECT_TRUE(b->supportSrcList.empty());
    EXPECT_TRUE(s->supportTgtList.empty());
}

TEST_F(CreepFunctions, ArrivingCreepsLeaveTheirEffectsLinksAndTargetsBehind) {
    // The path is 1.5 long and starts where S stands, so B never leaves the range of 2. Losing the
    // buff can then only come from arriving.
    Path* shortPath = MakePath("Short", {{0, 0, 20}, {0, 0, 21.5f}});
    InitField();
    // A buffed creep arrives: its buff and the support creep's link to it are gone.
    UnitCreep* s = Standing(Supporter("S"), {0, 0, 20});
    UnitCreep* b = Start(CreepTemplate("B"), shortPath);
    SpawnManager::SubUnitSpawned(b);
    RunSeconds(0.06f);
    ASSERT_TRUE(Boosted(*b));
    RunSeconds(0.5f);
    ASSERT_TRUE(b->HasLeft());
    EXPECT_TRUE(b->allEffectList.empty());
    EXPECT_TRUE(b->supportSrcList.empty());
    EXPECT_FALSE(Links(*s, *b));
    EXPECT_EQ(b->GetTarget(), nullptr);

    // A support creep that arrives releases the creeps it buffed.
    s->Destroyed(false, false);
    // S was removed first because it stood 1 away from where Near will be; its buff would hide a
    // walker that fails to release Near.
    UnitCreep* walkerPrefab = Supporter("Walker");
    walkerPrefab->statsList[0].speed = 1.0f;
    UnitCreep* walker = Start(walkerPrefab, shortPath);
    SpawnManager::SubUnitSpawned(walker);
    UnitCreep* near = Standing(Still("Near"), {0, 0, 21});
    RunSeconds(0.1f);
    ASSERT_TRUE(Boosted(*near));
    // At speed 1 the 1.5 units take about 1.5 s, so the walker is still buffing at 0.1 s and has
    // arrived by 2.1 s.
    RunSeconds(2.0f);
    ASSERT_TRUE(walker->HasLeft());
    EXPECT_FALSE(Boosted(*near));
    EXPECT_TRUE(near->supportSrcList.empty());
}

TEST_F(CreepFunctions, AnArrivedCreepCannotBeKilledAnyMore) {
    Path* shortPath = MakePath("Short", {{0, 0, 20}, {0, 0, 20.2f}});
    InitField();
    UnitCreep* c = Start(CreepTemplate("C",
                                       [](UnitCreep& u) {
                                           // A nonzero reward makes a wrong payout visible in the
                                           // resource comparison.
                                           u.rscGainOnDestroyed = {5, 0};
                                       }),
                         shortPath);
    SpawnManager::SubUnitSpawned(c);
    const std::vector<int> before = RscManager::GetResourceList();
    RunSeconds(0.3f);
    ASSERT_TRUE(c->HasLeft());
    c->Destroyed(true, true);
    EXPECT_EQ(my->TotalEnemyKill, 0);
    EXPECT_EQ(RscManager::GetResourceList(), before);
    // Arrival already took the creep out of the wave; a second removal would push the count below
    // 0.
    EXPECT_EQ(SpawnManager::instance->waveList[0].activeUnitCount, 0);
}

TEST_F(CreepFunctions, DeathPaysCountsAndReleasesSubCreepsOfHalfStrength) {
    UnitCreep* sub = Still("Sub");
    UnitCreep* c = Standing(CreepTemplate("C",
                                          [&](UnitCreep& u) {
                                              u.statsList[0].speed = 0.0f;
                                              u.rscGainOnDestroyed = {5, 7};
                                              u.spawnOnDestroyed = sub;
                                              u.sodCount = 2;
                                          }),
                            {0, 0, 10});
    const std::vector<int> before = RscManager::GetResourceList();
    c->Destroyed(true, true);
    EXPECT_EQ(my->TotalEnemyKill, 1);
    const std::vector<int> after = RscManager::GetResourceList();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0] - before[0], 5);
    EXPECT_EQ(after[1] - before[1], 7);
    // Two sub-creeps in the same wave, with half HP and half the reward, rounded half to even.
    std::vector<UnitCreep*> subs;
    for (const auto& ref : SpawnManager::GetActiveUnitList()) subs.push_back(ref->GetCreep());
    ASSERT_EQ(subs.size(), 2u);
    for (UnitCreep* s : subs) {
        EXPECT_NE(s, c);
        EXPECT_FLOAT_EQ(s->hp, 20.0f);
        // The odd rewards tell the roundings apart: 2.5 becomes 2 and 3.5 becomes 4, while
        // truncating would give 2 and 3, and rounding halves up 3 and 4.
        EXPECT_EQ(s->rscGainOnDestroyed, (std::vector<int>{2, 4}));
        EXPECT_EQ(s->waveIdx, 0);
        EXPECT_EQ(s->path.Get(), path);
    }
    // The parent has left the count and both sub-creeps have joined it.
    EXPECT_EQ(SpawnManager::instance->waveList[0].activeUnitCount, 2);
    // Killing it again pays nothing more.
    c->Destroyed(true, true);
    EXPECT_EQ(my->TotalEnemyKill, 1);
    EXPECT_EQ(RscManager::GetResourceList(), after);
}

TEST_F(CreepFunctions, ASpawnerReleasesOneSubCreepEveryInterval) {
    struct Case {
        int count;
        bool withPrefab;
        std::vector<size_t> released;  // after 4.9, 5.1 and 10.1 s
    };
    // The interval is 5 s, so the first case has released none at 4.9 s, one at 5.1 s and two at
    // 10.1 s. A count of 0 or a missing prefab releases nothing.
    const Case cases[] = {{1, true, {0, 1, 2}}, {0, true, {0, 0, 0}}, {1, false, {0, 0, 0}}};
    for (const Case& c : cases) {
        UnitCreep* sub = Still("Sub");
        UnitCreep* spawner = Standing(CreepTemplate("Spawner",
                                                    [&](UnitCreep& u) {
                                                        u.isSpawner = true;
                                                        u.statsList[0].speed = 0.0f;
                                                        u.spawnerCount = c.count;
                                                        if (c.withPrefab) u.spawnerPrefab = sub;
                                                    }),
                                      {0, 0, 10});
        std::vector<size_t> released;
        for (float t : {4.9f, 0.2f, 5.0f}) {
            RunSeconds(t);
            // The spawner is itself in the active list, hence the subtraction.
            released.push_back(SpawnManager::GetActiveUnitList().size() - 1);
        }
        EXPECT_EQ(released, c.released);
        // Iterates over a copy, since destroying units changes the active list. Units left over
        // would spoil the next case's counts.
        for (const auto& ref : std::vector(SpawnManager::GetActiveUnitList())) {
            ref->Destroyed(false, false);
        }
        RunSeconds(0.1f);
        (void)spawner;
    }
}

TEST_F(CreepFunctions, SubUnitOverridesBelowZeroKeepTheTemplatesOwnValues) {
    UnitCreep* sub = CreepTemplate("Sub", [](UnitCreep& u) {
        u.statsList[0].hp = 7.0f;
        u.statsList[0].speed = 0.0f;
        u.rscGainOnDestroyed = {1, 1};
    });
    UnitCreep* c = Standing(CreepTemplate("C",
                                          [&](UnitCreep& u) {
                                              u.statsList[0].speed = 0.0f;
                                              u.rscGainOnDestroyed = {4, 6};
                                              u.spawnOnDestroyed = sub;
                                              // Below zero, mulHP leaves the sub-creep its
                                              // template's 7 HP. With mulRsc below zero the
                                              // expected reward is the parent's full {4, 6},
                                              // neither halved nor the sub template's {1, 1}.
                                              u.sodOverride.mulHP = -1.0f;
                                              u.sodOverride.mulRsc = -1.0f;
                                          }),
                            {0, 0, 10});
    c->Destroyed(true, true);
    // sodCount is left at its default here, which gives a single sub-creep.
    ASSERT_EQ(SpawnManager::GetActiveUnitList().size(), 1u);
    UnitCreep* s = SpawnManager::GetActiveUnitList()[0]->GetCreep();
    EXPECT_FLOAT_EQ(s->hp, 7.0f);
    EXPECT_EQ(s->rscGainOnDestroyed, (std::vector<int>{4, 6}));
}

}  // namespace
