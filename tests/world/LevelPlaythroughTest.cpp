// A generated level played from the start to the finish line, headless, on
// the real scene and physics, with taps at chosen heights: most switches
// centred in the gaps, a few grazing an obstacle (close calls), one left
// out (a crash), then a continue that flickers through the obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "content/Tuning.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/WorldHarness.h"
#include "world/Coin.h"
#include "world/LevelEndTrigger.h"

namespace bv::test {
namespace {

constexpr int kLevel = 12;
constexpr float kCrossing = 0.24f;  // seconds from a tap to the far edge

struct Obstacle {
    float x, bottom, top;
};

// Listens for close calls with the game time they happened at.
class CloseCallLog {
  public:
    using Bus = KasmoModules::EventCore::Managers::EventManager;
    CloseCallLog() { Bus::AddListener(Handler()); }
    ~CloseCallLog() { Bus::RemoveListener(Handler()); }
    std::vector<double> times;

  private:
    void Heard(const Events::CloseCallEvent&) { times.push_back(Time::time()); }
    Bus::EventDelegate<Events::CloseCallEvent> Handler() {
        return {reinterpret_cast<std::uintptr_t>(this), this, &CloseCallLog::Heard};
    }
};

class LevelPlaythrough : public ::testing::Test {
  protected:
    void SetUp() override {
        h.ReturningPlayerAt(kLevel);
        h.StartWorld();
        const LevelLayout& layout = h.gm().GetLevelLayout();
        for (ObjectId id : layout.obstacles) {
            const Transform& t = ObjectRegistry::Resolve(id)->transform();
            const float half = t.localScale().y * 0.5f;
            obstacles.push_back({t.position().x, t.position().y - half, t.position().y + half});
        }
        for (const auto& c : layout.coins) {
            coins.push_back(ObjectRegistry::Resolve(c.coin));
        }
        finishY = h.objects.levelEndTrigger->transform().position().y;
    }

    float VehicleBottom() const { return h.VehiclePosition().y - kHalf; }
    float Speed() const { return h.body().velocity().y; }
    int CollectedCoins() const {
        int n = 0;
        for (const GameObject* c : coins) {
            n += c->GetComponent<Coin>()->IsCollected() ? 1 : 0;
        }
        return n;
    }
    float HighestPathTop() const {
        Pool& paths = GameManagerTestAccess::PathPool(h.gm());
        const Transform& start = h.objects.startingPath->transform();
        float top = start.position().y + start.localScale().y * 0.5f;
        for (int i = 0; i < paths.count(); ++i) {
            const GameObject* p = paths.GetObject();
            if (p->activeSelf()) {
                top = std::max(top,
                               p->transform().position().y + p->transform().localScale().y * 0.5f);
            }
        }
        return top;
    }

    // The taps: a switch before every obstacle, once the one before it is
    // passed, centred in the gap or grazing the obstacle before; none before
    // `skip`. Called once a frame; returns whether it tapped.
    struct Plan {
        std::set<std::size_t> grazing;
        std::size_t skip = static_cast<std::size_t>(-1);
        std::size_t next = 0;  // the obstacle the next switch is for
    };
    bool FollowPlan(Plan& plan) {
        if (plan.next >= obstacles.size()) {
            return false;
        }
        const float bottom = VehicleBottom();
        if (plan.next == 0) {
            // The first obstacle on the right: leave the drift at once.
            if (obstacles[0].x > 0) {
                h.vehicle().Jump();
            }
            plan.next = 1;
            return obstacles[0].x > 0;
        }
        const Obstacle& before = obstacles[plan.next - 1];
        const Obstacle& ahead = obstacles[plan.next];
        const float v = Speed();
        bool tap;
        if (plan.grazing.count(plan.next)) {
            // Its leading side crosses the centre line just after its lower
            // edge has cleared the obstacle's top: within the zone's margin.
            tap = bottom >= before.top + 0.225f - 0.13f * v;
        } else {
            tap =
                h.VehiclePosition().y >= (before.top + ahead.bottom) * 0.5f - v * kCrossing * 0.5f;
        }
        if (!tap) {
            return false;
        }
        const bool skipped = plan.next == plan.skip;
        if (!skipped) {
            h.vehicle().Jump();
        }
        ++plan.next;
        return !skipped;
    }
    std::vector<bool> Collected() const {
        std::vector<bool> out;
        for (const GameObject* c : coins) {
            out.push_back(c->GetComponent<Coin>()->IsCollected());
        }
        return out;
    }

    static constexpr float kHalf = 0.3f;  // half the vehicle's collider
    WorldHarness h;
    std::vector<Obstacle> obstacles;
    std::vector<GameObject*> coins;
    float finishY = 0;
};

TEST_F(LevelPlaythrough, FromStartToFinishLineWithCloseCallsACrashAndAContinue) {
    ASSERT_EQ(obstacles.size(), 17u);
    Plan plan;
    plan.grazing = {3, 6, 9};  // switch just after the obstacle before
    plan.skip = 12;            // no switch before it: a crash
    const std::vector<Ref<ParticleSystem>>& boosts = h.gm().playerParticlesArray;

    CloseCallLog closeCalls;
    h.StartRun();
    // The vehicle starts once the camera is in place.
    h.Frames(50);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    ASSERT_TRUE(h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 0.1));

