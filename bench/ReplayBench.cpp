// Replaying run records: levels 1 to 100 as the automatic player recorded
// them, replayed on the headless game (each on a freshly booted game, as
// `brevanto replay` does), in levels a second; and a frame of a replayed run,
// whose steady frames must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/headless/Autoplay.h"
#include "app/headless/Replay.h"
#include "core/GameManager.h"
#include "platform/net/Reachability.h"
#include "platform/storage/MemoryStore.h"
#include "support/AllocCounter.h"
#include "support/CaptureOutput.h"
#include "support/RunHarness.h"
#include "support/TempDir.h"

namespace {

std::vector<bv::RunRecord> RecordLevels(int first, int last) {
    bv::test::TempDir dir;
    bv::MemoryStore store;
    bv::Options o;
    o.firstLevel = first;
    o.lastLevel = last;
    o.seed = 1;
    o.recordDir = dir.path();
    bv::test::CaptureOutput([&](FILE* out) { bv::PlayLevels(store, o, out); });
    std::vector<bv::RunRecord> records;
    for (int n = first; n <= last; ++n) {
        const bv::RunRecordResult r =
            bv::ReadRunRecordFile(dir.path() + "/level-" + std::to_string(n) + ".run");
        if (r.record) {
            records.push_back(*r.record);
        }
    }
    return records;
}

void BM_ReplayLevels1To100(benchmark::State& state) {
    bv::Reachability::SetOverride(bv::NetworkReachability::ViaLocalAreaNetwork);
    const std::vector<bv::RunRecord> records = RecordLevels(1, 100);
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const bv::RunRecord& r : records) {
            const std::optional<bv::ReplayOutcome> o = bv::ReplayRun(r);
            matched += o && o->matches ? 1 : 0;
        }
    }
    state.counters["records"] = static_cast<double>(records.size());
    state.counters["matched"] = matched;
    state.counters["levels/s"] = benchmark::Counter(static_cast<double>(records.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    bv::Reachability::ClearOverride();
}
BENCHMARK(BM_ReplayLevels1To100)->Iterations(1)->Unit(benchmark::kSecond);

// A frame of level 1 played back from its record (the record's taps falling
// due, the replayed run recording itself again).
void BM_ReplayFrame(benchmark::State& state) {
    const std::vector<bv::RunRecord> records = RecordLevels(1, 1);
    bv::test::RunHarness h;
    auto start = [&] {
        h.gm().WatchReplay(records.at(0));
        h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 2);
        h.Run(0.5);  // lists and pools reach their steady sizes
    };
    start();
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        if (!h.vehicle().IsGamePlaying()) {
            state.PauseTiming();
            h.RunUntil([&] { return !h.gm().IsReplaying(); }, 30);
            h.BackOnMenu();
            start();
            state.ResumeTiming();
        }
        bv::test::AllocationScope scope;
        h.Frame();
        allocs += scope.count();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
