/*
 * Loads and saves the player's profile as one record and builds the profile of a first run.
 * LoadUserData is the way in: when the store has nothing readable, it writes a first-run profile
 * and reads it back. That profile is assembled top down, with FirstRunProfile calling NewChapter,
 * which calls NewLevel; everything starts locked, and the very first level is then opened. No
 * profile is kept in memory here, so a change to a loaded one lasts only after SaveUserData.
 */
#include "data/my_user_data.h"

#include <algorithm>

#include "data/campaign_layout.h"
#include "data/key_save.h"
#include "data/saved_record_store.h"
#include "engine/services/log.h"

void MyUserData::SaveUserData(const UserData& userData) {
    SavedRecordStore::Save(KeySave::UserData, userData);
}

UserData MyUserData::LoadUserData() {
    UserData loaded;
    // Two rounds at most: a missing or unreadable profile is replaced by a first-run one, which
    // this very code wrote and so reads back.
    for (int round = 0; round < 2; ++round) {
        // On an empty store the first round gets Absent, saves a new profile and loops; the second
        // round then gets Loaded and returns it.
        switch (SavedRecordStore::Load(KeySave::UserData, loaded)) {
            case SavedRecordStore::LoadResult::Loaded:
                return loaded;
            case SavedRecordStore::LoadResult::Absent:
                engine::Log::Info("chua co data -> Create New user Data ");
                break;
            case SavedRecordStore::LoadResult::SetAside:
                break;
        }
        NewUserDataInit();
    }
    // Only a store that cannot keep what it is given ends up here; the game still gets a
    // sound profile to play with.
    return FirstRunProfile();
}

void MyUserData::NewUserDataInit() {
    engine::Log::Info("new data init");
    SaveUserData(FirstRunProfile());
}

int MyUserData::GetCurrentSelectChap() {
    // Reads the whole profile from the store, and so may create one as a side effect.
    const UserData stored = LoadUserData();
    int selected = 0;
    for (size_t i = 0; i < stored.AllChapRewardData.size(); ++i) {
        // Returns the position in the list, not ChapID. If several chapters are marked the last
        // one wins, and if none is the result stays 0.
        if (stored.AllChapRewardData[i].isChapSelected) selected = static_cast<int>(i);
    }
    return selected;
}

int MyUserData::GetStarCompleteByLv(const SaveLevelData& levelData) const {
    // Stars {true, true, false} give 2; an empty list gives 0.
    return static_cast<int>(
        std::count(levelData.ListStarCollected.begin(), levelData.ListStarCollected.end(), true));
}

UserData MyUserData::FirstRunProfile() {
    UserData profile;
    profile.FirstPlayTime = CreationTime();
    profile.AllChapRewardData.clear();
    profile.AllChapRewardData.reserve(kCampaignChapters);
    for (int chapter = 0; chapter < kCampaignChapters; ++chapter) {
        profile.AllChapRewardData.push_back(NewChapter(chapter));
    }
    // front() needs at least one chapter, and one level inside it, so both layout constants must
    // stay above 0.
    SaveChapterData& first = profile.AllChapRewardData.front();
    first.isChapSelected = true;
    SaveLevelData& firstLevel = first.LevelDatas.front();
    firstLevel.isSelected = true;
    firstLevel.isLastPlay = true;
    // NewLevel locks every level, so without this line a new player would have none to play.
    firstLevel.isLocked = false;
    return profile;
}

SaveChapterData MyUserData::NewChapter(int chapterIndex) {
    SaveChapterData chapter;
    chapter.ChapID = chapterIndex;
    // One false per chest, so the list has its full length from the start and can be indexed by
    // chest.
    chapter.ListChestCollected.assign(kChestsPerChapter, false);
    chapter.LevelDatas.reserve(kLevelsPerChapter);
    for (int level = 0; level < kLevelsPerChapter; ++level) {
        chapter.LevelDatas.push_back(NewLevel(chapterIndex, level));
    }
    return chapter;
}

SaveLevelData MyUserData::NewLevel(int chapterIndex, int levelIndex) {
    SaveLevelData level;
    // Counts from 0 within the chapter, so the level is identified by this number together with
    // ChapID.
    level.LevelIDTo10 = levelIndex;
    level.ChapID = chapterIndex;
    level.isSelected = false;
    level.isLastPlay = false;
    level.isLocked = true;
    level.isFullComplete = false;
    level.ListStarCollected.assign(kStarsPerLevel, false);
    return level;
}
