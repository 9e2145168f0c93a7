/*
 * Holds the player's profile and usage record in memory, changes them as play goes on and writes
 * each back to its own saved record. OnCreated makes one object the shared instance and loads
 * both; the static accessors throw until that has happened. Saved lists may be shorter than the
 * current design, so CompleteCampaignRecords and InitAllTower lengthen them before other code
 * indexes them by position. A campaign win passes from the level to its chapter, the goals and the
 * Diva slots, while a tracking event passes through the usage counters to goals, analytics and the
 * milestone checks.
 */
#include "data/game_data_manager.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

#include "data/campaign_layout.h"
#include "data/diva_rules.h"
#include "data/key_save.h"
#include "data/my_level_config.h"
#include "data/saved_record_store.h"
#include "data/usage_tracking.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/services/log.h"
#include "engine/services/services.h"

// The one hub behind the static accessors. OnCreated also tests whether the object it refers to
// was destroyed, so a later hub can take the place of a dead one.
engine::Ref<GameDataManager> GameDataManager::GameDataInstance;

namespace {

// These counts are minimum lengths of the AbilityLevel lists. Raising one makes InitAllTower
// extend older profiles with level 0; lowering one does not shorten what is already saved.
constexpr int kShipAbilitySlots = 4;
constexpr int kDroneAbilitySlots = 3;
constexpr int kPilotAbilitySlots = 3;
constexpr int kStartingTowers = 4;
// Towers 0 to 3 match kStartingTowers, so the first line-up names owned towers only; -1 marks a
// place without a tower. The length, six, is also what a shorter saved line-up is extended to.
const std::vector<int> kStartingLineUp = {0, 1, 2, 3, -1, -1};

// Adds in a wider type, where two ints cannot overflow, and then clamps. INT_MAX plus 5 stays
// INT_MAX, where a plain int addition would be undefined behaviour.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

// Lengthens and never shortens: {true} padded to 3 becomes {true, false, false}, and a longer list
// is left as it is. The result tells the caller whether there is something to save.
bool PadTo(std::vector<bool>& list, size_t size) {
    if (list.size() >= size) return false;
    list.resize(size, false);
    return true;
}

// Ability levels of a ship, drone or pilot: a record from before its unit had this many slots
// (or with none yet) gets level 0 for the missing ones.
bool PadLevels(NullableList<int>& levels, int slots) {
    // A null list becomes an empty one first, so the size test below treats both alike and reports
    // the change.
    if (!levels) levels.emplace();
    if (levels->size() >= static_cast<size_t>(slots)) return false;
    levels->resize(static_cast<size_t>(slots), 0);
    return true;
}

// An ability starts locked at level 0 even on an owned tower. Name, type and unlock rank come from
// the design slot, and towerIndex links the ability back to its tower's list position.
TowerAbility NewTowerAbility(const TowerAbilitySelect& slot, int towerIndex) {
    TowerAbility ability;
    ability.AbilityName = AbilityTypeName(slot._ability);
    ability.AbilityLevel = 0;
    ability.TowerListID = towerIndex;
    ability.AbilityType = slot._ability;
    ability.MaxLevel = 100;
    ability.UnlockRank = slot.UnlockRank;
    ability.IsLocked = true;
    return ability;
}

// Ability records for the slots the design tower has beyond those the profile knows.
bool CompleteTowerAbilities(MyTowerInfo& record, const UnitTemplateInfo& tower, int index) {
    if (!record.TowerAbilities) record.TowerAbilities.emplace();
    auto& abilities = *record.TowerAbilities;
    bool changed = false;
    // Starts at the saved count, so existing levels and unlocks are untouched: with 2 saved and 4
    // designed, slots 2 and 3 are appended. Because only the count is compared, new abilities must
    // be added at the end of the design list, or saved progress would line up with the wrong slot.
    for (size_t k = abilities.size(); k < tower.AllAbilityType.size(); ++k) {
        abilities.push_back(NewTowerAbility(tower.AllAbilityType[k], index));
        changed = true;
    }
    return changed;
}

// One flag sets both IsUsed and IsActive. The abilities start from an empty list, so the call
// below creates all of them; its result can be ignored because the caller already counts a new
// record as a change.
MyTowerInfo NewTowerRecord(const UnitTemplateInfo& tower, int index, bool owned) {
    MyTowerInfo record;
    record.TowerName = tower.unitName;
    record.TowerListID = index;
    record.TowerTD_ID = tower.prefabID;
    record.RankLevel = 0;
    record.CurrentTowerLevel = 0;
    record.IsUsed = owned;
    record.IsActive = owned;
    CompleteTowerAbilities(record, tower, index);
    return record;
}

// Ships, drones and pilots name these two members differently, so the caller passes member
// pointers; the remaining members share their names across the three types.
template <class Record>
Record NewUnitRecord(std::string Record::*name, int Record::*listId, const std::string& unitName,
                     int index, bool owned, int slots) {
    Record record;
    record.*name = unitName;
    record.*listId = index;
    record.IsUsed = owned;
    record.IsActive = owned;
    record.AbilityLevel = std::vector<int>(static_cast<size_t>(slots), 0);
    return record;
}

}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void GameDataManager::OnCreated() {
    // A second hub removes its own owner and returns before loading anything, so the profile in
    // use is neither replaced nor read twice.
    if (GameDataInstance && GameDataInstance.Get() != this && !GameDataInstance->IsDestroyed()) {
        GetWorld()->Destroy(Owner());
        return;
    }
    GameDataInstance = this;
    GetWorld()->MarkPersistent(Owner());
    LoadGame();
    InitTrackingData();
}

