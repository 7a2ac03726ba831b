// The vehicle on the real scene and physics: its push, its rise, the crash,
// the continue and its flicker, the finish, the reset and the automated mode.
#include "world/PlayerController.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Tuning.h"
#include "platform/loop/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "support/WorldHarness.h"
#include "world/Coin.h"
#include "world/LevelEndTrigger.h"

namespace bv::test {
namespace {

class Vehicle : public ::testing::Test {
  protected:
    void SetUp() override {
        h.ReturningPlayerAt(1);
        h.StartWorld();
        GameManagerTestAccess::ClearCourse(h.gm());
    }
    SpriteRenderer& sprite() const { return *h.objects.vehicleSprite; }
    float force() const { return GameTuning().sideForce; }

    // Crashes the vehicle into an obstacle on its side (it drifts right).
    void CrashAt(float bottom, float speed = 9.4f) {
        h.PlaceObstacle(0.75f, bottom, 8.0f);
        h.StartVehicleAt(speed);
        ASSERT_TRUE(h.RunUntil([&] { return !h.vehicle().IsGamePlaying(); }, 10.0));
    }

    WorldHarness h;
};

TEST_F(Vehicle, PushIsATenthToTheRightUntilTheFirstTapThenFlipsWithEachTap) {
    const struct {
        int taps;
        float share;  // of `force`, towards +x
    } cases[] = {{0, 0.1f}, {1, -1.0f}, {2, 1.0f}, {3, -1.0f}};
    for (const auto& c : cases) {
        h.ResetRun();
        h.Step();
        h.StartVehicleAt(6.0f);
        for (int i = 0; i < c.taps; ++i) {
            h.vehicle().Jump();
        }
        h.Step();
        EXPECT_NEAR(h.body().velocity().x, c.share * force() * WorldHarness::kStep, 1e-4f)
            << c.taps << " taps";
    }
}

TEST_F(Vehicle, SpaceKeySwitchesSidesAlsoWithoutARun) {
    h.engine.input().PressKey(Key::Space);
    h.Frames(1);  // no run: the switch is remembered
    h.StartVehicleAt(6.0f);
    // StartGame sets the start drift again; the key works during the run too.
    h.engine.input().PressKey(Key::Space);
    h.Frames(1);
    h.Step();
    EXPECT_LT(h.body().velocity().x, 0.0f);
}

TEST_F(Vehicle, UpwardSpeedRisesByItsRateToTheTopAndTheLabelFollows) {
    Text* label = h.engine.scene().CreateObject("SpeedText")->AddComponent<Text>();
    label->text = "6";
    h.objects.playerController->SetSpeedText(label);
    EXPECT_EQ(label->text, "") << "a label handed over starts empty";
    h.StartVehicleAt(9.4f);
    h.Step();
    EXPECT_EQ(label->text, "9");
    EXPECT_NEAR(h.body().velocity().y, 9.4f + 0.18f * WorldHarness::kStep, 1e-3f);
    // 7.6 / 0.18 = 42.2 s to the top.
    h.Step(static_cast<int>(42.0f / WorldHarness::kStep));
    EXPECT_LT(h.body().velocity().y, 17.0f);
    h.Step(static_cast<int>(0.5f / WorldHarness::kStep));
    EXPECT_GE(h.body().velocity().y, 17.0f);
    EXPECT_LT(h.body().velocity().y, 17.01f);
    EXPECT_EQ(label->text, "17");
    h.Step(100);
    EXPECT_LT(h.body().velocity().y, 17.01f);  // no further gain
}

TEST_F(Vehicle, CrashStopsHidesAndExplodesTheVehicleAndEndsTheRun) {
    h.objects.cameraParticles->Play();
    for (ParticleSystem* boost : h.objects.boostParticles) {
        boost->Play();
    }
    // The automated mode ends with the crash (its ray too short to see the
    // obstacle coming).
    h.vehicle().automateJumpDistance = 0.01f;
    h.vehicle().StartAutomated(0);
    const std::int64_t mark = h.device.framesRendered();
    CrashAt(12.0f);
    EXPECT_EQ(h.body().velocity(), (Vec2{0, 0}));
    EXPECT_FALSE(sprite().enabled());
    EXPECT_TRUE(h.objects.blastParticles->isPlaying());
    EXPECT_FALSE(h.objects.trailParticles->isPlaying());
    EXPECT_FALSE(h.vehicle().IsAutomated());
    for (ParticleSystem* boost : h.objects.boostParticles) {
        EXPECT_FALSE(boost->isPlaying());
    }
    // The run controller's crash: the camera effect stops, the blast sounds.
    EXPECT_FALSE(h.objects.cameraParticles->isPlaying());
    h.Frames(3);
    EXPECT_TRUE(h.Heard(EnumSfx::Blast, mark));
    EXPECT_FALSE(h.Heard(EnumSfx::MegaCoin, mark));
    // The vehicle stands where it touched the obstacle.
    const float y = h.VehiclePosition().y;
    h.Step(20);
    EXPECT_EQ(h.VehiclePosition().y, y);
}

TEST_F(Vehicle, ContinueResumesWithThePreCrashVelocityEvenAfterFurtherContacts) {
    // Two obstacles met in the same step, then colliders switched off and on
    // over the wreck: one crash, and the continue gets the crash's velocity.
    h.PlaceObstacle(0.75f, 15.0f, 8.0f);
    h.PlaceObstacle(0.75f, 15.0f, 10.0f);
    h.StartVehicleAt(9.4f);
    Vec2 before{};
    ASSERT_TRUE(h.RunUntil(
        [&] {
            if (h.vehicle().IsGamePlaying()) {
                before = h.body().velocity();
            }
            return !h.vehicle().IsGamePlaying();
        },
        5.0));
    using Bus = KasmoModules::EventCore::Managers::EventManager;
    Bus::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, false));
    h.Step();
    Bus::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, true));
    h.Step(2);
    EventCounter<Events::PickupDeactivateEvent> pickups;
    h.ContinueRun();
    EXPECT_EQ(pickups.count, 1);
    EXPECT_TRUE(sprite().enabled());
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    // The velocity the body had in the step before the crash: the rise
    // resumes at the speed gained so far.
    EXPECT_NEAR(h.body().velocity().y, before.y, 0.01f);
    EXPECT_GT(before.y, 9.4f);
}

