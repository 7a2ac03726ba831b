#include <benchmark/benchmark.h>

#include "ads/AdManager.h"
#include "content/Sprites.h"
#include "platform/ads/AdOverlayView.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/loop/Engine.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UISystem.h"
#include "support/AllocCounter.h"

// A steady frame while adverts wait: a load under way and a rewarded advert
// counting down on the overlay, which is drawn. Neither may allocate per frame.
static void BM_AdsSteadyFrame(benchmark::State& state) {
    bv::Engine engine;
    bv::NullRenderBackend backend;
    bv::RenderSystem render(engine, backend, bv::GameSprites());
    bv::UISystem ui(engine, &render);
    bv::SimulatedAdNetwork network;
    engine.AddSystem(&network);
    bv::AdNetwork::Install(&network);
    bv::AdOverlayView::Create(engine.scene(), network);
    network.SetRewardedDuration(1e6f);
    auto* ads = engine.scene().CreateObject("AdManager")->AddComponent<bv::AdManager>();
    engine.RunFor(0.1);
    ads->LoadRewardedAd();
    engine.RunFor(1.1);
    ads->ShowRewardedAd();
    network.SetLoadLatency(1e6f);
    ads->LoadInterstitial();
    engine.RunFor(0.1);

    bv::test::AllocationScope allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(bv::FrameNanos(60));
        ++frames;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.count()) /
                                                  static_cast<double>(frames ? frames : 1));
    engine.scene().Clear();  // the overlay reads the network until it goes
    bv::AdNetwork::Install(nullptr);
    engine.RemoveSystem(&network);
}
BENCHMARK(BM_AdsSteadyFrame);
