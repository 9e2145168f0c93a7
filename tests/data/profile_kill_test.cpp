#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data_test_support.h"
#include "engine/services/save_store.h"
#include "support/kill_trial.h"

namespace {

// The saver runs in a copy of this test binary, started with a filter that selects only
// SaverChild and these variables set.
constexpr const char* kDbVariable = "NG_PROFILE_KILL_DB";
constexpr const char* kFdVariable = "NG_PROFILE_KILL_FD";
constexpr int kReportFd = 101;

// A profile as large as a long game makes it, numbered by `counter` in two places far apart
// in the text, so a save torn between them would be seen.
UserData NumberedProfile(int counter) {
    UserData profile = MyUserData::FirstRunProfile();
    // Fixed dates: the saver's clock is the real one, the checking test's a pinned one.
    profile.FirstPlayTime = data_testing::LocalTime(2025, 1, 2, 3, 4, 5);
    profile.DailyQuestData.QuestResetTime = profile.FirstPlayTime;
    profile.StartHomeNum = counter;
    profile.AllTowerInfo.resize(6);
    for (auto& tower : profile.AllTowerInfo) tower.TowerAbilities = std::vector<TowerAbility>(5);
    profile.allSpaceShipInfos.resize(4);
    profile.AllDivaInfos.resize(50);
    for (auto& diva : profile.AllDivaInfos) diva.ListDivaAbilities.resize(4);
    profile.GoalMissions.resize(20);
    profile.GoalMissions.back().CurrentExp = counter;
    return profile;
}

// Saves numbered profiles through the profile store, as the save hub does, and reports each
// counter to the parent once its save has returned.
TEST(ProfileKillTrial, DISABLED_SaverChild) {
    const char* db = std::getenv(kDbVariable);
    const char* fd = std::getenv(kFdVariable);
    if (!db || !fd) GTEST_SKIP() << "only runs as the saver of a kill trial";
    const int reportFd = std::atoi(fd);
    engine::Log::SetStderrEnabled(false);
    engine::Services::SetStore(engine::SaveStore::Open(db));
    MyUserData store;
    int counter = store.LoadUserData().StartHomeNum;
    while (counter < INT_MAX) {
        ++counter;
        store.SaveUserData(NumberedProfile(counter));
        if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter))
            return;
    }
}

using test_support::KillTrialResult;

// Lets the saver finish `reportsBeforeKill` saves, waits `extraMicros` so that the kill lands
// inside the next save, and kills it with SIGKILL.
KillTrialResult RunSaver(const std::filesystem::path& db, int reportsBeforeKill, int extraMicros) {
    return test_support::RunKillTrial("ProfileKillTrial.DISABLED_SaverChild",
                                      {std::string(kDbVariable) + "=" + db.string(),
                                       std::string(kFdVariable) + "=" + std::to_string(kReportFd)},
                                      kReportFd, reportsBeforeKill, extraMicros);
}

class ProfileKillTest : public data_testing::DataTest {};

TEST_F(ProfileKillTest, AKillInTheMiddleOfASaveLoopNeverLeavesAnUnreadableProfile) {
    const std::filesystem::path dir = data_testing::UniqueTempDir();
    const std::filesystem::path db = dir / "save.db";
    const double microsPerSave = RunSaver(db, 4, 0).microsPerReport;
    ASSERT_GT(microsPerSave, 0.0);

    constexpr int kTrials = 8;
    int previous = 0;
    for (int i = 0; i < kTrials; ++i) {
        const int reports = 1 + i % 3;
        const int extraMicros = static_cast<int>(microsPerSave * i / kTrials);
        SCOPED_TRACE("kill after " + std::to_string(reports) + " saves + " +
                     std::to_string(extraMicros) + " us");
        const KillTrialResult result = RunSaver(db, reports, extraMicros);
        ASSERT_TRUE(result.killedBySignal) << "the saver ended before it was killed";

        engine::Services::SetStore(engine::SaveStore::Open(db));
        EXPECT_EQ(Store().OpenReport().result, engine::SaveStoreOpenResult::Opened);
        Log().Clear();
        const UserData loaded = MyUserData().LoadUserData();
        EXPECT_TRUE(Log().Texts(engine::LogLevel::Error).empty())
            << "the stored profile was unreadable";
        EXPECT_FALSE(Log().Contains(engine::LogLevel::Info, "new data init"))
            << "the profile was lost";
        const int counter = loaded.StartHomeNum;
        // The last save that returned is there, or the one after it when the kill came after
        // its commit but before its report; never anything older, never a mixture.
        EXPECT_TRUE(counter == result.lastReported || counter == result.lastReported + 1)
            << counter << " vs reported " << result.lastReported;
        EXPECT_GT(counter, previous);
        EXPECT_TRUE(loaded == NumberedProfile(counter)) << "a torn profile";
        previous = counter;
        engine::Services::SetStore(engine::SaveStore::OpenInMemory());
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

}  // namespace
