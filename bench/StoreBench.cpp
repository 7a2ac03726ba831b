// The saved-data store on a real file: what one acknowledged write costs
// (WAL + synchronous=FULL, so it includes the fsync), what a batch saves, what
// a read from the in-memory copy costs, and opening the store at start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"
#include "support/AllocCounter.h"
#include "support/TempDir.h"

namespace {

using BenchFolder = bv::test::TempDir;

// A store with the keys a player's progress holds.
std::unique_ptr<bv::SqliteStore> OpenWithProgress(const BenchFolder& folder) {
    auto store = bv::SqliteStore::Open(folder.File(bv::kStoreFileName)).store;
    store->SetInt("coins_data", 1250);
    store->SetInt("_level", 12);
    store->SetInt("player_data", 3);
    store->SetString("unlocked_data", ",0,3,5");
    store->SetInt("_init_game_manager", 1);
    store->SetInt("_sfx", 1);
    store->SetInt("_music", 1);
    store->SetInt("_init_audio", 1);
    return store;
}

void Report(benchmark::State& state, const bv::test::AllocationScope& allocs) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs.count()), benchmark::Counter::kAvgIterations);
}

void BM_StoreSetIntOnFile(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenWithProgress(folder);
    std::int32_t coins = 0;
    const std::string key = "coins_data";
    bv::test::AllocationScope allocs;
    for (auto _ : state) {
        if (!store->SetInt(key, ++coins)) {
            state.SkipWithError("write failed");
        }
    }
    Report(state, allocs);
}
BENCHMARK(BM_StoreSetIntOnFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Eight writes in one transaction: one sync instead of eight.
void BM_StoreBatchOfEightOnFile(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenWithProgress(folder);
    std::int32_t n = 0;
    const std::string keys[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};
    bv::test::AllocationScope allocs;
    for (auto _ : state) {
        store->BeginBatch();
        for (const std::string& key : keys) {
            store->SetInt(key, ++n);
        }
        if (!store->CommitBatch()) {
            state.SkipWithError("batch failed");
        }
    }
    Report(state, allocs);
}
BENCHMARK(BM_StoreBatchOfEightOnFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StoreGetIntFromMemory(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenWithProgress(folder);
    const std::string key = "player_data";
    bv::test::AllocationScope allocs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(key));
    }
    Report(state, allocs);
}
BENCHMARK(BM_StoreGetIntFromMemory);

void BM_StoreGetStringFromMemory(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenWithProgress(folder);
    const std::string key = "unlocked_data";
    bv::test::AllocationScope allocs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetString(key));
    }
    Report(state, allocs);
}
BENCHMARK(BM_StoreGetStringFromMemory);

// Start-up: open, check integrity and schema, read every value.
void BM_StoreOpenWithProgress(benchmark::State& state) {
    BenchFolder folder;
    OpenWithProgress(folder);
    for (auto _ : state) {
        auto store = bv::OpenStore(folder.path());
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_StoreOpenWithProgress)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
