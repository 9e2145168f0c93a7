/*
 * Checks how a campaign level is prepared: creep strength and waves, the penalties of a replay,
 * the road with its gates and indicators, the build list, the boosters and the record of the play.
 * Tests change the level, chapter, profile or configuration first, since LoadLevel builds the
 * scene from them. Some effects are there right after loading, such as hidden platforms and
 * strength values. Others, among them lost lives, booster effects and the content of the waves,
 * are checked only after RunStart. Values read between the two calls serve as the baseline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/core/rsc_manager.h"
#include "battle/field/path_indicator.h"
#include "battle/field/road_collection.h"
#include "campaign_test_util.h"
#include "data/my_event_control.h"

namespace {

using campaign_testing::CampaignTest;

// ---- creep strength ------------------------------------------------------------------------

struct Strength {
    MyPlayMode mode;
    int tier;
    float hp;  // LevelHP for a level of StartHp 100
};

class CreepStrengthTest : public CampaignTest, public ::testing::WithParamInterface<Strength> {};

// The quest tier scales the creeps of a daily quest only; the generator's HP grows by the
// shield base and its shield by a quarter of the HP base, every item alike.
TEST_P(CreepStrengthTest, LevelHpFollowsTheQuestTier) {
    const Strength& c = GetParam();
    // StartHp has to be set before loading, because LevelHP is worked out from it then.
    Level(0, 0).StartHp = 100.0f;
    LoadLevel(0, 0, c.mode, c.tier);
    EXPECT_FLOAT_EQ(Control().LevelHP, c.hp);
    // The shield base is half of the HP base. For tier 1, LevelHP is 130 and LevelSH 65; each item
    // then starts at 130 HP growing by 65, and at 65 shield growing by 32.5.
    EXPECT_FLOAT_EQ(Control().LevelSH, c.hp * 0.5f);
    for (const GenItem& item : SpawnManager::instance->generator.genItemList) {
        EXPECT_FLOAT_EQ(item.attHP.startValue, c.hp);
        EXPECT_FLOAT_EQ(item.attHP.incrementRate, c.hp * 0.5f);
        EXPECT_FLOAT_EQ(item.attSH.startValue, c.hp * 0.5f);
        EXPECT_FLOAT_EQ(item.attSH.incrementRate, c.hp * 0.25f);
    }
}

// The daily quest factors are 1.3, 1.85 and 2.35 for tiers 1 to 3. Tiers 0 and 7 have no factor
// and leave the HP at 100, and the first case shows that normal mode ignores the tier even when it
// is 3.
INSTANTIATE_TEST_SUITE_P(Tiers, CreepStrengthTest,
                         ::testing::Values(Strength{MyPlayMode::Nomal, 3, 100.0f},
                                           Strength{MyPlayMode::Dailyquest, 0, 100.0f},
                                           Strength{MyPlayMode::Dailyquest, 1, 130.0f},
                                           Strength{MyPlayMode::Dailyquest, 2, 185.0f},
                                           Strength{MyPlayMode::Dailyquest, 3, 235.0f},
                                           Strength{MyPlayMode::Dailyquest, 7, 100.0f}));

TEST_F(CampaignTest, HellQuestShieldGrowthIsAQuarterOfItsHp) {
    Level(0, 0).StartHp = 100.0f;
    LoadLevel(0, 0, MyPlayMode::Dailyquest, 3);
    EXPECT_FLOAT_EQ(Control().LevelHP, 235.0f);
    // The hardest tier in numbers: 100 becomes 235, half of it is the shield base of 117.5, and a
    // quarter is the shield growth of 58.75.
    EXPECT_FLOAT_EQ(Control().LevelSH, 117.5f);
    EXPECT_FLOAT_EQ(SpawnManager::instance->generator.genItemList[0].attSH.incrementRate, 58.75f);
}

TEST_F(CampaignTest, TheLevelsWavesComeFromTheGenerator) {
    Level(0, 0).TotalWave = 10;
    Level(0, 1).TotalWave = 15;
    LoadLevel(0, 0);
    // The number of waves is already right after loading, before RunStart; their creeps are
    // checked only once the spawner has started.
    EXPECT_EQ(SpawnManager::instance->waveList.size(), 10u);
    LoadLevel(0, 1);
    ASSERT_EQ(SpawnManager::instance->waveList.size(), 15u);
    RunStart();
    // Generated at the spawner's start: every wave has creeps.
    for (const Wave& wave : SpawnManager::instance->waveList) {
        EXPECT_FALSE(wave.subWaveList.empty());
        EXPECT_TRUE(wave.subWaveList[0].prefab);
    }
}

TEST_F(CampaignTest, RoadSlowScalesEveryStartSpeed) {
    // A RoadSlow of 0 means the road does not slow creeps. A positive value is the share of speed
    // that remains, not the part taken away: 0.8 would leave 80 percent.
    const int slow = FindRoad([](const RoadData& road) { return road.RoadSlow > 0.0f; });
    const int plain = FindRoad([](const RoadData& road) { return road.RoadSlow == 0.0f; });
    ASSERT_GE(slow, 0);
    const float share = engine::Assets::Load<RoadData>(BattleSceneCampaignRoad(slow))->RoadSlow;
    Level(0, 0).RoadID = plain;
    Level(0, 1).RoadID = slow;
    LoadLevel(0, 0);
    // One item's speed on the plain road serves as the reference for every item on the slow one,
    // which relies on all items having the same start speed.
    const float plainSpeed =
        SpawnManager::instance->generator.genItemList.back().attSpeed.startValue;
    LoadLevel(0, 1);
    for (const GenItem& item : SpawnManager::instance->generator.genItemList) {
        // Disabled items too: a pack switched on later would walk at full speed otherwise.
        EXPECT_FLOAT_EQ(item.attSpeed.startValue, plainSpeed * share);
    }
}

TEST_F(CampaignTest, CreepPacksAddUpAndTheFirstItemIsAlwaysOn) {
    // Lists the enabled items in the generator's order, so the expected names follow that order
    // and not the order of the packs.
    auto enabledNames = [] {
        std::vector<std::string> names;
        for (const GenItem& item : SpawnManager::instance->generator.genItemList) {
            if (item.enabled) names.push_back(item.prefab->Owner()->Name());
        }
        return names;
    };
    Chapter(0).CreepID = 0;
    // A second pack of -1 means that there is none.
    Chapter(0).CreepID2 = -1;
    LoadLevel(0, 0);
    EXPECT_EQ(enabledNames(),
              (std::vector<std::string>{"CreepScout", "CreepCrawler", "CreepBrute", "CreepWasp"}));
    // The two packs are merged. Pack 1 alone gives Brute, Titan and Pulsar beside the first item,
    // as the last case shows; pack 2 brings in Wasp, Warden and Hive.
    Chapter(0).CreepID = 1;
    Chapter(0).CreepID2 = 2;
    LoadLevel(0, 0);
    EXPECT_EQ(enabledNames(),
              (std::vector<std::string>{"CreepScout", "CreepBrute", "CreepWasp", "CreepTitan",
                                        "CreepPulsar", "CreepWarden", "CreepHive"}));
    // Loading again with one pack must switch the creeps of the former second pack off, so nothing
    // carries over from the previous level.
    Chapter(0).CreepID = 1;
    Chapter(0).CreepID2 = -1;
    LoadLevel(0, 0);
    EXPECT_EQ(enabledNames(),
              (std::vector<std::string>{"CreepScout", "CreepBrute", "CreepTitan", "CreepPulsar"}));
}

// ---- replays ---------------------------------------------------------------------------------

struct Replay {
    // Stars already earned on the level, then the platforms hidden and the lives taken from the
    // cap when it is played again.
    int stars;
    int hidden;
    int livesTaken;
};

class ReplayTest : public CampaignTest, public ::testing::WithParamInterface<Replay> {};

TEST_P(ReplayTest, StarsHidePlatformsAndLowerTheLifeCap) {
    const Replay& c = GetParam();
    SetStars(0, 0, c.stars);
    LoadLevel(0, 0);
    // Read between loading and starting: the number of lives to take is known by now, but the cap
    // is lowered only in RunStart.
    const int cap = GameControl::GetLifeCap();
    EXPECT_EQ(HiddenPlatforms(), c.hidden);
    EXPECT_EQ(Control().LostLiveNum, c.livesTaken);
    RunStart();
    EXPECT_EQ(GameControl::GetLifeCap(), cap - c.livesTaken);
    // Lowering the cap must also bring the current life down, or the player would start above the
    // maximum.
    EXPECT_LE(GameControl::GetLife(), GameControl::GetLifeCap());
}

// The penalty grows up to two stars and then stays: three stars hide the same 10 platforms and
// take the same 9 lives as two. A level without stars is left untouched.
INSTANTIATE_TEST_SUITE_P(Stars, ReplayTest,
                         ::testing::Values(Replay{0, 0, 0}, Replay{1, 5, 5}, Replay{2, 10, 9},
                                           Replay{3, 10, 9}));

TEST_F(CampaignTest, WithoutALifeCapAReplayTakesNoLife) {
    SetStars(0, 0, 2);
    LoadLevel(0, 0);
    // Switched off after loading and before the start, the moment at which the lives would be
    // taken.
    GameControl::instance->capLife = false;
    const int life = GameControl::GetLife();
    RunStart();
    // The penalty is still worked out as 9; without a cap it is just not applied.
    EXPECT_EQ(Control().LostLiveNum, 9);
    EXPECT_EQ(GameControl::GetLife(), life);
}

// A crossed platform is part of a path: a replay never hides one.
TEST_F(CampaignTest, HiddenPlatformsAreNeverOnAPath) {
    // Looks for a road with at least one walkable platform, since only there could hiding a
    // platform break a path.
    const int maze = FindRoad([](const RoadData& road) {
        return std::any_of(road.platforms.begin(), road.platforms.end(),
                           [](const RoadPlatform& p) { return p.walkable; });
    });
    ASSERT_GE(maze, 0);
    Level(0, 0).RoadID = maze;
    // Three stars ask for the largest number of hidden platforms, which makes hitting a crossed
    // one most likely.
    SetStars(0, 0, 3);
    LoadLevel(0, 0);
    const engine::SceneObject* platforms =
        AllRoadControl::PlatformRoot(AllRoadControl::GetRoadAvaliable());
    const RoadData& road = *engine::Assets::Load<RoadData>(BattleSceneCampaignRoad(maze));
    for (size_t i = 0; i < platforms->ChildCount(); ++i) {
        if (road.IsCrossed(platforms->Child(i)->Name())) {
            EXPECT_TRUE(platforms->Child(i)->ActiveSelf()) << platforms->Child(i)->Name();
        }
    }
    // The full number is still hidden, so crossed platforms are passed over and others take their
    // place.
    EXPECT_EQ(HiddenPlatforms(), 10);
}

// Every road of the campaign keeps build platforms after the hardest replay.
TEST_F(CampaignTest, EveryRoadOffersTenPlatformsToHide) {
    for (int id = 0; id < 98; ++id) {
        const auto road = engine::Assets::Load<RoadData>(BattleSceneCampaignRoad(id));
        // Only platforms that are not walkable can be hidden. With at least 12 of them and at most
        // 10 hidden, two or more remain to build on.
        const auto free = std::count_if(road->platforms.begin(), road->platforms.end(),
                                        [](const RoadPlatform& p) { return !p.walkable; });
        EXPECT_GE(free, 12) << road->name;
    }
}

// ---- the road, its gates and indicators ------------------------------------------------------

TEST_F(CampaignTest, TheLevelsRoadAndBackgroundAreTheOnlyOnesShown) {
    Level(0, 0).RoadID = 5;
    Level(0, 0).GameBgID = 7;
    LoadLevel(0, 0);
    AllRoadControl* roads = AllRoadControl::Instance.Get();
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(AllRoadControl::GetRoadAvaliable(), roads->AllRoad[5].Get());
    for (size_t i = 0; i < roads->AllDecor.size(); ++i) {
        // The list of backgrounds may have empty entries, which are skipped; of the others, only
        // number 7 may be active.
        if (roads->AllDecor[i]) {
            EXPECT_EQ(roads->AllDecor[i]->ActiveSelf(), i == 7) << i;
        }
    }
    // The scene's test roads made way: only one road is on the field.
    EXPECT_EQ(World().FindFirst<RoadCollection>()->roadIndex, -1);
    const std::vector<Path*> paths =
        MyGameControl::GetListPath(AllRoadControl::PathRoot(roads->AllRoad[5].Get()));
    EXPECT_FALSE(paths.empty());
    // As many starting paths as the chosen road has means that no path of another road is still
    // registered.
    EXPECT_EQ(Path::GetAllStartingPath().size(), paths.size());
}

// Counts the gates within 0.01 of a position, which allows for rounding, and skips empty
// references. A result of 1 rules out both a missing gate and a second one on top of it.
int GatesAt(const std::vector<engine::Ref<engine::SceneObject>>& gates, const glm::vec3& pos) {
    return static_cast<int>(std::count_if(gates.begin(), gates.end(), [&](const auto& gate) {
        return gate && glm::distance(gate->Position(), pos) < 0.01f;
    }));
}

// Gives the position of a path's last waypoint, or of its first when last is false. The path needs
// at least one waypoint.
glm::vec3 EndOf(const Path& path, bool last) {
    return (last ? path.waypointTList.back() : path.waypointTList.front())->Position();
}

// Paths sharing an end share its gate; every other end has its own.
TEST_F(CampaignTest, PathsThatShareAnEndShareItsGate) {
    // Two paths that begin at the same point; the next search finds a road whose two paths begin
    // at different points.
    const int fork = FindRoad([](const RoadData& road) {
        return road.paths.size() == 2 &&
               road.paths[0].waypoints.front().point == road.paths[1].waypoints.front().point;
    });
    const int entries = FindRoad([](const RoadData& road) {
        return road.paths.size() == 2 &&
               road.paths[0].waypoints.front().point != road.paths[1].waypoints.front().point;
    });
    ASSERT_GE(fork, 0);
    ASSERT_GE(entries, 0);
    Level(0, 0).RoadID = fork;
    LoadLevel(0, 0);
    {
        const auto paths = MyGameControl::GetListPath(
            AllRoadControl::PathRoot(AllRoadControl::GetRoadAvaliable()));
        ASSERT_EQ(paths.size(), 2u);
        // Two paths have four ends, yet there are two gates: one at the common start and one at
        // the end, which both paths must then share.
        EXPECT_EQ(Control().IngameGate.size(), 2u);
        EXPECT_EQ(GatesAt(Control().IngameGate, EndOf(*paths[0], false)), 1);
        EXPECT_EQ(GatesAt(Control().IngameGate, EndOf(*paths[1], true)), 1);
    }
    Level(0, 1).RoadID = entries;
    LoadLevel(0, 1);
    const auto paths =
        MyGameControl::GetListPath(AllRoadControl::PathRoot(AllRoadControl::GetRoadAvaliable()));
    ASSERT_EQ(paths.size(), 2u);
    // Here each path has its own start, so there are three gates: two entrances and one exit.
    EXPECT_EQ(Control().IngameGate.size(), 3u);
    EXPECT_EQ(GatesAt(Control().IngameGate, EndOf(*paths[0], false)), 1);
    EXPECT_EQ(GatesAt(Control().IngameGate, EndOf(*paths[1], false)), 1);
}

TEST_F(CampaignTest, EveryPathHasAnIndicatorShownWithTheBuildMenu) {
    Level(0, 0).RoadID = 2;
    LoadLevel(0, 0);
    const auto paths =
        MyGameControl::GetListPath(AllRoadControl::PathRoot(AllRoadControl::GetRoadAvaliable()));
    ASSERT_EQ(Control().AvaliableIndicator.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        // Indicators follow the order of the paths, so the same index belongs to the same path in
        // both lists.
        EXPECT_EQ(Control().AvaliableIndicator[i]->path.Get(), paths[i]);
    }
    // The event's flag is the wanted visibility. Hiding comes first, so the check after the second
    // call proves that the indicators were really switched back on.
    MyEventControl::TriggerShowInfoTower(false);
    for (const auto& indicator : Control().AvaliableIndicator) {
        EXPECT_FALSE(indicator->Owner()->ActiveSelf());
    }
    MyEventControl::TriggerShowInfoTower(true);
    for (const auto& indicator : Control().AvaliableIndicator) {
        EXPECT_TRUE(indicator->Owner()->ActiveSelf());
    }
}

// ---- line-up and boosters --------------------------------------------------------------------

TEST_F(CampaignTest, TheLineUpIsTheBuildList) {
    // Slots holding -1 are empty and add nothing to the build list; the others hold the tower's
    // prefabID, and their order is kept.
    Profile().ListTowerUsed = {0, 2, 5, -1, -1, -1};
    LoadLevel(0, 0);
    RunStart();
    std::vector<int> ids;
    for (const auto& tower : TowerManager::GetBuildableList()) ids.push_back(tower->prefabID);
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 5}));
}

TEST_F(CampaignTest, BoostersApplyToTheStartTheyWereBoughtFor) {
    const int bought = TrackingCount(&UserTrackingData::SelectBoosterTime);
    const TowerScriptAbleObj& base = Config().DataTowers[1];
    // Two boosters are switched on. Together they must raise the tower's damage by half and add 30
    // gold.
    Config().ListBoosterUse = {true, false, false, true};
    LoadLevel(0, 0);
    // Taken after loading and before the start, so the difference seen later is only what the
    // booster paid out.
    const int gold = RscManager::GetResourceList()[0];
    RunStart();
    const UnitTower& blaster = *Tower_DB::GetPrefab(1);
    EXPECT_FLOAT_EQ(blaster.statsList[0].damageMin, 1.5f * base.DamageMin);
    EXPECT_FLOAT_EQ(blaster.statsList[0].damageMax, 1.5f * base.DamageMax);
    EXPECT_EQ(RscManager::GetResourceList()[0], gold + 30);
    // Two boosters were used in this start, but the tracking count goes up by one: it counts
    // starts with boosters, not the boosters.
    EXPECT_EQ(TrackingCount(&UserTrackingData::SelectBoosterTime), bought + 1);

    // A restart (or a quest, or a galaxy run) after it pays for nothing and gets nothing.
    EXPECT_TRUE(Config().ListBoosterUse.empty());
    LoadLevel(0, 0);
    const int againGold = RscManager::GetResourceList()[0];
    RunStart();
    // The damage is back at its base value, so the increase does not stay in the tower table from
    // one start to the next.
    EXPECT_FLOAT_EQ(Tower_DB::GetPrefab(1)->statsList[0].damageMin, base.DamageMin);
    EXPECT_EQ(RscManager::GetResourceList()[0], againGold);
    EXPECT_EQ(TrackingCount(&UserTrackingData::SelectBoosterTime), bought + 1);
}

TEST_F(CampaignTest, ShipAttackBoosterBuffsTheShip) {
    Config().ListBoosterUse = {false, false, true};
    LoadLevel(0, 0);
    RunStart();
    const UnitTower& ship = *Control().CurrentSpaceShip;
    const TowerScriptAbleObj& base = Config().DataSpaceships[0];
    // The shares are added up first and applied once. At a TotalLevel of 1 the sum is 0.04 + 0.05
    // + 0.5 = 0.59, so the ship deals 1.59 times its base damage; multiplying the shares one after
    // another would give more.
    const float total = Hub().userData.allSpaceShipInfos[0].TotalLevel * 0.04f + 0.05f + 0.5f;
    EXPECT_NEAR(ship.statsList[0].damageMin, (1.0f + total) * base.DamageMin, 1e-3f);
}

TEST_F(CampaignTest, NoBoosterNoTrackingCount) {
    const int bought = TrackingCount(&UserTrackingData::SelectBoosterTime);
    // A list with every entry off counts as no booster at all, so being non-empty is not enough to
    // raise the count.
    Config().ListBoosterUse = {false, false, false, false};
    LoadLevel(0, 0);
    RunStart();
    EXPECT_EQ(TrackingCount(&UserTrackingData::SelectBoosterTime), bought);
}

// ---- the scene on its own ----------------------------------------------------------------------

TEST_F(CampaignTest, APlayStartIsCountedSavedAndReported) {
    const int played = Profile().PlayNomalModeTime;
    // Chapter and level are counted from zero and appear in that form in the report, as
    // chap_2_level_4.
    LoadLevel(2, 4);
    EXPECT_EQ(Control().CurentChapter, 2);
    EXPECT_EQ(Control().CurrentLevel, 4);
    ASSERT_TRUE(Control()._levelInfo.has_value());
    EXPECT_EQ(*Control()._levelInfo, Level(2, 4));
    // The play is counted by loading alone, without RunStart, and the report below carries the
    // number after the increase.
    EXPECT_EQ(Profile().PlayNomalModeTime, played + 1);
    const auto reports = Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(),
                        "play_nomal=play_nomal_time_" + std::to_string(played + 1)),
              reports.end());
    EXPECT_NE(std::find(reports.begin(), reports.end(), "play_level=chap_2_level_4"),
              reports.end());
}

// A damaged profile naming a level the campaign does not have plays the nearest one.
TEST_F(CampaignTest, ASelectionOutsideTheCampaignPlaysTheNearestLevel) {
    // Each number is brought into range by itself: chapter 75 becomes 59, the last one, and level
    // -3 becomes 0.
    LoadLevel(75, -3);
    EXPECT_EQ(Control().CurentChapter, 59);
    EXPECT_EQ(Control().CurrentLevel, 0);
    EXPECT_TRUE(Control()._levelInfo.has_value());
}

}  // namespace
