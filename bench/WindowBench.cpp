// The desktop frame on the real GL driver (SDL's offscreen driver: Mesa
// without an X server) at the reference 1080 x 1920, side by side with the
// bare program's frame: the same window and context, only clear, swap and
// glFinish. Every measured frame ends with glFinish, since the offscreen
// driver otherwise defers the drawing and a frame looks free. "allocs" counts
// heap allocations per frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "ProcessCpu.h"
#include "app/GameHost.h"
#include "app/desktop/GameWindow.h"
#include "app/desktop/WindowGame.h"
#include "content/Sprites.h"
#include "core/GameManager.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/text/FontAtlas.h"
#include "platform/text/TextMetrics.h"
#include "services/FastMobileBloom.h"
#include "support/AllocCounter.h"

namespace {
using namespace bv;

constexpr int kWidth = 1080, kHeight = 1920;

// Reports the process's CPU time per iteration as "cpuMs".
class CpuMeter {
  public:
    explicit CpuMeter(benchmark::State& state) : _state(state), _start(ProcessCpuMs()) {}
    ~CpuMeter() {
        if (_state.iterations() > 0) {
            _state.counters["cpuMs"] =
                (ProcessCpuMs() - _start) / static_cast<double>(_state.iterations());
        }
    }

  private:
    benchmark::State& _state;
    double _start;
};

std::unique_ptr<GameWindow> OpenWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameWindow::Config config;
    config.width = kWidth;
    config.height = kHeight;
    std::string error;
    auto window = GameWindow::Open(config, error);
    if (!window) {
        state.SkipWithError(("no GL: " + error).c_str());
    }
    return window;
}

