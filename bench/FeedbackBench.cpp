// The whole headless game's frames while the feedback form is posted to a
// real server on this machine, from the tap on Submit to the answer. The
// figure is the longest single frame ("max_frame_ms"): the post must never
// hold a frame up, whether the server answers at once or keeps the game
// waiting until the time-out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/GameHost.h"
#include "platform/device/Log.h"
#include "platform/net/Reachability.h"
#include "support/TestHttpServer.h"
#include "ui/UIManager.h"
#include "ui/panels/FeedbackController.h"

namespace {

using bv::test::ServerBehaviour;
using bv::test::TestHttpServer;
using Clock = std::chrono::steady_clock;

void BM_GameFramesWhileFeedbackIsPosted(benchmark::State& state) {
    const bool silent = state.range(0) != 0;
    TestHttpServer server;
    server.SetBehaviour(silent ? ServerBehaviour::Silent : ServerBehaviour::Answer, 200);
    const std::string defaultUrl = bv::FeedbackController::Url();
    bv::FeedbackController::SetUrl(server.Url());
    bv::Reachability::SetOverride(bv::NetworkReachability::ViaLocalAreaNetwork);
    {
        bv::GameHost host({});
        bv::HttpOptions options;
        options.totalTimeoutMs = 300;  // a silent server: the post ends by its time-out
        host.http().SetOptions(options);
        host.Boot();
        host.RunFor(2.5);
        bv::UIManager::RenderPanel(bv::EnumUI::Feedback);
        host.RunFor(0.3);
        auto* form = host.engine().scene().FindObjectOfType<bv::FeedbackController>();
        host.ui().TypeByName("Name", "Zoë");
        host.ui().TypeByName("Score", "1234");
        host.ui().TypeByName("Idea", std::string(300, 'x') + " & more levels = fun!");

        double slowest = 0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            if (!host.ui().ClickByName("Submit")) {
                state.SkipWithError("Submit is not reachable");
                break;
            }
            while (form->IsSending()) {
                const auto start = Clock::now();
                host.Frame(bv::FrameNanos(60));
                const std::chrono::duration<double, std::milli> took = Clock::now() - start;
                slowest = std::max(slowest, took.count());
                ++frames;
            }
            state.PauseTiming();
            host.RunFor(0.3);
            host.ui().ClickByName("OK");  // the outcome's alert
            host.RunFor(0.3);
            if (bv::UIManager::Panels().back().id != bv::EnumUI::Feedback) {
                bv::UIManager::RenderPanel(bv::EnumUI::Feedback);  // thanked: the form had closed
                host.RunFor(0.3);
            }
            state.ResumeTiming();
        }
        state.counters["max_frame_ms"] = slowest;
        state.counters["frames_per_post"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    }
    bv::Reachability::ClearOverride();
    bv::FeedbackController::SetUrl(defaultUrl);
}
BENCHMARK(BM_GameFramesWhileFeedbackIsPosted)
    ->ArgName("silent")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
