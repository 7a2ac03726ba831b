// Every trigger the vehicle must meet is met at the top speed (17 units/s,
// 0.34 units per physics step), at every phase of the step: each case places
// its triggers 0.01 further along the step grid than the last, over a whole
// step's travel.
#include <gtest/gtest.h>

#include <vector>

#include "content/CourseTemplates.h"
#include "content/Tuning.h"
#include "support/WorldHarness.h"
#include "world/Coin.h"
#include "world/LevelEndTrigger.h"
#include "world/PathSpawnTrigger.h"

namespace bv::test {
namespace {

constexpr float kTopSpeed = 17.0f;
constexpr int kPhases = 34;  // 34 x 0.01 = one step's travel
constexpr float kPhase = 0.01f;

class TopSpeed : public ::testing::Test {
  protected:
    void SetUp() override {
        h.ReturningPlayerAt(1);
        h.StartWorld();
        GameManagerTestAccess::ClearCourse(h.gm());
    }

    void Restart() {
        GameManagerTestAccess::ObstaclePool(h.gm()).DeactivateAll();
        h.ResetRun();
        h.Step();
    }

    WorldHarness h;
};

TEST_F(TopSpeed, EveryCoinOfAColumnIsCollected) {
    // The vehicle drifts to the right edge; the coins stand where the level
    // builder puts a column on that side, 3.07 apart (nine steps and a phase).
    std::vector<GameObject*> coins;
    for (int k = 0; k < kPhases; ++k) {
        coins.push_back(h.PlaceCoin({0.75f, 20.0f + 3.07f * static_cast<float>(k), 0.0f}));
    }
    h.StartVehicleAt(kTopSpeed);
    h.RunUntil([&] { return h.VehiclePosition().y > 20.0f + 3.07f * kPhases + 2.0f; }, 15.0);
    for (int k = 0; k < kPhases; ++k) {
        EXPECT_TRUE(coins[static_cast<std::size_t>(k)]->GetComponent<Coin>()->IsCollected())
            << "coin " << k;
    }
    EXPECT_EQ(h.gm().GetScore(), kPhases);
}

TEST_F(TopSpeed, EveryPathSpawnZoneStacksTheNextSection) {
    std::vector<PathSpawnTrigger*> zones;
    for (int k = 0; k < kPhases; ++k) {
        GameObject* section = h.engine.scene().Instantiate(PathSectionTemplate());
        section->transform().SetPosition({0.0f, 30.0f + 3.07f * static_cast<float>(k), 0.0f});
        zones.push_back(section->GetComponentInChildren<PathSpawnTrigger>());
    }
    std::vector<bool> fired(kPhases, false);
    h.StartVehicleAt(kTopSpeed);
    h.RunUntil(
        [&] {
            for (int k = 0; k < kPhases; ++k) {
                fired[static_cast<std::size_t>(k)] = fired[static_cast<std::size_t>(k)] ||
                                                     !zones[static_cast<std::size_t>(k)]->IsArmed();
            }
            return h.VehiclePosition().y > 30.0f + 3.07f * kPhases;
        },
        15.0);
    for (int k = 0; k < kPhases; ++k) {
        EXPECT_TRUE(fired[static_cast<std::size_t>(k)]) << "zone " << k;
    }
}

TEST_F(TopSpeed, FinishLineEndsTheLevelAndTheCameraStopsBeforeIt) {
    GameObject* finish = h.objects.levelEndTrigger;
    auto* line = finish->GetComponent<LevelEndTrigger>();
    for (int k = 0; k < kPhases; ++k) {
        finish->transform().SetPosition({0.0f, 20.0f + kPhase * static_cast<float>(k), 0.0f});
        finish->SetActive(true);
        GameManagerTestAccess::SetStartVelocity(h.gm(), kTopSpeed);
        h.StartRun();
        const bool stopped = h.RunUntil(
            [&] { return h.VehiclePosition().y > 10.0f && !h.vehicle().IsGamePlaying(); }, 5.0);
        ASSERT_TRUE(stopped) << "phase " << k;
        EXPECT_TRUE(line->HasFired()) << "phase " << k;
        EXPECT_FALSE(h.camera().IsFollowing()) << "phase " << k;
        // It flew on for 0.1 s past the line, no more.
        EXPECT_LT(h.VehiclePosition().y, 20.0f + kPhase * k + kTopSpeed * 0.1f + 0.7f)
            << "phase " << k;
        Restart();
        finish->SetActive(false);
    }
}

TEST_F(TopSpeed, ObstacleAheadCrashesTheVehicleAtItsEdge) {
    const float half = GameTuning().vehicleColliderSize * 0.5f;
    for (int k = 0; k < kPhases; ++k) {
        const float bottom = 20.0f + kPhase * static_cast<float>(k);
        h.PlaceObstacle(0.75f, bottom, 8.0f);  // on the right, where the vehicle drifts
        h.StartVehicleAt(kTopSpeed);
        const bool crashed = h.RunUntil([&] { return !h.vehicle().IsGamePlaying(); }, 3.0);
        ASSERT_TRUE(crashed) << "phase " << k;
        // Stopped where it first touched (Box2D's shapes carry a skin of 0.01
        // each): at most one step's travel inside.
        EXPECT_GT(h.VehiclePosition().y + half, bottom - 0.021f) << "phase " << k;
        EXPECT_LT(h.VehiclePosition().y + half, bottom + kTopSpeed * WorldHarness::kStep + 0.01f)
            << "phase " << k;
        Restart();
    }
}

// The zone's thinnest part is the band over an obstacle's top: a switch
// started just after passing the obstacle crosses it diagonally.
TEST_F(TopSpeed, SwitchGrazingAnObstacleTopEntersItsCloseCallZone) {
    const float half = GameTuning().vehicleColliderSize * 0.5f;
    for (int k = 0; k < kPhases; ++k) {
        const float top = 30.0f + kPhase * static_cast<float>(k);
        h.PlaceObstacle(-0.75f, top - 8.0f, 8.0f);  // left: the vehicle passes on the right
        EventCounter<Events::CloseCallEvent> closeCalls;
        h.StartVehicleAt(kTopSpeed);
        // Tap when the vehicle's lower edge is 2 below the top: it reaches the
        // obstacle's side of the centre line only once it is above the top.
        h.RunUntil([&] { return h.VehiclePosition().y - half >= 28.0f; }, 3.0);
        h.vehicle().Jump();
        h.RunUntil([&] { return h.VehiclePosition().x < -1.0f; }, 1.0);
        EXPECT_TRUE(h.vehicle().IsGamePlaying()) << "phase " << k;
        EXPECT_EQ(closeCalls.count, 1) << "phase " << k;
        Restart();
    }
}

}  // namespace
}  // namespace bv::test
