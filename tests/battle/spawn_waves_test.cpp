/*
 * Drives the spawner through whole battles with small hand-made wave lists and checks timing,
 * count-downs, victory and defeat. A test calls Field, makes creep templates and passes its waves
 * to Manager, which also attaches the event log and runs the start-up frame. SpawnManager::Spawn
 * then plays the part of the wave button, and RunSeconds and KillAll move the battle on. The
 * count-down modes used here differ in what lets the next wave come: the wave having spawned,
 * having been cleared, or a call made with no creep alive.
 */
#include <cmath>
#include <vector>

#include "engine/services/log.h"
#include "spawn_test_util.h"

namespace {

using spawn_testing::EventLog;
using spawn_testing::SpawnTest;

// Captures warnings and errors of the log.
struct LogCapture : engine::LogSink {
    std::vector<std::string> lines;
    LogCapture() { engine::Log::AddSink(this); }
    ~LogCapture() override { engine::Log::RemoveSink(this); }
    // The level is ignored: each line the log hands over is kept.
    void Write(engine::LogLevel, std::string_view text) override { lines.emplace_back(text); }
    int Count(const std::string& text) const {
        int n = 0;
        // Counts lines, so a line holding the text twice adds one.
        for (const auto& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

// A null prefab is accepted, which makes a group without a template.
SubWave Group(UnitCreep* prefab, int count, float delay = 0.0f, float spacing = 0.5f) {
    SubWave sub;
    sub.prefab = prefab;
    sub.spawnCount = count;
    sub.delay = delay;
    sub.spacing = spacing;
    return sub;
}

Wave WaveOf(std::vector<SubWave> groups, float timeToNext = 5.0f) {
    Wave wave;
    wave.subWaveList = std::move(groups);
    wave.timeToNextWave = timeToNext;
    return wave;
}

class SpawnWaves : public SpawnTest {
  protected:
    void Field(float length = 100.0f) { path = MakePath("P", {{0, 0, 0}, {0, 0, length}}); }
    SpawnManager* Manager(std::vector<Wave> waves, SpawnManager::_SpawnCDType mode,
                          bool skippable = true) {
        SpawnManager* m = Spawner([&](SpawnManager& s) {
            s.waveList = std::move(waves);
            s.spawnCDType = mode;
            s.skippable = skippable;
        });
        InitField();
        // Attached before the first frame, so no event of the battle is missed.
        events.Attach(World());
        World().RunFrames(1, kFrame);  // start-up
        return m;
    }
    Path* path = nullptr;
    EventLog events;
};

TEST_F(SpawnWaves, GroupsStartOnTheirDelaysAndKeepTheirSpacing) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m =
        Manager({WaveOf({Group(prefab, 2, 0.0f), Group(prefab, 2, 1.0f), Group(prefab, 2, 3.0f)})},
                SpawnManager::_SpawnCDType::Spawned);
    const double start = World().Clock().gameTime;
    SpawnManager::Spawn();
    EXPECT_TRUE(GameControl::HasGameStarted());
    EXPECT_EQ(events.newWaves, (std::vector<int>{1}));
    RunSeconds(4.0f);
    const std::vector<double> expected = {0.0, 0.5, 1.0, 1.5, 3.0, 3.5};
    std::vector<double> seen = events.spawnTimes;
    // Sorting leaves only the times to compare, whichever group spawned first: groups start at 0,
    // 1 and 3 s, and each second creep follows 0.5 s later. The tolerance of 0.03 s is one and a
    // half frames.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i] - start, expected[i], 0.03);
    EXPECT_TRUE(m->waveList[0].spawned);
    EXPECT_EQ(m->waveList[0].activeUnitCount, 6);
    EXPECT_EQ(SpawnManager::GetActiveUnitList().size(), 6u);
    EXPECT_EQ(m->totalCreepCount, 6);
}

TEST_F(SpawnWaves, AGroupWithoutTemplateIsSkippedWithOneWarning) {
    Field();
    UnitCreep* a = CreepTemplate("A");
    UnitCreep* b = CreepTemplate("B");
    LogCapture log;
    // The middle group asks for three creeps but gives one warning; the two others still spawn,
    // and the wave still counts as spawned.
    SpawnManager* m = Manager({WaveOf({Group(a, 1), Group(nullptr, 3), Group(b, 1)})},
                              SpawnManager::_SpawnCDType::Spawned);
    SpawnManager::Spawn();
    RunSeconds(0.2f);
    EXPECT_EQ(log.Count("Prefab for sub-wave is unassigned"), 1);
    EXPECT_EQ(m->waveList[0].activeUnitCount, 2);
    EXPECT_TRUE(m->waveList[0].spawned);
}

TEST_F(SpawnWaves, SpawnedModeCountsDownAndTheButtonCallsTheNextWaveAtOnce) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m = Manager({WaveOf({Group(prefab, 1)}, 5.0f), WaveOf({Group(prefab, 1)}, 5.0f),
                               WaveOf({Group(prefab, 1)}, 5.0f)},
                              SpawnManager::_SpawnCDType::Spawned);
    SpawnManager::Spawn();
    // -1 stands for no count-down: the wave has started but is not yet marked as spawned.
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), -1.0f);
    World().RunFrames(2, kFrame);
    // Spawned: the count-down runs and the button is enabled.
    EXPECT_GT(SpawnManager::GetTimeToNextWave(), 4.9f);
    EXPECT_TRUE(m->readyToSpawn);
    SpawnManager::Spawn();
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), -1.0f);
    // Without a press the count-down calls the last wave, which starts no count-down.
    RunSeconds(5.2f);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 2);
    EXPECT_TRUE(SpawnManager::OnFinalWave());
    // Longer than the last wave's own 5 s, which must not lead to anything.
    RunSeconds(6.0f);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), -1.0f);
    EXPECT_FALSE(m->readyToSpawn);
    EXPECT_EQ(events.newWaves, (std::vector<int>{1, 2, 3}));
}

