// Frames of the UI and render models on the null backend, and the particle
// simulation. Every case reports heap allocations per iteration ("allocs"),
// which must be 0 in steady frames.
#include <benchmark/benchmark.h>

#include <string>

#include "content/Sprites.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "support/AllocCounter.h"

namespace {
using namespace bv;

// Both anchors and the pivot sit at the parent's zero corner, so `at` is the offset from that
// corner to the element's own, and `size` is its full size whatever the parent measures.
GameObject* Element(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    RectTransform* r = RectTransform::Of(*o);
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->sizeDelta = size;
    r->SetAnchoredPosition(at);
    return o;
}

// One panel's worth of controls: a background, a title, eight captioned
// buttons with icons, two toggles with check marks and an input field
// (about 40 drawn elements).
void BuildPanel(Scene& scene, GameObject* canvas, int index) {
    // Each panel is stretched over the whole canvas, so the ten panels lie on top of one another
    // and the last one built is the one a tap reaches.
    GameObject* panel = scene.CreateObject("Panel" + std::to_string(index), &canvas->transform());
    RectTransform::Of(*panel)->StretchToParent();
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<Image>()->sprite = {"UIPanel"};
    auto* title = Element(scene, "Title", panel, {40, 40}, {1000, 120})->AddComponent<Text>();
    title->text = "Panel title " + std::to_string(index);
    // Two columns 500 apart and four rows 160 apart: button 5 is in column 1, row 2, so it lands
    // at {540, 520}. At 460 x 140 the buttons keep gaps of 40 and 20.
    for (int b = 0; b < 8; ++b) {
        GameObject* button = Element(scene, "Button" + std::to_string(b), panel,
                                     {40.0f + 500 * (b % 2), 200.0f + 160 * (b / 2)}, {460, 140});
        button->AddComponent<Image>()->sprite = {"UIButton"};
        button->AddComponent<Button>()->onClick.AddListener([] {});
        Element(scene, "Icon", button, {10, 10}, {120, 120})->AddComponent<Image>()->sprite = {
            "IconPlay"};
        Element(scene, "Caption", button, {140, 0}, {320, 140})->AddComponent<Text>()->text =
            "Caption " + std::to_string(b);
    }
    // The last button row ends at 680 + 140 = 820, so the toggles at 900 stay clear of it.
    for (int t = 0; t < 2; ++t) {
        GameObject* o =
            Element(scene, "Toggle" + std::to_string(t), panel, {40.0f + 500 * t, 900}, {140, 140});
        o->AddComponent<Image>();
        auto* check = Element(scene, "Check", o, {20, 20}, {100, 100})->AddComponent<Image>();
        check->sprite = {"IconCheck"};
        o->AddComponent<Toggle>()->graphic = check;
    }
    GameObject* field = Element(scene, "Field", panel, {40, 1100}, {1000, 120});
    field->AddComponent<Image>();
    auto* input = field->AddComponent<InputField>();
    input->textComponent = Element(scene, "Text", field, {0, 0}, {1000, 120})->AddComponent<Text>();
    input->SetText("Some typed text");
    auto* bar = Element(scene, "Bar", panel, {40, 1300}, {1000, 40})->AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.4f;
}

void BM_UiFrameTenPanels(benchmark::State& state) {
    Camera::SetScreenSize({1080, 1920});
    Engine engine;
    // Declaration order matters: the render system refers to the engine and the backend, and the
    // UI system to both engine and renderer, so each is destroyed before what it uses.
    NullRenderBackend backend;
    RenderSystem render(engine, backend, GameSprites());
    UISystem ui(engine, &render);
    GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 10; ++i) {
        BuildPanel(engine.scene(), canvas, i);
    }
    const bool tap = state.range(0) != 0;
    // The warm-up taps in both variants, so what a first tap or first frame has to grow is grown
    // before counting starts. Button0 spans 40 to 500 by 200 to 340, which contains {300, 260}.
    for (int i = 0; i < 10; ++i) {
        engine.input().Tap({300, 260});  // also grows the input queues once
        engine.Frame(FrameNanos(60));
    }
    // Opened only after set-up and warm-up; its total is divided by the iteration count below, so
    // even a rare allocation shows as a fraction above 0.
    test::AllocationScope allocs;
    for (auto _ : state) {
        if (tap) {
            engine.input().Tap({300, 260});  // a button of the top panel
        }
        engine.Frame(FrameNanos(60));
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs.count()), benchmark::Counter::kAvgIterations);
    // A plain figure, not an average: the UI draws the backend holds after the last frame.
    state.counters["uiDraws"] = static_cast<double>(backend.ui().size());
}
BENCHMARK(BM_UiFrameTenPanels)->Arg(0)->Arg(1)->ArgName("tap")->Unit(benchmark::kMicrosecond);

