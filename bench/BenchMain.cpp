/*
 * Times one 60 fps engine frame with no objects or systems added.
 */
#include <benchmark/benchmark.h>

#include "platform/loop/Engine.h"

static void BM_EmptyFrame(benchmark::State& state) {
    bv::Engine engine;
    for (auto _ : state) {
        engine.Frame(bv::FrameNanos(60));
    }
}
BENCHMARK(BM_EmptyFrame);
