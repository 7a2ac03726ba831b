/*
 * Checks when CommitNotifyingStore runs its callback: once per saved write outside a batch, and
 * once for a whole batch when the outermost one commits. Reads, and writes the inner store could
 * not save, do not run it.
 */
#include "platform/storage/CommitNotifyingStore.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/storage/MemoryStore.h"

namespace bv {
namespace {

// The callback holds this, so a Counted must stay where it was built.
struct Counted {
    int commits = 0;
    std::unique_ptr<CommitNotifyingStore> store;
    explicit Counted(std::unique_ptr<KeyValueStore> inner)
        : store(std::make_unique<CommitNotifyingStore>(std::move(inner), [this] { ++commits; })) {}
};

TEST(CommitNotifyingStore, EverySavedWriteOutsideABatchIsToldOnce) {
    Counted c(std::make_unique<MemoryStore>());
    EXPECT_TRUE(c.store->SetInt("coins_data", 5));
    EXPECT_TRUE(c.store->SetString("unlocked_data", ",0"));
    EXPECT_TRUE(c.store->DeleteKey("coins_data"));
    EXPECT_TRUE(c.store->DeleteAll());
    EXPECT_EQ(c.commits, 4);
    // Reads pass through, and tell nothing.
    c.store->SetInt("_level", 3);
    EXPECT_EQ(c.store->GetInt("_level"), 3);
    EXPECT_TRUE(c.store->HasKey("_level"));
    EXPECT_EQ(c.store->Snapshot().size(), 1u);
    EXPECT_EQ(c.commits, 5);
}

TEST(CommitNotifyingStore, ABatchIsToldOnceWhenItsOutermostCommitSucceeds) {
    Counted c(std::make_unique<MemoryStore>());
    {
        StoreBatch outer(c.store.get());
        c.store->SetInt("coins_data", 1);
        {
            StoreBatch inner(c.store.get());
            c.store->SetInt("_level", 2);
        }
        // Neither guard calls Commit; leaving the scope does it. The inner one only closes its own
        // level, so nothing is told yet.
        EXPECT_EQ(c.commits, 0);
    }
    EXPECT_EQ(c.commits, 1);
}

TEST(CommitNotifyingStore, WritesThatWereNotSavedAreNotTold) {
    // Given a reason and a cause, MemoryStore keeps values for reading but reports each write as
    // not saved.
    Counted c(std::make_unique<MemoryStore>("the saved data is in use elsewhere",
                                            NotSavedCause::InUseElsewhere));
    EXPECT_FALSE(c.store->SetInt("coins_data", 5));
    EXPECT_EQ(c.store->GetInt("coins_data"), 5);  // kept for the run
    c.store->BeginBatch();
    c.store->SetInt("_level", 2);
    EXPECT_FALSE(c.store->CommitBatch());
    EXPECT_EQ(c.commits, 0);
    EXPECT_EQ(c.store->notSavedCause(), NotSavedCause::InUseElsewhere);
}

}  // namespace
}  // namespace bv
