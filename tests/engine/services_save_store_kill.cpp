#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/save_store.h"
#include "services_test_util.h"

extern char** environ;

namespace engine {
namespace {

// The writer runs in a copy of this test binary: the trial below starts it with a filter that
// selects only WriterChild and these variables set.
constexpr const char* kDbVariable = "NG_KILL_TRIAL_DB";
constexpr const char* kFdVariable = "NG_KILL_TRIAL_FD";
constexpr int kReportFd = 100;
constexpr int kRecordEntries = 800;                // about 25 KB of JSON
constexpr std::size_t kPaddingSize = 2560 * 1024;  // more than SQLite keeps in its page cache

nlohmann::json RecordFor(int counter) {
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < kRecordEntries; ++i)
        entries.push_back({{"counter", counter}, {"index", i}});
    return {{"counter", counter}, {"entries", std::move(entries)}};
}

// Written in the same batch as the record. Its size makes the transaction spill out of the page
// cache into the files before the commit, so a store without a working journal would be caught
// half-written; being plain text it costs no JSON work, so the writer spends its time writing.
std::string PaddingFor(int counter) {
    return std::string(kPaddingSize, static_cast<char>('a' + counter % 26));
}

// One frame's worth of writes: the counter, its record and padding in one batch, then a value
// of its own transaction. Each committed counter is reported to the parent after the commit.
TEST(SaveStoreKillTrial, DISABLED_WriterChild) {
    const char* db = std::getenv(kDbVariable);
    const char* fd = std::getenv(kFdVariable);
    if (!db || !fd) GTEST_SKIP() << "only runs as the writer of a kill trial";
    const int reportFd = std::atoi(fd);

    auto store = SaveStore::Open(db);
    int counter = store->ReadInt("counter").value_or(0);
    while (counter < INT_MAX) {
        ++counter;
        store->BeginBatch();
        store->PutInt("counter", counter);
        store->PutRecord("record", RecordFor(counter));
        store->PutString("padding", PaddingFor(counter));
        store->CommitBatch();
        store->PutString("solo", std::to_string(counter));
        if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) {
            return;
        }
    }
}

// Empty when the stored frame is exactly what the writer wrote for `counter`; otherwise the
// first difference, kept short (the values are large).
std::string FrameMismatch(const nlohmann::json& record, const std::string& padding, int counter) {
    if (record != RecordFor(counter)) {
        return "record of counter " + record.value("counter", nlohmann::json()).dump() +
               " differs from the one of counter " + std::to_string(counter);
    }
    if (padding != PaddingFor(counter)) {
        const std::size_t torn = padding.find_first_not_of(PaddingFor(counter)[0]);
        return "padding of " + std::to_string(padding.size()) + " bytes differs at " +
               (torn == std::string::npos ? std::string("its end") : std::to_string(torn)) +
               " for counter " + std::to_string(counter);
    }
    return {};
}

struct TrialResult {
    int lastReported = 0;
    int reports = 0;
    bool killedBySignal = false;
    // Average time the writer took per committed frame, to spread the kill points.
    double microsPerCommit = 0;
};

class KillTrial {
  public:
    explicit KillTrial(std::filesystem::path db) : db_(std::move(db)) {}

    // Lets the writer commit `reportsBeforeKill` more counters, waits `extraMicros` so the kill
    // lands somewhere inside the next write, and kills it with SIGKILL.
    TrialResult Run(int reportsBeforeKill, int extraMicros) {
        TrialResult result;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2 failed";
            return result;
        }
        // Everything the child needs is made before fork: only async-signal-safe calls after.
        std::vector<std::string> args = {"/proc/self/exe",
                                         "--gtest_filter=SaveStoreKillTrial.DISABLED_WriterChild",
                                         "--gtest_also_run_disabled_tests"};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kDbVariable) + "=" + db_.string());
        env.push_back(std::string(kFdVariable) + "=" + std::to_string(kReportFd));
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], kReportFd);  // the copy is not close-on-exec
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
            result.microsPerCommit =
                std::chrono::duration<double, std::micro>(Clock::now() - firstReport).count() /
                (result.reports - 1);
        }
        if (extraMicros > 0) usleep(static_cast<useconds_t>(extraMicros));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        result.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // Reports written between the last read and the kill are still in the pipe.
        while (ReadReport(fds[0], result)) {
        }
        close(fds[0]);
        return result;
    }

  private:
    static bool ReadReport(int fd, TrialResult& result) {
        pollfd poller{fd, POLLIN, 0};
        if (poll(&poller, 1, 30'000) <= 0) return false;  // a stuck writer fails the trial
        int counter = 0;
        const ssize_t got = read(fd, &counter, sizeof counter);
        if (got != static_cast<ssize_t>(sizeof counter)) return false;
        result.lastReported = counter;
        ++result.reports;
        return true;
    }

    std::filesystem::path db_;
};

using SaveStoreKillTest = testing::ServicesTest;

TEST_F(SaveStoreKillTest, AKilledWriterNeverLosesOrTearsACommittedValue) {
    const std::filesystem::path db = Dir() / "save.db";
    KillTrial trial(db);
    // The first trial measures how long a frame's commit takes; the later kills are spread over
    // that time so that they land in every phase of a write (record text, pages, log, sync).
    constexpr int kTrials = 8;
    double microsPerCommit = trial.Run(4, 0).microsPerCommit;
    ASSERT_GT(microsPerCommit, 0.0);

    int previousCounter = 0;
    for (int i = 0; i < kTrials; ++i) {
        const int reports = 1 + i % 3;
        const int extraMicros = static_cast<int>(microsPerCommit * i / kTrials);
        SCOPED_TRACE("kill after " + std::to_string(reports) + " reports + " +
                     std::to_string(extraMicros) + " us");
        const TrialResult result = trial.Run(reports, extraMicros);
        ASSERT_TRUE(result.killedBySignal) << "the writer ended before it was killed";
        ASSERT_GE(result.reports, reports);

        auto store = SaveStore::Open(db);
        EXPECT_EQ(store->OpenReport().result, SaveStoreOpenResult::Opened);
        const std::optional<int> counter = store->ReadInt("counter");
        ASSERT_TRUE(counter.has_value());
        EXPECT_GE(*counter, result.lastReported);
        EXPECT_GT(*counter, previousCounter);

        nlohmann::json record;
        ASSERT_TRUE(store->ReadRecord("record", record)) << "the record does not parse";
        EXPECT_EQ(FrameMismatch(record, store->ReadString("padding").value_or(""), *counter), "");

        // The solo write follows the batch in its own transaction: it is this counter, or the
        // one before when the kill fell between the two.
        const int solo = std::stoi(store->ReadString("solo").value_or("-1"));
        EXPECT_GE(solo, result.lastReported);
        EXPECT_TRUE(solo == *counter || solo == *counter - 1) << solo << " vs " << *counter;
        previousCounter = *counter;
    }
}

}  // namespace
}  // namespace engine
