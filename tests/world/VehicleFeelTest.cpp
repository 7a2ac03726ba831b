// The feel of the vehicle on the real physics: how a side switch crosses the
// lane, how it settles, and what a run without taps does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "content/Tuning.h"
#include "support/WorldHarness.h"

namespace bv::test {
namespace {

struct SwitchCase {
    const char* name;
    float speed;
};

class SideSwitch : public ::testing::TestWithParam<SwitchCase> {};

// From resting against the right edge to resting against the left one.
TEST_P(SideSwitch, CrossesTheLaneInAQuarterSecondAndSettlesWithoutBouncing) {
    WorldHarness h;
    h.ReturningPlayerAt(1);
    h.StartWorld();
    GameManagerTestAccess::ClearCourse(h.gm());
    h.StartVehicleAt(GetParam().speed);
    // Before the first tap the vehicle drifts to the right edge and stays.
    h.Step(100);
    // Box2D keeps bodies a skin of about 0.015 apart.
    const float edge = WorldHarness::EdgeX();
    ASSERT_NEAR(h.VehiclePosition().x, edge, 0.02f);

    h.vehicle().Jump();
    int steps = 0;
    while (h.VehiclePosition().x > -edge + 0.02f && steps < 100) {
        h.Step();
        ++steps;
    }
    const float seconds = static_cast<float>(steps) * WorldHarness::kStep;
    std::printf("[ figures  ] side switch at %.1f units/s: %.2f s\n", GetParam().speed, seconds);
    EXPECT_GE(seconds, 0.2f);
    EXPECT_LE(seconds, 0.3f);

    // Along the far edge from then on: no bounce back into the lane, and the
    // rise is not slowed by the contact.
    const float rise = h.body().velocity().y;
    for (int i = 0; i < 50; ++i) {
        h.Step();
        ASSERT_NEAR(h.VehiclePosition().x, -edge, 0.02f) << "step " << i;
        ASSERT_NEAR(h.body().velocity().y, rise, 0.2f) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SideSwitch,
                         ::testing::Values(SwitchCase{"Slowest", 6.0f},
                                           SwitchCase{"FastestStart", 9.4f},
                                           SwitchCase{"Top", 17.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleFeel, RunWithoutTapsCrashesOnAnEarlyObstacleInsideTheLane) {
    for (int level : {1, 2, 12, 45}) {
        WorldHarness h;
        h.ReturningPlayerAt(level);
        h.StartWorld();
        h.StartVehicleAt(h.gm().GetStartVelocity());
        float widest = 0;
        const bool crashed = h.RunUntil(
            [&] {
                widest = std::max(widest, std::abs(h.VehiclePosition().x));
                return !h.vehicle().IsGamePlaying();
            },
            10.0);
        ASSERT_TRUE(crashed) << "level " << level;
        // On the first or second obstacle (the drift takes the vehicle to the
        // right, and the obstacles alternate).
        const auto& layout = h.gm().GetLevelLayout();
        const GameObject* second = ObjectRegistry::Resolve(layout.obstacles[1]);
        EXPECT_LT(h.VehiclePosition().y, second->transform().position().y) << "level " << level;
        EXPECT_LE(widest, WorldHarness::EdgeX() + 0.01f) << "level " << level;
    }
}

}  // namespace
}  // namespace bv::test
