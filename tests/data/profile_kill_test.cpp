#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/key_save.h"
#include "data/my_user_data.h"
#include "data_test_support.h"
#include "engine/services/save_store.h"

extern char** environ;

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

struct TrialResult {
    int lastReported = 0;
    int reports = 0;
    bool killedBySignal = false;
    double microsPerSave = 0;
};

bool ReadReport(int fd, TrialResult& result) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, 30'000) <= 0) return false;
    int counter = 0;
    if (read(fd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) return false;
    result.lastReported = counter;
    ++result.reports;
    return true;
}

// Lets the saver finish `reportsBeforeKill` saves, waits `extraMicros` so that the kill lands
// inside the next save, and kills it with SIGKILL.
TrialResult RunSaver(const std::filesystem::path& db, int reportsBeforeKill, int extraMicros) {
    TrialResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return result;
    }
    // Everything the child needs is made before fork: only async-signal-safe calls after it.
    std::vector<std::string> args = {"/proc/self/exe",
                                     "--gtest_filter=ProfileKillTrial.DISABLED_SaverChild",
                                     "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kDbVariable) + "=" + db.string());
    env.push_back(std::string(kFdVariable) + "=" + std::to_string(kReportFd));
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], kReportFd);
        if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
        execve("/proc/self/exe", argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (devNull >= 0) close(devNull);
    if (pid < 0) {
        close(fds[0]);
        ADD_FAILURE() << "fork failed";
        return result;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstReport;
    while (result.reports < reportsBeforeKill && ReadReport(fds[0], result)) {
        if (result.reports == 1) firstReport = Clock::now();
    }
    if (result.reports > 1) {
        result.microsPerSave =
            std::chrono::duration<double, std::micro>(Clock::now() - firstReport).count() /
            (result.reports - 1);
    }
    if (extraMicros > 0) usleep(static_cast<useconds_t>(extraMicros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    while (ReadReport(fds[0], result)) {
    }
    close(fds[0]);
    return result;
}

class ProfileKillTest : public data_testing::DataTest {};

TEST_F(ProfileKillTest, AKillInTheMiddleOfASaveLoopNeverLeavesAnUnreadableProfile) {
    const std::filesystem::path dir = data_testing::UniqueTempDir();
    const std::filesystem::path db = dir / "save.db";
    const double microsPerSave = RunSaver(db, 4, 0).microsPerSave;
    ASSERT_GT(microsPerSave, 0.0);

    constexpr int kTrials = 8;
    int previous = 0;
    for (int i = 0; i < kTrials; ++i) {
        const int reports = 1 + i % 3;
        const int extraMicros = static_cast<int>(microsPerSave * i / kTrials);
        SCOPED_TRACE("kill after " + std::to_string(reports) + " saves + " +
                     std::to_string(extraMicros) + " us");
        const TrialResult result = RunSaver(db, reports, extraMicros);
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
