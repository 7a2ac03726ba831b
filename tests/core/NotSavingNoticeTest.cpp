// A player whose progress stops being saved is told once, on a screen of the
// menu, in words that say what to do; never over a run or its reset.
#include <gtest/gtest.h>

#include "support/InterruptedStore.h"
#include "support/RunHarness.h"

namespace bv {
namespace {

using test::InterruptedStore;
using test::RunHarness;

TEST(NotSavingNotice, ToldOnceOnTheMenuAfterTheRunWhoseSavingFailed) {
    struct Case {
        NotSavedCause cause;
        const std::string& text;
    };
    const Case cases[] = {
        {NotSavedCause::Refused, GameManager::NotSavingText},
        {NotSavedCause::InUseElsewhere, GameManager::NotSavingElsewhereText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InterruptedStore store;
        store.cause = c.cause;
        RunHarness h({}, 1, &store);
        ASSERT_TRUE(h.FinishLevel());
        store.commitsLeft = 0;  // the disk takes nothing from here on
        UIManager::AlertText.clear();
        ASSERT_TRUE(h.ClickWhenReady("Next", 3));
        // Not over the run's end or its reset.
        while (h.gm().IsResetting() || h.TopId() == EnumUI::LevelCompletePanel) {
            ASSERT_NE(h.TopId(), EnumUI::AlertPanel);
            h.Frame();
        }
        h.Run(0.5);
        ASSERT_TRUE(h.TopIs(EnumUI::AlertPanel));
        EXPECT_EQ(UIManager::AlertText, c.text);
        ASSERT_TRUE(h.ClickWhenReady("OK"));
        h.Run(1);
        EXPECT_TRUE(h.TopIs(EnumUI::MainMenu));

        // Once: later failures say nothing more.
        h.gm().AddCoinDontUse(5);
        ASSERT_TRUE(h.ClickWhenReady("Settings"));
        ASSERT_TRUE(h.ClickWhenReady("SfxToggle"));
        h.Run(1);
        EXPECT_TRUE(h.TopIs(EnumUI::Settings));
    }
}

TEST(NotSavingNotice, SavedDataDeletedOnPurposeTellsNothing) {
    InterruptedStore store;
    store.cause = NotSavedCause::Deliberate;
    RunHarness h({}, 1, &store);
    store.commitsLeft = 0;
    h.gm().AddCoinDontUse(5);
    h.Run(1);
    EXPECT_TRUE(h.TopIs(EnumUI::MainMenu));
}

}  // namespace
}  // namespace bv