// Returns the live profile, not a copy. Changes made through it count at once in memory but reach
// the store only with the next SaveGame.
UserData& GameDataManager::_GlobalUserData() {
    if (!GameDataInstance)
        throw std::logic_error("the save hub GameDataManager does not exist yet");
    return GameDataInstance->userData;
}

UserTrackingData& GameDataManager::_TrackingData() {
    if (!GameDataInstance)
        throw std::logic_error("the save hub GameDataManager does not exist yet");
    return GameDataInstance->_userTrackingData;
}

// ---- profile and usage record ---------------------------------------------------------------

void GameDataManager::SaveGame() {
    // Writes the profile alone; the usage record has its own SaveTrackingData, so code that
    // changes both has to call both.
    _myUserData.SaveUserData(userData);
    ++saveCount_;
}

void GameDataManager::LoadGame() {
    userData = _myUserData.LoadUserData();
    // A complete profile returns false here, so an ordinary start writes nothing back.
    if (CompleteCampaignRecords(userData)) {
        // The stored text is replaced by the completed profile; what it was stays readable.
        const std::string kept = SavedRecordStore::KeepCopy(KeySave::UserData);
        engine::Log::Warning(
            "the saved profile lacked campaign records; the missing ones were added (the text "
            "it had is kept under \"" +
            kept + "\")");
        SaveGame();
    }
}

// Either branch leaves _userTrackingData filled: a record that exists but cannot be loaded is
// replaced by a new one inside LoadTrackingData.
void GameDataManager::InitTrackingData() {
    if (SavedRecordStore::Has(KeySave::UserTrackingData)) {
        engine::Log::Info("da co traking Data -> Load");
        _userTrackingData = LoadTrackingData();
    } else {
        engine::Log::Info("chua co traking Data -> Create new");
        _userTrackingData = CreateNewTrackingData();
    }
}

UserTrackingData GameDataManager::LoadTrackingData() {
    UserTrackingData loaded;
    // Any result other than Loaded drops the local object, even if some of its fields were filled,
    // so a half-read record never gets into use.
    if (SavedRecordStore::Load(KeySave::UserTrackingData, loaded) ==
        SavedRecordStore::LoadResult::Loaded) {
        return loaded;
    }
    return CreateNewTrackingData();
}

UserTrackingData GameDataManager::CreateNewTrackingData() {
    UserTrackingData fresh;
    // AddPlayPerDay compares against this stamp to tell whether another day has begun, so a new
    // record has to start from the present and not from a default date.
    fresh.CurrentDateTime = engine::Services::Clock().Now();
    SavedRecordStore::Save(KeySave::UserTrackingData, fresh);
    return fresh;
}

void GameDataManager::SaveTrackingData() {
    SavedRecordStore::Save(KeySave::UserTrackingData, _userTrackingData);
}

