// Whole frames of the game as a player meets them: a match started at frame 0, the player
// steering in slow circles and sprinting now and then (ending and playing again after a
// death), bots and food everywhere. Frames 600 to 3600 are timed one by one, once the bots
// have grown to their lengths; the window holds the frame at 30 s of game time when the
// initial field ages out, so a stall shows in the 99th percentile and the worst frame, not
// only the median. Arena sizes: the default scene, 10× and 100× (bots per group and food × K,
// radius × √K). Peak memory is each size's own: the peak is reset before each one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner/GameSession.h"
#include "arena/Food.h"
#include "control/Controls.h"
#include "platform/physics/TriggerWorld.h"
#include "snake/Snake.h"

namespace {

constexpr int kFirstTimedFrame = 600;
constexpr int kLastTimedFrame = 3600;
constexpr float kDt = 1.0f / 60.0f;

// What a player would do next, from the screen the game shows. Like a person, it looks at the
// menus twice a second, not at every frame: a search of the whole scene by name at every frame
// would push the game's own data out of the caches between the timed frames.
void Play(platform::Engine& engine, int frame) {
    platform::Scene& scene = engine.GetScene();
    if (frame % 30 == 0) {
        if (engine.TimeScale() == 0.0f) app::PressControl(scene, "EndGameButton");
        if (scene.Find("GameOverCanvas")) app::PressControl(scene, "OnGameOverPlayButton");
        if (scene.Find("MainMenuCanvas")) app::PressControl(scene, "OnPlayButton");
    }
    const float t = float(frame) * kDt;
    engine.GetInput().SetStick(std::cos(0.5f * t), std::sin(0.5f * t));
    engine.GetInput().SetButton(platform::Input::kJump, std::fmod(t, 6.0f) < 1.0f);
}

// The process's peak resident memory since the last reset (or its start, where the kernel
// cannot reset it), MiB.
double PeakRssMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Starts the peak over from the memory held now, so each arena size reports its own.
void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Tells perf through its control fifo to switch recording on or off, and with an ack fifo waits
// until it has.
void PerfControl(const char* control, const char* ack, const char* command) {
    std::ofstream(control) << command << std::endl;
    if (!ack) return;
    std::ifstream answer(ack);
    std::string line;
    std::getline(answer, line);
}

// Arena sizes are measured with the components' own tuning (radius 1000 × √K, 35 × K bots), the
// arena the speed goals are set for; `shipped` 1 measures the denser arena the game ships.
void BM_Frames(benchmark::State& state) {
    const float scale = float(state.range(0));
    const bool shipped = state.range(1) != 0;
    for (auto _ : state) {
        ResetPeakRss();
        app::GameSession session(/*seed=*/1, scale, nullptr, {}, /*defaultTuning=*/!shipped);
        platform::Engine& engine = session.Engine();
        std::vector<double> ms;
        ms.reserve(kLastTimedFrame - kFirstTimedFrame + 1);
        double worst = 0;
        int worstFrame = 0;
        // FRAMES_LIST_OVER=MS lists each timed frame slower than MS milliseconds, with the page
        // faults and context switches it met (a stall of the machine or of the code) and its
        // start on the monotonic clock, the clock of `perf record -k mono`: `perf script --time`
        // then shows that frame alone.
        const char* listOver = std::getenv("FRAMES_LIST_OVER");
        const double listFrom = listOver ? std::atof(listOver) : 0;
        // With FRAMES_PERF_CTL naming a perf control fifo (`perf record -D -1
        // --control=fifo:PATH`), the profile holds frame FRAMES_PERF_FRAME alone; give perf an
        // ack fifo too (`--control=fifo:PATH,ACK` and FRAMES_PERF_ACK=ACK) for a frame well under
        // a millisecond, which perf would otherwise switch on and off too late.
        const char* control = std::getenv("FRAMES_PERF_CTL");
        const char* ack = std::getenv("FRAMES_PERF_ACK");
        const char* profiledText = std::getenv("FRAMES_PERF_FRAME");
        const int profiled = control && profiledText ? std::atoi(profiledText) : -1;
        for (int frame = 0; frame <= kLastTimedFrame; ++frame) {
            Play(engine, frame);
            rusage before{};
            if (listOver) getrusage(RUSAGE_SELF, &before);
            if (frame == profiled) PerfControl(control, ack, "enable");
            const auto start = std::chrono::steady_clock::now();
            engine.RunFrame(kDt);
            const auto end = std::chrono::steady_clock::now();
            if (frame == profiled) PerfControl(control, ack, "disable");
            if (frame < kFirstTimedFrame) continue;
            const double took = std::chrono::duration<double, std::milli>(end - start).count();
            if (listOver && took > listFrom) {
                rusage after{};
                getrusage(RUSAGE_SELF, &after);
                std::fprintf(
                    stderr,
                    "at %.6f frame %d %.3f ms: %ld minor, %ld major faults, %ld+%ld switches\n",
                    std::chrono::duration<double>(start.time_since_epoch()).count(), frame, took,
                    after.ru_minflt - before.ru_minflt, after.ru_majflt - before.ru_majflt,
                    after.ru_nvcsw - before.ru_nvcsw, after.ru_nivcsw - before.ru_nivcsw);
            }
            ms.push_back(took);
            if (took > worst) {
                worst = took;
                worstFrame = frame;
            }
        }
        double mean = 0;
        for (double m : ms)
            mean += m;
        mean /= double(ms.size());
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["mean_ms"] = mean;
        state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
        state.counters["worst_ms"] = worst;
        state.counters["worst_frame"] = worstFrame;
        state.counters["fps"] = 1000.0 / median;
        state.counters["objects"] = double(engine.GetScene().LiveObjectCount());
        state.counters["food"] = double(engine.GetScene().FindAll<game::Food>().size());
        state.counters["peak_rss_mib"] = PeakRssMiB();
        const platform::TriggerWorld& physics = engine.Physics();
        state.counters["volumes"] = double(physics.VolumeCount());
        state.counters["touching"] = double(physics.TouchingCount());
        state.counters["cell"] = double(physics.CellSize());
    }
}

BENCHMARK(BM_Frames)
    ->ArgNames({"arena", "shipped"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One frame, timed in ms; with `control` naming a perf control fifo, the profile holds this
// frame alone.
double TimedFrame(platform::Engine& engine, const char* control) {
    if (control) PerfControl(control, nullptr, "enable");
    const auto start = std::chrono::steady_clock::now();
    engine.RunFrame(kDt);
    const auto end = std::chrono::steady_clock::now();
    if (control) PerfControl(control, nullptr, "disable");
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The frame in which the initial field of food ages out (30 s of game time at 100×, frame
// 1801), and the frames on either side, in about a minute instead of the whole window: for
// quick before/after comparisons of that frame. With EXPIRY_PERF_CTL naming a perf control
// fifo (`perf record -D -1 --control=fifo:PATH`), the profile holds that frame alone.
void BM_ExpiryFrame(benchmark::State& state) {
    constexpr int kExpiryFrame = 1801;
    const char* control = std::getenv("EXPIRY_PERF_CTL");
    // EXPIRY_PERF_FRAME=N moves the profile N frames on (1: the frame after the expiry).
    const char* shift = std::getenv("EXPIRY_PERF_FRAME");
    const int profiled = kExpiryFrame + (shift ? std::atoi(shift) : 0);
    for (auto _ : state) {
        app::GameSession session(/*seed=*/1, 100.0f, nullptr, {}, /*defaultTuning=*/true);
        platform::Engine& engine = session.Engine();
        double took[3] = {};
        // EXPIRY_LIST_TO=N goes on to frame N and lists each frame's time from the expiry on
        // (the sweep and the release of the expired field follow over the next frames).
        const char* listTo = std::getenv("EXPIRY_LIST_TO");
        const int last = std::max(kExpiryFrame + 1, listTo ? std::atoi(listTo) : 0);
        for (int frame = 0; frame <= last; ++frame) {
            Play(engine, frame);
            const double ms = TimedFrame(engine, frame == profiled ? control : nullptr);
            if (frame >= kExpiryFrame - 1 && frame <= kExpiryFrame + 1)
                took[frame - (kExpiryFrame - 1)] = ms;
            if (listTo && frame >= kExpiryFrame)
                std::fprintf(stderr, "frame %d %.2f ms\n", frame, ms);
        }
        state.SetIterationTime(took[1] / 1000.0);
        state.counters["before_ms"] = took[0];
        state.counters["expiry_ms"] = took[1];
        state.counters["after_ms"] = took[2];
    }
}
BENCHMARK(BM_ExpiryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame in which "Play again" reloads the scene (the old scene torn down, frame 3420 at
// 10×, 1590 at the default size) and the next one (the new scene's start): only these are
// timed. With RELOAD_PERF_CTL naming a perf control fifo, the profile holds the reload frame,
// or the next one with RELOAD_PERF_FRAME=1.
void BM_ReloadFrame(benchmark::State& state) {
    const float scale = float(state.range(0));
    const int reloadFrame = int(state.range(1));
    const char* control = std::getenv("RELOAD_PERF_CTL");
    const char* shift = std::getenv("RELOAD_PERF_FRAME");
    const int profiled = reloadFrame + (shift && std::string_view(shift) == "1" ? 1 : 0);
    for (auto _ : state) {
        app::GameSession session(/*seed=*/1, scale, nullptr, {}, /*defaultTuning=*/true);
        platform::Engine& engine = session.Engine();
        double took[2] = {};
        for (int frame = 0; frame <= reloadFrame + 1; ++frame) {
            Play(engine, frame);
            const double ms = TimedFrame(engine, frame == profiled ? control : nullptr);
            if (frame >= reloadFrame) took[frame - reloadFrame] = ms;
        }
        state.SetIterationTime(took[0] / 1000.0);
        state.counters["reload_ms"] = took[0];
        state.counters["next_ms"] = took[1];
    }
}
BENCHMARK(BM_ReloadFrame)
    ->ArgNames({"arena", "frame"})
    ->Args({10, 3420})
    ->Args({1, 1590})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