TEST_F(SpawnWaves, ClearedModeWaitsForTheLastCreepAndHonoursSkippable) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m = Manager({WaveOf({Group(prefab, 2)}, 4.0f), WaveOf({Group(prefab, 1)})},
                              SpawnManager::_SpawnCDType::Cleared, false);
    SpawnManager::Spawn();
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), -1.0f);
    SpawnManager::Spawn();  // not skippable: refused
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    // The count-down starts within the kill itself, so its full 4 s are read before a frame runs.
    // The button stays off because the spawner is not skippable, and only the count-down brings
    // the next wave.
    KillAll();
    EXPECT_TRUE(m->waveList[0].cleared);
    EXPECT_FLOAT_EQ(SpawnManager::GetTimeToNextWave(), 4.0f);
    EXPECT_FALSE(m->readyToSpawn);
    RunSeconds(4.1f);
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 1);
}

TEST_F(SpawnWaves, NoneModeRestsBetweenWavesOnlyWithoutLiveCreeps) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m = Manager(
        {WaveOf({Group(prefab, 1)}), WaveOf({Group(prefab, 1)}), WaveOf({Group(prefab, 1)})},
        SpawnManager::_SpawnCDType::None);
    // Before the first call the battle counts as resting too, and FieldQueries gives the same
    // answer.
    EXPECT_TRUE(SpawnManager::IsBetweenWaves());
    EXPECT_TRUE(FieldQueries::IsBetweenWaves());
    SpawnManager::Spawn();
    EXPECT_FALSE(SpawnManager::IsBetweenWaves());
    RunSeconds(0.5f);
    EXPECT_FALSE(SpawnManager::IsBetweenWaves());
    SpawnManager::Spawn();  // a creep is alive: refused
    EXPECT_EQ(m->currentWaveIdx, 0);
    KillAll();
    EXPECT_TRUE(SpawnManager::IsBetweenWaves());
    EXPECT_TRUE(m->readyToSpawn);
    SpawnManager::Spawn();
    EXPECT_EQ(m->currentWaveIdx, 1);
}

TEST_F(SpawnWaves, TheOtherModesNeverRestBetweenWaves) {
    Field();
    Manager({WaveOf({Group(CreepTemplate("C"), 1)})}, SpawnManager::_SpawnCDType::Cleared);
    EXPECT_FALSE(SpawnManager::IsBetweenWaves());
}

