#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/GameHost.h"
#include "platform/loop/Engine.h"
#include "services/ScreenCapture.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The real game at 1080 x 1920, headless, paced at 60 frames a second while
// a screenshot is taken: the frame that reads the screen, and the longest
// frame while the picture is encoded and written on the worker (the goal:
// no frame over 50 ms). One iteration is one screenshot, from the call to the
// settled promise.
void BM_LongestFrameWhileAScreenshotIsEncoded(benchmark::State& state) {
    const bv::test::TempDir temp;
    const std::filesystem::path dir = temp.path();
    bv::GameHost::Config config;
    config.dataDir = dir.string();
    double captureFrame = 0;
    double longest = 0;
    double frames = 0;
    {
        bv::GameHost host(config);
        host.Boot();
        host.RunFor(2.0);
        bv::ScreenCapture* capture = bv::ScreenCapture::Instance.Get();
        if (!capture) {
            state.SkipWithError("no screen capture in the game scene");
            return;
        }
        const auto tick = std::chrono::microseconds(16667);
        const auto frame = [&host] {
            const auto start = Clock::now();
            host.Frame(bv::FrameNanos(60));
            return Millis(Clock::now() - start);
        };
        for (auto _ : state) {
            const auto began = Clock::now();
            const bv::Promise<std::string> done = capture->CaptureScreen();
            captureFrame = std::max(captureFrame, frame());
            auto next = Clock::now() + tick;
            while (done.IsPending()) {
                std::this_thread::sleep_until(next);
                next += tick;
                longest = std::max(longest, frame());
                ++frames;
            }
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - began).count());
            if (!done.IsResolved()) {
                state.SkipWithError(done.error().c_str());
                break;
            }
        }
    }
    state.counters["capture_frame_ms"] = captureFrame;
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_per_capture"] =
        benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LongestFrameWhileAScreenshotIsEncoded)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