TEST_F(Vehicle, ContinueFlickersForSixSecondsPassingThroughObstaclesThenTurnsThemSolid) {
    CrashAt(20.0f);
    // A second obstacle ahead that the flicker lets it through.
    h.PlaceObstacle(0.75f, 35.0f, 8.0f);
    h.Frames(60);
    EventCounter<Events::ObstacleColliderOnOffEvent> switches;
    h.ContinueRun();
    const double from = Time::time();
    EXPECT_TRUE(h.vehicle().isTweenRunning);
    float lowestAlpha = 1;
    h.RunUntil(
        [&] {
            lowestAlpha = std::min(lowestAlpha, sprite().color.a);
            return !h.vehicle().isTweenRunning;
        },
        7.0);
    EXPECT_NEAR(Time::time() - from, 6.0, 1.5 / 60);
    EXPECT_NEAR(lowestAlpha, 0.4f, 0.02f);
    EXPECT_NEAR(sprite().color.a, 1.0f, 1e-4f);
    // 6 s at 9.4 and more: through both obstacles, still running.
    EXPECT_GT(h.VehiclePosition().y, 43.0f);
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    EXPECT_TRUE(h.objects.trailParticles->isPlaying());
    ASSERT_EQ(switches.count, 2);  // off at the continue, on at the end
    // Solid again: the next obstacle on its side is a crash.
    h.PlaceObstacle(0.75f, h.VehiclePosition().y + 3.0f, 8.0f);
    EXPECT_TRUE(h.RunUntil([&] { return !h.vehicle().IsGamePlaying(); }, 2.0));
}

TEST_F(Vehicle, ResetDuringTheFlickerLeavesItOpaqueIdleAndNeverCompletes) {
    CrashAt(20.0f);
    h.ContinueRun();
    h.Frames(60);
    EventCounter<Events::ObstacleColliderOnOffEvent> switches;
    h.ResetRun();
    EXPECT_FALSE(h.vehicle().isTweenRunning);
    EXPECT_EQ(sprite().color.a, 1.0f);
    h.Frames(8 * 60);
    EXPECT_EQ(switches.count, 0);
    EXPECT_FALSE(h.objects.trailParticles->isPlaying());
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_EQ(h.VehiclePosition(), GameTuning().vehicleStart);
    EXPECT_EQ(h.body().velocity(), (Vec2{0, 0}));
}

