#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

struct KillTrialResult {
    int lastReported = 0;
    int reports = 0;
    bool killedBySignal = false;
    // Average time between the child's reports, to spread later kill points over one write.
    double microsPerReport = 0;
};

namespace detail {
inline bool ReadReport(int fd, KillTrialResult& result) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, 30'000) <= 0) return false;  // a stuck child fails the trial
    int counter = 0;
    if (read(fd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) return false;
    result.lastReported = counter;
    ++result.reports;
    return true;
}
}  // namespace detail

// Runs this test binary again with only `childTest` selected (a disabled test that writes in a
// loop and reports each finished write as an int on fd `reportFd`) and `variables` added to its
// environment; after `reportsBeforeKill` reports and `extraMicros` more, kills it with SIGKILL.
inline KillTrialResult RunKillTrial(const std::string& childTest,
                                    const std::vector<std::string>& variables, int reportFd,
                                    int reportsBeforeKill, int extraMicros) {
    KillTrialResult result;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return result;
    }
    // Everything the child needs is made before fork: only async-signal-safe calls after it.
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + childTest,
                                     "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], reportFd);  // the copy is not close-on-exec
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
    while (result.reports < reportsBeforeKill && detail::ReadReport(fds[0], result)) {
        if (result.reports == 1) firstReport = Clock::now();
    }
    if (result.reports > 1) {
        result.microsPerReport =
            std::chrono::duration<double, std::micro>(Clock::now() - firstReport).count() /
            (result.reports - 1);
    }
    if (extraMicros > 0) usleep(static_cast<useconds_t>(extraMicros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Reports written between the last read and the kill are still in the pipe.
    while (detail::ReadReport(fds[0], result)) {
    }
    close(fds[0]);
    return result;
}

}  // namespace test_support
