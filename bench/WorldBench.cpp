// The course in play: one physics step with the longest level in place, and
// the close-call reward, both on the real game scene.
#include <benchmark/benchmark.h>

#include "platform/physics/PhysicsWorld.h"
#include "support/AllocCounter.h"
#include "support/WorldHarness.h"
#include "world/LevelEndTrigger.h"

namespace {

using bv::test::WorldHarness;

// Level 45 (45 obstacles, 130 coins) with the vehicle at the top speed in
// its automated mode, flying through the course, path sections stacking
// ahead of it. One iteration is one frame of exactly one physics step; the
// vehicle is put back at the start (untimed) before it reaches the finish
// line.
void BM_WorldStepLevel45(benchmark::State& state) {
    WorldHarness h;
    h.ReturningPlayerAt(45);
    h.StartWorld();
    const float finishY = h.objects.levelEndTrigger->transform().position().y;
    const auto start = [&h] {
        h.vehicle().ResetPosition();
        h.StartVehicleAt(17.0f);
        h.vehicle().StartAutomated(0);
    };
    start();
    // The first second: every list and pool reaches its steady size.
    h.Step(50);
    std::uint64_t allocs = 0;
    std::int64_t restarts = 0;
    for (auto _ : state) {
        const bv::test::AllocationScope scope;
        h.engine.Frame(WorldHarness::kStepNanos);
        allocs += scope.count();
        if (h.VehiclePosition().y > finishY - 20.0f || !h.vehicle().IsGamePlaying()) {
            state.PauseTiming();
            start();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = h.engine.physics().simulatedColliderCount();
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_WorldStepLevel45)->Unit(benchmark::kMicrosecond);

// A close call from the event to the end of its celebration: the reward
// 0.2 s later (praise text, the mega-coin sound, four coin icons, four
// points) and the frames until the text and icons are gone, with the vehicle
// flying meanwhile. Allocations per close call.
void BM_CloseCallReward(benchmark::State& state) {
    WorldHarness h;
    h.ReturningPlayerAt(1);
    h.StartWorld();
    bv::GameManagerTestAccess::ClearCourse(h.gm());
    const auto closeCall = [&h] {
        KasmoModules::EventCore::Managers::EventManager::Raise(
            Events::CloseCallEvent(Events::E::Launch));
        h.Frames(12 + 150);  // the reward, then 2.5 s for the icons and text
    };
    const auto restart = [&h] {
        h.vehicle().ResetPosition();
        h.StartVehicleAt(6.0f);
    };
    // Warm-up: close calls with their restarts, until every list of the game
    // and Box2D's broad-phase pair buffer (which doubles when a step finds
    // more pairs than ever before; the first few flights do) have their
    // steady size.
    for (int i = 0; i < 12; ++i) {
        restart();
        closeCall();
    }
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restart();
        state.ResumeTiming();
        const bv::test::AllocationScope scope;
        closeCall();
        allocs += scope.count();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["score"] = h.gm().GetScore();
}
BENCHMARK(BM_CloseCallReward)->Unit(benchmark::kMillisecond);

}  // namespace
