/*
 * Checks the PlayerPrefs front in two setups: with no store installed, where reads fall back to
 * the caller's default and writes return false, and with a MemoryStore installed, where calls
 * reach that store. The installed pointer is shared state, so each test sets it through
 * InstalledStore, whose destructor puts it back to null before the next test runs.
 */
#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

namespace bv {
namespace {

struct InstalledStore {
    explicit InstalledStore(KeyValueStore* store) { PlayerPrefs::Install(store); }
    ~InstalledStore() { PlayerPrefs::Install(nullptr); }
};

TEST(PlayerPrefs, WithoutAStoreReadsGiveDefaultsAndWritesFailWithOneError) {
    InstalledStore none(nullptr);
    test::LogRecorder log;
    EXPECT_EQ(PlayerPrefs::GetInt("coins_data"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("coins_data", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("unlocked_data", ",0"), ",0");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins_data"));
    EXPECT_FALSE(PlayerPrefs::SetInt("coins_data", 5));
    EXPECT_FALSE(PlayerPrefs::SetString("unlocked_data", ",0"));
    EXPECT_FALSE(PlayerPrefs::DeleteKey("coins_data"));
    EXPECT_FALSE(PlayerPrefs::DeleteAll());
    EXPECT_EQ(PlayerPrefs::GetInt("coins_data"), 0);
    // Four refused writes and the reads around them leave one error between them, and it names
    // coins_data, the key of the first call.
    const auto errors = log.Of(LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"coins_data\""), std::string::npos) << errors[0];
    EXPECT_TRUE(log.Of(LogKind::Warning).empty());
}

TEST(PlayerPrefs, ForwardsToTheInstalledStore) {
    MemoryStore store;
    // Declared after the store, so it is destroyed first and PlayerPrefs does not keep a pointer
    // to a dead MemoryStore.
    InstalledStore installed(&store);
    EXPECT_EQ(PlayerPrefs::Installed(), &store);
    EXPECT_TRUE(PlayerPrefs::SetInt("coins_data", 120));
    EXPECT_TRUE(PlayerPrefs::SetString("unlocked_data", ",0,3"));
    EXPECT_EQ(store.GetInt("coins_data"), 120);
    EXPECT_EQ(PlayerPrefs::GetString("unlocked_data"), ",0,3");
    EXPECT_TRUE(PlayerPrefs::HasKey("coins_data"));
    EXPECT_TRUE(PlayerPrefs::DeleteKey("coins_data"));
    EXPECT_FALSE(store.HasKey("coins_data"));
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_TRUE(store.Snapshot().empty());
}

}  // namespace
}  // namespace bv
