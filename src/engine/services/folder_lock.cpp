#include "engine/services/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

namespace {

// The process id the holder wrote, for the message; empty when unreadable.
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    std::string id(text, static_cast<size_t>(got));
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::TryClaim(const std::filesystem::path& folder,
                                                 Outcome& outcome, std::string& problem) {
    const std::filesystem::path file = folder / kFileName;
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        problem = std::string("cannot make ")
                      .append(file.string())
                      .append(": ")
                      .append(std::strerror(errno));
        return nullptr;
    }
    // flock belongs to the open file, not the process: a child that inherited it would keep
    // it after we end, which O_CLOEXEC rules out for programs we start.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const std::string holder = HolderOf(fd);
        close(fd);
        if (error == EWOULDBLOCK) {
            outcome = Outcome::InUse;
            problem = "another running copy of the game";
            if (!holder.empty()) problem.append(" (process ").append(holder).append(")");
            problem.append(" uses the data folder ").append(folder.string());
        } else {
            outcome = Outcome::Unavailable;
            problem = std::string("cannot lock ")
                          .append(file.string())
                          .append(": ")
                          .append(std::strerror(error));
        }
        return nullptr;
    }
    const std::string id = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        // Only a hint for the message of a second copy; the lock itself is what counts.
        [[maybe_unused]] const ssize_t wrote = pwrite(fd, id.data(), id.size(), 0);
    }
    outcome = Outcome::Claimed;
    problem.clear();
    return std::unique_ptr<FolderLock>(new FolderLock(folder, fd));
}

FolderLock::~FolderLock() {
    // Closing drops the lock; the file stays, so the next claim opens the same file and no
    // two processes ever lock different files of one name.
    close(fd_);
}

}  // namespace engine