int GameDataManager::GetCurrentChap() {
    return _myUserData.GetCurrentSelectChap();
}

int GameDataManager::GetStarCompleteByLv(const SaveLevelData& levelData) const {
    return _myUserData.GetStarCompleteByLv(levelData);
}

namespace {

// Whether the campaign reached the chapter after `chapter`: its last level was won once.
bool ChapterCleared(const SaveChapterData& chapter) {
    // A short level list counts as not cleared, and this test also guards the index below.
    if (chapter.LevelDatas.size() < static_cast<size_t>(kLevelsPerChapter)) return false;
    const SaveLevelData& last = chapter.LevelDatas[kLevelsPerChapter - 1];
    const bool starred = std::find(last.ListStarCollected.begin(), last.ListStarCollected.end(),
                                   true) != last.ListStarCollected.end();
    // The first win sets all three of these marks. Accepting any one of them keeps a chapter
    // cleared when a damaged record has lost the others.
    return last.IsFirstWin || last.LvDifficulty > 0 || starred;
}

bool AnyChapterSelected(const std::vector<SaveChapterData>& chapters) {
    return std::any_of(chapters.begin(), chapters.end(),
                       [](const SaveChapterData& chapter) { return chapter.isChapSelected; });
}

bool AnyLevelLastPlayed(const std::vector<SaveChapterData>& chapters) {
    for (const SaveChapterData& chapter : chapters) {
        for (const SaveLevelData& level : chapter.LevelDatas) {
            if (level.isLastPlay) return true;
        }
    }
    return false;
}

// The selected chapter, or its levels, were among the records made anew: the chapter and level the
// profile plays next are selected again when they are open, else the first level of the campaign,
// as a first run has it. So a profile that lost its campaign (a stored "{}", a missing or null
// list, a null chapter) always has a battle to play.
void SelectWhereThePlayerIs(UserData& profile) {
    auto& chapters = profile.AllChapRewardData;
    // The order of the tests matters: both indices are checked against their lists before isLocked
    // is read, so negative or oversized saved values simply count as not open.
    auto open = [&chapters](int c, int l) {
        return c >= 0 && c < static_cast<int>(chapters.size()) && l >= 0 &&
               l < static_cast<int>(chapters[static_cast<size_t>(c)].LevelDatas.size()) &&
               !chapters[static_cast<size_t>(c)].LevelDatas[static_cast<size_t>(l)].isLocked;
    };
    int c = profile.currentSelectChapter;
    if (!open(c, 0)) c = 0;
    // The saved level belongs to the saved chapter, so it is kept only if that chapter was. With
    // chapter 3, level 5 saved: if chapter 3 is closed the result is chapter 0, level 0; if only
    // level 5 is locked it is chapter 3, level 0.
    int l = c == profile.currentSelectChapter ? profile.currentSelectLevel : 0;
    if (!open(c, l)) l = 0;
    for (SaveChapterData& other : chapters) other.isChapSelected = false;
    // Needs at least one chapter holding at least one level. CompleteCampaignRecords lengthens
    // both lists before it calls this function.
    SaveChapterData& chapter = chapters[static_cast<size_t>(c)];
    SaveLevelData& level = chapter.LevelDatas[static_cast<size_t>(l)];
    level.isLocked = false;  // chapter 0's first level is open in every profile
    chapter.isChapSelected = true;
    level.isSelected = true;
    // A level already marked as last played keeps the mark, even in another chapter.
    if (!AnyLevelLastPlayed(chapters)) level.isLastPlay = true;
    profile.currentSelectChapter = c;
    profile.currentSelectLevel = l;
}

}  // namespace

