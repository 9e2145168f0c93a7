/*
 * Checks how the wave list of a road file is read, turned into waves and handed to the spawner.
 * Small road files written by the tests go through Assets::Load, which refuses faulty fields, and
 * then through MakeWaves, which looks up creeps in a template store and paths in a shown road. The
 * later tests load the shipped roads and templates and compare the spawner's waves with the road
 * file they came from. Creep templates have to be in the store before MakeWaves is called, while
 * loading a road does not need them.
 */
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_components.h"
#include "battle/battle_scene.h"
#include "battle/core/battle_design_data.h"
#include "battle/core/creep_db.h"
#include "battle/field/road_collection.h"
#include "battle/field/spawn_manager.h"
#include "engine/core/template_store.h"
#include "field_test_util.h"

namespace {

using field_testing::FieldTest;

// Ends inside the open "waves" array, so it is not valid JSON until RoadWith closes it. Path "A"
// is the only one declared, which is what makes a group asking for "B" faulty.
const char* kRoadHead = R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0], [0,0,8]]}],
  "waves": [)";

// Takes the inside of the array: wave objects separated by commas, without the outer brackets. Two
// objects therefore become waves[0] and waves[1] in error messages.
std::string RoadWith(const std::string& waves) {
    return kRoadHead + waves + "]}";
}

// The error is the full text of the exception, file name and field path included, so rewording a
// loader message means changing it here too.
struct BadWaves {
    std::string waves;
    std::string error;
};

