// Behaviour every store shares, run on the in-memory store and on a real
// SQLite file (reopened before each read-back, so the disk is what is checked).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "StoreTestSupport.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"

namespace bv {
namespace {

// Picks the store under test: persistent means a SQLite file, otherwise memory.
struct StoreKind {
    const char* name;
    bool persistent;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside StoreKind;
// without it failures would show the raw bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* os) {
    *os << kind.name;
}

class EveryStore : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { _store = Open(); }

    std::unique_ptr<KeyValueStore> Open() {
        if (!GetParam().persistent) {
            return std::make_unique<MemoryStore>();
        }
        auto opened = SqliteStore::Open(_folder.File(kStoreFileName));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(opened.problem, SqliteStore::OpenProblem::None) << opened.detail;
        return std::move(opened.store);
    }
    // What a later run would see: the file read back, or the same memory.
    KeyValueStore& Reopened() {
        if (GetParam().persistent) {
            // Closes the old connection first. Assigning Open() directly would open the file a
            // second time while the first store still held it, and the read-back would not be that
            // of a later run.
            _store.reset();
            _store = Open();
        }
        return *_store;
    }

    // Declared before _store, so the store is destroyed, and its file closed, before the folder
    // object goes.
    test::TempDir _folder;
    std::unique_ptr<KeyValueStore> _store;
};

// The name becomes the end of each test's name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, EveryStore,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EveryStore, AbsentKeysReadAsDefaultsOrFallbacks) {
    EXPECT_EQ(_store->GetInt("missing"), 0);
    EXPECT_EQ(_store->GetInt("missing", 42), 42);
    EXPECT_EQ(_store->GetString("missing"), "");
    EXPECT_EQ(_store->GetString("missing", "fb"), "fb");
    EXPECT_FALSE(_store->HasKey("missing"));
}

TEST_P(EveryStore, IntsAndAwkwardStringsRoundTripByteForByte) {
    const std::vector<std::int32_t> ints = {0, 1, -1, INT32_MAX, INT32_MIN, 250};
    // Quotes, SQL text and parameter marks would show values pasted into a statement instead of
    // bound. The embedded nul needs its length of 12, since a plain literal would stop after 8
    // characters. The last one is 1,048,576 + 3 bytes long.
    const std::vector<std::string> strings = {
        "",
        ",0,3,8",
        "it's \"quoted\"",
        "'); DROP TABLE prefs; --",
        "?1 ?2 :name @x $y %s %n",
        "line\nbreak\ttab\r\\back",
        "gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x80",
        "not utf-8: \xFF\xFE\x80",
        std::string("embedded\0nul", 12),
        std::string(1 << 20, 'x') + "end",
    };
    for (std::size_t i = 0; i < ints.size(); ++i) {
        ASSERT_TRUE(_store->SetInt("int" + std::to_string(i), ints[i]));
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        ASSERT_TRUE(_store->SetString("str" + std::to_string(i), strings[i]));
        // Awkward text works as a key too.
        ASSERT_TRUE(_store->SetInt(strings[i].substr(0, 64), static_cast<std::int32_t>(i)));
    }
    KeyValueStore& store = Reopened();
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // The fallback 7 is not among the stored numbers, so a lost key cannot pass for a saved
        // one; "fb" and -5 do the same below.
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]) << i;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(store.GetString("str" + std::to_string(i), "fb"), strings[i]) << i;
        // Keys are cut to 64 bytes, which keeps the long text usable as a key; the cut texts all
        // differ, so none overwrites another.
        EXPECT_EQ(store.GetInt(strings[i].substr(0, 64), -5), static_cast<std::int32_t>(i)) << i;
    }
}

TEST_P(EveryStore, ValueKeepsItsKindAndTheOtherKindReadsTheFallback) {
    ASSERT_TRUE(_store->SetString("text", "12"));
    ASSERT_TRUE(_store->SetInt("number", 5));
    ASSERT_TRUE(_store->SetInt("changes", 3));
    // Writing the other kind under the same key replaces the number, so the snapshot below has one
    // entry for it, not two.
    ASSERT_TRUE(_store->SetString("changes", "now text"));

    KeyValueStore& store = Reopened();
    // Text that looks like a number is not converted: "12" read as an int gives the fallback.
    EXPECT_EQ(store.GetInt("text", 7), 7);
    EXPECT_EQ(store.GetInt("text"), 0);
    EXPECT_EQ(store.GetString("text"), "12");
    EXPECT_EQ(store.GetString("number", "fb"), "fb");
    EXPECT_EQ(store.GetInt("number"), 5);
    EXPECT_EQ(store.GetString("changes"), "now text");
    EXPECT_EQ(store.GetInt("changes", -1), -1);
    EXPECT_TRUE(store.HasKey("text"));
    EXPECT_EQ(
        store.Snapshot(),
        (std::map<std::string, StoredValue>{
            {"changes", std::string("now text")}, {"number", 5}, {"text", std::string("12")}}));
}

TEST_P(EveryStore, DeleteKeyAndDeleteAllRemoveValues) {
    ASSERT_TRUE(_store->SetInt("a", 1));
    ASSERT_TRUE(_store->SetString("b", "two"));
    ASSERT_TRUE(_store->SetInt("c", 3));
    ASSERT_TRUE(_store->DeleteKey("b"));
    // Deleting an absent key counts as success, since the key is gone either way.
    EXPECT_TRUE(_store->DeleteKey("never there"));

    KeyValueStore& afterDelete = Reopened();
    EXPECT_FALSE(afterDelete.HasKey("b"));
    EXPECT_EQ(afterDelete.GetString("b", "gone"), "gone");
    EXPECT_EQ(afterDelete.Snapshot(), (std::map<std::string, StoredValue>{{"a", 1}, {"c", 3}}));

    ASSERT_TRUE(afterDelete.DeleteAll());
    // For SQLite this destroys the store that afterDelete refers to, so only the new reference may
    // be used from here on.
    KeyValueStore& afterDeleteAll = Reopened();
    EXPECT_TRUE(afterDeleteAll.Snapshot().empty());
    EXPECT_FALSE(afterDeleteAll.HasKey("a"));
    // The store is usable after being emptied.
    ASSERT_TRUE(afterDeleteAll.SetInt("a", 9));
    EXPECT_EQ(Reopened().GetInt("a"), 9);
}

TEST_P(EveryStore, NestedBatchJoinsTheOuterOne) {
    _store->BeginBatch();
    EXPECT_TRUE(_store->SetInt("coins_data", 120));
    {
        // Joins the batch opened above. Its Commit closes just the inner level; the batch stays
        // open until CommitBatch is called for the outer one.
        StoreBatch inner(_store.get());
        EXPECT_TRUE(_store->SetInt("_level", 4));
        EXPECT_TRUE(inner.Commit());
    }
    // Reads inside a batch see its writes.
    EXPECT_EQ(_store->GetInt("_level"), 4);
    EXPECT_TRUE(_store->CommitBatch());
    // No batch is open any more, so the call reports failure, and the values read back below are
    // still those of the first commit.
    EXPECT_FALSE(_store->CommitBatch());  // unmatched

    KeyValueStore& store = Reopened();
    EXPECT_EQ(store.GetInt("coins_data"), 120);
    EXPECT_EQ(store.GetInt("_level"), 4);
}

}  // namespace
}  // namespace bv