    bool crashed = false, continued = false;
    double crashTime = -1, continueTime = -1, flickerEnd = -1;
    int lastScore = 0, firstBoostScore = -1, secondBoostScore = -1;
    std::vector<bool> collectedBeforeCrash;
    const float earlyPart = obstacles[5].top;  // replayed after the reset
    std::vector<bool> collectedEarly;
    auto* finishLine = h.objects.levelEndTrigger->GetComponent<LevelEndTrigger>();
    for (int frames = 0; !finishLine->HasFired() && frames < 60 * 60; ++frames) {
        FollowPlan(plan);
        h.Frames(1);
        ASSERT_LT(h.VehiclePosition().y, HighestPathTop() - 10.0f) << "the path fell behind";
        ASSERT_LE(std::abs(h.VehiclePosition().x), WorldHarness::EdgeX() + 0.01f);
        if (collectedEarly.empty() && VehicleBottom() > earlyPart) {
            collectedEarly = Collected();
        }

        // Boosts as the score passes 12 and 24.
        const int score = h.gm().GetScore();
        if (lastScore < 12 && score >= 12) {
            firstBoostScore = score;
            EXPECT_TRUE(boosts[1]->isPlaying());
            EXPECT_FALSE(boosts[0]->isPlaying());
        }
        if (lastScore < 24 && score >= 24) {
            secondBoostScore = score;
            EXPECT_TRUE(boosts[2]->isPlaying());
        }
        lastScore = score;

        if (!crashed && !h.vehicle().IsGamePlaying()) {
            crashed = true;
            crashTime = Time::time();
            // It touched the obstacle it was not switched away from.
            EXPECT_EQ(plan.next, plan.skip + 1);
            EXPECT_NEAR(h.VehiclePosition().y + kHalf, obstacles[plan.skip].bottom, 0.4f);
            EXPECT_FALSE(h.objects.vehicleSprite->enabled());
            for (const auto& b : boosts) {
                EXPECT_FALSE(b->isPlaying());
            }
            collectedBeforeCrash = Collected();
        }
        if (crashed && !continued && Time::time() - crashTime >= 1.0) {
            // Nothing moved or was collected while it lay there.
            EXPECT_EQ(Collected(), collectedBeforeCrash);
            h.ContinueRun();
            continueTime = Time::time();
            continued = true;
            h.vehicle().Jump();  // the switch it missed, made while harmless
        }
        if (continued && flickerEnd < 0) {
            if (h.vehicle().isTweenRunning) {
                EXPECT_TRUE(h.vehicle().IsGamePlaying());
            } else {
                flickerEnd = Time::time();
                EXPECT_NEAR(flickerEnd - continueTime, 6.0, 2.0 / 60);
                // Passed through the obstacle it crashed into, which is
                // solid again.
                EXPECT_GT(VehicleBottom(), obstacles[plan.skip].top);
                EXPECT_TRUE(ObjectRegistry::Resolve(h.gm().GetLevelLayout().obstacles[plan.skip])
                                ->GetComponent<Collider2D>()
                                ->enabled());
            }
        }
    }
    ASSERT_TRUE(finishLine->HasFired()) << "stopped at " << h.VehiclePosition().y;
    ASSERT_TRUE(continued);
    ASSERT_GT(flickerEnd, 0);

    // The finish line stops it after 0.1 s of steps on, hidden; the camera
    // stopped before.
    EXPECT_FALSE(h.camera().IsFollowing());
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    h.Frames(4);
    EXPECT_TRUE(h.vehicle().IsGamePlaying()) << "still flying on";
    h.Frames(4);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_FALSE(h.objects.vehicleSprite->enabled());
    EXPECT_EQ(h.body().velocity(), (Vec2{0, 0}));
    EXPECT_LT(h.VehiclePosition().y, finishY + 17.0f * 0.1f + 1.0f);

    // Close calls: the grazing switches earned one each, paid 0.2 s after
    // the zone; the crash's and the flicker's zones earned nothing.
    const int coinsCollected = CollectedCoins();
    EXPECT_EQ(h.gm().GetScore() - coinsCollected, 4 * static_cast<int>(plan.grazing.size()));
    int paid = 0;
    for (double t : closeCalls.times) {
        paid += (t + 0.2 >= crashTime - 1e-6 && t + 0.2 <= flickerEnd + 1e-6) ? 0 : 1;
    }
    EXPECT_EQ(paid, static_cast<int>(plan.grazing.size()));
    EXPECT_GT(closeCalls.times.size(), plan.grazing.size());  // the crash entered a zone too
    EXPECT_GE(firstBoostScore, 12);
    EXPECT_LT(firstBoostScore, 16);
    EXPECT_GE(secondBoostScore, 24);
    std::printf("[ figures  ] level %d: %d of %zu coins, %zu close-call zones entered, score %d\n",
                kLevel, coinsCollected, coins.size(), closeCalls.times.size(), h.gm().GetScore());

    // The run reset brings every coin back, and the same taps collect the
    // same coins again.
    h.ResetRun();
    for (const GameObject* c : coins) {
        EXPECT_FALSE(c->GetComponent<Coin>()->IsCollected());
        EXPECT_TRUE(c->GetComponent<SpriteRenderer>()->enabled());
    }
    ASSERT_FALSE(collectedEarly.empty());
    ASSERT_GT(std::count(collectedEarly.begin(), collectedEarly.end(), true), 0);
    Plan again;
    again.grazing = plan.grazing;
    h.StartRun();
    ASSERT_TRUE(h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 1.0));
    for (int frames = 0; VehicleBottom() <= earlyPart && frames < 60 * 30; ++frames) {
        FollowPlan(again);
        h.Frames(1);
    }
    EXPECT_EQ(Collected(), collectedEarly);
}

}  // namespace
}  // namespace bv::test
