// Moving on from a finished level saves its coins and the next level's
// number together: whatever interrupts the saving, the saved data never
// holds the coins with the level still to play (which would pay it twice).
#include <gtest/gtest.h>

#include "support/InterruptedStore.h"
#include "support/RunHarness.h"

namespace bv {
namespace {

TEST(LevelBanking, TheCoinsAndTheNextLevelAreSavedTogether) {
    for (const int commits : {0, 1, 2, 3}) {
        SCOPED_TRACE(commits);
        test::InterruptedStore store;
        test::RunHarness h({}, 1, &store);
        ASSERT_TRUE(h.FinishLevel());
        const int score = h.gm().GetScore();
        ASSERT_GT(score, 0);
        ASSERT_EQ(store.disk.GetInt(GameManager::LevelKey), 1);
        ASSERT_EQ(store.disk.GetInt(GameManager::CoinsKey), 0);

        store.commitsLeft = commits;
        ASSERT_TRUE(h.ClickWhenReady("Next", 3));
        h.Run(GameManager::FadeSeconds * 2 + 1);
        ASSERT_EQ(h.gm().GetCurrentLevel(), 2);

        const int level = store.disk.GetInt(GameManager::LevelKey);
        const int coins = store.disk.GetInt(GameManager::CoinsKey);
        EXPECT_TRUE((level == 1 && coins == 0) || (level == 2 && coins == score))
            << "saved: level " << level << " with " << coins << " coins";
        if (commits > 0) {
            EXPECT_EQ(level, 2);
        }
    }
}

}  // namespace
}  // namespace bv