TEST_F(SpawnWaves, TheBattleIsWonWhenTheLastCreepOfTheFinalWaveGoes) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m = Manager({WaveOf({Group(prefab, 1)}, 1.0f), WaveOf({Group(prefab, 2)})},
                              SpawnManager::_SpawnCDType::Spawned);
    SpawnManager::Spawn();
    RunSeconds(0.1f);
    // Copied before the final wave joins the list, so the early creep can be found later. The path
    // of 100 units takes 20 s at speed 5, so it is still walking by then.
    const auto firstWave = SpawnManager::GetActiveUnitList();
    RunSeconds(1.5f);  // the count-down calls the final wave
    ASSERT_EQ(m->currentWaveIdx, 1);
    RunSeconds(1.0f);
    // The final wave's creeps die first; an earlier creep is still alive.
    // A dying creep leaves the live list, so the test walks a copy.
    const auto live = SpawnManager::GetActiveUnitList();
    for (const auto& ref : live) {
        UnitCreep* creep = ref->GetCreep();
        if (creep->waveIdx == 1) creep->Destroyed(true, true);
    }
    EXPECT_TRUE(m->waveList[1].cleared);
    EXPECT_FALSE(GameControl::IsGameOver());
    // Clearing the final wave was not enough: the win waits for the last live creep of the earlier
    // wave.
    firstWave.front()->Destroyed(true, true);
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_TRUE(GameControl::HasPlayerWon());
    // More time, so that a second game-over event would show in the log.
    RunSeconds(0.5f);
    EXPECT_EQ(events.gameOvers, (std::vector<bool>{true}));
}

// A wave clears once it is marked spawned and has no live creep. The usual check follows a death,
// but here the death comes first, so the step that marks the wave must check as well.
TEST_F(SpawnWaves, AWaveEmptiedBeforeItIsMarkedSpawnedStillClears) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m = Manager({WaveOf({Group(prefab, 1)})}, SpawnManager::_SpawnCDType::Spawned);
    SpawnManager::Spawn();
    // Killed in the very step it appeared, before the wave sequence looks again.
    ASSERT_EQ(SpawnManager::GetActiveUnitList().size(), 1u);
    KillAll();
    EXPECT_FALSE(m->waveList[0].spawned);
    EXPECT_FALSE(m->waveList[0].cleared);
    World().RunFrames(2, kFrame);
    EXPECT_TRUE(m->waveList[0].cleared);
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_EQ(events.gameOvers, (std::vector<bool>{true}));
}

// The path of 2 units is walked in 0.4 s at speed 5. Three creeps at 4 lives each take 12 from 10:
// 6, 2, then 0, since life does not go below zero.
TEST_F(SpawnWaves, CreepsAtTheEndCostLivesAndTheBattleIsLostAtZero) {
    Field(2.0f);
    UnitCreep* prefab = CreepTemplate("C", [](UnitCreep& c) { c.lifeLostOnDestination = 4; });
    control->life = 10;
    SpawnManager* m =
        Manager({WaveOf({Group(prefab, 3, 0.0f, 0.2f)})}, SpawnManager::_SpawnCDType::Spawned);
    SpawnManager::Spawn();
    RunSeconds(3.0f);
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_FALSE(GameControl::HasPlayerWon());
    EXPECT_FALSE(m->waveList[0].clean);
    EXPECT_EQ(events.gameOvers, (std::vector<bool>{false}));
}