// Adds what is missing and removes nothing, so it can run repeatedly; on a complete profile it
// changes nothing. It does not save: the result tells the caller to. A repaired selection needs no
// flag of its own, since it happens only after a chapter was remade, which has already set
// changed.
bool GameDataManager::CompleteCampaignRecords(UserData& profile) {
    bool changed = false;
    auto& chapters = profile.AllChapRewardData;
    // Chapters whose level records are made here, so their first level opens as the campaign
    // would have opened it.
    std::vector<size_t> remade;
    for (size_t c = chapters.size(); c < static_cast<size_t>(kCampaignChapters); ++c) {
        chapters.push_back(MyUserData::NewChapter(static_cast<int>(c)));
        remade.push_back(c);
        changed = true;
    }
    for (size_t c = 0; c < chapters.size(); ++c) {
        SaveChapterData& chapter = chapters[c];
        changed |= PadTo(chapter.ListChestCollected, kChestsPerChapter);
        // Has to be tested before the loop below fills the list. A list that is merely short does
        // not count as remade: its first level keeps its lock state and the appended levels keep
        // the one NewLevel gave them.
        if (chapter.LevelDatas.empty()) remade.push_back(c);
        while (chapter.LevelDatas.size() < static_cast<size_t>(kLevelsPerChapter)) {
            chapter.LevelDatas.push_back(MyUserData::NewLevel(
                static_cast<int>(c), static_cast<int>(chapter.LevelDatas.size())));
            changed = true;
        }
        for (SaveLevelData& level : chapter.LevelDatas) {
            changed |= PadTo(level.ListStarCollected, kStarsPerLevel);
        }
    }
    // In order, so a remade chapter opens only after the one before it was cleared.
    std::sort(remade.begin(), remade.end());
    // If chapters 3 and 4 were remade, chapter 3 opens when chapter 2 was cleared, while chapter 4
    // stays locked as long as chapter 3 has no win. Testing c == 0 first also keeps c - 1 from
    // wrapping around.
    for (const size_t c : remade) {
        chapters[c].LevelDatas.front().isLocked = !(c == 0 || ChapterCleared(chapters[c - 1]));
    }
    // Without a remade chapter the selection is never touched. With one, it is rebuilt if no
    // chapter is selected or if the selected one is itself new and so has lost its progress.
    const bool selectionLost =
        !remade.empty() && (!AnyChapterSelected(chapters) ||
                            std::any_of(remade.begin(), remade.end(), [&chapters](size_t c) {
                                return chapters[c].isChapSelected;
                            }));
    if (selectionLost) SelectWhereThePlayerIs(profile);
    return changed;
}

// ---- campaign --------------------------------------------------------------------------------

void GameDataManager::SetCompleteCurrentLevel() {
    UserData& u = userData;
    // The records this booking walks into (the next level, the next chapter's first) exist
    // even in a profile that a screen replaced or shortened since it was loaded.
    CompleteCampaignRecords(u);
    const int c = u.currentSelectChapter;
    const int l = u.currentSelectLevel;
    // Both indices come from the saved profile and may be negative or too large, so they are
    // tested before the casts to size_t below.
    if (c < 0 || c >= static_cast<int>(u.AllChapRewardData.size()) || l < 0 ||
        l >= static_cast<int>(u.AllChapRewardData[static_cast<size_t>(c)].LevelDatas.size())) {
        engine::Log::Warning("campaign win of chapter " + std::to_string(c) + " level " +
                             std::to_string(l) + " outside the campaign; nothing booked");
        // Saves although no win is booked, because the completion above may have added records.
        SaveGame();
        return;
    }
    SaveChapterData& chapter = u.AllChapRewardData[static_cast<size_t>(c)];
    SaveLevelData& level = chapter.LevelDatas[static_cast<size_t>(l)];
    // LvDifficulty is both the number of stars held and the index of the next one: at 0 a win
    // books star 0 and leaves 1, at 2 it books star 2 and leaves 3.
    const int d = level.LvDifficulty;

    if (d >= kStarsPerLevel) {
        engine::Log::Info("Level Nay da unlock 3 star");
        // Replaying a finished level earns nothing and only moves the selected index on, from the
        // chapter's last level back to 0.
        u.currentSelectLevel = l >= kLevelsPerChapter - 1 ? 0 : l + 1;
        SaveGame();
        return;
    }
    // A damaged record could hold a negative count; the star it books is then the first.
    const size_t star = d < 0 ? 0 : static_cast<size_t>(d);
    PadTo(level.ListStarCollected, kStarsPerLevel);
    level.ListStarCollected[star] = true;
    level.LvDifficulty = static_cast<int>(star) + 1;
    level.isSelected = false;
    // One win adds exactly one star to the level, the chapter and the profile, which keeps the
    // three counts in step.
    chapter.ChapStarPoint += 1;
    u.TotalStarCollect += 1;

    // Only the first star moves the campaign forward. Later stars come from replays and leave the
    // selected chapter and level index where they are.
    if (star == 0) {
        level.IsFirstWin = true;
        if (l >= kLevelsPerChapter - 1) {
            const bool hasNextChapter = c + 1 < static_cast<int>(u.AllChapRewardData.size());
            if (hasNextChapter) {
                chapter.isChapSelected = false;
                SaveChapterData& next = u.AllChapRewardData[static_cast<size_t>(c + 1)];
                next.isChapSelected = true;
                // front() needs a non-empty level list, which the completion at the start of this
                // function provides for every chapter.
                next.LevelDatas.front().isSelected = true;
                next.LevelDatas.front().isLocked = false;
                u.currentSelectChapter = c + 1;
                u.currentSelectLevel = 0;
            } else {
                // The last level of the last chapter: there is nothing further to open, so the
                // player stays on this level (still selected, its chapter still the selected
                // one) and can replay it for its remaining stars.
                level.isSelected = true;
            }
            // Runs after the last chapter too, so the chapter goal also records the end of the
            // campaign. The argument is the index of the chapter just reached: clearing chapter 3
            // passes 4.
            SetUnlockSlotangel(c + 1);
        } else {
            SaveLevelData& next = chapter.LevelDatas[static_cast<size_t>(l + 1)];
            next.isSelected = true;
            next.isLocked = false;
            u.currentSelectLevel = l + 1;
            // The values are 0-based level indices and apply in any chapter. Both flags stay set
            // once they are true.
            if (u.currentSelectLevel == 7 && !u.FirstReachLv7) u.FirstReachLv7 = true;
            if (u.currentSelectLevel == 4 && !u.FirstReachLv4) u.FirstReachLv4 = true;
        }
    }
    if (star == 2) level.isFullComplete = true;
    SaveGame();
}

