/*
 * Measures PNG encoding done directly in the timed loop, then engine frames run while a PngWriter
 * works on an equal picture. Both take their pixels from Screen, which is deterministic, so every
 * run encodes the same input. The frame benchmark keeps one write outstanding and starts the next
 * once its promise settles.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/device/PngWriter.h"
#include "platform/loop/Engine.h"
#include "support/TempDir.h"

namespace {

std::vector<std::uint8_t> Screen(int side) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(side) * side * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // The low byte of i * 7 repeats every 256 bytes and i >> 9 alters it every 512, so byte 0
        // is 0 but byte 512 is 1.
        rgb[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
    }
    return rgb;
}

// What the worker spends on one screenshot of a 1080-wide screen.
void BM_PngEncodeScreenshot(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> rgb = Screen(side);
    std::vector<std::uint8_t> png;
    for (auto _ : state) {
        bv::PngWriter::EncodeRgb(side, side, rgb.data(), png);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_PngEncodeScreenshot)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(5);

// An engine frame while screenshots are encoded and written on the worker,
// one after another: what the player's frame pays. max_us is the slowest frame.
void BM_FrameWhileScreenshotIsWritten(benchmark::State& state) {
    const bv::test::TempDir temp;
    const std::filesystem::path dir = temp.path();
    const std::string path = (dir / "screenshot.png").string();
    const std::vector<std::uint8_t> rgb = Screen(1080);
    bv::Engine engine;
    double slowest = 0;
    int written = 0;
    {
        // Destroyed at the end of this block, while the engine it points to and the temporary
        // directory still exist.
        bv::PngWriter writer(&engine);
        bv::Promise<std::string> current = writer.WriteRgb(path, 1080, 1080, rgb);
        for (auto _ : state) {
            // Starting a write falls outside the span measured for max_us, and a write still
            // pending when the loop ends is not counted.
            if (!current.IsPending()) {
                ++written;
                current = writer.WriteRgb(path, 1080, 1080, rgb);
            }
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(bv::FrameNanos(60));
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
        }
    }
    state.counters["max_us"] = slowest;
    state.counters["written"] = written;
}
BENCHMARK(BM_FrameWhileScreenshotIsWritten)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
