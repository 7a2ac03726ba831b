// The course's triggers and pickups with the vehicle flying into them on the
// real physics, and the contacts that must not count.
#include <gtest/gtest.h>

#include "content/CourseTemplates.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/WorldHarness.h"
#include "world/CloseCallTrigger.h"
#include "world/Coin.h"
#include "world/ColliderController.h"
#include "world/Glass.h"
#include "world/LevelEndTrigger.h"
#include "world/PathSpawnTrigger.h"

namespace bv::test {
namespace {

class CourseTriggers : public ::testing::Test {
  protected:
    void SetUp() override {
        h.ReturningPlayerAt(1);
        h.StartWorld();
        GameManagerTestAccess::ClearCourse(h.gm());
    }
    // The vehicle flies up the right edge (where it drifts) past `y`.
    void FlyPast(float y, float speed = 9.4f) {
        if (!h.vehicle().IsGamePlaying()) {
            h.StartVehicleAt(speed);
        }
        ASSERT_TRUE(h.RunUntil([&] { return h.VehiclePosition().y > y; }, 20.0));
    }
    // Back to the start, the course left as it is.
    void BackToStart() {
        h.vehicle().ResetPosition();
        h.Step();
    }
    // A box that is not the vehicle, moving through `at`.
    Rigidbody2D* Stranger(Vec2 at) {
        GameObject* o = h.engine.scene().CreateObject("Stranger");
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<Collider2D>()->SetSize({0.5f, 0.5f});
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetBullet(true);
        rb->SetFixedRotation(true);
        rb->SetGravityScale(0);
        return rb;
    }

    WorldHarness h;
};

TEST_F(CourseTriggers, CoinScoresOnceAndComesBackWithTheRunResetInItsColour) {
    GameObject* object = h.PlaceCoin({0.75f, 10.0f, 0.0f});
    auto* coin = object->GetComponent<Coin>();
    auto* picture = object->GetComponent<SpriteRenderer>();
    const Color levelColour = h.gm().activeTheme.coinColor;
    EXPECT_EQ(picture->color, levelColour);
    h.StartVehicleAt(9.4f);
    ASSERT_TRUE(h.RunUntil([&] { return coin->IsCollected(); }, 3.0));
    EXPECT_FALSE(picture->enabled());
    EXPECT_TRUE(object->GetComponentInChildren<ParticleSystem>()->isPlaying());
    EXPECT_EQ(h.gm().GetScore(), 1);
    FlyPast(14.0f);
    EXPECT_TRUE(object->activeSelf());  // it stays, with its collider
    EXPECT_EQ(h.gm().GetScore(), 1);

    // Through it again in the same run: nothing.
    BackToStart();
    FlyPast(14.0f);
    EXPECT_EQ(h.gm().GetScore(), 1);

    // The run reset brings it back, in the colour it had, collectable.
    h.gm().activeTheme.coinColor = {1, 0, 0, 1};
    h.ResetRun();
    EXPECT_FALSE(coin->IsCollected());
    EXPECT_TRUE(picture->enabled());
    EXPECT_EQ(picture->color, levelColour);
    h.Step();
    FlyPast(14.0f);
    EXPECT_EQ(h.gm().GetScore(), 1);
    // A coin handed out again for a new level takes the new colour.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(picture->color, (Color{1, 0, 0, 1}));
}

TEST_F(CourseTriggers, PickupsAndZonesIgnoreEverythingButTheVehicle) {
    GameObject* coin = h.PlaceCoin({0.0f, 5.0f, 0.0f});
    h.PlaceObstacle(-0.75f, 5.0f, 8.0f);
    GameObject* finish = h.objects.levelEndTrigger;
    finish->transform().SetPosition({0.0f, 16.0f, 0.0f});
    finish->SetActive(true);
    EventCounter<Events::CloseCallEvent> closeCalls;
    Rigidbody2D* stranger = Stranger({0.0f, 2.0f});
    stranger->SetVelocity({0.0f, 17.0f});
    h.Step(60);
    ASSERT_GT(stranger->transform().position().y, 17.0f);
    EXPECT_FALSE(coin->GetComponent<Coin>()->IsCollected());
    EXPECT_EQ(closeCalls.count, 0);
    EXPECT_FALSE(finish->GetComponent<LevelEndTrigger>()->HasFired());
    EXPECT_EQ(h.gm().GetScore(), 0);
}

TEST_F(CourseTriggers, EveryEntryIntoACloseCallZoneRaisesOneEvent) {
    // The vehicle rests against the right edge; a zone around an obstacle
    // on the left reaches it only by the margin, and it slides along it.
    h.PlaceObstacle(-0.75f, 10.0f, 8.0f);
    GameObject* zoneHost = h.PlaceObstacle(0.75f - 0.9f, 30.0f, 8.0f);  // its zone spans the lane
    zoneHost->GetComponent<Collider2D>()->SetEnabled(false);            // no crash: zone only
    EventCounter<Events::CloseCallEvent> closeCalls;
    FlyPast(20.0f);
    EXPECT_EQ(closeCalls.count, 0);  // a pass along the far edge is no close call
    FlyPast(40.0f);
    EXPECT_EQ(closeCalls.count, 1);
    BackToStart();
    FlyPast(40.0f);
    EXPECT_EQ(closeCalls.count, 2);
}

TEST_F(CourseTriggers, FinishLineEndsTheLevelThenPlaysItsSoundOncePerRun) {
    GameObject* finish = h.objects.levelEndTrigger;
    finish->transform().SetPosition({0.0f, 12.0f, 0.0f});
    finish->SetActive(true);
    EXPECT_EQ(finish->GetComponent<SpriteRenderer>()->color, h.gm().activeTheme.playerColor);
    const std::int64_t mark = h.device.framesRendered();
    FlyPast(12.5f);
    h.Frames(10);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());  // EndLevel stopped it
    EXPECT_TRUE(h.objects.confetti->isPlaying());
    EXPECT_TRUE(h.Heard(EnumSfx::LevelComplete, mark));