void GameDataManager::SetUnlockSlotangel(int CurrentChap) {
    AddGoalValue(EGoalType::ReachChapter, CurrentChap, false);
    const auto& gates = diva_rules::kSlotGateChapters;
    // The goal is touched only when the chapter is itself a gate, since the slot count changes
    // nowhere else. Chapter 4 passes the gates 1, 2 and 4, so the goal is set to 2 + 3 = 5.
    if (std::find(gates.begin(), gates.end(), CurrentChap) != gates.end()) {
        AddGoalValue(EGoalType::AngelSlot, diva_rules::OpenSlotsAtChapter(CurrentChap), false);
    }
    // The team lists exist once the Diva screen has been opened; until then the screen opens
    // the gates itself when it creates them.
    std::vector<bool>& open = userData.ListDivaSlotUnlock;
    bool changed = false;
    // Gate g belongs to slot g + 2 because the first two slots have none. Comparing with >= also
    // opens slots whose gate was passed earlier: chapter 6 opens slots 2 to 5. An empty list fails
    // the size test and stays empty.
    for (size_t g = 0; g < gates.size(); ++g) {
        const size_t slot = g + 2;
        if (slot < open.size() && CurrentChap >= gates[g] && !open[slot]) {
            open[slot] = true;
            changed = true;
        }
    }
    // The goal calls above have already saved, so another save is needed only when a slot flag
    // changed after them.
    if (changed) SaveGame();
}

// ---- collections -----------------------------------------------------------------------------

