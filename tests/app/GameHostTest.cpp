#include <gtest/gtest.h>

#include <vector>

#include "app/GameHost.h"
#include "core/GameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "services/Loader.h"
#include "support/CourseHarness.h"

namespace {

TEST(GameHost, LoadingSceneBringsInTheGameSceneWithItsManagers) {
    bv::GameHost host({});
    host.Boot();
    EXPECT_EQ(host.engine().scenes().activeSceneName(), "Loading");
    auto* loader = host.engine().scene().FindObjectOfType<bv::Loader>();
    ASSERT_NE(loader, nullptr);
    bv::Image* bar = loader->loadingBar.Get();
    ASSERT_NE(bar, nullptr);

    // The bar keeps its first fill for the first half second.
    host.RunFor(0.45);
    EXPECT_EQ(bar->fillAmount, 0.0f);
    EXPECT_FALSE(bv::GameManager::Instance);

    // Then it follows the game scene's build, step by step, until the game
    // scene replaces the loading scene.
    const bv::Ref<bv::Image> barRef = bar->RefTo(bar);
    std::vector<float> fills;
    int frames = 0;
    while (barRef && frames++ < 120) {
        if (fills.empty() || barRef->fillAmount != fills.back()) {
            fills.push_back(barRef->fillAmount);
        }
        host.Frame(bv::FrameNanos(60));
    }
    ASSERT_FALSE(barRef) << "the game scene never came";
    // At 0, then after each step of the build (the frame of the last step
    // switches scenes, so its fill is drawn but not seen here).
    ASSERT_GE(fills.size(), 3u) << testing::PrintToString(fills);
    for (std::size_t i = 1; i < fills.size(); ++i) {
        EXPECT_GT(fills[i], fills[i - 1]) << "sample " << i;
    }
    EXPECT_LT(fills.back(), 1.0f);

    host.RunFor(0.5);
    EXPECT_EQ(host.engine().scenes().activeSceneName(), "Game");
    ASSERT_TRUE(bv::GameManager::Instance);
    EXPECT_EQ(bv::GameManager::Instance->GetCurrentLevel(), 1);
    EXPECT_EQ(host.store().GetInt("_init_game_manager"), 1);
}

}  // namespace

namespace {

// The game scene's hooks go with the host: a course without panels that
// starts later calls no panel manager (it would log that there is none).
TEST(GameHost, LeavesNoHookOfItsScenesBehind) {
    {
        bv::GameHost host({});
        host.Boot();
        host.RunFor(1.5);
        ASSERT_TRUE(bv::GameManager::Instance);
    }
    bv::test::CourseHarness course;
    course.Start();
    EXPECT_EQ(course.CountLogs(bv::LogKind::Error), 0);
    EXPECT_EQ(course.CountLogs(bv::LogKind::Warning), 0);
}

}  // namespace
