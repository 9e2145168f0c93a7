#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/services/folder_lock.h"
#include "engine/services/log.h"
#include "engine/services/save_store.h"
#include "engine/services/services.h"
#include "services_test_util.h"

namespace engine {
namespace {

class FolderLockTest : public testing::ServicesTest {
  protected:
    std::unique_ptr<FolderLock> Claim(FolderLock::Outcome& outcome, std::string& problem) {
        return FolderLock::TryClaim(Dir(), outcome, problem);
    }
};

TEST_F(FolderLockTest, ASecondClaimFindsTheFolderInUseUntilTheFirstLetsGo) {
    FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
    std::string problem;
    auto first = Claim(outcome, problem);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::Claimed);

    // Another open of the lock file is another claimant, even in this process.
    EXPECT_EQ(Claim(outcome, problem), nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::InUse);
    EXPECT_NE(problem.find("process " + std::to_string(getpid())), std::string::npos) << problem;
    EXPECT_NE(problem.find(Dir().string()), std::string::npos) << problem;

    first.reset();
    EXPECT_NE(Claim(outcome, problem), nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::Claimed);
}

// The system drops the lock with its process, so a crash or kill never leaves the folder
// claimed for ever.
TEST_F(FolderLockTest, TheClaimOfAKilledProcessIsGone) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const std::filesystem::path folder = Dir();
    const pid_t child = fork();
    if (child == 0) {
        FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
        std::string problem;
        auto lock = FolderLock::TryClaim(folder, outcome, problem);
        const char byte = lock ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 'y');

    FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
    std::string problem;
    EXPECT_EQ(Claim(outcome, problem), nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::InUse);
    EXPECT_NE(problem.find("process " + std::to_string(child)), std::string::npos) << problem;

    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_NE(Claim(outcome, problem), nullptr);
    EXPECT_EQ(outcome, FolderLock::Outcome::Claimed);
}

// A second copy of the game on a data folder in use plays on what was saved and writes none of
// it back, so the first copy's saves are never overwritten.
TEST_F(FolderLockTest, ASecondCopyRunsOnACopyOfTheStoreAndSavesNothing) {
    const std::filesystem::path file = Dir() / Services::kSaveFileName;
    SaveStore::Open(file)->PutInt("StartCount", 5);
    FolderLock::Outcome outcome = FolderLock::Outcome::Unavailable;
    std::string problem;
    auto otherCopy = Claim(outcome, problem);
    ASSERT_NE(otherCopy, nullptr);

    LogCapture capture;
    Services::SetDataDir(Dir());
    const SaveStoreOpenReport& report = Services::OpenStore();
    EXPECT_EQ(report.result, SaveStoreOpenResult::CopyInMemory);
    EXPECT_EQ(SaveStore::GetInt("StartCount"), 5);
    SaveStore::SetInt("StartCount", 6);
    EXPECT_EQ(SaveStore::GetInt("StartCount"), 6);
    const std::vector<std::string> warnings = capture.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("saves nothing"), std::string::npos) << warnings[0];
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());

    Services::Reset();
    otherCopy.reset();
    EXPECT_EQ(SaveStore::Open(file)->ReadInt("StartCount"), 5);

    // Once the other copy is gone, the folder is this one's and saves land again.
    Services::SetDataDir(Dir());
    EXPECT_EQ(Services::OpenStore().result, SaveStoreOpenResult::Opened);
    SaveStore::SetInt("StartCount", 6);
    Services::Reset();
    EXPECT_EQ(SaveStore::Open(file)->ReadInt("StartCount"), 6);
}

}  // namespace
}  // namespace engine