void GameDataManager::InitAllTower(const std::vector<UnitTemplateInfo>& towers,
                                   const std::vector<UnitTemplateInfo>& ships,
                                   const std::vector<UnitTemplateInfo>& drones,
                                   const std::vector<PilotScriptableObj>& pilots) {
    UserData& u = userData;
    // Must be read before the loops fill the tower list, since it decides who gets the starting
    // units. A new profile with 12 towers owns 0 to 3; a saved one with 10 records gets towers 10
    // and 11 as not owned.
    const bool fresh = u.AllTowerInfo.empty();
    bool changed = false;
    if (fresh) engine::Log::Info("init space Ship: " + std::to_string(ships.size()));

    // A profile made before the design tables grew gets records for the new units (never
    // owned), so every screen can index its lists by design position.
    for (size_t i = 0; i < towers.size(); ++i) {
        const int index = static_cast<int>(i);
        if (i >= u.AllTowerInfo.size()) {
            u.AllTowerInfo.push_back(
                NewTowerRecord(towers[i], index, fresh && index < kStartingTowers));
            changed = true;
        } else {
            // Known towers keep their record and gain only the abilities their design has added.
            changed |= CompleteTowerAbilities(u.AllTowerInfo[i], towers[i], index);
        }
    }
    // This loop and the two after it start at the saved count, so existing records are not
    // rewritten and new units must be appended to the design lists.
    for (size_t i = u.allSpaceShipInfos.size(); i < ships.size(); ++i) {
        u.allSpaceShipInfos.push_back(NewUnitRecord(
            &MySpaceShipInfo::SpaceShipName, &MySpaceShipInfo::SpaceShipList_ID, ships[i].unitName,
            static_cast<int>(i), fresh && i == 0, kShipAbilitySlots));
        changed = true;
    }
    for (size_t i = u.allDroneInfos.size(); i < drones.size(); ++i) {
        u.allDroneInfos.push_back(NewUnitRecord(&MyDroneInfo::DroneName, &MyDroneInfo::DroneList_ID,
                                                drones[i].unitName, static_cast<int>(i), false,
                                                kDroneAbilitySlots));
        changed = true;
    }
    for (size_t i = u.allPilotInfos.size(); i < pilots.size(); ++i) {
        u.allPilotInfos.push_back(NewUnitRecord(&MyPilotInfo::PilotName, &MyPilotInfo::PilotList_ID,
                                                pilots[i].PilotName, static_cast<int>(i), false,
                                                kPilotAbilitySlots));
        changed = true;
    }
    // Covers the records made above as well, but those already have full length and report no
    // change.
    for (auto& ship : u.allSpaceShipInfos)
        changed |= PadLevels(ship.AbilityLevel, kShipAbilitySlots);
    for (auto& drone : u.allDroneInfos)
        changed |= PadLevels(drone.AbilityLevel, kDroneAbilitySlots);
    for (auto& pilot : u.allPilotInfos)
        changed |= PadLevels(pilot.AbilityLevel, kPilotAbilitySlots);

    // With no tower table the line-up is left alone. The tower list then stays empty, so a later
    // call with towers still counts as fresh and hands out the starting ones.
    if (fresh && !towers.empty()) {
        u.ListTowerUsed = kStartingLineUp;
        changed = true;
    } else if (!u.ListTowerUsed.empty() && u.ListTowerUsed.size() < kStartingLineUp.size()) {
        // A saved {2, 5} becomes {2, 5, -1, -1, -1, -1}. An empty line-up is deliberately not
        // extended.
        u.ListTowerUsed.resize(kStartingLineUp.size(), -1);
        changed = true;
    }
    if (changed) SaveGame();
}

// ---- goals -----------------------------------------------------------------------------------

void GameDataManager::AddGoalValue(EGoalType goalType, int Value, bool IsAdd) {
    // Saves on every call, even when no mission has this type. For several goal changes in a row,
    // use the unsaved variant and save once.
    AddGoalValueUnsaved(goalType, Value, IsAdd);
    SaveGame();
}

// Updates all missions of the type, not just the first. With IsAdd the value is added and clamped;
// without it the value replaces the old one, as suits goals such as the chapter reached. The
// caller has to save.
void GameDataManager::AddGoalValueUnsaved(EGoalType goalType, int Value, bool IsAdd) {
    for (GoalMission& mission : userData.GoalMissions) {
        if (mission._Type != goalType) continue;
        if (IsAdd) {
            mission.CurrentExp = SaturatingAdd(mission.CurrentExp, Value);
            if (goalType == EGoalType::CollectAngel) {
                LogAnalytics("AddAngel", "AngelNum_" + std::to_string(mission.CurrentExp));
            }
        } else {
            mission.CurrentExp = Value;
        }
    }
}

void GameDataManager::ClearChild(engine::SceneObject* parent) {
    if (parent == nullptr) return;
    engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    // Walks forward by index, so it reaches every child only as long as Destroy leaves the child
    // list unchanged during the loop.
    for (size_t i = 0; i < parent->ChildCount(); ++i) world->Destroy(parent->Child(i));
}

// ---- usage tracking --------------------------------------------------------------------------

