#include "content/SavedData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/CourseHarness.h"

namespace bv {
namespace {

// The rules tell a first start cut short from damage by the values a first
// start writes: they must be what the run controller's first start does write.
TEST(GameSavedData, FirstStartValuesAreWhatTheRunControllersFirstStartWrites) {
    test::CourseHarness h;
    h.Start();
    const std::map<std::string, StoredValue> stored = h.store.Snapshot();
    const SavedGroup& progress = GameSavedData().front();
    ASSERT_EQ(stored.count(progress.flag), 1u);
    int withFirstStart = 0;
    for (const SavedKey& key : progress.keys) {
        SCOPED_TRACE(key.name);
        const auto it = stored.find(key.name);
        if (!key.firstStart) {
            EXPECT_EQ(it, stored.end());  // written only later
            continue;
        }
        ++withFirstStart;
        ASSERT_NE(it, stored.end());
        EXPECT_EQ(it->second, *key.firstStart);
    }
    EXPECT_EQ(withFirstStart, 3);  // the level, the chosen and the unlocked vehicle
    EXPECT_EQ(JudgeSavedData(stored, GameSavedData()).state, SavedDataVerdict::State::Sound);
}

}  // namespace
}  // namespace bv
