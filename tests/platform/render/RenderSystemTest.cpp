/*
 * Runs whole engine frames against a backend that records draws and shows nothing, then checks the
 * records. Sprite renderers, particle systems and UI images in the scene go in; separate lists of
 * sprite, particle and UI draws come out and reflect the latest frame. Recording happens inside
 * the frame, so a change to the scene can be seen only after the next Frame call. The main camera
 * decides which sprites are in view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Sprites.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TweenAlpha.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace bv {
namespace {

class RenderTest : public ::testing::Test {
  protected:
    RenderTest() {
        Camera::SetScreenSize({1080, 1920});
        camera = scene().CreateObject("Main Camera")->AddComponent<Camera>();
        camera->orthographicSize = 10;
        camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
        Camera::SetMain(camera);
    }
    Scene& scene() { return engine.scene(); }
    SpriteRenderer* Sprite(const char* name, Vec3 at, const char* sprite = "Coin") {
        GameObject* o = scene().CreateObject(name);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = {sprite};
        return r;
    }
    void Frame() { engine.Frame(FrameNanos(60)); }

    Engine engine;
    NullRenderBackend backend;
    // Built from the engine and the backend, so it must be declared after both; it is then also
    // destroyed before them.
    RenderSystem render{engine, backend, GameSprites()};
    Camera* camera = nullptr;
};

TEST_F(RenderTest, RecordsEachVisibleSpriteWithItsColourSpriteAndPlace) {
    SpriteRenderer* vehicle = Sprite("Vehicle", {1, 2, 0}, "VehicleJet");
    vehicle->color = {0, 1, 0.5f, 1};
    vehicle->transform().SetLocalScale({2, 3, 1});
    Frame();
    EXPECT_EQ(backend.atlas(), &render.sprites().atlas());
    EXPECT_EQ(backend.clearColor(), camera->backgroundColor);
    const SpriteDraw* d = backend.FindSprite(vehicle->gameObject());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->color, (Color{0, 1, 0.5f, 1}));
    EXPECT_EQ(backend.SpriteName(d->sprite), "VehicleJet");
    EXPECT_EQ(d->center, (Vec2{1, 2}));
    // A sprite measures one unit each way before scaling, so the scale of 2 by 3 is directly the
    // size drawn.
    EXPECT_EQ(d->size, (Vec2{2, 3}));

    vehicle->color = {1, 0, 0, 1};  // a new theme shows in the next frame
    Frame();
    EXPECT_EQ(backend.FindSprite(vehicle->gameObject())->color, (Color{1, 0, 0, 1}));
}

TEST_F(RenderTest, AnUnknownSpriteDrawsPlainAndIsReportedOnce) {
    std::vector<std::string> warnings;
    const int id = Log::AddCallback([&](LogKind k, std::string_view m) {
        if (k == LogKind::Warning) {
            warnings.emplace_back(m);
        }
    });
    SpriteRenderer* r = Sprite("Typo", {0, 0, 0}, "VehicleJett");
    Frame();
    Frame();
    // The callback holds a reference to the local warnings list, so it has to be removed before
    // the test returns.
    Log::RemoveCallback(id);
    // A sprite index of -1 marks a plain quad. Two frames were drawn with the same unknown name,
    // yet a single warning may be in the list.
    EXPECT_EQ(backend.FindSprite(r->gameObject())->sprite, -1);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"Unknown sprite \"VehicleJett\"; drawn as a plain quad"}));
}

TEST_F(RenderTest, HiddenInactiveAndOffScreenSpritesAreNotDrawn) {
    SpriteRenderer* hidden = Sprite("Hidden", {0, 0, 0});
    SpriteRenderer* inactive = Sprite("Inactive", {0, 0, 0});
    SpriteRenderer* far = Sprite("Far", {0, 40, 0});       // the view is y -10..10
    // One unit tall at y 10.4, it spans 9.9 to 10.9 and so reaches into the view although its
    // centre is outside. Culling has to use the extent and not the centre.
    SpriteRenderer* edge = Sprite("Edge", {0, 10.4f, 0});  // half inside
    hidden->SetEnabled(false);
    inactive->gameObject().SetActive(false);
    Frame();
    EXPECT_FALSE(backend.IsDrawn(hidden->gameObject()));
    EXPECT_FALSE(backend.IsDrawn(inactive->gameObject()));
    EXPECT_FALSE(backend.IsDrawn(far->gameObject()));
    EXPECT_TRUE(backend.IsDrawn(edge->gameObject()));

    hidden->SetEnabled(true);
    // The view now covers y 25 to 45. The sprite at 40 comes into it, while the one at 0 is left
    // out even though its renderer is enabled again.
    camera->transform().SetPosition({0, 35, -10});  // the camera follows up the course
    Frame();
    EXPECT_FALSE(backend.IsDrawn(hidden->gameObject()));
    EXPECT_TRUE(backend.IsDrawn(far->gameObject()));

    // Without a main camera there is no view, and the frame must leave the sprite list empty, not
    // keep the previous one.
    Camera::SetMain(nullptr);
    Frame();
    EXPECT_TRUE(backend.sprites().empty());
}

TEST_F(RenderTest, SpritesAreOrderedBySortingOrderThenCreationAndTheUiComesAfter) {
    SpriteRenderer* a = Sprite("A", {0, 0, 0});
    SpriteRenderer* b = Sprite("B", {0, 0, 0});
    SpriteRenderer* c = Sprite("C", {0, 0, 0});
    a->sortingOrder = 5;
    c->sortingOrder = -1;
    b->gameObject().SetActive(false);  // re-enabled later: order stays by creation
    Frame();
    b->gameObject().SetActive(true);
    // Made after the render system it points to, and as a local destroyed before it.
    UISystem ui(engine, &render);
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    scene().CreateObject("Hud", &canvas->transform())->AddComponent<Image>();
    Frame();
    ASSERT_EQ(backend.sprites().size(), 3u);
    // C has order -1 and A has 5; B keeps the default, which falls between them. The UI image is
    // recorded in a list of its own and does not count among the three.
    EXPECT_EQ(backend.sprites()[0].object, c->gameObject().id());
    EXPECT_EQ(backend.sprites()[1].object, b->gameObject().id());
    EXPECT_EQ(backend.sprites()[2].object, a->gameObject().id());
    ASSERT_EQ(backend.ui().size(), 1u);
}

TEST_F(RenderTest, ParticlesAreDrawnInTheWorldWithTheirSystemsOrder) {
    GameObject* o = scene().CreateObject("Confetti");
    o->transform().SetPosition({2, 3, 0});
    auto* p = o->AddComponent<ParticleSystem>();
    p->startColor = {1, 1, 0, 1};
    p->startSpeed = 0.0f;
    // Lets the alpha fall towards zero over a particle's life, which makes the single frame below
    // visible as a slightly reduced alpha.
    p->endAlphaMultiplier = 0;
    p->Emit(4);
    Frame();
    const SpriteDraw* d = backend.FindParticles(*o);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->particleCount, 4);
    // A system is one entry among the sprites that points to a run of quads in the shared particle
    // list: firstParticle is where the run begins and particleCount its length.
    const ParticleQuad& q = backend.particles()[static_cast<std::size_t>(d->firstParticle)];
    EXPECT_EQ(q.center, (Vec2{2, 3}));  // local space, placed by the emitter
    EXPECT_FLOAT_EQ(q.color.r, 1);
    EXPECT_LT(q.color.a, 1);  // a frame into its life, already fading
    EXPECT_EQ(backend.SpriteName(d->sprite), "Particle");
    p->Clear();
    // An emptied system must leave no entry at all, not one with a count of zero.
    Frame();
    EXPECT_EQ(backend.FindParticles(*o), nullptr);
}

TEST_F(RenderTest, AlphaTweenFadesASpriteAndPingPongsBack) {
    SpriteRenderer* vehicle = Sprite("Vehicle", {0, 0, 0});
    vehicle->color = {0.5f, 0.5f, 1, 1};
    int done = 0;
    // One ping-pong adds a way back of equal length: 0.375 s down to 0.4 and 0.375 s up to 1,
    // together 0.75 s. The two runs below cover 0.775 s, and completion is reported once, after
    // the return.
    Tween::Alpha(vehicle, 0.4f, 0.375f).SetLoopPingPong(1).SetOnComplete([&] { ++done; });
    engine.RunFor(0.375);
    // Frames need not land exactly on the turning point, hence the tolerance. The fade must leave
    // the red channel as it was.
    EXPECT_NEAR(vehicle->color.a, 0.4f, 0.01f);
    EXPECT_FLOAT_EQ(vehicle->color.r, 0.5f);
    engine.RunFor(0.4);
    EXPECT_FLOAT_EQ(vehicle->color.a, 1);
    EXPECT_EQ(done, 1);
    Frame();
    EXPECT_FLOAT_EQ(backend.FindSprite(vehicle->gameObject())->color.a, 1);

    GameObject* plain = scene().CreateObject("Plain");
    // An object with no sprite renderer has nothing to fade, so no tween is started and the id is
    // 0.
    EXPECT_EQ(Tween::Alpha(plain, 0, 1).Id(), 0);
    const int id = Tween::Alpha(&vehicle->gameObject(), 0, 1);
    scene().Destroy(&vehicle->gameObject());
    Frame();  // destroyed at the end of this frame, the tween dropped in the next
    Frame();
    EXPECT_FALSE(Tween::IsTweening(id));  // gone with its object
}

}  // namespace
}  // namespace bv
