/*
 * Steps a particle system by hand with Play, Emit and Simulate, then reads back its particle
 * count, particle array and playing state. Most expected counts follow from rate times simulated
 * time, kept within the particles' lifetime unless expiry is the point. One test runs whole engine
 * frames instead, to tie the system to scaled time and to its object's active state. The fixture
 * supplies the engine and a factory with quiet defaults, so a test switches on only the feature it
 * measures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace bv {
namespace {

class ParticleTest : public ::testing::Test {
  protected:
    // The time rate starts at zero, so no particle appears unless the test sets a rate, adds
    // bursts or calls Emit. The one-second lifetime is the base for the expiry sums in the tests
    // that don't set their own.
    ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
        auto* p = engine.scene().CreateObject(name, parent)->AddComponent<ParticleSystem>();
        p->startLifetime = 1.0f;
        p->rateOverTime = 0;
        return p;
    }
    Engine engine;
};

TEST_F(ParticleTest, EmitsAtItsRateAndNeverHoldsMoreThanItsCapacity) {
    ParticleSystem* p = Make();
    p->rateOverTime = 100;
    p->startLifetime = 10.0f;
    p->duration = 5;
    p->maxParticles = 30;
    p->Play();
    // 100 per second for 0.1 s gives 10, and the next 0.05 s adds 5. The ten-second lifetime keeps
    // expiry out of the count.
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 10);
    p->Simulate(0.05f);
    EXPECT_EQ(p->particleCount(), 15);
    // Another 100 would make 115, but the capacity holds the count at 30. Only 1.15 s of the 5 s
    // duration has passed, so a full system still counts as emitting.
    p->Simulate(1.0f);
    EXPECT_EQ(p->particleCount(), 30);  // full: the rest were dropped
    EXPECT_TRUE(p->IsEmitting());
}

TEST_F(ParticleTest, ParticlesExpireAfterTheirLifetimeAndAOneShotEndsWithTheLast) {
    ParticleSystem* p = Make();
    p->loop = false;
    p->duration = 0.5f;
    // Each burst is a time and a count: five at 0 s and three at 0.25 s. With a fixed one-second
    // lifetime the first five are gone at 1.05 s, while the other three last until about 1.25 s.
    p->bursts = {{0.0f, 5}, {0.25f, 3}};
    p->startLifetime = {1.0f, 1.0f};
    p->Play();
    EXPECT_EQ(p->particleCount(), 5);  // the time-0 burst goes out with Play
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 8);
    p->Simulate(0.3f);  // past the cycle: no more emission
    EXPECT_FALSE(p->IsEmitting());
    EXPECT_TRUE(p->isPlaying());
    p->Simulate(0.45f);  // 1.05 s: the first five have expired
    EXPECT_EQ(p->particleCount(), 3);
    p->Simulate(0.3f);
    EXPECT_EQ(p->particleCount(), 0);
    // One more short step is taken before the system must report itself finished, so the test
    // doesn't fix whether the end is noticed in the same step as the last expiry.
    p->Simulate(0.01f);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleTest, StopLetsParticlesPlayOutWhileClearRemovesThemAtOnce) {
    ParticleSystem* p = Make();
    p->rateOverTime = 50;
    p->Play();
    p->Simulate(0.2f);
    ASSERT_EQ(p->particleCount(), 10);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    // The particles were born between 0 and 0.2 s. At 0.7 s the oldest has lived at most 0.7 of
    // its one second; at 1.3 s even the youngest is past it.
    p->Simulate(0.5f);
    EXPECT_EQ(p->particleCount(), 10);  // no new ones, old ones still alive
    p->Simulate(0.6f);
    EXPECT_EQ(p->particleCount(), 0);

    p->Play();
    p->Simulate(0.2f);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());  // clearing does not stop emission
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 5);
}

TEST_F(ParticleTest, PlayStopAndClearReachChildSystemsOnlyWhenAsked) {
    ParticleSystem* root = Make("Root");
    ParticleSystem* child = Make("Child", &root->transform());
    ParticleSystem* grandChild = Make("GrandChild", &child->transform());
    // Deactivated before the first Play, because deactivating an object stops the system on it.
    grandChild->gameObject().SetActive(false);

    // Passing false limits the call to this one system; without the argument, Play, Clear and Stop
    // reach the whole subtree.
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandChild->isPlaying());  // inactive ones too
    child->Emit(3);
    root->Clear(false);
    EXPECT_EQ(child->particleCount(), 3);
    root->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    root->Stop();
    EXPECT_FALSE(child->isPlaying());
    EXPECT_FALSE(grandChild->isPlaying());
}

TEST_F(ParticleTest, NewParticlesTakeTheStartColourAsAConstantColour) {
    ParticleSystem* p = Make();
    p->startColor = {1, 0, 0, 1};
    p->Emit(2);
    // The colour is taken when a particle is emitted, so the change must leave the two live
    // particles red and show only in the third.
    p->startColor = {0, 0, 1, 0.5f};  // a theme change
    p->Emit(1);
    ASSERT_EQ(p->particleCount(), 3);
    EXPECT_EQ(p->particles()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p->particles()[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p->particles()[2].color, (Color{0, 0, 1, 0.5f}));
}

TEST_F(ParticleTest, ASystemPlayedBeforeItsObjectWakesStillDrawsVariedParticles) {
    // The object is created inactive, so Awake has not run when Emit is called. The random draws
    // must not depend on anything set up there.
    GameObject* pooled = engine.scene().CreateObject("Coin", nullptr, false);
    auto* p = pooled->AddComponent<ParticleSystem>();
    p->startSpeed = {1.0f, 5.0f};
    p->Emit(8);
    ASSERT_EQ(p->particleCount(), 8);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const float speed = p->particles()[i].velocity.Length();
        lo = std::min(lo, speed);
        hi = std::max(hi, speed);
        EXPECT_GE(speed, 1.0f - 1e-4f);
        EXPECT_LE(speed, 5.0f + 1e-4f);
    }
    // Speeds may range over 4 units, so a gap above 0.5 among eight draws shows that they differ
    // and are not one value repeated.
    EXPECT_GT(hi - lo, 0.5f);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterAndLocalOnesFollowIt) {
    ParticleSystem* world = Make("Trail");
    world->simulationSpace = ParticleSystem::SimulationSpace::World;
    world->startSpeed = 0.0f;
    world->Emit(1);
    // With a start speed of zero nothing moves by itself, so a changed position of the first
    // particle could only come from the emitter dragging it along.
    world->transform().SetPosition({5, 5, 0});
    world->Emit(1);
    EXPECT_EQ(world->particles()[0].position, (Vec2{0, 0}));
    EXPECT_EQ(world->particles()[1].position, (Vec2{5, 5}));

    ParticleSystem* local = Make("Aura");
    local->startSpeed = 2.0f;
    local->spreadAngle = 0;  // straight up
    local->Emit(1);
    local->Simulate(0.5f);
    EXPECT_NEAR(local->particles()[0].position.x, 0, 1e-5f);
    EXPECT_NEAR(local->particles()[0].position.y, 1, 1e-5f);
}

TEST_F(ParticleTest, RunsOnScaledTimeAndStopsWhenItsObjectIsDeactivated) {
    ParticleSystem* p = Make();
    p->rateOverTime = 60;
    p->Play();
    // 60 per second for half a second gives 30, with one particle of slack for how the frames
    // divide the time. The one-second lifetime means none has expired yet.
    engine.RunFor(0.5);
    const int count = p->particleCount();
    EXPECT_NEAR(count, 30, 1);
    Time::SetTimeScale(0);
    engine.RunFor(0.5);
    EXPECT_EQ(p->particleCount(), count);  // paused with the game
    Time::SetTimeScale(1);
    p->gameObject().SetActive(false);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
}

// A trail: particles per unit travelled, laid evenly along the way, none while
// the emitter stands still and none across a jump back to the start.
TEST_F(ParticleTest, EmitsAlongTheWayItsEmitterTravelsAndNotWhileStillOrAcrossAJump) {
    ParticleSystem* p = Make("Trail");
    p->simulationSpace = ParticleSystem::SimulationSpace::World;
    p->rateOverDistance = 4;  // one every quarter unit
    p->startSpeed = 0;
    p->maxParticles = 64;
    p->Play();
    // The rate over time is zero, so only travel can emit, and the emitter has not moved since
    // Play.
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 0);  // still

    // One unit at four per unit gives particles at y 0.25, 0.5, 0.75 and 1. The heights are sorted
    // first because their order in the array is not part of the rule.
    p->transform().SetPosition({0, 1, 0});  // a whole unit in one step
    p->Simulate(0.1f);
    ASSERT_EQ(p->particleCount(), 4);
    std::vector<float> ys;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->particles()[i].position.x, 0);
        ys.push_back(p->particles()[i].position.y);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_NEAR(ys[0], 0.25f, 1e-5f);
    EXPECT_NEAR(ys[3], 1.0f, 1e-5f);

    // The first step of 0.1 units is worth 0.4 of a particle and the next, 0.2 units, another 0.8.
    // Only their sum of 1.2 yields a particle, so the fraction has to be kept between steps.
    p->transform().SetPosition({0, 1.1f, 0});  // short steps carry over
    p->Simulate(0.1f);
    p->transform().SetPosition({0, 1.3f, 0});
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 5);

    // Counted as travel, these 21.3 units would be worth 85 particles and fill the system to its
    // 64. An unchanged count shows that the move is taken as a jump.
    p->transform().SetPosition({0, -20, 0});  // put back at the start
    p->Simulate(0.1f);
    EXPECT_EQ(p->particleCount(), 5);
}

TEST_F(ParticleTest, BoxShapeSpreadsParticlesOverItsWidthAndSpinAndDragAct) {
    ParticleSystem* p = Make();
    // A box 8 wide is centred on the emitter, so x lies between -4 and 4, and its zero height
    // keeps every y at 0.
    p->shapeBox = {8, 0};
    p->startSpeed = 10;
    p->spreadAngle = 0;
    p->drag = 1;
    p->startAngularVelocity = 90;
    p->maxParticles = 200;
    p->Emit(200);
    float lo = 0, hi = 0;
    for (int i = 0; i < p->particleCount(); ++i) {
        const Particle& q = p->particles()[i];
        EXPECT_LE(std::abs(q.position.x), 4.0f);
        EXPECT_EQ(q.position.y, 0);
        lo = std::min(lo, q.position.x);
        hi = std::max(hi, q.position.x);
    }
    EXPECT_LT(lo, -3.5f);
    EXPECT_GT(hi, 3.5f);
    // Drag takes off speed in proportion to the step: 10 * (1 - 1 * 0.5) = 5. An exponential decay
    // would leave about 6.07 and fail. The spin is 90 degrees per second * 0.5 s = 45.
    p->Simulate(0.5f);
    const Particle& q = p->particles()[0];
    EXPECT_NEAR(q.velocity.y, 5, 1e-4f);  // half its speed lost in half a second
    EXPECT_NEAR(q.rotation, 45, 1e-4f);
}

}  // namespace
}  // namespace bv