    // The same run through the line again: nothing more.
    h.objects.confetti->Stop();
    h.vehicle().ResetPosition();
    h.StartVehicleAt(9.4f);
    FlyPast(13.0f);
    h.Frames(10);
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    EXPECT_FALSE(h.objects.confetti->isPlaying());

    // The next attempt at the level (a run reset) finishes again.
    h.ResetRun();
    h.Step();
    FlyPast(12.5f);
    h.Frames(10);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
}

TEST_F(CourseTriggers, PathSpawnZoneStacksOneSectionPerEntryWithinTwoSeconds) {
    Pool& paths = GameManagerTestAccess::PathPool(h.gm());
    // Only the zone under test: the starting section's one stands where the
    // vehicle starts.
    h.objects.startingPath->gameObject()
        .GetComponentInChildren<PathSpawnTrigger>()
        ->gameObject()
        .SetActive(false);
    h.Step(2);
    paths.DeactivateAll();
    GameObject* section = h.engine.scene().Instantiate(PathSectionTemplate());
    section->transform().SetPosition({0.0f, 20.0f, 0.0f});
    const float zoneY = 20.0f + GameTuning().pathSpawnZoneOffsetY;
    auto activeSections = [&] {
        int n = 0;
        for (int i = 0; i < paths.count(); ++i) {
            n += paths.GetObject()->activeSelf() ? 1 : 0;
        }
        return n;
    };
    FlyPast(zoneY + 1.0f);
    ASSERT_EQ(activeSections(), 1);
    // The new section stands directly on this one.
    GameObject* placed = nullptr;
    for (int i = 0; i < paths.count(); ++i) {
        GameObject* p = paths.GetObject();
        placed = p->activeSelf() ? p : placed;
    }
    EXPECT_EQ(placed->transform().position().y, 20.0f + GameTuning().pathSectionHeight);
    BackToStart();
    FlyPast(zoneY + 1.0f);
    EXPECT_EQ(activeSections(), 1);  // within 2 s: armed no more
    BackToStart();
    h.Frames(120);
    FlyPast(zoneY + 1.0f);
    EXPECT_EQ(activeSections(), 2);
}

TEST_F(CourseTriggers, ObstacleActivatedWhileCollidersAreOffStartsSolid) {
    using Bus = KasmoModules::EventCore::Managers::EventManager;
    GameObject* early = h.PlaceObstacle(0.75f, 10.0f, 8.0f);
    GameObject* waiting = h.PlaceObstacle(-0.75f, 50.0f, 8.0f);
    waiting->SetActive(false);
    h.StartVehicleAt(9.4f);  // every active obstacle on
    Bus::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, false));
    EXPECT_FALSE(early->GetComponent<Collider2D>()->enabled());
    GameObject* late = h.PlaceObstacle(0.75f, 30.0f, 8.0f);
    EXPECT_TRUE(late->GetComponent<Collider2D>()->enabled());
    // Through the first, stopped by the second.
    ASSERT_TRUE(h.RunUntil([&] { return !h.vehicle().IsGamePlaying(); }, 5.0));
    EXPECT_GT(h.VehiclePosition().y, 29.0f);
    EXPECT_LT(h.VehiclePosition().y, 30.0f);
    // A copy waiting inactive heard nothing and starts solid.
    waiting->SetActive(true);
    EXPECT_TRUE(waiting->GetComponent<Collider2D>()->enabled());
    Bus::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, true));
    EXPECT_TRUE(early->GetComponent<Collider2D>()->enabled());
}

