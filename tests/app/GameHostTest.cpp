#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "core/GameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "services/Loader.h"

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

    host.RunFor(1.5);
    EXPECT_EQ(host.engine().scenes().activeSceneName(), "Game");
    ASSERT_TRUE(bv::GameManager::Instance);
    EXPECT_EQ(bv::GameManager::Instance->GetCurrentLevel(), 1);
    EXPECT_EQ(host.store().GetInt("_init_game_manager"), 1);
}

}  // namespace
