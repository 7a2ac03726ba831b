// The run flow at speed: the automatic player through levels 1 to 100 (the
// goal: 10 s or less on one core; bench/autoplay.sh times the program
// itself), and one frame of a live run with its HUD, whose steady frames
// must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless/Autoplay.h"
#include "platform/net/Reachability.h"
#include "platform/storage/MemoryStore.h"
#include "support/AllocCounter.h"
#include "support/CaptureOutput.h"
#include "support/RunHarness.h"

namespace {

// Counts the "cleared" lines the player prints.
int CountCleared(const std::string& printed) {
    int n = 0;
    for (std::size_t at = printed.find("\"cleared\":true"); at != std::string::npos;
         at = printed.find("\"cleared\":true", at + 1)) {
        ++n;
    }
    return n;
}

void BM_AutoplayLevels1To100(benchmark::State& state) {
    bv::Reachability::SetOverride(bv::NetworkReachability::ViaLocalAreaNetwork);
    int cleared = 0;
    for (auto _ : state) {
        bv::MemoryStore store;
        bv::Options o;
        o.firstLevel = 1;
        o.lastLevel = 100;
        o.seed = 1;
        cleared = CountCleared(
            bv::test::CaptureOutput([&](FILE* out) { bv::PlayLevels(store, o, out); }));
    }
    state.counters["cleared"] = cleared;
    bv::Reachability::ClearOverride();
}
BENCHMARK(BM_AutoplayLevels1To100)->Iterations(1)->Unit(benchmark::kSecond);

// A frame of level 1 in play: the HUD's clock ticking, the vehicle climbing.
// The run is started again (untimed) before it can end.
void BM_RunFrameWithHud(benchmark::State& state) {
    bv::test::RunHarness h;
    h.StartRun();
    h.Run(0.5);  // lists and pools reach their steady sizes
    std::uint64_t allocs = 0;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) {
            state.PauseTiming();
            if (!h.vehicle().IsGamePlaying()) {
                h.gm().RestartGame();
                h.BackOnMenu();
                h.StartRun();
                h.Run(0.5);
            }
            state.ResumeTiming();
        }
        bv::test::AllocationScope scope;
        h.Frame();
        allocs += scope.count();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunFrameWithHud)->Unit(benchmark::kMicrosecond);

}  // namespace
