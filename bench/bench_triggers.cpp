// Trigger world on the snake workload: every step the game moves the snakes, their float
// positions go into the world, the world steps, and the events are walked to count touching
// pairs. Only that last part (positions in, Step, walking the events) is timed. Every volume
// listens to everything, so every overlapping pair is reported, food-food included.
//
// Timeline per run: 300 game-only steps to bend the snakes, then the world is built; step 0
// uses those positions, every later step runs one game step first. Steps before `warmup` are
// not measured. The reported time is the mean per measured step.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <span>
#include <vector>

#include "SnakeWorkload.h"
#include "platform/physics/TriggerWorld.h"

namespace {

constexpr int kPreroll = 300;

struct RunTotals {
    double seconds = 0;
    double enters = 0, entersAcross = 0, exits = 0, touching = 0, touchingAcross = 0;
    double entries = 0, cells = 0;
    double worldBytes = 0;
    float cellSize = 0;
};

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

/// How the volumes listen and how the snakes are handed over.
struct Setup {
    /// As in the game: food listens to snake parts, heads and links listen to nothing, sensors
    /// to food and parts. Otherwise every volume listens to everything.
    bool gameFilters = false;
    /// Snakes placed one run each; otherwise volume by volume.
    bool runs = true;
    float cellSpan = platform::TriggerWorld::kDefaultCellSpan;
};

RunTotals RunTimeline(long circles, int warmup, int measured, Setup setup = {}) {
    bench::SnakeWorkload game(circles);
    for (int i = 0; i < kPreroll; ++i)
        game.Step();

    platform::TriggerWorld world;
    world.SetCellSpan(setup.cellSpan);
    std::vector<platform::VolumeId> ids(size_t(game.total));
    std::vector<uint32_t> circleOfSlot;
    for (long i = 0; i < game.total; ++i) {
        platform::VolumeDef def;
        def.x = game.fx[i];
        def.z = game.fy[i];
        def.radius = game.radius[i];
        def.body = game.body[i];
        if (setup.gameFilters) {
            using Kind = bench::SnakeWorkload::Kind;
            const Kind kind = game.kind[size_t(i)];
            def.category = kind == Kind::Food ? 1u : kind == Kind::Sensor ? 4u : 2u;
            def.listenMask = kind == Kind::Food ? 2u : kind == Kind::Sensor ? 3u : 0u;
        }
        ids[i] = world.Create(def);
        if (circleOfSlot.size() <= ids[i].index) circleOfSlot.resize(ids[i].index + 1);
        circleOfSlot[ids[i].index] = uint32_t(i);
    }

    const std::vector<uint8_t> enabled(size_t(game.total), 1);
    // Where each run's volumes are stored, kept from step to step as the game's bodies do.
    std::vector<uint32_t> places(size_t(game.total), 0);

    RunTotals totals;
    for (int t = 0; t < warmup + measured; ++t) {
        if (t > 0) game.Step();

        const auto start = std::chrono::steady_clock::now();
        // Each snake hands its head and links over in one run, as the game's bodies do; the
        // sensors one by one.
        for (long c = 0; c < game.snakes && setup.runs; ++c) {
            const size_t at = size_t(game.snakeStart[size_t(c)]);
            world.PlaceRun(&ids[at], &places[at], size_t(game.snakeLength[size_t(c)]), &enabled[at],
                           &game.fx[at], 0.0f, &game.fy[at], &game.radius[at]);
        }
        for (long i = game.food; i < game.food + game.segments && !setup.runs; ++i)
            world.SetPosition(ids[size_t(i)], game.fx[size_t(i)], 0.0f, game.fy[size_t(i)]);
        for (long i = game.food + game.segments; i < game.total; ++i)
            world.SetPosition(ids[size_t(i)], game.fx[size_t(i)], 0.0f, game.fy[size_t(i)]);
        world.Step();
        // Every event's phase is read, as a user of the world reads them. The phases are
        // 0, 1 and 2, so their sum counts stays once and exits twice, and half of each
        // counts the exits: two additions an event instead of three tests.
        static_assert(uint8_t(platform::ContactPhase::Begin) == 0 &&
                      uint8_t(platform::ContactPhase::Stay) == 1 &&
                      uint8_t(platform::ContactPhase::End) == 2);
        // Four events a turn, on two sets of sums.
        const std::span<const platform::ContactEvent> events = world.Events();
        long phases = 0, exits = 0, phasesB = 0, exitsB = 0;
        size_t i = 0;
        for (; i + 4 <= events.size(); i += 4) {
            const long p0 = long(events[i].phase), p1 = long(events[i + 1].phase);
            const long p2 = long(events[i + 2].phase), p3 = long(events[i + 3].phase);
            phases += p0 + p1;
            phasesB += p2 + p3;
            exits += (p0 >> 1) + (p1 >> 1);
            exitsB += (p2 >> 1) + (p3 >> 1);
        }
        for (; i < events.size(); ++i) {
            const long phase = long(events[i].phase);
            phases += phase;
            exits += phase >> 1;
        }
        phases += phasesB;
        exits += exitsB;
        const long stays = phases - 2 * exits;
        const long enters = long(events.size()) - stays - exits;
        benchmark::DoNotOptimize(stays);
        const auto stop = std::chrono::steady_clock::now();

        if (t < warmup) continue;
        long entersAcross = 0, touchingAcross = 0;
        for (const platform::ContactEvent& e : world.Events()) {
            if (e.phase == platform::ContactPhase::End) continue;
            if (game.SameSnake(circleOfSlot[e.a.index], circleOfSlot[e.b.index])) continue;
            ++touchingAcross;
            entersAcross += e.phase == platform::ContactPhase::Begin;
        }
        totals.seconds += std::chrono::duration<double>(stop - start).count();
        totals.enters += double(enters);
        totals.exits += double(exits);
        totals.touching += double(enters + stays);
        totals.entersAcross += double(entersAcross);
        totals.touchingAcross += double(touchingAcross);
    }
    totals.worldBytes = double(world.MemoryBytes());
    totals.cellSize = world.CellSize();
    return totals;
}

void BM_TriggerWorkload(benchmark::State& state) {
    const long circles = long(state.range(0));
    const int warmup = 50;
    const int measured = int(state.range(1));
    RunTotals last;
    for (auto _ : state) {
        last = RunTimeline(circles, warmup, measured);
        state.SetIterationTime(last.seconds / measured);
    }
    const double steps = measured;
    state.counters["ns_per_volume"] = last.seconds / steps * 1e9 / double(circles);
    state.counters["enters"] = last.enters / steps;
    state.counters["exits"] = last.exits / steps;
    state.counters["touching"] = last.touching / steps;
    state.counters["enters_across"] = last.entersAcross / steps;
    state.counters["touching_across"] = last.touchingAcross / steps;
    state.counters["cell"] = last.cellSize;
    state.counters["world_MiB"] = last.worldBytes / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = PeakRssMiB();
}

// The same snakes and food filtered as in the game, with its cell span: food rests among
// streaming passive parts. Arguments: circles, 1 to hand the snakes over in runs.
void BM_GameFilters(benchmark::State& state) {
    const long circles = long(state.range(0));
    Setup setup;
    setup.gameFilters = true;
    setup.runs = state.range(1) != 0;
    setup.cellSpan = 16.0f;
    constexpr int kMeasured = 100;
    RunTotals last;
    for (auto _ : state) {
        last = RunTimeline(circles, 50, kMeasured, setup);
        state.SetIterationTime(last.seconds / kMeasured);
    }
    state.counters["ns_per_volume"] = last.seconds / kMeasured * 1e9 / double(circles);
    state.counters["touching"] = last.touching / kMeasured;
    state.counters["cell"] = last.cellSize;
}

// Arguments: circles, measured steps. One iteration is a whole timeline.
BENCHMARK(BM_TriggerWorkload)
    ->Args({5500, 200})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriggerWorkload)
    ->Args({55000, 200})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriggerWorkload)
    ->Args({550000, 100})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK(BM_GameFilters)
    ->ArgsProduct({{55000, 550000}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