void BM_WindowFrame_Bare(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) {
        return;
    }
    GlApi gl;
    std::string error;
    if (!gl.Load(&GameWindow::GetProcAddress, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CpuMeter cpu(state);
    for (auto _ : state) {
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        window->Swap();
        gl.Finish();
    }
}
BENCHMARK(BM_WindowFrame_Bare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The game host on the GL renderer, as the window program runs it.
struct GameInWindow {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<FontAtlas> font;
    std::unique_ptr<GlRenderBackend> backend;
    std::unique_ptr<GameHost> host;

    bool Open(benchmark::State& state) {
        window = OpenWindow(state);
        if (!window) {
            return false;
        }
        std::string error;
        font = FontAtlas::BakeEmbedded(error);
        backend = GlRenderBackend::Create(&GameWindow::GetProcAddress, *font, error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return false;
        }
        TextMetrics::SetCurrent(font.get());
        backend->SetOutput(kWidth, kHeight, {0, 0, kWidth, kHeight});
        Camera::SetScreenSize({kWidth, kHeight});
        GameHost::Config config;
        config.backend = backend.get();
        config.headlessAudio = false;  // the window mixes on SDL's thread, not in the frame
        host = std::make_unique<GameHost>(config);
        return true;
    }
    void Frame() {
        host->Frame(FrameNanos(60));
        window->Swap();
        backend->Finish();
    }
    ~GameInWindow() {
        host.reset();
        TextMetrics::SetCurrent(nullptr);
        backend.reset();
    }
};

void MeasureFrames(benchmark::State& state, GameInWindow& game) {
    for (int i = 0; i < 30; ++i) {
        game.Frame();  // every pooled image made, every buffer grown
    }
    std::uint64_t allocs = 0;
    CpuMeter cpu(state);
    for (auto _ : state) {
        test::AllocationScope scope;
        game.Frame();
        allocs += scope.count();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["batches"] = game.backend->lastFrame().drawCalls;
    state.counters["passes"] = game.backend->lastFrame().passes;
    state.counters["quads"] = game.backend->lastFrame().quads;
}

// The main menu over the course: world, UI and the camera's glow.
void BM_WindowFrame_GameMenu(benchmark::State& state) {
    GameInWindow game;
    if (!game.Open(state)) {
        return;
    }
    game.host->Boot();
    for (int i = 0; i < 3 * 60; ++i) {
        game.Frame();  // the loading scene, then the menu
    }
    if (state.range(0) == 0) {
        if (Camera* camera = Camera::main()) {
            if (auto* bloom = camera->gameObject().GetComponent<FastMobileBloom>()) {
                bloom->SetEnabled(false);
            }
        }
    }
    MeasureFrames(state, game);
}
BENCHMARK(BM_WindowFrame_GameMenu)
    ->ArgName("bloom")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The automatic player playing the level (1, or the longest, 45) in the
// window: course, vehicle, effects, HUD, panels and the glow, one frame at a
// time. Per frame after a warm-up: wall time ("Time"), the process's CPU time
// and heap allocations.
void BM_WindowFrame_Autoplay(benchmark::State& state) {
    GameInWindow game;
    if (!game.Open(state)) {
        return;
    }
    // The level counter counts only beside the first-start flag: without it
    // the game takes the store for a first start and begins at level 1.
    const int level = static_cast<int>(state.range(0));
    game.host->store().SetInt(GameManager::InitKey, 1);
    game.host->store().SetInt(GameManager::LevelKey, level);
    game.host->Boot();
    bool checked = false;
    constexpr int kWarmFrames = 240;
    const int kFrames = static_cast<int>(state.range(1));
    for (auto _ : state) {
        int n = 0;
        double wallMs = 0, cpuMs = 0;
        std::uint64_t allocs = 0;
        AutoplayInFrames(*game.host, [&] {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuMs();
            if (!checked && n == kWarmFrames) {
                checked = true;
                const GameManager* gm = GameManager::Instance.Get();
                if (!gm || gm->GetCurrentLevel() != level) {
                    state.SkipWithError("the game did not start at the level asked for");
                    return false;
                }
            }
            test::AllocationScope scope;
            game.Frame();
            if (n >= kWarmFrames) {
                wallMs += std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
                cpuMs += ProcessCpuMs() - cpuStart;
                allocs += scope.count();
            }
            return ++n < kWarmFrames + kFrames;
        });
        state.SetIterationTime(wallMs / kFrames / 1000.0);
        state.counters["cpuMs"] = cpuMs / kFrames;
        state.counters["allocs"] = static_cast<double>(allocs) / kFrames;
        state.counters["passes"] = game.backend->lastFrame().passes;
    }
}
// frames:300 is the perf table's: frames 240 to 540 of level 1, about the
// moment the fair floor's picture is taken from.
BENCHMARK(BM_WindowFrame_Autoplay)
    ->ArgNames({"level", "frames"})
    ->Args({1, 900})
    ->Args({45, 900})
    ->Args({1, 300})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// One screen-filling quad per layer, to see what a screen of fill costs.
void BM_WindowFrame_FullScreenLayers(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) {
        return;
    }
    std::string error;
    auto font = FontAtlas::BakeEmbedded(error);
    auto backend = GlRenderBackend::Create(&GameWindow::GetProcAddress, *font, error);
    backend->SetAtlas(GameSprites().atlas());
    backend->SetOutput(kWidth, kHeight, {0, 0, kWidth, kHeight});
    DrawList list;
    list.screenSize = {kWidth, kHeight};
    list.camera.present = true;
    list.camera.orthographicSize = 8;
    list.camera.pixelsPerUnit = kHeight / 16.0f;
    for (int i = 0; i < state.range(0); ++i) {
        SpriteDraw d;
        d.sprite = state.range(1) ? GameSprites().Find("Background") : -1;
        d.size = {9, 16};
        d.color = {1, 1, 1, 0.5f};
        list.sprites.push_back(d);
    }
    CpuMeter cpu(state);
    for (auto _ : state) {
        backend->Render(list);
        window->Swap();
        backend->Finish();
    }
}
BENCHMARK(BM_WindowFrame_FullScreenLayers)
    ->ArgNames({"layers", "sprite"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
}  // namespace
