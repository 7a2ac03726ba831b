// A frame of the game's user interface with every panel created: the panel
// manager's per-frame work (the back key check), layout, hit testing and
// drawing on the null backend. Reports heap allocations per frame ("allocs"),
// which must be 0 in steady frames.
#include <benchmark/benchmark.h>

#include "content/PanelTemplates.h"
#include "content/Sprites.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/UISystem.h"
#include "support/AllocCounter.h"
#include "ui/UIManager.h"

namespace {
using namespace bv;

enum Shown : int64_t { kHudOnly = 0, kHudTapped = 1, kAllTen = 2 };

// The game's UI on the null backend with every panel created (and shown
// once), as after a game in which every screen has been opened.
struct GameUi {
    GameUi() {
        Camera::SetScreenSize({1080, 1920});
        PlayerPrefs::Install(&store);
        engine.scene().Instantiate(BuildUserInterface);
        engine.Frame(FrameNanos(60));
        UIManager::InitUiManager();
        for (int i = 1; i < kEnumUICount; ++i) {
            UIManager::RenderPanel(static_cast<EnumUI>(i));
        }
        engine.RunFor(0.5);
    }
    ~GameUi() { PlayerPrefs::Install(nullptr); }

    MemoryStore store;
    Engine engine;
    NullRenderBackend backend;
    RenderSystem render{engine, backend, GameSprites()};
    UISystem ui{engine, &render};
};

void BM_PanelFrame(benchmark::State& state) {
    GameUi game;
    Engine& engine = game.engine;
    const auto shown = state.range(0);
    if (shown != kAllTen) {
        // A run: everything hidden but the HUD.
        for (int i = 0; i < kEnumUICount; ++i) {
            UIManager::FlushPanel(false);
        }
        UIManager::RenderPanel(EnumUI::GamePanel);
    }
    // Three seconds first: past the panels' timed reveals (the continue
    // panel's decline button), after which every frame draws the same.
    for (int i = 0; i < 180; ++i) {
        engine.input().Tap({540, 1200});  // grows the input queues once
        engine.Frame(FrameNanos(60));
    }
    test::AllocationScope allocs;
    for (auto _ : state) {
        if (shown == kHudTapped) {
            engine.input().Tap({540, 1200});
        }
        engine.Frame(FrameNanos(60));
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs.count()), benchmark::Counter::kAvgIterations);
    state.counters["uiDraws"] = static_cast<double>(game.backend.ui().size());
}
BENCHMARK(BM_PanelFrame)
    ->Arg(kHudOnly)
    ->Arg(kHudTapped)
    ->Arg(kAllTen)
    ->ArgName("shown")
    ->Unit(benchmark::kMicrosecond);

// Opening and closing the pause panel over the HUD, animations included:
// one iteration is 0.5 s of frames. Showing and hiding reuse the panel.
void BM_PanelShowHide(benchmark::State& state) {
    GameUi game;
    for (int i = 0; i < kEnumUICount; ++i) {
        UIManager::FlushPanel(false);
    }
    UIManager::RenderPanel(EnumUI::GamePanel);
    const auto cycle = [&game] {
        UIManager::RenderPanel(EnumUI::PausePanel);
        game.engine.RunFor(0.25);
        UIManager::FlushPanel(true);
        game.engine.RunFor(0.25);
    };
    cycle();
    test::AllocationScope allocs;
    for (auto _ : state) {
        cycle();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs.count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PanelShowHide)->Unit(benchmark::kMicrosecond);

}  // namespace
