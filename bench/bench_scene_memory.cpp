#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/world.h"
#include "engine/platform/app_host.h"
#include "engine/render/render_system.h"
#include "engine/services/log.h"

// Plays one scene of the game for many frames, set up exactly as the executable sets it up,
// and drawing every frame as a window does (into the headless renderer, which takes the frames
// and rasterises nothing), and reports what the process held and how fast it went: the
// resident size after five seconds of play, halfway and at the end, the peak, and the time
// per frame early in the run and at its end. A scene that draws the same thing every frame
// keeps its memory and its frame time for as long as it runs. Each run is a process of its
// own, so its peak is its own.

namespace {

constexpr int kSampleEvery = 500;  // frames

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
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

struct Sample {
    int frame = 0;
    double seconds = 0;  // since the scene was loaded
    double residentMegabytes = 0;
};

// In the child: plays the scene and writes one Sample per kSampleEvery frames to `fd`.
int PlayAndSample(const char* scene, int frames, int fd) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    app::Options options;
    options.headless = true;
    options.scene = scene;
    options.dataDir =
        (std::filesystem::temp_directory_path() / ("ng_bench_" + std::to_string(getpid())))
            .string();
    app::GameSession session(options);
    if (!session.Open()) return 1;
    session.Host().Rendering().SetDrawOnlyForScreenshots(false);
    session.World().SetFramesShown(true);
    session.World().LoadScene(scene);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= frames; ++frame) {
        if (!session.Host().RunFrame()) return 2;
        if (frame % kSampleEvery != 0) continue;
        Sample sample;
        sample.frame = frame;
        sample.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sample.residentMegabytes = ResidentMegabytes();
        if (write(fd, &sample, sizeof sample) != static_cast<ssize_t>(sizeof sample)) return 3;
    }
    session.World().Quit();
    std::filesystem::remove_all(options.dataDir);
    return 0;
}

struct RunRecord {
    std::vector<Sample> samples;
    double peakMegabytes = 0;
    bool ok = false;
};

RunRecord Run(const char* scene, int frames) {
    RunRecord record;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return record;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        _exit(PlayAndSample(scene, frames, pipeFds[1]));
    }
    close(pipeFds[1]);
    Sample sample;
    while (read(pipeFds[0], &sample, sizeof sample) == static_cast<ssize_t>(sizeof sample)) {
        record.samples.push_back(sample);
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        record.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        record.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return record;
}

const Sample& At(const RunRecord& run, int frame) {
    for (const Sample& sample : run.samples) {
        if (sample.frame >= frame) return sample;
    }
    return run.samples.back();
}

// Milliseconds per frame between two sampled frames.
double MillisecondsPerFrame(const RunRecord& run, int from, int to) {
    const Sample& a = At(run, from);
    const Sample& b = At(run, to);
    return b.frame > a.frame ? (b.seconds - a.seconds) * 1000.0 / (b.frame - a.frame) : 0.0;
}

void BM_SceneMemory(benchmark::State& state, const char* scene) {
    const int frames = static_cast<int>(state.range(0));
    RunRecord run;
    for (auto _ : state) {
        run = Run(scene, frames);
        if (!run.samples.empty()) state.SetIterationTime(run.samples.back().seconds);
    }
    if (!run.ok || run.samples.size() < 4) {
        state.SkipWithError("the scene did not run to its end");
        return;
    }
    constexpr int kFiveSeconds = 300;
    state.counters["rss_mb_5s"] = At(run, kFiveSeconds).residentMegabytes;
    state.counters["rss_mb_half"] = At(run, frames / 2).residentMegabytes;
    state.counters["rss_mb_end"] = run.samples.back().residentMegabytes;
    state.counters["peak_rss_mb"] = run.peakMegabytes;
    state.counters["ms_frame_early"] = MillisecondsPerFrame(run, 1000, 5000);
    state.counters["ms_frame_late"] = MillisecondsPerFrame(run, frames - 4000, frames);
}

// The 6,000-frame runs are the short check that the bench still works; the 60,000-frame runs
// are the measurement.
BENCHMARK_CAPTURE(BM_SceneMemory, GameMain, "GameMain")
    ->Arg(6'000)
    ->Arg(60'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SceneMemory, Demo, "Demo")
    ->Arg(6'000)
    ->Arg(60'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