TEST_F(FieldTest, AFaultyWaveListIsRefusedNamingTheField) {
    const BadWaves cases[] = {
        {R"({"subWaveList": [{"prefab": "CreepScout"}]})",
         "roads/bad.json: field 'waves[0].subWaveList[0].prefab': expected a creep template name "
         "such as \"@CreepScout\""},
        {R"({"subWaveList": [{"prefab": "@CreepScout", "spawnCount": 0}]})",
         "roads/bad.json: field 'waves[0].subWaveList[0].spawnCount': expected a whole number of "
         "at least 1"},
        {R"({"subWaveList": [{"prefab": "@CreepScout"}]},
            {"subWaveList": [{"prefab": "@CreepScout", "delay": -2}]})",
         "roads/bad.json: field 'waves[1].subWaveList[0].delay': expected a number from 0 to "
         "86400"},
        {R"({"subWaveList": [{"prefab": "@CreepScout", "path": "B"}]})",
         "roads/bad.json: field 'waves[0].subWaveList[0].path': no path named 'B'"},
        {R"({"subWaveList": []})",
         "roads/bad.json: field 'waves[0].subWaveList': expected at least 1 group"},
        {R"({"subWaveList": [{"prefab": "@CreepScout"}], "timeToNext": 5})",
         "roads/bad.json: field 'waves[0].timeToNext': unknown field"},
        {R"({"subWaveList": [{"prefab": "@CreepScout"}], "lifeGainOnCleared": -1})",
         "roads/bad.json: field 'waves[0].lifeGainOnCleared': expected a whole number of at "
         "least 0"},
    };
    // The cases share one asset name, so each load has to see the text written just before it. An
    // accepted list is recorded as a failure without leaving the loop, and the remaining cases
    // still run.
    for (const BadWaves& c : cases) {
        WriteContent("roads/bad", RoadWith(c.waves));
        try {
            engine::Assets::Load<RoadData>("roads/bad");
            ADD_FAILURE() << "accepted: " << c.waves;
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

// Creep templates are found when the waves are handed out, since the road file may be read
// before the templates are loaded.
TEST_F(FieldTest, AWaveNamingNoCreepTemplateIsRefusedWhenItsWavesAreMade) {
    // The first wave and the first group of the second are good, so the message has to carry the
    // position of the one bad group, waves[1].subWaveList[1], and not just the first index.
    WriteContent("roads/waves", RoadWith(R"({"subWaveList": [{"prefab": "@CreepScout"}]},
        {"subWaveList": [{"prefab": "@CreepScout"}, {"prefab": "@CreepGhost"}]})"));
    const auto road = engine::Assets::Load<RoadData>("roads/waves");
    // A store of the test's own, holding only the scout. MakeWaves must search the store it is
    // given. Names in the store lack the "@" that marks a reference in the road file.
    engine::TemplateStore templates;
    auto scout = std::make_unique<engine::SceneObject>("CreepScout");
    scout->AddComponent<UnitCreep>();
    templates.Add(std::move(scout));
    try {
        road->MakeWaves(templates, nullptr);
        FAIL() << "made a wave of a creep that does not exist";
    } catch (const engine::AssetError& error) {
        EXPECT_STREQ(error.what(),
                     "roads/waves.json: field 'waves[1].subWaveList[1].prefab': no creep template "
                     "named '@CreepGhost'");
    }
}

TEST_F(FieldTest, MadeWavesCarryTheirGroupsGainsPathsAndNumbers) {
    WriteContent("roads/waves",
                 R"({"name": "R", "paths": [{"name": "A", "waypoints": [[0,0,0], [0,0,8]]},
                     {"name": "B", "waypoints": [[4,0,0], [4,0,8]]}],
                   "waves": [{"subWaveList": [{"prefab": "@CreepScout", "spawnCount": 3,
                                               "spacing": 0.4, "delay": 1, "path": "B", "HP": 1.5}],
                              "timeToNextWave": 7, "rscGainOnCleared": [12],
                              "lifeGainOnCleared": 1},
                             {"subWaveList": [{"prefab": "@CreepScout"}]}]})");
    const auto road = engine::Assets::Load<RoadData>("roads/waves");
    // The road has to exist in the scene for the group's path "B" to become a pointer to a path
    // object. MakeWaves receives this object below.
    engine::SceneObject* object = ShowRoad("roads/waves");
    engine::TemplateStore templates;
    auto scout = std::make_unique<engine::SceneObject>("CreepScout");
    // The pointer stays good after the move, because moving the unique_ptr passes on ownership and
    // leaves the object where it is.
    UnitCreep* creep = scout->AddComponent<UnitCreep>();
    templates.Add(std::move(scout));

    const std::vector<Wave> waves = road->MakeWaves(templates, object);
    ASSERT_EQ(waves.size(), 2u);
    // Waves are numbered from zero by their place in the list, so the second has index 1.
    EXPECT_EQ(waves[1].waveIdx, 1);
    ASSERT_EQ(waves[0].subWaveList.size(), 1u);
    const SubWave& group = waves[0].subWaveList[0];
    EXPECT_EQ(group.prefab.Get(), creep);
    EXPECT_EQ(group.spawnCount, 3);
    EXPECT_FLOAT_EQ(group.spacing, 0.4f);
    EXPECT_FLOAT_EQ(group.delay, 1.0f);
    EXPECT_FLOAT_EQ(group.HP, 1.5f);
    // SH is left out of the file and arrives as -1, the mark for "no factor given", while HP was
    // given as 1.5.
    EXPECT_FLOAT_EQ(group.SH, -1.0f);
    ASSERT_NE(group.path.Get(), nullptr);
    EXPECT_EQ(group.path->Owner()->Name(), "B");
    EXPECT_FLOAT_EQ(waves[0].timeToNextWave, 7.0f);
    EXPECT_EQ(waves[0].rscGainOnCleared, std::vector<float>{12.0f});
    EXPECT_EQ(waves[0].lifeGainOnCleared, 1);
    // No path named: one is drawn when the group starts.
    EXPECT_EQ(waves[1].subWaveList[0].path.Get(), nullptr);
}

// The battle scene as the game ships it.
class BattleRoadWavesTest : public FieldTest {
  protected:
    // The component types are registered before the template folder is read into the global store,
    // the same store the strength test later passes to MakeWaves.
    void SetUp() override {
        FieldTest::SetUp();
        UseShippedRoads();
        RegisterBattleComponents(engine::ComponentRegistry::Global());
        engine::TemplateStore::Global().LoadFolder();
        LoadBattleDesignData();
    }
    // One name per group, in wave order, however many creeps the group spawns. A group without a
    // creep gives an empty name, so it still shows up in a comparison.
    static std::vector<std::string> CreepsOf(const std::vector<Wave>& waves) {
        std::vector<std::string> names;
        for (const Wave& wave : waves) {
            for (const SubWave& group : wave.subWaveList) {
                names.push_back(group.prefab ? group.prefab->Owner()->Name() : "");
            }
        }
        return names;
    }
    // Drops the leading "@", so "@CreepScout" in the file compares equal to the template name
    // "CreepScout". The loader refuses names without the mark, so there is a first character to
    // drop.
    static std::vector<std::string> CreepsOf(const RoadData& road) {
        std::vector<std::string> names;
        for (const RoadWave& wave : road.waves) {
            for (const RoadSubWave& group : wave.subWaveList)
                names.push_back(group.prefab.substr(1));
        }
        return names;
    }
};

TEST_F(BattleRoadWavesTest, TheSpawnerFightsTheWavesOfTheRoadTheBattleIsOn) {
    // Road indices start at zero: index 1 is road_02, and index 2 further down is road_03.
    RegisterBattleScene(World(), 1);
    World().LoadScene(kBattleSceneName);
    StepFrames(1);
    RoadCollection* roads = World().FindFirst<RoadCollection>();
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->roadIndex, 1);
    ASSERT_TRUE(SpawnManager::instance);
    const auto forked = engine::Assets::Load<RoadData>("roads/road_02");
    EXPECT_EQ(SpawnManager::GetTotalWaveCount(), static_cast<int>(forked->waves.size()));
    EXPECT_EQ(CreepsOf(SpawnManager::instance->waveList), CreepsOf(*forked));
    // Numbered for the spawner before the battle state holder's creation step ran.
    EXPECT_EQ(SpawnManager::instance->waveList.back().waveIdx,
              static_cast<int>(forked->waves.size()) - 1);

    // Another road shown before the battle starts brings its own waves.
    roads->ActivateRoad(2);
    const auto orbit = engine::Assets::Load<RoadData>("roads/road_03");
    EXPECT_EQ(CreepsOf(SpawnManager::instance->waveList), CreepsOf(*orbit));
    // The path must belong to the newly shown road. A pointer left over from the earlier road
    // would carry another name.
    EXPECT_EQ(SpawnManager::instance->waveList[0].subWaveList[0].path->Owner()->Name(), "Ring");
}

