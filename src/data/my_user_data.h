#pragma once

#include "data/user_data.h"

// Reads, writes and creates the stored profile under "UserData". It holds nothing itself: the
// save hub owns the live profile and hands it here to be written whole.
class MyUserData {
  public:
    // Writes the whole record, replacing what was stored.
    void SaveUserData(const UserData& userData);
    // A new record parsed from the stored text. When there is none, the first-run profile is
    // created and stored first; stored text that cannot be read is set aside (never lost) and
    // replaced by a first-run profile. Either way the result is parsed from the store.
    UserData LoadUserData();
    // Builds the first-run profile and stores it.
    void NewUserDataInit();
    // The last chapter marked selected in the stored profile (not the live one), 0 when none.
    int GetCurrentSelectChap();
    // The stars of a level: the true entries of its star list.
    int GetStarCompleteByLv(const SaveLevelData& levelData) const;

    // The first-run profile: 60 chapters of 10 locked levels, level 0 of chapter 0 open,
    // selected and marked last played, FirstPlayTime now.
    static UserData FirstRunProfile();
    static SaveChapterData NewChapter(int chapterIndex);
    static SaveLevelData NewLevel(int chapterIndex, int levelIndex);
};
