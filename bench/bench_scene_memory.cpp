#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Runs the game the way a player's machine does (the executable, headless, in a data folder of
// its own) for a number of frames in one scene and reports what it held and how fast it went:
// the resident size once the scene is up and at the end of the run, the peak, and the time per
// frame over the first quarter of the run and over the rest (a second run of a quarter of the
// frames gives the split). A scene that draws the same thing every frame keeps its memory and
// its frame time for as long as it runs.
//   bench_scene_memory --benchmark_filter=GameMain
// NG_GAME_EXE runs another build of the game instead of this one's.

namespace {

#ifndef NG_GAME_EXE
#define NG_GAME_EXE "nebula-guard"
#endif

std::string GameExecutable() {
    const char* chosen = std::getenv("NG_GAME_EXE");
    return chosen && *chosen ? chosen : NG_GAME_EXE;
}

double ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

struct RunRecord {
    double seconds = 0;
    double peakMegabytes = 0;
    // Resident size sampled every 50 ms, with the time of each sample.
    std::vector<std::pair<double, double>> samples;
    int exitCode = -1;
};

RunRecord RunGame(const std::string& scene, int frames) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("ng_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::vector<std::string> args = {
        GameExecutable(), "--headless",           "--scene",    scene,
        "--frames",       std::to_string(frames), "--data-dir", data.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    RunRecord record;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return record;
    auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        const double rss = ResidentMegabytes(pid);
        if (rss > 0) record.samples.emplace_back(elapsed(), rss);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    record.seconds = elapsed();
    record.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    record.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(data);
    return record;
}

// The resident size at `fraction` of the run's time (the first sample at or after it).
double ResidentAt(const RunRecord& run, double fraction) {
    for (const auto& [time, rss] : run.samples) {
        if (time >= run.seconds * fraction) return rss;
    }
    return run.samples.empty() ? 0.0 : run.samples.back().second;
}

void BM_SceneMemory(benchmark::State& state, const char* scene) {
    const int frames = static_cast<int>(state.range(0));
    RunRecord full;
    RunRecord quarter;
    for (auto _ : state) {
        quarter = RunGame(scene, frames / 4);
        full = RunGame(scene, frames);
        state.SetIterationTime(full.seconds);
    }
    if (full.exitCode != 0 || quarter.exitCode != 0) {
        state.SkipWithError("the game did not run to its end (is NG_GAME_EXE right?)");
        return;
    }
    const double firstQuarter = quarter.seconds / (frames / 4) * 1000.0;
    const double rest = (full.seconds - quarter.seconds) / (frames - frames / 4) * 1000.0;
    state.counters["rss_mb_at_10pct"] = ResidentAt(full, 0.10);
    state.counters["rss_mb_at_50pct"] = ResidentAt(full, 0.50);
    state.counters["rss_mb_at_end"] = full.samples.empty() ? 0.0 : full.samples.back().second;
    state.counters["peak_rss_mb"] = full.peakMegabytes;
    state.counters["ms_per_frame_first_quarter"] = firstQuarter;
    state.counters["ms_per_frame_rest"] = rest;
}

BENCHMARK_CAPTURE(BM_SceneMemory, GameMain, "GameMain")
    ->Arg(60'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SceneMemory, Demo, "Demo")
    ->Arg(60'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