TEST_F(BattleRoadWavesTest, ASceneSpawnerWithWavesOfItsOwnKeepsThem) {
    // Three waves is fewer than any shipped road has, so a replaced list would show in the count.
    SpawnManager* spawner = AddConfigured<SpawnManager>("Spawner", [](SpawnManager& s) {
        s.waveList = {Wave(0), Wave(1), Wave(2)};
    });
    RoadCollection* roads = AddConfigured<RoadCollection>("Roads", [](RoadCollection& r) {
        r.roadList = {"roads/road_01", "roads/road_02"};
    });
    EXPECT_EQ(spawner->waveList.size(), 3u);
    roads->ActivateRoad(1);
    EXPECT_EQ(spawner->waveList.size(), 3u);
    // A wave built from its index alone has a first group without a creep. A filled one would mean
    // that the road's waves had been written over the spawner's own.
    EXPECT_FALSE(spawner->waveList[0].subWaveList[0].prefab);
}

TEST_F(BattleRoadWavesTest, TheShippedRoadsUseEveryCreepAndTheirWavesGrowHarder) {
    // Gathered over all three roads, since a single road need not use every creep.
    std::set<std::string> used;
    for (const char* asset : {"roads/road_01", "roads/road_02", "roads/road_03"}) {
        SCOPED_TRACE(asset);
        const auto road = engine::Assets::Load<RoadData>(asset);
        ASSERT_GE(road->waves.size(), 8u);
        ASSERT_LE(road->waves.size(), 12u);
        // No road object is needed here, because only creeps, counts and factors are read from the
        // waves.
        const std::vector<Wave> waves = road->MakeWaves(engine::TemplateStore::Global(), nullptr);
        // Strength of a wave: the HP and shield of all its creeps, as the spawner scales them.
        std::vector<float> strength;
        for (const Wave& wave : waves) {
            float total = 0.0f;
            for (const SubWave& group : wave.subWaveList) {
                const Stats& base = group.prefab->statsList.front();
                // HP and SH are factors on the template's first stats entry, and zero or less
                // means the plain value. Three creeps of 20 HP and no shield with a factor of 1.5
                // count as 3 * (30 + 0) = 90.
                const float hp = group.HP > 0.0f ? group.HP * base.hp : base.hp;
                const float sh = group.SH > 0.0f ? group.SH * base.sh : base.sh;
                total += static_cast<float>(group.spawnCount) * (hp + sh);
                used.insert(group.prefab->Owner()->Name());
            }
            ASSERT_FALSE(wave.rscGainOnCleared.empty());
            strength.push_back(total);
        }
        // Neighbouring waves may be equally strong, but none may be weaker than the one before it.
        for (size_t i = 1; i < strength.size(); ++i) {
            EXPECT_GE(strength[i], strength[i - 1]) << "wave " << i;
        }
        EXPECT_GT(strength.back(), 4.0f * strength.front());
    }
    std::set<std::string> all;
    for (const auto& creep : Creep_DB::GetList(true)) all.insert(creep->Owner()->Name());
    // Equality works both ways: it fails for a listed creep that no wave uses and for a used creep
    // missing from the list.
    EXPECT_EQ(used, all);
}

}  // namespace