TEST_F(Vehicle, FinishLineStopsItAfterATenthOfASecondWithoutExplosion) {
    GameObject* finish = h.objects.levelEndTrigger;
    finish->transform().SetPosition({0.0f, 15.0f, 0.0f});
    finish->SetActive(true);
    h.objects.playerParticles->Play();
    h.StartVehicleAt(9.4f);
    ASSERT_TRUE(
        h.RunUntil([&] { return finish->GetComponent<LevelEndTrigger>()->HasFired(); }, 3.0));
    // Still visible and moving for 0.1 s.
    h.Step(4);
    EXPECT_TRUE(sprite().enabled());
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    h.Frames(2);
    EXPECT_FALSE(sprite().enabled());
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_EQ(h.body().velocity(), (Vec2{0, 0}));
    EXPECT_FALSE(h.objects.playerParticles->isPlaying());
    EXPECT_FALSE(h.objects.blastParticles->isPlaying());
}

TEST_F(Vehicle, FinishLineCrossedWhileFlickeringCancelsTheFlicker) {
    CrashAt(20.0f);
    GameObject* finish = h.objects.levelEndTrigger;
    finish->transform().SetPosition({0.0f, 32.0f, 0.0f});
    finish->SetActive(true);
    h.Frames(60);
    h.ContinueRun();
    h.objects.trailParticles->Stop();
    EventCounter<Events::ObstacleColliderOnOffEvent> switches;
    ASSERT_TRUE(
        h.RunUntil([&] { return finish->GetComponent<LevelEndTrigger>()->HasFired(); }, 3.0));
    EXPECT_FALSE(h.vehicle().isTweenRunning);
    EXPECT_EQ(sprite().color.a, 1.0f);
    h.Frames(7 * 60);
    // The flicker's end never came: no trail, no obstacles switched on.
    EXPECT_EQ(switches.count, 0);
    EXPECT_FALSE(h.objects.trailParticles->isPlaying());
    EXPECT_FALSE(sprite().enabled());
}

TEST_F(Vehicle, CrashWhileFlickeringEndsTheFlickerWithTheRun) {
    CrashAt(20.0f);
    h.Frames(60);
    h.ContinueRun();
    // An obstacle that is solid all the same (switched on while flickering).
    h.PlaceObstacle(-0.75f, 40.0f, 8.0f);
    h.vehicle().Jump();
    EventCounter<Events::ObstacleColliderOnOffEvent> switches;
    ASSERT_TRUE(h.RunUntil([&] { return !h.vehicle().IsGamePlaying(); }, 5.0));
    EXPECT_FALSE(h.vehicle().isTweenRunning);
    h.Frames(7 * 60);
    EXPECT_EQ(switches.count, 0);
    EXPECT_FALSE(h.objects.trailParticles->isPlaying());
}

TEST_F(Vehicle, DisableColliderStopsDrivingAndLeavesTheCourseUntouched) {
    GameObject* coin = h.PlaceCoin({0.75f, 12.0f, 0.0f});
    h.StartVehicleAt(9.4f);
    h.Step(20);
    h.vehicle().DisableCollider();
    const Vec2 v = h.body().velocity();
    h.Step(60);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_NEAR(h.body().velocity().y, v.y, 1e-3f);  // not driven, not stopped
    EXPECT_FALSE(coin->GetComponent<Coin>()->IsCollected());
    EXPECT_EQ(h.gm().GetScore(), 0);
}

TEST(VehicleAutomatedMode, HoldsTopSpeedAndClearsALevel) {
    WorldHarness w;
    w.ReturningPlayerAt(3);
    w.StartWorld();
    w.StartVehicleAt(w.gm().GetStartVelocity());
    w.vehicle().StartAutomated(0);
    auto* line = w.objects.levelEndTrigger->GetComponent<LevelEndTrigger>();
    ASSERT_TRUE(w.RunUntil([&] { return line->HasFired() || !w.vehicle().IsGamePlaying(); }, 30.0));
    EXPECT_TRUE(line->HasFired());
    EXPECT_NEAR(w.body().velocity().y, 17.0f, 1e-3f);
}

TEST_F(Vehicle, AutomatedModeEndsAfterItsTimeAndWithAReset) {
    h.StartVehicleAt(9.4f);
    h.vehicle().StartAutomated(0.5f);
    h.Frames(20);
    EXPECT_TRUE(h.vehicle().IsAutomated());
    h.Frames(15);
    EXPECT_FALSE(h.vehicle().IsAutomated());
    h.vehicle().StartAutomated(0);
    h.ResetRun();
    EXPECT_FALSE(h.vehicle().IsAutomated());
}

}  // namespace
}  // namespace bv::test
