#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Claims a folder for this process with an exclusive lock on a file in it, held until the
// object goes or the process ends in any way (a crash or kill included: the system drops the
// lock with the process, so a stale lock file never blocks a later start). Two copies of the
// game on one data folder would each write their own profile over the other's; the second
// one finds the folder claimed.
class FolderLock {
  public:
    enum class Outcome {
        Claimed,     // this process holds the folder now
        InUse,       // another process holds it
        Unavailable  // the lock file cannot be made (a read-only folder, ...): nobody can claim it
    };

    // Tries once and never waits. `problem` says why on InUse (with the holder's process id
    // when it wrote one) and Unavailable.
    static std::unique_ptr<FolderLock> TryClaim(const std::filesystem::path& folder,
                                                Outcome& outcome, std::string& problem);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

    static constexpr const char* kFileName = "nebula-guard.lock";

  private:
    FolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}

    std::filesystem::path folder_;
    int fd_;
};

}  // namespace engine