TEST_F(SpawnWaves, StrengthIsScaledOrReplacedBySubWaveValues) {
    Field();
    struct Case {
        SubWave::_OverrideType type;
        float hp;
        float expectedHP;
        bool overrideRsc;
        std::vector<int> rsc;
        std::vector<int> expectedRsc;
    };
    const auto Mul = SubWave::_OverrideType::Multiplier;
    const auto Ovr = SubWave::_OverrideType::Override;
    // The template has 40 hp and resources 3 and 1. A multiplier of 2.5 gives 100 hp, and factors
    // 2 and 5 give 6 and 5, the 9 having no resource to scale. A factor of 0 or below leaves the
    // template's hp, as does a negative override; with overrideRsc false the listed resources are
    // ignored.
    const Case cases[] = {
        {Mul, 2.5f, 100.0f, true, {2, 5, 9}, {6, 5}}, {Mul, 0.0f, 40.0f, false, {}, {3, 1}},
        {Mul, -1.0f, 40.0f, false, {}, {3, 1}},       {Ovr, 250.0f, 250.0f, true, {7, 8}, {7, 8}},
        {Ovr, -1.0f, 40.0f, false, {7, 8}, {3, 1}},
    };
    UnitCreep* prefab = CreepTemplate("C", [](UnitCreep& c) { c.rscGainOnDestroyed = {3, 1}; });
    SpawnManager* m = Manager({}, SpawnManager::_SpawnCDType::None);
    // The same pooled copy comes back for every case: its earlier values never leak.
    for (const Case& c : cases) {
        m->overrideType = c.type;
        SubWave sub = Group(prefab, 1);
        sub.HP = c.hp;
        sub.overrideRscGain = c.overrideRsc;
        sub.rscGain = c.rsc;
        UnitCreep* creep = m->SpawnUnit(prefab, 0, path, sub);
        ASSERT_NE(creep, nullptr);
        EXPECT_FLOAT_EQ(creep->hp, c.expectedHP);
        EXPECT_EQ(creep->rscGainOnDestroyed, c.expectedRsc);
        // Returned before the next case, so that the pool can hand out this copy again.
        ObjectPoolManager::Unspawn(creep->Owner());
        World().RunFrames(1, kFrame);
    }
}

TEST_F(SpawnWaves, EndlessModeGeneratesTwoWavesAhead) {
    Field();
    UnitCreep* prefab = CreepTemplate("C");
    SpawnManager* m = Spawner([&](SpawnManager& s) {
        s.endlessMode = true;
        s.generator.genItemList.emplace_back(prefab);
        s.generator.attTotalUnitCount = GenAttribute();
        // One group per wave at a rate of 0, so that group carries the wave's whole unit count.
        s.generator.attSubWaveCount.startValue = 1.0f;
        s.generator.attSubWaveCount.incrementRate = 0.0f;
    });
    InitField();
    World().RunFrames(1, kFrame);
    ASSERT_EQ(m->waveList.size(), 2u);
    SpawnManager::Spawn();
    ASSERT_EQ(m->waveList.size(), 3u);
    EXPECT_EQ(m->waveList[2].waveIdx, 2);
    EXPECT_EQ(m->waveList[2].subWaveList.at(0).spawnCount, 3);  // 1 + 1 x wave number
    RunSeconds(0.1f);
    KillAll();
    // Shortens the count-down so that two frames are enough to call the next wave.
    m->timeToNextWave = 0.01f;
    World().RunFrames(2, kFrame);
    EXPECT_EQ(m->currentWaveIdx, 1);
    EXPECT_EQ(m->waveList.back().waveIdx, 3);
    // Clearing the only called wave must not win an endless battle.
    EXPECT_FALSE(GameControl::IsGameOver());
}

TEST_F(SpawnWaves, RangeQueriesExcludeTheExactEdgeAndFilterByGroup) {
    Field();
    // Speed 0 keeps the creeps at the path's start while they are queried.
    UnitCreep* walker = CreepTemplate("W", [](UnitCreep& c) { c.statsList[0].speed = 0.0f; });
    UnitCreep* flyer = CreepTemplate("F", [](UnitCreep& c) {
        c.flying = true;
        c.statsList[0].speed = 0.0f;
    });
    Manager({}, SpawnManager::_SpawnCDType::None);
    UnitCreep* w = Start(walker, path);
    UnitCreep* f = Start(flyer, path);
    SpawnManager::AddActiveUnit(w);
    SpawnManager::AddActiveUnit(f);
    const glm::vec3 at(3.0f, 0.0f, 0.0f);  // creeps stand at the origin, radius 0.25
    // The distance of 3 less the radius 0.25 is 2.75; a range of exactly that finds nothing, a
    // little more finds both. Group 0 takes all creeps, 1 the walkers and 2 the flyers.
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(at, 2.75f, 0).size(), 0u);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(at, 2.7501f, 0).size(), 2u);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(at, 5.0f, 1), (std::vector<Unit*>{w}));
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(at, 5.0f, 2), (std::vector<Unit*>{f}));
    EXPECT_EQ(FieldQueries::CreepsWithinRange(at, 5.0f, UnitTargetGroup::All),
              (std::vector<Unit*>{w, f}));
}

}  // namespace
