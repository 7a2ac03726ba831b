// Damage the file format cannot see: a changed byte in a key or a value, a
// value of the wrong kind, progress without its first-start flag. Each is
// found on opening, the file is moved aside and said so, and what is sound is
// kept. A first start cut short is finished instead.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "content/SavedData.h"
#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"

namespace bv {
namespace {

using test::LogRecorder;
using test::ReadAll;
using test::TempDir;
using test::WriteBytes;
using Values = std::map<std::string, StoredValue>;

// A returning player's saved data, as the game writes it.
const Values& Progress() {
    static const Values values = {
        {"_init_audio", 1}, {"_init_game_manager", 1},
        {"_level", 7},      {"_music", 0},
        {"_sfx", 1},        {"coins_data", 1234},
        {"player_data", 5}, {"unlocked_data", std::string(",0,3,5")},
    };
    return values;
}

void Write(KeyValueStore& store, const Values& values) {
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            store.SetInt(key, *number);
        } else {
            store.SetString(key, std::get<std::string>(value));
        }
    }
}

// Writes `values` through the store, closed cleanly: the whole file is then
// in the main file, where a byte can be changed.
void WriteStore(const std::string& path, const Values& values) {
    auto store = SqliteStore::Open(path).store;
    ASSERT_TRUE(store);
    Write(*store, values);
}

// Changes the first `from` in the file's bytes to `to` (same length).
void ChangeBytes(const std::string& path, const std::string& from, const std::string& to) {
    std::string bytes = ReadAll(path);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, to.size(), to);
    WriteBytes(path, bytes);
}

// The damaged files moved aside, without their journals.
std::vector<std::string> DamagedNames(const TempDir& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.Names()) {
        const bool journal = name.ends_with("-wal") || name.ends_with("-journal");
        if (name.find(".damaged-") != std::string::npos && !journal) {
            names.push_back(name);
        }
    }
    return names;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

Values With(Values values, const std::string& key, StoredValue value) {
    values[key] = std::move(value);
    return values;
}

Values Without(Values values, const std::string& key) {
    values.erase(key);
    return values;
}