TEST_F(CourseTriggers, CameraStopperFreezesTheCameraWhileTheVehicleFliesOn) {
    GameObject* finish = h.objects.levelEndTrigger;
    finish->transform().SetPosition({0.0f, 30.0f, 0.0f});
    finish->SetActive(true);
    h.StartRun();
    ASSERT_TRUE(h.RunUntil([&] { return h.camera().IsFollowing(); }, 1.0));
    const float below = 30.0f - GameTuning().cameraStopperBelowFinish;
    FlyPast(below + 0.5f);
    EXPECT_FALSE(h.camera().IsFollowing());
    const Vec3 where = h.objects.camera->transform().position();
    h.Frames(5);
    EXPECT_GT(h.VehiclePosition().y, below + 0.5f);
    EXPECT_EQ(h.objects.camera->transform().position(), where);
}

TEST(Glass, ShattersAtEveryContactAndStaysHidden) {
    WorldHarness h;
    h.ReturningPlayerAt(1);
    h.StartWorld();
    GameManagerTestAccess::ClearCourse(h.gm());
    GameObject* pane = h.engine.scene().CreateObject("Glass");
    pane->transform().SetPosition({0.0f, 8.0f, 0.0f});
    auto* c = pane->AddComponent<Collider2D>();
    c->SetSize({3.0f, 0.2f});
    c->SetTrigger(true);
    auto* sr = pane->AddComponent<SpriteRenderer>();
    auto* shards =
        h.engine.scene().CreateObject("Shards", &pane->transform())->AddComponent<ParticleSystem>();
    auto* glass = pane->AddComponent<Glass>();
    glass->sr = sr->RefTo(sr);
    glass->parts = shards->RefTo(shards);
    h.StartVehicleAt(9.4f);
    ASSERT_TRUE(h.RunUntil([&] { return h.VehiclePosition().y > 9.0f; }, 3.0));
    EXPECT_FALSE(sr->enabled());
    EXPECT_TRUE(shards->isPlaying());
    shards->Stop();
    h.vehicle().ResetPosition();
    h.Step();
    h.StartVehicleAt(9.4f);
    ASSERT_TRUE(h.RunUntil([&] { return h.VehiclePosition().y > 9.0f; }, 3.0));
    EXPECT_TRUE(shards->isPlaying());
    EXPECT_FALSE(sr->enabled());
    EXPECT_EQ(h.gm().GetScore(), 0);  // no point: it is not a coin
}

}  // namespace
}  // namespace bv::test
