/*
 * Measures the time and heap allocations of raising events on the static EventManager. Component
 * listeners are registered, one event is raised before counting starts, and each iteration then
 * raises one more. Both benchmarks share the bus, so each removes its listeners before its engine
 * and the components in its scene are destroyed.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "support/AllocCounter.h"

namespace {

using Bus = KasmoModules::EventCore::Managers::EventManager;
using Events::CoinUpdateEvent;
using Events::E;

class CoinLabel : public bv::Component {
  public:
    // Wide because the amounts raised count up from 1: after 100,000 raises the sum is
    // 5,000,050,000, past a 32-bit int.
    long long total = 0;
    // Builds a new delegate on each call, so removal relies on delegates with the same object and
    // method comparing equal.
    Bus::EventDelegate<CoinUpdateEvent> Handler() {
        return {this, &CoinLabel::HandleOnCoinUpdateEvent};
    }
    void HandleOnCoinUpdateEvent(const CoinUpdateEvent& e) { total += e.NewAmount; }
};

// One raise heard by `range(0)` component listeners, the way a coin total
// reaches its labels during play.
void BM_RaiseToSubscribers(benchmark::State& state) {
    bv::Engine engine;
    std::vector<CoinLabel*> labels;
    for (int i = 0; i < state.range(0); ++i) {
        labels.push_back(engine.scene().CreateObject("label")->AddComponent<CoinLabel>());
        Bus::AddListener(labels.back()->Handler());
    }
    Bus::Raise(CoinUpdateEvent(E::Launch, 0));  // first raise sizes the snapshot buffer

    int amount = 0;
    const bv::test::AllocationScope allocations;
    for (auto _ : state) {
        Bus::Raise(CoinUpdateEvent(E::Launch, ++amount));
    }
    // kAvgIterations divides by the iteration count: 50 allocations over 1,000 raises would show
    // as 0.05.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.count()),
                                                  benchmark::Counter::kAvgIterations);
    // Needs at least one label, so the argument must not be 0.
    benchmark::DoNotOptimize(labels.front()->total);
    for (CoinLabel* label : labels) {
        Bus::RemoveListener(label->Handler());
    }
}
BENCHMARK(BM_RaiseToSubscribers)->Arg(10)->Arg(1);

// A listener that raises another event from inside its handler: the nested
// delivery takes its snapshot into the same reused buffer.
class Relay : public bv::Component {
  public:
    void HandleOnCloseCallEvent(const Events::CloseCallEvent&) {
        Bus::Raise(CoinUpdateEvent(E::Launch, 4));
    }
};

// Each iteration makes two raises and eleven handler calls: the relay's, then one for each of ten
// labels, whose totals grow by 4.
void BM_NestedRaise(benchmark::State& state) {
    bv::Engine engine;
    auto* relay = engine.scene().CreateObject("relay")->AddComponent<Relay>();
    const Bus::EventDelegate<Events::CloseCallEvent> relayHandler(relay,
                                                                  &Relay::HandleOnCloseCallEvent);
    Bus::AddListener(relayHandler);
    std::vector<CoinLabel*> labels;
    for (int i = 0; i < 10; ++i) {
        labels.push_back(engine.scene().CreateObject("label")->AddComponent<CoinLabel>());
        Bus::AddListener(labels.back()->Handler());
    }
    // Goes through the relay so that the nested path has run once before counting; a coin event
    // alone would leave out the outer delivery.
    Bus::Raise(Events::CloseCallEvent(E::Launch));

    const bv::test::AllocationScope allocations;
    for (auto _ : state) {
        Bus::Raise(Events::CloseCallEvent(E::Launch));
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.count()),
                                                  benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(labels.front()->total);
    Bus::RemoveListener(relayHandler);
    for (CoinLabel* label : labels) {
        Bus::RemoveListener(label->Handler());
    }
}
BENCHMARK(BM_NestedRaise);

}  // namespace