// Calls Simulate directly instead of running engine frames, so neither scene update nor rendering
// is in the time.
void BM_ParticleUpdate(benchmark::State& state) {
    Engine engine;
    auto* p = engine.scene().CreateObject("Fx")->AddComponent<ParticleSystem>();
    p->maxParticles = static_cast<int>(state.range(0));
    p->rateOverTime = 1e6f;  // keeps the array full: every expired one is replaced
    p->startLifetime = {0.5f, 2.0f};
    p->startSpeed = {1, 3};
    p->gravity = 1;
    p->Play();
    // At 1e6 particles a second, 0.1 s asks for 100,000, far beyond maxParticles, so the array is
    // already full when counting begins.
    p->Simulate(0.1f);
    test::AllocationScope allocs;
    for (auto _ : state) {
        p->Simulate(1.0f / 60);
        benchmark::DoNotOptimize(p->particleCount());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs.count()), benchmark::Counter::kAvgIterations);
    state.counters["particles"] = p->particleCount();
}
BENCHMARK(BM_ParticleUpdate)->Arg(500)->Unit(benchmark::kMicrosecond);

// The course as the game fills it (100 obstacles, 130 coins, 10 path
// sections, the vehicle) plus a 500-particle trail, drawn through the camera.
void BM_WorldFrame(benchmark::State& state) {
    Camera::SetScreenSize({1080, 1920});
    Engine engine;
    NullRenderBackend backend;
    RenderSystem render(engine, backend, GameSprites());
    Scene& scene = engine.scene();
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = 60;  // everything in view: the worst case
    Camera::SetMain(cam);
    // `kinds` and `counts` are matched by index, and the loop bound 3 must change with them. Each
    // kind string serves as both object name and sprite name.
    const char* kinds[] = {"Obstacle", "Coin", "Path"};
    const int counts[] = {100, 130, 10};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < counts[k]; ++i) {
            GameObject* o = scene.CreateObject(kinds[k]);
            // Five columns, x from -2 to 2, climbing 0.4 per object: i = 7 gives {0, -37.2}. The
            // highest, coin 129, is at 11.6, so the course fits a view 120 units tall (twice
            // orthographicSize). Each kind starts again at i = 0, so the kinds overlap.
            o->transform().SetPosition(
                {static_cast<float>(i % 5) - 2, static_cast<float>(i) * 0.4f - 40});
            o->AddComponent<SpriteRenderer>()->sprite = {kinds[k]};
        }
    }
    auto* trail = scene.CreateObject("Trail")->AddComponent<ParticleSystem>();
    trail->maxParticles = 500;
    trail->rateOverTime = 1e6f;
    trail->simulationSpace = ParticleSystem::SimulationSpace::World;
    trail->Play();
    // The trail fills here too: one frame of 1/60 s asks for about 16,700 particles against a
    // limit of 500.
    for (int i = 0; i < 10; ++i) {
        engine.Frame(FrameNanos(60));
    }
    test::AllocationScope allocs;
    for (auto _ : state) {
        engine.Frame(FrameNanos(60));
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs.count()), benchmark::Counter::kAvgIterations);
    // The loops above place 240 sprite renderers (100 + 130 + 10), the number to read this count
    // against.
    state.counters["sprites"] = static_cast<double>(backend.sprites().size());
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

// The definitions are fetched once outside the loop, while the library is built and destroyed
// inside it, so each iteration pays for a whole bake and for freeing its atlas.
void BM_SpriteBake(benchmark::State& state) {
    const auto defs = GameSpriteDefinitions();
    for (auto _ : state) {
        SpriteLibrary lib(defs);
        benchmark::DoNotOptimize(lib.atlas().pixels.data());
    }
}
BENCHMARK(BM_SpriteBake)->Unit(benchmark::kMillisecond);

}  // namespace
