/*
 * Checks how the player profile is created, saved, loaded and rescued when its stored text is
 * unreadable. Each test works on the store behind the engine services: it plants or changes the
 * stored entry, loads through the profile store, and then looks at the returned record, the stored
 * text and the log. An unreadable entry must be copied to a second key named after the current
 * time before a fresh profile takes its place. The pinned clock makes those key names and the
 * dates in a fresh profile predictable.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include <string>
#include <vector>

#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data/save_json_writer.h"
#include "data/saved_record_store.h"
#include "data_test_support.h"

namespace {

using data_testing::DataTest;
using data_testing::LocalTime;

class ProfileStoreTest : public DataTest {
  protected:
    // The placeholder keeps a missing entry apart from one that holds an empty text.
    std::string StoredText() { return Store().ReadString(KeySave::UserData).value_or("<none>"); }

    // Keys of the store that hold a set-aside copy of `key`.
    std::vector<std::string> AsideKeys(const std::string& key) {
        std::vector<std::string> found;
        // The stamp is the pinned clock's time, and -2 and -3 are the suffixes for further copies
        // made in the same second. A fourth copy would not be found here.
        for (const char* stamp : {"20250314-093000", "20250314-093000-2", "20250314-093000-3"}) {
            const std::string aside = key + ".damaged-" + stamp;
            if (Store().Has(aside)) found.push_back(aside);
        }
        return found;
    }

    MyUserData store;
};

TEST_F(ProfileStoreTest, TheFirstLoadCreatesStoresAndReadsBackTheFirstRunProfile) {
    // Shows that the load below is what creates the entry.
    ASSERT_FALSE(Store().Has(KeySave::UserData));
    const UserData profile = store.LoadUserData();
    ASSERT_TRUE(Store().Has(KeySave::UserData));
    EXPECT_EQ(Log().Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"chua co data -> Create New user Data ", "new data init"}));

    ASSERT_EQ(profile.AllChapRewardData.size(), 60u);
    // Counts unlocked levels over the 60 chapters of 10, so one stray unlocked level among the 600
    // fails the test.
    int unlocked = 0;
    for (size_t c = 0; c < 60; ++c) {
        const SaveChapterData& chapter = profile.AllChapRewardData[c];
        EXPECT_EQ(chapter.ChapID, static_cast<int>(c));
        EXPECT_EQ(chapter.isChapSelected, c == 0);
        EXPECT_EQ(chapter.ListChestCollected, (std::vector<bool>{false, false, false}));
        ASSERT_EQ(chapter.LevelDatas.size(), 10u);
        for (size_t l = 0; l < 10; ++l) {
            const SaveLevelData& level = chapter.LevelDatas[l];
            // The first level of the first chapter is the one that starts out selected and marked
            // as last played.
            const bool first = c == 0 && l == 0;
            EXPECT_EQ(level.LevelIDTo10, static_cast<int>(l));
            EXPECT_EQ(level.ChapID, static_cast<int>(c));
            EXPECT_EQ(level.isSelected, first);
            EXPECT_EQ(level.isLastPlay, first);
            EXPECT_EQ(level.ListStarCollected, (std::vector<bool>{false, false, false}));
            EXPECT_EQ(level.LevelUniqueID, 0);
            EXPECT_EQ(level.LvDifficulty, 0);
            unlocked += level.isLocked ? 0 : 1;
        }
    }
    EXPECT_EQ(unlocked, 1);
    EXPECT_FALSE(profile.AllChapRewardData[0].LevelDatas[0].isLocked);
    EXPECT_EQ(profile.currentSelectChapter, 0);
    EXPECT_EQ(profile.currentSelectLevel, 0);
    EXPECT_EQ(profile.AllResData.SpinNum, 60);
    EXPECT_EQ(profile.AllResData.HeartNum, 30);
    EXPECT_EQ(profile.AllResData.Coins, 0.0);
    EXPECT_EQ(profile.MyUID_ID, -1);
    EXPECT_EQ(profile.DroneUsedID, -1);
    EXPECT_EQ(profile.PilotUsedID, -1);
    EXPECT_TRUE(profile.AllTowerInfo.empty());
    EXPECT_TRUE(profile.ListTowerUsed.empty());
    // Taken from the clock at creation, while ShopInitTime stays at the default date until
    // something sets it.
    EXPECT_EQ(profile.FirstPlayTime, LocalTime(2025, 3, 14, 9, 30));
    EXPECT_EQ(profile.ShopInitTime, engine::DateTime());

    const std::string text = StoredText();
    EXPECT_NE(text.find(R"("FirstPlayTime":"2025-03-14T09:30:00+07:00")"), std::string::npos);
    EXPECT_NE(text.find(R"("ShopInitTime":"0001-01-01T00:00:00")"), std::string::npos);
    // Coins is a floating-point field and keeps its ".0"; SpinNum is a whole number and has none.
    EXPECT_NE(text.find(R"("Coins":0.0,)"), std::string::npos);
    EXPECT_NE(text.find(R"("SpinNum":60,)"), std::string::npos);
}

TEST_F(ProfileStoreTest, ASecondLoadGivesAnEqualButSeparateRecord) {
    UserData live = store.LoadUserData();
    const UserData copy = store.LoadUserData();
    EXPECT_TRUE(copy == live);
    // Changing one record after both were loaded shows that they share no lists or nested records.
    live.AllResData.Coins = 500;
    live.AllChapRewardData[3].isChapSelected = true;
    EXPECT_EQ(copy.AllResData.Coins, 0.0);
    EXPECT_FALSE(copy.AllChapRewardData[3].isChapSelected);
    // The two lines come from the first load; a second creation would add two more.
    EXPECT_EQ(Log().Texts(engine::LogLevel::Info).size(), 2u) << "the profile was created twice";
}

TEST_F(ProfileStoreTest, SavingReplacesTheStoredTextWhole) {
    UserData live = store.LoadUserData();
    live.AllResData.Gems = 12.5;
    live.currentSelectLevel = 4;
    store.SaveUserData(live);
    // The entry must equal a fresh write of the record, so nothing of the earlier text may remain.
    EXPECT_EQ(StoredText(), SaveJsonWriter::Write(live));
    EXPECT_TRUE(store.LoadUserData() == live);
}

TEST_F(ProfileStoreTest, StarsAreTheTrueEntriesOfTheLevel) {
    SaveLevelData level;
    // A new level has an empty star list, which counts as no stars.
    EXPECT_EQ(store.GetStarCompleteByLv(level), 0);
    level.ListStarCollected = {true, true, false};
    EXPECT_EQ(store.GetStarCompleteByLv(level), 2);
    level.ListStarCollected = {true, true, true};
    EXPECT_EQ(store.GetStarCompleteByLv(level), 3);
}

TEST_F(ProfileStoreTest, TheSelectedChapterIsReadFromTheStoreNotTheLiveProfile) {
    UserData live = store.LoadUserData();
    EXPECT_EQ(store.GetCurrentSelectChap(), 0);
    live.AllChapRewardData[0].isChapSelected = false;
    live.AllChapRewardData[3].isChapSelected = true;
    // The change above exists only in memory, so the answer stays 0 until the save below.
    EXPECT_EQ(store.GetCurrentSelectChap(), 0);
    store.SaveUserData(live);
    EXPECT_EQ(store.GetCurrentSelectChap(), 3);
    // With two marked, the last one counts; with none, chapter 0.
    live.AllChapRewardData[7].isChapSelected = true;
    store.SaveUserData(live);
    EXPECT_EQ(store.GetCurrentSelectChap(), 7);
    for (auto& chapter : live.AllChapRewardData) chapter.isChapSelected = false;
    store.SaveUserData(live);
    EXPECT_EQ(store.GetCurrentSelectChap(), 0);
}

TEST_F(ProfileStoreTest, AStoredProfileWithoutSomeKeysLoadsWithDefaultsForThem) {
    // AllResData is given in part: Gems comes from the text, while SpinNum inside the same record
    // keeps its default of 60. The unknown FutureField must not make the profile count as damaged.
    Store().PutString(KeySave::UserData,
                      R"({"StartHomeNum":9,"AllResData":{"Gems":4},"FutureField":[1]})");
    const UserData profile = store.LoadUserData();
    EXPECT_EQ(profile.StartHomeNum, 9);
    EXPECT_EQ(profile.AllResData.Gems, 4.0);
    EXPECT_EQ(profile.AllResData.SpinNum, 60);
    EXPECT_EQ(profile.MyUID_ID, -1);
    EXPECT_TRUE(AsideKeys(KeySave::UserData).empty());
}

// An unreadable profile is the worst fault a save can have: it must be kept, not overwritten.
struct DamagedCase {
    const char* what;
    std::string text;
    const char* problem;  // part of the log line
};

TEST_F(ProfileStoreTest, ADamagedProfileIsSetAsideReportedAndReplacedByAFreshOne) {
    // The cases cover text that does not parse, JSON of the wrong shape, and a single bad field
    // deep inside an otherwise valid object. For the bad date, just the field name is checked.
    const DamagedCase cases[] = {
        {"cut short", R"({"IsFirstPlayStep":3,"AllResData":{"Coins":1200)", "the text is not JSON"},
        {"empty", "", "the text is not JSON"},
        {"not an object", "[1,2,3]", "expected an object, got array"},
        {"null", "null", "expected an object, got null"},
        {"field of another kind", R"({"AllResData":{"Coins":"lots"}})",
         "field 'AllResData.Coins': expected a number, got string"},
        {"bad date", R"({"FirstPlayTime":"13/02/2025"})", "field 'FirstPlayTime'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copy set aside by the case before. The clock does not move, so that copy
        // would otherwise be counted again and push the new one to the -2 key.
        Store().DeleteAll();
        Log().Clear();
        Store().PutString(KeySave::UserData, c.text);

        const UserData profile = store.LoadUserData();

        const std::vector<std::string> aside = AsideKeys(KeySave::UserData);
        // Stops the test here if there is no copy, since the checks below read the first entry.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Store().ReadString(aside[0]), c.text)
            << "the damaged text must be kept as it was";
        const std::vector<std::string> errors = Log().Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"UserData\""), std::string::npos) << errors[0];
        // The log line has to name the key of the copy, so that the damaged text can be found
        // again.
        EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        // The two profiles are built separately and are equal because the pinned clock gives both
        // the same dates.
        EXPECT_TRUE(profile == MyUserData::FirstRunProfile());
        EXPECT_EQ(StoredText(), SaveJsonWriter::Write(profile));
    }
}

TEST_F(ProfileStoreTest, AProfileStoredAsAnotherKindOfValueIsSetAsideToo) {
    // A whole number under the profile's key is no text at all, yet it must be kept and reported
    // like damaged text.
    Store().PutInt(KeySave::UserData, 7);
    const UserData profile = store.LoadUserData();
    EXPECT_EQ(AsideKeys(KeySave::UserData).size(), 1u);
    EXPECT_EQ(Log().Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(profile.AllChapRewardData.size(), 60u);
}

struct WrongTypeCase {
    const char* what;
    const char* damage;  // SQL run on the stored row
    bool loads;          // the bytes still hold the profile
    // Left empty when the case loads, and also for the cut text, where the expected bytes are
    // taken from the profile saved in the loop.
    std::string bytes;   // else: what the set-aside copy must hold
};

// A row whose type mark was damaged (kind 2 is a whole number) still holds its bytes: they
// load when they are the profile, and are kept exactly as stored when they are not.
TEST_F(ProfileStoreTest, AProfileMarkedAsAnotherTypeKeepsItsBytes) {
    // A real file is needed, because the damage is done through a separate SQLite connection.
    const std::filesystem::path dir = data_testing::UniqueTempDir();
    const std::filesystem::path file = dir / "save.db";
    // The last entry gives its length of 4 explicitly, as the zero byte would otherwise end the
    // string after one character.
    const WrongTypeCase cases[] = {
        {"profile text", "UPDATE entries SET kind = 2 WHERE key = 'UserData'", true, ""},
        {"cut text",
         "UPDATE entries SET kind = 2, value = substr(value, 1, 500) WHERE key = 'UserData'", false,
         ""},
        {"a number", "UPDATE entries SET kind = 2, value = 5 WHERE key = 'UserData'", false, "5"},
        {"bytes", "UPDATE entries SET kind = 4, value = X'7B00FF22' WHERE key = 'UserData'", false,
         std::string("{\0\xFF\"", 4)},
    };
    for (const WrongTypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets go of the file store of the previous case before its directory is deleted.
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Services::SetStore(engine::SaveStore::Open(file));
        UserData saved = store.LoadUserData();
        // Differs from the default, so a profile that was really loaded can be told from a fresh
        // one.
        saved.AllResData.Gems = 77;
        store.SaveUserData(saved);
        // Kept from before the damage, to work out what the cut row must hold.
        const std::string text = StoredText();
        // The store gives up the file before the other connection changes it, and opens it anew
        // afterwards, so the load sees the damaged row.
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.damage, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        engine::Services::SetStore(engine::SaveStore::Open(file));
        Log().Clear();

        const UserData profile = store.LoadUserData();
        const std::vector<std::string> aside = AsideKeys(KeySave::UserData);
        if (c.loads) {
            EXPECT_EQ(profile.AllResData.Gems, 77.0);
            EXPECT_TRUE(aside.empty());
            // The profile is intact, so the wrong type mark is worth a warning but neither an
            // error nor a copy.
            EXPECT_EQ(Log().Texts(engine::LogLevel::Warning).size(), 1u);
            continue;
        }
        // SQL counts from 1, so substr(value, 1, 500) there is substr(0, 500) here.
        const std::string expected = c.bytes.empty() ? text.substr(0, 500) : c.bytes;
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Store().ReadString(aside[0]), expected);
        EXPECT_EQ(Log().Texts(engine::LogLevel::Error).size(), 1u);
        EXPECT_TRUE(profile == MyUserData::FirstRunProfile());
    }
    // The file store is replaced first, so that the directory is not removed under an open
    // database.
    engine::Services::SetStore(engine::SaveStore::OpenInMemory());
    std::filesystem::remove_all(dir);
}

TEST_F(ProfileStoreTest, ASecondDamageInTheSameSecondKeepsBothCopies) {
    Store().PutString(KeySave::UserData, "first damage");
    store.LoadUserData();
    // The first load has already put a fresh profile under this key; this overwrites it with a
    // second unreadable text while the clock stands still.
    Store().PutString(KeySave::UserData, "second damage");
    store.LoadUserData();
    const std::vector<std::string> aside = AsideKeys(KeySave::UserData);
    ASSERT_EQ(aside.size(), 2u);
    // The first copy has the plain stamp and the second the -2 suffix, which is the order in which
    // AsideKeys looks.
    EXPECT_EQ(Store().ReadString(aside[0]), "first damage");
    EXPECT_EQ(Store().ReadString(aside[1]), "second damage");
}

}  // namespace
