#include <benchmark/benchmark.h>

#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "support/AllocCounter.h"
#include "world/Pool.h"

namespace {

// Handing out a copy, as level generation does for every obstacle and coin.
void BM_PoolGetObject(benchmark::State& state) {
    bv::Engine engine;
    bv::Pool pool([](bv::Scene& scene) { return scene.CreateObject("coin"); }, 130);
    const bv::test::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.GetObject());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.count()),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoolGetObject);

}  // namespace
