// One frame of the engine loop with a scene the size of a level in play:
// objects ticking every frame and panel/coin tweens alive throughout.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/async/Routine.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "support/AllocCounter.h"

namespace {

class Ticker : public bv::Component {
  public:
    int frames = 0;

  protected:
    void Update() override { ++frames; }
};

// A step function that never ends: resumed every sixth frame at 60 fps.
bv::Routine Pulse(int& pulses) {
    while (true) {
        co_await bv::WaitForSeconds{0.1};
        ++pulses;
    }
}

// Objects each with one ticking component, tweens that outlive the run (half
// value tweens with an update callback, half moves of the objects), and
// optionally routines waiting on the clock.
void BM_EngineFrame(benchmark::State& state) {
    const int objectCount = static_cast<int>(state.range(0));
    const int tweenCount = static_cast<int>(state.range(1));
    const int routineCount = static_cast<int>(state.range(2));
    bv::Engine engine;
    std::vector<bv::GameObject*> objects;
    for (int i = 0; i < objectCount; ++i) {
        bv::GameObject* o = engine.scene().CreateObject("Ticker");
        o->AddComponent<Ticker>();
        objects.push_back(o);
    }
    float sink = 0;
    for (int i = 0; i < tweenCount; ++i) {
        constexpr float kLong = 1.0e6f;  // seconds: live for the whole run
        if (i % 2 == 0 || objects.empty()) {
            bv::Tween::Value(nullptr, 0, 1, kLong).SetOnUpdate([&sink](float v) { sink += v; });
        } else {
            bv::GameObject* target = objects[static_cast<std::size_t>(i) % objects.size()];
            bv::Tween::MoveLocal(target, {1, 2, 0}, kLong).SetEase(bv::Ease::OutQuad);
        }
    }
    int pulses = 0;
    for (int i = 0; i < routineCount && !objects.empty(); ++i) {
        objects[static_cast<std::size_t>(i) % objects.size()]->GetComponent<Ticker>()->StartRoutine(
            Pulse(pulses));
    }
    // Warm up: Start runs, and every buffer reaches its steady size.
    for (int i = 0; i < 10; ++i) {
        engine.Frame(bv::FrameNanos(60));
    }

    const std::uint64_t allocsBefore = bv::test::AllocationCount();
    for (auto _ : state) {
        engine.Frame(bv::FrameNanos(60));
    }
    const std::uint64_t allocs = bv::test::AllocationCount() - allocsBefore;
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(pulses);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = static_cast<double>(engine.tweens().liveCount());
}
BENCHMARK(BM_EngineFrame)
    ->ArgNames({"objects", "tweens", "routines"})
    ->Args({0, 0, 0})
    ->Args({500, 0, 0})
    ->Args({0, 200, 0})
    ->Args({500, 200, 0})
    ->Args({500, 200, 50});

}  // namespace
