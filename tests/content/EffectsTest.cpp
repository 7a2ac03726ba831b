// The course's particle effects as a player sees them: where their particles
// are, in what colour, and how many, on the real scene during a run.
#include "content/Effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "support/WorldHarness.h"

namespace bv::test {
namespace {

// The systems of an effect: its own and its children's.
void Collect(Transform& t, std::vector<ParticleSystem*>& out) {
    for (const auto& c : t.gameObject().components()) {
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
            out.push_back(ps);
        }
    }
    for (Transform* child : t.children()) {
        Collect(*child, out);
    }
}

struct Census {
    int count = 0;
    std::set<std::string> sprites;
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
};

Census Count(ParticleSystem& effect) {
    std::vector<ParticleSystem*> systems;
    Collect(effect.transform(), systems);
    Census c;
    for (ParticleSystem* ps : systems) {
        if (ps->particleCount() > 0) {
            c.sprites.insert(ps->sprite.name);
        }
        for (int i = 0; i < ps->particleCount(); ++i) {
            const Vec2 p = ps->particles()[i].position;
            ++c.count;
            c.xMin = std::min(c.xMin, p.x);
            c.xMax = std::max(c.xMax, p.x);
            c.yMin = std::min(c.yMin, p.y);
            c.yMax = std::max(c.yMax, p.y);
        }
    }
    return c;
}

bool SameRgb(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class Effects : public ::testing::Test {
  protected:
    void SetUp() override {
        h.ReturningPlayerAt(1);
        h.StartWorld();
        GameManagerTestAccess::ClearCourse(h.gm());
    }
    float VehicleY() const { return h.VehiclePosition().y; }
    WorldHarness h;
};

TEST_F(Effects, TrailLiesBehindTheVehicleInItsColourAndTheCameraEffectSpansTheView) {
    h.StartRun();
    ASSERT_TRUE(h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 2.0));
    h.objects.cameraParticles->Play();
    h.Frames(90);
    ParticleSystem& trail = *h.objects.trailParticles;
    const Census t = Count(trail);
    EXPECT_GT(t.count, 20);
    EXPECT_LT(t.yMax, VehicleY());  // all of it behind the vehicle, none ahead
    EXPECT_GT(VehicleY() - t.yMin, 2.0f);
    EXPECT_TRUE(SameRgb(trail.particles()[0].color, h.objects.vehicleSprite->color));

    // Streaks across the whole view, not a column in its middle.
    const Census air = Count(*h.objects.cameraParticles);
    EXPECT_GT(air.count, 10);
    EXPECT_GT(air.xMax - air.xMin, 6.0f);

    // Standing still, the trail adds nothing: it fades away where it was left.
    h.body().SetVelocity({0, 0});
    h.vehicle().DisableCollider();
    h.Frames(60);
    EXPECT_EQ(Count(trail).count, 0);
}

TEST_F(Effects, CrashBreaksTheVehicleIntoPiecesOfItsColourWithSparksSmokeAndATintedFlash) {
    h.PlaceObstacle(0.75f, 12.0f, 8.0f);
    h.StartVehicleAt(9.4f);
    ASSERT_TRUE(h.RunUntil([&] { return !h.vehicle().IsGamePlaying(); }, 10.0));
    h.Frames(6);
    ParticleSystem& blast = *h.objects.blastParticles;
    const Census c = Count(blast);
    EXPECT_GE(c.count, 40);
    EXPECT_GE(c.sprites.size(), 3u);  // pieces, sparks, smoke
    EXPECT_GT(c.xMax - c.xMin, 1.0f);
    EXPECT_TRUE(SameRgb(blast.startColor, h.objects.vehicleSprite->color));
    // The flash shows the course through it.
    const SpriteRenderer* flash = h.objects.flash->GetComponent<SpriteRenderer>();
    EXPECT_LT(flash->color.a, 0.6f);
    EXPECT_GT(flash->color.a, 0.2f);
}

TEST_F(Effects, EveryBoostOpensWithABurstAndLeavesAWakeBehindTheVehicle) {
    h.StartVehicleAt(9.4f);
    h.Frames(10);
    for (ParticleSystem* boost : h.objects.boostParticles) {
        SCOPED_TRACE(boost->gameObject().name);
        boost->Play();
        EXPECT_GE(Count(*boost).count, 15);  // seen the moment it starts
        h.Frames(30);
        const Census wake = Count(*boost);
        EXPECT_GE(wake.count, 15);
        EXPECT_GT(VehicleY() - wake.yMin, 2.0f);
        boost->Stop();
    }
}

TEST_F(Effects, ABoostIsHeardWhenItStarts) {
    h.StartVehicleAt(9.4f);
    std::int64_t mark = h.device.framesRendered();
    for (int i = 0; i < 11; ++i) {
        h.gm().Score();
    }
    h.Frames(12);
    EXPECT_FALSE(h.Heard(EnumSfx::Boost, mark));
    mark = h.device.framesRendered();
    h.gm().Score();  // 12: the first boost
    h.Frames(12);
    EXPECT_TRUE(h.objects.boostParticles[1]->isPlaying());
    EXPECT_TRUE(h.Heard(EnumSfx::Boost, mark));
}

TEST_F(Effects, ConfettiIsThrownUpFromAcrossTheFinishLine) {
    GameObject* finish = h.objects.levelEndTrigger;
    finish->transform().SetPosition({0.0f, 40.0f, 0.0f});
    finish->SetActive(true);
    h.objects.confetti->Play();
    h.Frames(30);
    const Census c = Count(*h.objects.confetti);
    EXPECT_GE(c.count, 100);
    EXPECT_GT(c.yMin, 39.0f);
    EXPECT_GT(c.yMax, 42.0f);
    EXPECT_GT(c.xMax - c.xMin, 2.5f);  // across the lane
}

}  // namespace
}  // namespace bv::test