TEST(SavedData, DamageTheFileFormatCannotSeeIsMovedAsideSaidAndTheSoundKeysKept) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
        Values kept;          // the fresh store afterwards
        const char* notKept;  // named by the warning, or ""
    };
    const std::vector<Case> cases = {
        {"a changed byte in a key name",
         [](const std::string& path) { ChangeBytes(path, "coins_data", "coins_dbta"); },
         // The changed name is a key no rule knows: kept as it is.
         With(Without(Progress(), "coins_data"), "coins_dbta", 1234), ""},
        {"a changed byte in a value",
         [](const std::string& path) { ChangeBytes(path, ",0,3,5", ",0,3,6"); },
         With(Progress(), "unlocked_data", std::string(",0,3,6")), ""},
        {"coins as text",
         [](const std::string& path) {
             SqliteStore::Open(path).store->SetString("coins_data", "9999");
         },
         Without(Progress(), "coins_data"), "\"coins_data\""},
        {"the unlocked list as a number",
         [](const std::string& path) { SqliteStore::Open(path).store->SetInt("unlocked_data", 3); },
         With(Progress(), "unlocked_data", std::string(",0")), "\"unlocked_data\""},
        {"progress without the first-start flag",
         [](const std::string& path) {
             SqliteStore::Open(path).store->DeleteKey("_init_game_manager");
         },
         Progress(), ""},
        {"a flag the game never writes",
         [](const std::string& path) { SqliteStore::Open(path).store->SetInt("_init_audio", 2); },
         Progress(), "\"_init_audio\""},
        {"the level lost with the flag",
         [](const std::string& path) {
             auto store = SqliteStore::Open(path).store;
             store->DeleteKey("_init_game_manager");
             store->DeleteKey("_level");
         },
         // The flag and the first-start level return; the coins stay.
         With(Progress(), "_level", 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        WriteStore(path, Progress());
        c.damage(path);
        const std::string damagedBytes = ReadAll(path);

        LogRecorder log;
        auto store = OpenStore(folder.path(), GameSavedData());
        EXPECT_EQ(store->Snapshot(), c.kept);

        const auto damaged = DamagedNames(folder);
        ASSERT_EQ(damaged.size(), 1u) << ::testing::PrintToString(folder.Names());
        EXPECT_EQ(ReadAll(folder.File(damaged[0])), damagedBytes);
        const auto warnings = log.Of(LogKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Contains(warnings[0], "\"" + folder.File(damaged[0]) + "\"")) << warnings[0];
        if (*c.notKept) {
            EXPECT_TRUE(Contains(warnings[0], std::string("could not keep ") + c.notKept))
                << warnings[0];
        } else {
            EXPECT_FALSE(Contains(warnings[0], "could not keep")) << warnings[0];
        }
        EXPECT_TRUE(log.Of(LogKind::Error).empty());

        // What was kept is saved: the next start finds nothing wrong.
        store.reset();
        LogRecorder again;
        store = OpenStore(folder.path(), GameSavedData());
        EXPECT_EQ(store->Snapshot(), c.kept);
        EXPECT_TRUE(again.Of(LogKind::Warning).empty());
    }
}

TEST(SavedData, EveryWriteKeepsTheSealAndUnknownKeysAreNotDamage) {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    const Values values = With(Progress(), "a newer version's key", std::string("kept"));
    {
        auto store = OpenStore(folder.path(), GameSavedData());
        Write(*store, values);
        // Batched writes, a deletion and a change of kind of an unknown key.
        StoreBatch batch(store.get());
        store->SetInt("coins_data", 1);
        store->SetInt("coins_data", 1234);
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        batch.Commit();
    }
    LogRecorder log;
    auto store = OpenStore(folder.path(), GameSavedData());
    EXPECT_EQ(store->Snapshot(), values);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(DamagedNames(folder).empty());
}

// A store written before the seal existed is trusted as it is, once, and
// sealed: from then on a changed byte in it is found.
TEST(SavedData, StoreWithoutTheSealIsTrustedOnceAndSealed) {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql =
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK ("
            "typeof(value) = 'text' OR (typeof(value) = 'integer'"
            " AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID;"
            "PRAGMA user_version = 1;"
            "INSERT INTO prefs VALUES ('_init_game_manager', 1), ('_level', 7),"
            " ('coins_data', 1234), ('player_data', 5), ('unlocked_data', ',0,3,5'),"
            " ('_init_audio', 1), ('_sfx', 1), ('_music', 0);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    {
        LogRecorder log;
        auto store = OpenStore(folder.path(), GameSavedData());
        EXPECT_EQ(store->Snapshot(), Progress());
        EXPECT_TRUE(log.lines.empty());
    }
    ChangeBytes(path, "coins_data", "coins_dbta");
    LogRecorder log;
    auto store = OpenStore(folder.path(), GameSavedData());
    EXPECT_EQ(log.Of(LogKind::Warning).size(), 1u);
    EXPECT_EQ(DamagedNames(folder).size(), 1u);
    EXPECT_FALSE(store->HasKey("coins_data"));
    EXPECT_EQ(store->GetInt("_level"), 7);
}

// A first start killed early left part of what it writes: nothing is
// reported as damaged, and the first start runs again in full.
TEST(SavedData, FirstStartCutShortIsFinished) {
    struct Case {
        const char* what;
        Values stored;
        Values after;  // what opening leaves for the game's first start
    };
    const Values audioDone = {{"_init_audio", 1}, {"_sfx", 1}, {"_music", 1}};
    const std::vector<Case> cases = {
        {"a sound switch without its flag", {{"_sfx", 1}}, {}},
        {"the run controller's keys without its flag, the sound done",
         With(With(audioDone, "_level", 1), "unlocked_data", std::string(",0")), audioDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        WriteStore(folder.File(kStoreFileName), c.stored);
        LogRecorder log;
        auto store = OpenStore(folder.path(), GameSavedData());
        EXPECT_EQ(store->Snapshot(), c.after);
        EXPECT_TRUE(log.Of(LogKind::Warning).empty());
        EXPECT_TRUE(DamagedNames(folder).empty());
    }

    // Values a first start does not write make it damage, not a cut-short start.
    TempDir folder;
    WriteStore(folder.File(kStoreFileName), {{"_sfx", 1}, {"_music", 0}});
    LogRecorder log;
    OpenStore(folder.path(), GameSavedData());
    EXPECT_EQ(log.Of(LogKind::Warning).size(), 1u);
}

// Killed while creating the file, a first start leaves it empty with the
// journal of that first transaction. A journal whose header says the file had
// pages is someone's data and stays damage.
TEST(SavedData, JournalOfTheFirstTransactionOnAnEmptyFileIsNotDamage) {
    // A journal header: magic (not yet written), page count, nonce, the pages
    // the file had, sector size, page size.
    const auto journal = [](unsigned char pagesBefore) {
        std::string header(512, '\0');
        header[15] = '\x39';
        header[19] = static_cast<char>(pagesBefore);
        header[22] = '\x02';
        header[26] = '\x10';
        return header;
    };
    for (const unsigned char pagesBefore : {0, 3}) {
        SCOPED_TRACE(static_cast<int>(pagesBefore));
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        WriteBytes(path, "");
        WriteBytes(path + "-journal", journal(pagesBefore));
        LogRecorder log;
        auto store = OpenStore(folder.path(), GameSavedData());
        EXPECT_TRUE(store->SetInt("_level", 1));
        if (pagesBefore == 0) {
            EXPECT_TRUE(log.Of(LogKind::Warning).empty());
            EXPECT_EQ(folder.Names(), (std::vector<std::string>{
                                          kStoreFileName, std::string(kStoreFileName) + "-wal"}));
        } else {
            EXPECT_EQ(log.Of(LogKind::Warning).size(), 1u);
            ASSERT_EQ(DamagedNames(folder).size(), 1u);
            EXPECT_EQ(ReadAll(folder.File(DamagedNames(folder)[0] + "-journal")),
                      journal(pagesBefore));
        }
    }
}

}  // namespace
}  // namespace bv
