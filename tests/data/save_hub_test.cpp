/*
 * Drives a live hub through loading, booking campaign wins, filling the starting collections and
 * updating goals, and compares the profile in memory with the JSON text in the store. The usual
 * path is to edit the profile by reference, call one hub method, then parse the stored text again
 * to see whether the change was saved. Loading tests go the other way: they put short or damaged
 * text under the profile key and have the same hub load it. Store, log, analytics and clock come
 * from the base fixture, so a test that counts log lines for one step clears the log just before
 * it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data/save_json_reader.h"
#include "data/save_json_writer.h"
#include "data_test_support.h"

namespace {

using data_testing::DataTest;
using data_testing::Mission;

class SaveHubTest : public DataTest {
  protected:
    // The base set-up has to come first, because the hub is built with what the base fixture
    // provides. Making the hub already loads or creates both records, so a test body starts with
    // them in the store.
    void SetUp() override {
        DataTest::SetUp();
        hub = MakeHub();
    }
    // Returns the live profile by reference. An edit made through it stays in memory until some
    // hub method saves, which is what lets tests tell memory and store apart.
    UserData& Profile() { return hub->userData; }
    // Both indices start at 0 and are not checked here. The reference points into the profile's
    // lists, so it must not be kept across a call that resizes or replaces them, such as LoadGame.
    SaveLevelData& Level(int c, int l) { return Profile().AllChapRewardData[c].LevelDatas[l]; }
    // Parses the stored text afresh instead of looking at the hub, so it shows the last save. With
    // no record under the key it reads an empty object, so a missing save turns up as a failed
    // comparison.
    UserData Stored() {
        return SaveJsonReader::Read<UserData>(Store().ReadString(KeySave::UserData).value_or("{}"));
    }

    // Set again for each test by SetUp. The fixture does not delete it.
    GameDataManager* hub = nullptr;
};

TEST_F(SaveHubTest, TheFirstHubLoadsBothRecordsAndLivesAcrossScenes) {
    EXPECT_EQ(GameDataManager::GameDataInstance.Get(), hub);
    EXPECT_EQ(&GameDataManager::_GlobalUserData(), &hub->userData);
    EXPECT_EQ(&GameDataManager::_TrackingData(), &hub->_userTrackingData);
    EXPECT_TRUE(Store().Has(KeySave::UserData));
    EXPECT_TRUE(Store().Has(KeySave::UserTrackingData));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "chua co traking Data -> Create new"));
    // The record is stamped with the test clock, 14 March 2025 at 9:30. The same moment gives the
    // suffix 20250314-093000 of the damaged copies checked further down.
    EXPECT_EQ(hub->_userTrackingData.CurrentDateTime, data_testing::LocalTime(2025, 3, 14, 9, 30));

    World().RegisterScene("Next", [](engine::World& w) { w.CreateObject("Other"); });
    World().LoadScene("Next");
    // Lets a frame pass after the scene change, so the check shows that the hub is still the
    // registered instance once the new scene is running.
    StepFrames(1);
    EXPECT_EQ(GameDataManager::GameDataInstance.Get(), hub);
}

TEST_F(SaveHubTest, ALaterHubDestroysItselfAndLeavesTheLiveProfileAlone) {
    // The unsaved 777 separates two mistakes: a second hub that saved would put 777 in the store,
    // and one that reloaded would bring the value in memory back to 0.
    Profile().AllResData.Coins = 777;  // changed, not saved
    Log().Clear();
    // Held through a Ref because the object is destroyed during the test. The Ref then tests
    // false, where a raw pointer would dangle.
    engine::Ref<GameDataManager> second(MakeHub());
    StepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameDataManager::GameDataInstance.Get(), hub);
    EXPECT_EQ(Profile().AllResData.Coins, 777.0);
    EXPECT_EQ(Stored().AllResData.Coins, 0.0) << "the second hub saved or reloaded";
    EXPECT_TRUE(Log().Lines().empty());
}

TEST_F(SaveHubTest, TheUsageRecordIsLoadedWhenStoredAndSetAsideWhenDamaged) {
    hub->_userTrackingData.SpinTime = 42;
    hub->SaveTrackingData();
    Log().Clear();
    // SpinTime is still 42 in memory at this point, so the value alone would not prove a load. The
    // log line checked below shows that the stored record was found and read.
    hub->InitTrackingData();
    EXPECT_EQ(hub->_userTrackingData.SpinTime, 42);
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "da co traking Data -> Load"));

    // A boolean where a number belongs makes the record unreadable. The hub then starts from a new
    // record with SpinTime 0 and keeps the rejected text, unchanged, under a key carrying the
    // time.
    Store().PutString(KeySave::UserTrackingData, R"({"SpinTime":true})");
    hub->InitTrackingData();
    EXPECT_EQ(hub->_userTrackingData.SpinTime, 0);
    EXPECT_EQ(Store().ReadString("UserTrackingData.damaged-20250314-093000"),
              R"({"SpinTime":true})");
    EXPECT_EQ(Log().Texts(engine::LogLevel::Error).size(), 1u);
}

// --- Booking a campaign win ------------------------------------------------------------------

struct WinCase {
    // Serves both as the text printed on failure and as the source of the test's name, so it must
    // be unique among the rows.
    const char* what;
    // Chapter and level count from 0. winsBefore decides the level's star flags, win count and
    // first-win flag before the call.
    int chapter, level, winsBefore;
    // After the win:
    std::vector<bool> stars;
    // Expected LvDifficulty. It stops at 3: a level that already has three stars stays at 3 after
    // another win.
    int wins;
    // Expected to be true for the win that brings the third star. The rows starting with three
    // stars expect false because the set-up leaves the flag unset and a further win does not touch
    // it.
    bool fullComplete;
    int selectedChapter, selectedLevel;
    // When false, the selected indices are still compared, but the flags of that level are not
    // looked at.
    bool nextSelectedAndOpen;  // the following level (or next chapter's first) is open and selected
    // Set by a first win on level index 3 or 6, which opens index 4 or 7.
    bool reachLv4, reachLv7;
    int starsBooked;  // added to the chapter and the total
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// WinCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const WinCase& c, std::ostream* os) {
    *os << c.what;
}

// Each row runs on a new fixture object with its own hub, so no win carries over to the next row.
class CampaignWinTest : public SaveHubTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(CampaignWinTest, BooksTheStarAndMovesTheSelection) {
    const WinCase& c = GetParam();
    Profile().currentSelectChapter = c.chapter;
    Profile().currentSelectLevel = c.level;
    // This reference is used again after the win is booked, which relies on the call leaving the
    // chapter and level lists in place.
    SaveLevelData& level = Level(c.chapter, c.level);
    // Brings the level to the state that winsBefore earlier wins leave. With 2, the count is 2,
    // the stars are {true, true, false} and the first-win flag is set.
    level.LvDifficulty = c.winsBefore;
    // The second bound keeps the index inside the three-star list even if a row gave more than
    // three wins.
    for (int i = 0; i < c.winsBefore && i < 3; ++i) level.ListStarCollected[i] = true;
    level.IsFirstWin = c.winsBefore > 0;
    level.isSelected = true;
    level.isLocked = false;
    // Read before the call, because the chapter's stars are checked as a difference. The profile's
    // total starts at 0 and is compared directly.
    const int chapterStars = Profile().AllChapRewardData[c.chapter].ChapStarPoint;

    hub->SetCompleteCurrentLevel();

    EXPECT_EQ(level.ListStarCollected, c.stars);
    EXPECT_EQ(level.LvDifficulty, c.wins);
    EXPECT_EQ(level.isFullComplete, c.fullComplete);
    EXPECT_TRUE(level.IsFirstWin);
    EXPECT_EQ(Profile().currentSelectChapter, c.selectedChapter);
    EXPECT_EQ(Profile().currentSelectLevel, c.selectedLevel);
    EXPECT_EQ(Profile().AllChapRewardData[c.chapter].ChapStarPoint, chapterStars + c.starsBooked);
    EXPECT_EQ(Profile().TotalStarCollect, c.starsBooked);
    EXPECT_EQ(Profile().FirstReachLv4, c.reachLv4);
    EXPECT_EQ(Profile().FirstReachLv7, c.reachLv7);
    if (c.nextSelectedAndOpen) {
        const SaveLevelData& next = Level(c.selectedChapter, c.selectedLevel);
        EXPECT_TRUE(next.isSelected);
        EXPECT_FALSE(next.isLocked);
    }
    int selectedChapters = 0;
    // Each flag adds 0 or 1. The set-up changes the selected indices but not the chapter flags, so
    // for a win inside chapter 2 the one flag counted is still the first-run one.
    for (const auto& chapter : Profile().AllChapRewardData)
        selectedChapters += chapter.isChapSelected;
    EXPECT_EQ(selectedChapters, 1) << "a sound profile has exactly one selected chapter";
    EXPECT_TRUE(Stored() == Profile()) << "the win was not saved";
}

// Values follow the field order of WinCase, so a new field needs a value at the same place in each
// row. The rows trace the rule: a first win opens the next level and moves there, the second and
// third stay put, and later wins move on without booking a star. Level 9 shows the difference: a
// first win there goes to level 0 of the next chapter, while a replay with three stars goes to
// level 0 of the same chapter.
INSTANTIATE_TEST_SUITE_P(
    Stars, CampaignWinTest,
    ::testing::Values(WinCase{"first win opens the next level",
                              0,
                              0,
                              0,
                              {true, false, false},
                              1,
                              false,
                              0,
                              1,
                              true,
                              false,
                              false,
                              1},
                      WinCase{"first win of level 3 reaches level 4",
                              2,
                              3,
                              0,
                              {true, false, false},
                              1,
                              false,
                              2,
                              4,
                              true,
                              true,
                              false,
                              1},
                      WinCase{"first win of level 6 reaches level 7",
                              0,
                              6,
                              0,
                              {true, false, false},
                              1,
                              false,
                              0,
                              7,
                              true,
                              false,
                              true,
                              1},
                      WinCase{"second star selects nothing",
                              0,
                              5,
                              1,
                              {true, true, false},
                              2,
                              false,
                              0,
                              5,
                              false,
                              false,
                              false,
                              1},
                      WinCase{"third star completes the level",
                              1,
                              2,
                              2,
                              {true, true, true},
                              3,
                              true,
                              1,
                              2,
                              false,
                              false,
                              false,
                              1},
                      WinCase{"three stars only move on",
                              0,
                              4,
                              3,
                              {true, true, true},
                              3,
                              false,
                              0,
                              5,
                              false,
                              false,
                              false,
                              0},
                      WinCase{"three stars on the last level wrap to 0",
                              0,
                              9,
                              3,
                              {true, true, true},
                              3,
                              false,
                              0,
                              0,
                              false,
                              false,
                              false,
                              0},
                      WinCase{"last level opens the next chapter",
                              0,
                              9,
                              0,
                              {true, false, false},
                              1,
                              false,
                              1,
                              0,
                              true,
                              false,
                              false,
                              1},
                      WinCase{"last level of the last chapter stays inside the campaign",
                              59,
                              9,
                              0,
                              {true, false, false},
                              1,
                              false,
                              59,
                              9,
                              true,
                              false,
                              false,
                              1}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so the
        // description is rewritten to fit: "first win opens the next level" becomes
        // first_win_opens_the_next_level. Two descriptions that differ in punctuation alone would
        // clash.
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST_F(SaveHubTest, TheLastLevelOfAChapterSetsTheChapterGoals) {
    Profile().GoalMissions = {Mission(EGoalType::ReachChapter), Mission(EGoalType::AngelSlot)};
    // The chapter is left at index 0, where a first run starts, so this win finishes the first
    // chapter.
    Profile().currentSelectLevel = 9;
    hub->SetCompleteCurrentLevel();
    EXPECT_FALSE(Profile().AllChapRewardData[0].isChapSelected);
    EXPECT_TRUE(Profile().AllChapRewardData[1].isChapSelected);
    EXPECT_FALSE(Level(0, 9).isSelected);
    // The goal takes the chapter number counted from 1: index 0 gives 1 here, and index 2 gives 3
    // below. Going from 1 to 3 after a single further win shows that the value is set, not added
    // to.
    EXPECT_EQ(Profile().GoalMissions[0].CurrentExp, 1);
    EXPECT_EQ(Profile().GoalMissions[1].CurrentExp, 3);

    // Chapter 3 is no slot gate: the slot goal keeps its value.
    Profile().currentSelectChapter = 2;
    Profile().currentSelectLevel = 9;
    hub->SetCompleteCurrentLevel();
    EXPECT_EQ(Profile().GoalMissions[0].CurrentExp, 3);
    EXPECT_EQ(Profile().GoalMissions[1].CurrentExp, 3);
}

TEST_F(SaveHubTest, AWinOutsideTheCampaignBooksNothing) {
    // Chapters run from 0 to 59, so 60 is the first index past the campaign.
    Profile().currentSelectChapter = 60;
    const UserData before = Profile();
    hub->SetCompleteCurrentLevel();
    EXPECT_TRUE(Profile() == before);
    // The log is not cleared beforehand, so this count of one also shows that the hub started
    // without a warning.
    EXPECT_EQ(Log().Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(SaveHubTest, AProfileShortOfCampaignRecordsIsCompletedWhenLoaded) {
    UserData shortProfile = MyUserData::FirstRunProfile();
    // Three kinds of gap are made: 40 chapters instead of 60, 7 levels instead of 10 in chapter 5,
    // and a single star flag instead of three on one level of chapter 6.
    shortProfile.AllChapRewardData.resize(40);
    shortProfile.AllChapRewardData[5].LevelDatas.resize(7);
    shortProfile.AllChapRewardData[6].LevelDatas[2].ListStarCollected = {true};
    shortProfile.AllChapRewardData[6].LevelDatas[2].LvDifficulty = 1;
    Store().PutString(KeySave::UserData, SaveJsonWriter::Write(shortProfile));
    hub->LoadGame();
    ASSERT_EQ(Profile().AllChapRewardData.size(), 60u);
    // Added records are numbered by their place in the list, so the last chapter gets 59 and the
    // ninth level of chapter 5 gets 8.
    EXPECT_EQ(Profile().AllChapRewardData[59].ChapID, 59);
    EXPECT_EQ(Profile().AllChapRewardData[5].LevelDatas.size(), 10u);
    EXPECT_EQ(Profile().AllChapRewardData[5].LevelDatas[8].LevelIDTo10, 8);
    EXPECT_EQ(Level(6, 2).ListStarCollected, (std::vector<bool>{true, false, false}));

    Profile().currentSelectChapter = 6;
    Profile().currentSelectLevel = 2;
    // The level has one win, so this one writes star index 1. That index exists because loading
    // filled the one-entry list up to three.
    hub->SetCompleteCurrentLevel();
    EXPECT_EQ(Level(6, 2).ListStarCollected, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Stored() == Profile());
}

// The text of the first-run profile with 4 gems, changed by `edit` as stored JSON.
std::string FirstRunTextWith(const std::function<void(nlohmann::json&)>& edit) {
    UserData profile = MyUserData::FirstRunProfile();
    profile.AllResData.Gems = 4;
    // The edit works on JSON, not on UserData, so a test can put null in place of a chapter or a
    // level list.
    nlohmann::json text = nlohmann::json::parse(SaveJsonWriter::Write(profile));
    edit(text);
    return text.dump();
}

// A profile that lost its campaign records plays on from the first level, as a first run does,
// keeps everything else, and the text it had is kept next to it.
TEST_F(SaveHubTest, AProfileThatLostItsCampaignStartsAtTheFirstLevelAgain) {
    // The texts are held as full strings because the copy kept in the store is compared with them
    // character by character.
    const std::pair<const char*, std::string> cases[] = {
        {"empty object", "{}"},
        {"no campaign", R"({"AllResData":{"Gems":4}})"},
        {"null campaign", R"({"AllChapRewardData":null,"AllResData":{"Gems":4}})"},
        {"null first chapter",
         FirstRunTextWith([](nlohmann::json& j) { j["AllChapRewardData"][0] = nullptr; })},
        {"null levels", FirstRunTextWith([](nlohmann::json& j) {
             j["AllChapRewardData"][0]["LevelDatas"] = nullptr;
         })},
    };
    const UserData firstRun = MyUserData::FirstRunProfile();
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // The clock gives each case the same damaged key, so the store is emptied first. Otherwise
        // a copy left by an earlier case could be taken for this one's.
        Store().DeleteAll();
        Store().PutString(KeySave::UserData, text);
        Log().Clear();
        hub->LoadGame();
        EXPECT_TRUE(Profile().AllChapRewardData == firstRun.AllChapRewardData);
        EXPECT_EQ(Profile().currentSelectChapter, 0);
        EXPECT_EQ(Profile().currentSelectLevel, 0);
        EXPECT_FALSE(Level(0, 0).isLocked);
        // The empty object holds no gems and reads as 0. The other texts carry 4, which must
        // survive the rebuilding of the campaign.
        EXPECT_EQ(Profile().AllResData.Gems, text == "{}" ? 0.0 : 4.0);
        // Loading also saves the repaired profile, so the store no longer holds the damaged text
        // under the main key.
        EXPECT_TRUE(Stored() == Profile());
        EXPECT_EQ(Store().ReadString("UserData.damaged-20250314-093000"), text);
        const std::vector<std::string> warnings = Log().Texts(engine::LogLevel::Warning);
        // Stops here on a wrong count, since the next line reads the first entry and would be out
        // of range on an empty list.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("UserData.damaged-20250314-093000"), std::string::npos);
    }
}

// Mid-campaign, a lost chapter opens as far as the campaign had reached it, and the player goes
// on in it.
TEST_F(SaveHubTest, ALostChapterOpensWhereTheCampaignHadReached) {
    const std::string text = FirstRunTextWith([](nlohmann::json& j) {
        auto& chapters = j["AllChapRewardData"];
        // Play has moved on to chapter 3, so the first-run selection of chapter 0 is taken away.
        chapters[0]["isChapSelected"] = false;
        // The win on the last level of chapter 2 is the evidence that the campaign reached chapter
        // 3.
        auto& last = chapters[2]["LevelDatas"][9];
        last["IsFirstWin"] = true;
        last["LvDifficulty"] = 1;
        last["ListStarCollected"] = {true, false, false};
        chapters[3] = nullptr;  // the chapter being played
        chapters[5] = nullptr;  // one not reached yet
        j["currentSelectChapter"] = 3;
        // Level 4 was being played, but its record goes with the chapter, so after loading the
        // selection falls back to level 0.
        j["currentSelectLevel"] = 4;
    });
    Store().PutString(KeySave::UserData, text);
    hub->LoadGame();
    // Chapter 3 opens at its first level because level 9 of chapter 2 has a win. Chapter 5 stays
    // shut because chapter 4 has none.
    EXPECT_FALSE(Level(3, 0).isLocked);
    EXPECT_TRUE(Level(3, 1).isLocked);
    EXPECT_TRUE(Level(5, 0).isLocked);
    EXPECT_TRUE(Profile().AllChapRewardData[3].isChapSelected);
    EXPECT_TRUE(Level(3, 0).isSelected);
    EXPECT_EQ(Profile().currentSelectChapter, 3);
    EXPECT_EQ(Profile().currentSelectLevel, 0);
    EXPECT_EQ(Level(2, 9).LvDifficulty, 1);
}

// --- Starting collections --------------------------------------------------------------------

std::vector<UnitTemplateInfo> Units(int count, const char* prefix, int slots = 0) {
    // Builds design entries whose names end in their index. With slots left at 0 the units have no
    // abilities, as used for ships and drones.
    std::vector<UnitTemplateInfo> units(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        units[i].unitName = prefix + std::to_string(i);
        // Offset by 10 so that the prefab ID differs from the list index, and mixing up the two
        // shows in the checks.
        units[i].prefabID = 10 + i;
        for (int k = 0; k < slots; ++k) {
            TowerAbilitySelect slot;
            // Slots 0 to 3 get the ability values 0, 5, 10 and 15. The checks below expect Atk for
            // slot 0, NumTarget for slot 2 and DoubleCoin for slot 3.
            slot._ability = static_cast<AbilityType>(k * 5);
            slot.UnlockRank = k;
            units[i].AllAbilityType.push_back(slot);
        }
    }
    return units;
}

std::vector<PilotScriptableObj> Pilots(int count) {
    std::vector<PilotScriptableObj> pilots(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        pilots[i].PilotName = "Pilot " + std::to_string(i);
        pilots[i].PilotID = i;
    }
    return pilots;
}

TEST_F(SaveHubTest, TheStartingCollectionsAreCreatedOnce) {
    hub->InitAllTower(Units(8, "Tower", 3), Units(5, "Ship"), Units(4, "Drone"), Pilots(3));
    const UserData& u = Profile();
    ASSERT_EQ(u.AllTowerInfo.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const MyTowerInfo& tower = u.AllTowerInfo[i];
        EXPECT_EQ(tower.TowerName, "Tower" + std::to_string(i));
        EXPECT_EQ(tower.TowerListID, i);
        EXPECT_EQ(tower.TowerTD_ID, 10 + i);
        // The first four towers are given to a new player and put to use. Of the ships only the
        // first is given, and no drone is active.
        EXPECT_EQ(tower.IsUsed, i < 4);
        EXPECT_EQ(tower.IsActive, i < 4);
        // The ability list is optional, so the test stops here if it is missing instead of
        // dereferencing an empty value below.
        ASSERT_TRUE(tower.TowerAbilities.has_value());
        ASSERT_EQ(tower.TowerAbilities->size(), 3u);
        const TowerAbility& third = (*tower.TowerAbilities)[2];
        EXPECT_EQ(third.AbilityName, "NumTarget");
        EXPECT_EQ(third.AbilityType, AbilityType::NumTarget);
        EXPECT_EQ(third.UnlockRank, 2);
        EXPECT_EQ(third.TowerListID, i);
        EXPECT_EQ(third.MaxLevel, 100);
        EXPECT_TRUE(third.IsLocked);
        EXPECT_EQ((*tower.TowerAbilities)[0].AbilityName, "Atk");
    }
    ASSERT_EQ(u.allSpaceShipInfos.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(u.allSpaceShipInfos[i].IsUsed, i == 0);
        EXPECT_EQ(u.allSpaceShipInfos[i].IsActive, i == 0);
        EXPECT_EQ(u.allSpaceShipInfos[i].SpaceShipList_ID, i);
        // Ships start with four ability levels at 0, drones with three.
        EXPECT_EQ(u.allSpaceShipInfos[i].AbilityLevel, (std::vector<int>{0, 0, 0, 0}));
    }
    ASSERT_EQ(u.allDroneInfos.size(), 4u);
    for (const auto& drone : u.allDroneInfos) {
        EXPECT_FALSE(drone.IsActive);
        EXPECT_EQ(drone.AbilityLevel, (std::vector<int>{0, 0, 0}));
    }
    ASSERT_EQ(u.allPilotInfos.size(), 3u);
    EXPECT_EQ(u.allPilotInfos[2].PilotName, "Pilot 2");
    EXPECT_FALSE(u.allPilotInfos[2].IsUsed);
    // The team list has six places. The four starting towers fill the front and -1 marks an empty
    // place.
    EXPECT_EQ(u.ListTowerUsed, (std::vector<int>{0, 1, 2, 3, -1, -1}));
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Info, "init space Ship: 5"));
    EXPECT_TRUE(Stored() == u);

    // This has to be a copy, because u refers to the live profile and would change along with it.
    const UserData before = u;
    Profile().AllTowerInfo[5].IsActive = true;  // bought meanwhile
    hub->InitAllTower(Units(8, "Tower", 3), Units(5, "Ship"), Units(4, "Drone"), Pilots(3));
    EXPECT_TRUE(Profile().AllTowerInfo[5].IsActive);
    // Undoes the purchase made above, so the whole profile can be compared with the copy and any
    // other change by the second call would show.
    Profile().AllTowerInfo[5].IsActive = false;
    EXPECT_TRUE(Profile() == before);
}

TEST_F(SaveHubTest, UnitsAddedToTheDesignLaterGetRecordsOfTheirOwn) {
    // Starts from a smaller design, then changes a rank, a ship ability and the team. These stand
    // for player progress that the second call must keep.
    hub->InitAllTower(Units(6, "Tower", 2), Units(2, "Ship"), Units(1, "Drone"), Pilots(1));
    Profile().AllTowerInfo[1].RankLevel = 3;
    (*Profile().allSpaceShipInfos[0].AbilityLevel)[1] = 7;
    Profile().allDroneInfos[0].AbilityLevel.reset();  // written by an older build
    Profile().ListTowerUsed = {0, 5, 2};
    // Drops the lines of the first call, so the check for the ship message below covers the second
    // call alone.
    Log().Clear();

    hub->InitAllTower(Units(8, "Tower", 4), Units(4, "Ship"), Units(2, "Drone"), Pilots(3));
    const UserData& u = Profile();
    ASSERT_EQ(u.AllTowerInfo.size(), 8u);
    EXPECT_EQ(u.AllTowerInfo[7].TowerListID, 7);
    EXPECT_FALSE(u.AllTowerInfo[7].IsActive) << "a unit added later is never given away";
    // The team list names tower 5, yet its flag stays false: the call does not work out IsUsed
    // from the list.
    EXPECT_FALSE(u.AllTowerInfo[5].IsUsed);
    EXPECT_EQ(u.AllTowerInfo[1].RankLevel, 3);
    // The tower had two abilities and the design now lists four, so the missing two are appended
    // while its rank of 3 stays.
    EXPECT_EQ(u.AllTowerInfo[1].TowerAbilities->size(), 4u);
    EXPECT_EQ((*u.AllTowerInfo[1].TowerAbilities)[3].AbilityType, AbilityType::DoubleCoin);
    ASSERT_EQ(u.allSpaceShipInfos.size(), 4u);
    EXPECT_TRUE(u.allSpaceShipInfos[0].IsUsed);
    EXPECT_FALSE(u.allSpaceShipInfos[3].IsUsed);
    EXPECT_EQ((*u.allSpaceShipInfos[0].AbilityLevel)[1], 7);
    EXPECT_EQ(u.allDroneInfos[0].AbilityLevel, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(u.allDroneInfos.size(), 2u);
    EXPECT_EQ(u.allPilotInfos.size(), 3u);
    // The three stored entries keep their order and the list is filled up to six with -1.
    EXPECT_EQ(u.ListTowerUsed, (std::vector<int>{0, 5, 2, -1, -1, -1}));
    // That message belongs to creating the ship list for the first time, not to adding ships to an
    // existing one.
    EXPECT_FALSE(Log().Contains(engine::LogLevel::Info, "init space Ship: 4"));
    EXPECT_TRUE(Stored() == u);
}

// --- Goals -----------------------------------------------------------------------------------

TEST_F(SaveHubTest, GoalValuesAddToEveryMissionOfTheKindOrSetIt) {
    Profile().GoalMissions = {Mission(EGoalType::CollectAngel), Mission(EGoalType::TotalWin),
                              Mission(EGoalType::CollectAngel)};
    Profile().GoalMissions[2].CurrentExp = 4;
    // The last argument picks the mode: true adds to the current value, false replaces it.
    hub->AddGoalValue(EGoalType::CollectAngel, 1, true);
    EXPECT_EQ(Profile().GoalMissions[0].CurrentExp, 1);
    EXPECT_EQ(Profile().GoalMissions[1].CurrentExp, 0);
    EXPECT_EQ(Profile().GoalMissions[2].CurrentExp, 5);
    // There is one report per matching mission, in list order, and it carries the new value, not
    // the amount added: 0 + 1 gives 1 and 4 + 1 gives 5.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"AddAngel=AngelNum_1", "AddAngel=AngelNum_5"}));
    EXPECT_TRUE(Stored() == Profile());

    hub->AddGoalValue(EGoalType::CollectAngel, 2, false);
    EXPECT_EQ(Profile().GoalMissions[0].CurrentExp, 2);
    EXPECT_EQ(Profile().GoalMissions[2].CurrentExp, 2);
    // The two events are those of the adding call above.
    EXPECT_EQ(Analytics().Events().size(), 2u) << "setting a goal reports nothing";
}

TEST_F(SaveHubTest, AGoalValueWithNoMissionOfItsKindStillSaves) {
    // Changed in memory only, so finding 99 in the store proves that the call saved even with no
    // goal to update.
    Profile().AllResData.Coins = 99;
    hub->AddGoalValue(EGoalType::BuyShip, 1, true);
    EXPECT_EQ(Stored().AllResData.Coins, 99.0);
    EXPECT_TRUE(Analytics().Events().empty());
}

TEST_F(SaveHubTest, ClearChildRemovesEveryRowOfAList) {
    engine::SceneObject* list = World().CreateObject("List");
    // Three rows are enough to catch a loop that skips the row after each one it removes, which
    // would leave one behind.
    for (int i = 0; i < 3; ++i) World().CreateObject("Row", list);
    GameDataManager::ClearChild(list);
    // The count is read a frame later, so removals that wait for the end of the frame are
    // included.
    StepFrames(1);
    EXPECT_EQ(list->ChildCount(), 0u);
}

}  // namespace