void GameDataManager::LogAnalytics(const char* name, const std::string& value) {
    engine::Services::Analytics().LogEvent(name, name, value);
}

void GameDataManager::AddTrackingEvent(TrackingEnum trackingEnum, int Value) {
    // Count updates the usage record first and returns what follows from it: perhaps a goal to
    // raise, and a list of reports to send.
    const TrackingOutcome outcome = UsageTracking::Count(_userTrackingData, trackingEnum, Value,
                                                         engine::Services::Clock().Now());
    if (outcome.goal) AddGoalValue(*outcome.goal, Value, true);
    for (const AnalyticsReport& report : outcome.reports) {
        LogAnalytics(report.name.c_str(), report.value);
    }
    // Stored before the two checks, because they save only when something new is reached.
    // CheckChain comes last so that it sees the counters just raised and the record as
    // checktimeMinute leaves it.
    SaveTrackingData();
    checktimeMinute();
    CheckChain();
}

int GameDataManager::GetPlaytimeMinute(std::int64_t spanTicks) {
    return UsageTracking::PlaytimeBucket(spanTicks);
}

void GameDataManager::checktimeMinute() {
    int bucket = 0;
    // Without a configuration, or before its start time is set, the bucket stays 0; the goal call
    // and the milestone test below still run with it.
    const MyLevelConfig* config = MyLevelConfig::instance.Get();
    // Before the configuration has started there is no run time to measure.
    if (config != nullptr && config->StartGameTime != engine::DateTime()) {
        bucket = GetPlaytimeMinute(engine::Services::Clock().Now().UtcTicks() -
                                   config->StartGameTime.UtcTicks());
    }
    AddGoalValue(EGoalType::PlayMinute, bucket, true);
    // An empty result means no milestone was reached by this call, so there is nothing to store or
    // report.
    if (const std::optional<std::string> milestone =
            UsageTracking::ReachPlayTime(_userTrackingData, bucket)) {
        SaveTrackingData();
        LogAnalytics(milestone->c_str(), *milestone);
    }
}

void GameDataManager::CheckChain() {
    UserTrackingData& t = _userTrackingData;
    // The flag lets each chain be reported once. All conditions must hold together: with the other
    // conditions met, 11 spins complete it and 10 do not. The flag is stored before the event is
    // sent, so an interruption in between cannot lead to a second report.
    if (!t.CompleteChain1 && t.SpinTime >= 11 && t.CompleteLv2 && t.useSkillTime >= 6 &&
        t.ResetSkillTime >= 6 && t.Play20m) {
        t.CompleteChain1 = true;
        SaveTrackingData();
        LogAnalytics("complete_chain1", "complete_chain1");
    }
    // Independent of the first chain: it does not ask for CompleteChain1, and one call can
    // complete both.
    if (!t.CompleteChain2 && t.SpinTime >= 20 && t.CompleteLv6 && t.useSkillTime >= 16 &&
        t.ResetSkillTime >= 16 && t.Play30m) {
        t.CompleteChain2 = true;
        SaveTrackingData();
        LogAnalytics("complete_chain2", "complete_chain2");
    }
    // Combines both records: the play time comes from the usage record, the finished tutorial from
    // the profile.
    if (!t.DoneNewCombo && t.Play20m && userData.IsCompleteTut) {
        t.DoneNewCombo = true;
        LogAnalytics("done_new_combo", "done_new_combo");
        SaveTrackingData();
    }
}

void GameDataManager::AddPlayPerDay() {
    const engine::DateTime now = engine::Services::Clock().Now();
    if (UsageTracking::IsAnotherPlayDay(_userTrackingData.CurrentDateTime, now,
                                        engine::Services::Clock())) {
        // Moving the stamp sends the next call on the same day to the other branch; otherwise
        // every play would count as a new day. The stamp and the reset counter are stored before
        // the event is counted.
        _userTrackingData.CurrentDateTime = now;
        _userTrackingData.PlayTimePerday = 0;
        SaveTrackingData();
        AddTrackingEvent(TrackingEnum::PlayDay, 1);
    } else {
        // Only plays after the first of a day arrive here, since the first is counted as PlayDay.
        AddTrackingEvent(TrackingEnum::PlayTimePerday, 1);
    }
}
