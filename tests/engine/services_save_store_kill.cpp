#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/save_store.h"
#include "services_test_util.h"
#include "support/kill_trial.h"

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

using test_support::KillTrialResult;

// Lets the writer commit `reportsBeforeKill` more counters, waits `extraMicros` so the kill
// lands somewhere inside the next write, and kills it with SIGKILL.
KillTrialResult RunWriter(const std::filesystem::path& db, int reportsBeforeKill, int extraMicros) {
    return test_support::RunKillTrial("SaveStoreKillTrial.DISABLED_WriterChild",
                                      {std::string(kDbVariable) + "=" + db.string(),
                                       std::string(kFdVariable) + "=" + std::to_string(kReportFd)},
                                      kReportFd, reportsBeforeKill, extraMicros);
}

using SaveStoreKillTest = testing::ServicesTest;

TEST_F(SaveStoreKillTest, AKilledWriterNeverLosesOrTearsACommittedValue) {
    const std::filesystem::path db = Dir() / "save.db";
    // The first trial measures how long a frame's commit takes; the later kills are spread over
    // that time so that they land in every phase of a write (record text, pages, log, sync).
    constexpr int kTrials = 8;
    double microsPerCommit = RunWriter(db, 4, 0).microsPerReport;
    ASSERT_GT(microsPerCommit, 0.0);

    int previousCounter = 0;
    for (int i = 0; i < kTrials; ++i) {
        const int reports = 1 + i % 3;
        const int extraMicros = static_cast<int>(microsPerCommit * i / kTrials);
        SCOPED_TRACE("kill after " + std::to_string(reports) + " reports + " +
                     std::to_string(extraMicros) + " us");
        const KillTrialResult result = RunWriter(db, reports, extraMicros);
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
