// The game scene's vehicle, camera and lane as authored: the checks that the
// numbers of the tuning table fit together.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Tuning.h"
#include "support/WorldHarness.h"

namespace bv::test {
namespace {

TEST(WorldScene, LaneEdgesRunPastTheFinishLineOfTheLongestLevel) {
    WorldHarness h;
    h.ReturningPlayerAt(45);
    h.StartWorld();
    const float finish = h.objects.levelEndTrigger->transform().position().y;
    for (Collider2D* edge : h.objects.laneEdges) {
        const float top = edge->transform().position().y + edge->size().y * 0.5f;
        EXPECT_GT(top, finish + 100.0f);
        // Solid, just outside the lane.
        EXPECT_FALSE(edge->isTrigger());
        const float inner = std::abs(edge->transform().position().x) - edge->size().x * 0.5f;
        EXPECT_FLOAT_EQ(inner, GameTuning().laneWidth * 0.5f);
    }
    EXPECT_EQ(h.gm().playerController.Get(), h.objects.playerController);
    EXPECT_EQ(h.gm().cameraFollow.Get(), h.objects.cameraFollow);
}

TEST(WorldScene, CameraTakesUpTheFollowWhereItsGlideEnded) {
    WorldHarness h;
    h.ReturningPlayerAt(1);
    h.StartWorld();
    GameManagerTestAccess::ClearCourse(h.gm());
    h.StartRun();
    float last = h.objects.camera->transform().position().y;
    float biggestStep = 0;
    for (int i = 0; i < 120; ++i) {
        h.Frames(1);
        const float y = h.objects.camera->transform().position().y;
        biggestStep = std::max(biggestStep, std::abs(y - last));
        last = y;
    }
    ASSERT_TRUE(h.camera().IsFollowing());
    // Never more than the vehicle rises in a physics step at its start
    // speed (0.13), where a wrong offset would jump by units.
    EXPECT_LT(biggestStep, 0.2f);
}

TEST(WorldScene, StartingSectionStacksTheFirstPooledSectionWhereTheVehicleStands) {
    WorldHarness h;
    h.ReturningPlayerAt(1);
    h.StartWorld();
    h.Step(2);
    Pool& paths = GameManagerTestAccess::PathPool(h.gm());
    int active = 0;
    float y = 0;
    for (int i = 0; i < paths.count(); ++i) {
        const GameObject* p = paths.GetObject();
        if (p->activeSelf()) {
            ++active;
            y = p->transform().position().y;
        }
    }
    EXPECT_EQ(active, 1);
    const Transform& start = h.objects.startingPath->transform();
    EXPECT_EQ(y, start.position().y + start.localScale().y);
}

}  // namespace
}  // namespace bv::test
