// Opening the saved data from a folder: damaged files are moved aside and kept,
// and the game always gets a working store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"

namespace bv {
namespace {

using test::ChildProcess;
using test::LogRecorder;
using test::ReadAll;
using test::TempDir;
using test::WriteBytes;

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// The bytes of a real store file of several pages, closed cleanly (so the
// whole content is in the main file).
const std::string& RealStoreBytes() {
    static const std::string bytes = [] {
        TempDir folder;
        {
            auto store = SqliteStore::Open(folder.File(kStoreFileName)).store;
            for (int i = 0; i < 300; ++i) {
                store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
                store->SetInt("int" + std::to_string(i), i);
            }
        }
        return ReadAll(folder.File(kStoreFileName));
    }();
    return bytes;
}

// A real store as a crash leaves it: the main file and a WAL holding recent
// writes, copied while the store is open. One page of the main file that the
// WAL does not replace is overwritten, so only the main file is damaged.
struct FilePair {
    std::string db;
    std::string wal;
};
const FilePair& DamagedStoreWithWal() {
    static const FilePair files = [] {
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        WriteBytes(path, RealStoreBytes());
        auto store = SqliteStore::Open(path).store;
        store->SetInt("aaa recent", 1);
        FilePair pair{ReadAll(path), ReadAll(path + "-wal")};
        // WAL: a 32-byte header, then frames of a 24-byte header (page number
        // first, big-endian) and one page.
        constexpr std::size_t kPage = 4096;
        std::vector<std::uint32_t> inWal;
        for (std::size_t at = 32; at + 24 + kPage <= pair.wal.size(); at += 24 + kPage) {
            const auto* b = reinterpret_cast<const unsigned char*>(pair.wal.data() + at);
            inWal.push_back(std::uint32_t{b[0]} << 24 | b[1] << 16 | b[2] << 8 | b[3]);
        }
        for (std::uint32_t page = 2; page <= pair.db.size() / kPage; ++page) {
            if (std::find(inWal.begin(), inWal.end(), page) == inWal.end()) {
                std::fill_n(pair.db.begin() + (page - 1) * kPage, kPage, '\xA5');
                break;
            }
        }
        return pair;
    }();
    return files;
}

// A real store after many deletions, with its list of free pages overwritten:
// reading every value still works, only the integrity check sees it (and the
// next writes would take pages from that list).
std::string StoreWithDamagedFreeList() {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    WriteBytes(path, RealStoreBytes());
    {
        auto store = SqliteStore::Open(path).store;
        for (int i = 0; i < 250; ++i) {
            store->DeleteKey("key" + std::to_string(i));
        }
    }
    std::string bytes = ReadAll(path);
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t trunk = std::uint32_t{h[32]} << 24 | h[33] << 16 | h[34] << 8 | h[35];
    if (trunk < 2 || trunk * 4096 > bytes.size()) {
        return {};
    }
    std::fill_n(bytes.begin() + (trunk - 1) * 4096, 4096, '\x5A');
    return bytes;
}

// A database made by some other program, through SQLite itself.
std::string ForeignDatabase(const char* sql) {
    TempDir folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.File("other.db").c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadAll(folder.File("other.db"));
}

struct DamagedCase {
    std::string name;
    std::string bytes;
    std::string walBytes;  // a -wal file beside it, if not empty
};

std::vector<DamagedCase> DamagedCases() {
    const std::string& real = RealStoreBytes();
    std::vector<DamagedCase> cases = {
        {"garbage", RandomBytes(8192, 1), RandomBytes(5000, 2)},
        {"garbage after a valid header", real.substr(0, 100) + RandomBytes(8092, 3), {}},
        {"other program's tables",
         ForeignDatabase("CREATE TABLE scores (id INTEGER, points INTEGER);"
                         "INSERT INTO scores VALUES (1, 99);"),
         {}},
        {"prefs table with other columns",
         ForeignDatabase("CREATE TABLE prefs (key TEXT, value TEXT, extra);"
                         "INSERT INTO prefs VALUES ('coins_data', '5', 0);"
                         "PRAGMA user_version = 1;"),
         {}},
        {"unknown schema version",
         ForeignDatabase("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
                         " WITHOUT ROWID; PRAGMA user_version = 7;"),
         {}},
    };
    for (std::size_t length : {std::size_t{1}, std::size_t{50}, std::size_t{100}, std::size_t{4096},
                               real.size() / 2, real.size() - 4096}) {
        cases.push_back({"truncated to " + std::to_string(length), real.substr(0, length), {}});
    }
    std::string overwritten = real;
    std::fill(overwritten.begin() + 4096 * 2, overwritten.begin() + 4096 * 3, '\xA5');
    cases.push_back({"a page overwritten", overwritten, {}});
    cases.push_back({"free-page list overwritten", StoreWithDamagedFreeList(), {}});
    cases.push_back({"a page overwritten, with a WAL of recent writes", DamagedStoreWithWal().db,
                     DamagedStoreWithWal().wal});
    return cases;
}

std::vector<std::string> DamagedNames(const TempDir& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.Names()) {
        if (name.rfind(std::string(kStoreFileName) + ".damaged-", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(OpenStore, DamagedFileIsMovedAsideReportedAndKeptAndAFreshStoreStarts) {
    ASSERT_GT(RealStoreBytes().size(), 4096u * 4) << "the real store must span several pages";
    ASSERT_GT(DamagedStoreWithWal().wal.size(), 32u) << "the WAL must hold frames";
    ASSERT_NE(DamagedStoreWithWal().db, RealStoreBytes()) << "a page must be overwritten";
    ASSERT_FALSE(StoreWithDamagedFreeList().empty()) << "the store must have free pages";
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        WriteBytes(path, c.bytes);
        if (!c.walBytes.empty()) {
            WriteBytes(path + "-wal", c.walBytes);
        }

        LogRecorder log;
        auto store = OpenStore(folder.path());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->Snapshot().empty());
        EXPECT_TRUE(log.Of(LogKind::Error).empty());

        // The file under its new name, unchanged, and beside it under the same
        // name its WAL (a WAL-mode file may also get an empty one while checked).
        const auto damaged = DamagedNames(folder);
        ASSERT_FALSE(damaged.empty());
        const std::string moved = folder.File(damaged[0]);
        EXPECT_EQ(ReadAll(moved), c.bytes) << "the damaged file is kept unchanged";
        const std::vector<std::string> companions(damaged.begin() + 1, damaged.end());
        if (c.walBytes.empty()) {
            EXPECT_TRUE(companions.empty() ||
                        (companions.size() == 1 && companions[0] == damaged[0] + "-wal" &&
                         ReadAll(moved + "-wal").empty()))
                << ::testing::PrintToString(damaged);
        } else {
            EXPECT_EQ(companions, std::vector<std::string>{damaged[0] + "-wal"});
            EXPECT_EQ(ReadAll(moved + "-wal"), c.walBytes);
        }
        const auto warnings = log.Of(LogKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Contains(warnings[0], "\"" + path + "\"")) << warnings[0];
        EXPECT_TRUE(Contains(warnings[0], "\"" + moved + "\"")) << warnings[0];

        // The fresh store saves, and the next start finds nothing wrong.
        ASSERT_TRUE(store->SetInt("_level", 1));
        store.reset();
        store = OpenStore(folder.path());
        EXPECT_EQ(store->GetInt("_level"), 1);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(OpenStore, EmptyOrMissingFileIsAFreshStoreNotDamage) {
    for (bool createEmptyFile : {false, true}) {
        TempDir folder;
        const std::string nested = folder.File("not/yet/there");
        std::filesystem::create_directories(createEmptyFile ? nested : folder.path());
        if (createEmptyFile) {
            WriteBytes(nested + "/" + kStoreFileName, "");
        }
        LogRecorder log;
        auto store = OpenStore(nested);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_TRUE(store->SetInt("a", 1));
        EXPECT_TRUE(DamagedNames(folder).empty());
    }
}

TEST(OpenStore, DamagedNameSaysWhenAndCountsWhenTaken) {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 23;
    when.tm_hour = 4;
    when.tm_min = 15;
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    const std::string first = path + ".damaged-20261223-041500";

    EXPECT_EQ(DamagedStorePath(path, t), first);
    WriteBytes(first, "x");
    EXPECT_EQ(DamagedStorePath(path, t), first + "-2");
    // A leftover companion alone also takes the name.
    WriteBytes(first + "-2-wal", "x");
    EXPECT_EQ(DamagedStorePath(path, t), first + "-3");
}

TEST(OpenStore, SecondDamageNeverOverwritesTheFirst) {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    for (unsigned seed : {10u, 11u}) {
        WriteBytes(path, RandomBytes(4096, seed));
        OpenStore(folder.path());
    }
    const auto damaged = DamagedNames(folder);
    ASSERT_EQ(damaged.size(), 2u);
    std::vector<std::string> contents = {ReadAll(folder.File(damaged[0])),
                                         ReadAll(folder.File(damaged[1]))};
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {RandomBytes(4096, 10), RandomBytes(4096, 11)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST(OpenStore, FolderThatCannotHoldAStoreGivesAnErrorAndAMemoryStore) {
    TempDir folder;
    WriteBytes(folder.File("file"), "a file, not a folder");
    LogRecorder log;
    auto store = OpenStore(folder.File("file"));
    ASSERT_TRUE(store);
    const auto errors = log.Of(LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Contains(errors[0], folder.File("file"))) << errors[0];
    EXPECT_FALSE(store->SetInt("a", 1));
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(ReadAll(folder.File("file")), "a file, not a folder");
}

// Saved data the game may read but not write (the file read-only, in a
// folder it may not write): the player goes on from their progress, kept in
// memory; nothing is moved, changed or made beside the file; one error says so.
TEST(OpenStore, ReadOnlySavedDataIsPlayedOnFromMemoryAndLeftAsItIs) {
    TempDir folder;
    {
        auto store = OpenStore(folder.path());
        ASSERT_TRUE(store->SetInt("_level", 7));
        ASSERT_TRUE(store->SetString("unlocked_data", ",0,3"));
    }
    const std::string path = folder.File(kStoreFileName);
    const std::string before = ReadAll(path);
    ASSERT_EQ(folder.Names(), std::vector<std::string>{kStoreFileName});
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    // The permissions bind only a user other than root: as root the child
    // becomes nobody first.
    ChildProcess child([&](ChildProcess& self) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            self.Send("FAILED could not give up root");
            return;
        }
        LogRecorder log;
        auto store = OpenStore(folder.path());
        self.Check(store && store->GetInt("_level") == 7, "the saved level is there");
        self.Check(store->GetString("unlocked_data") == ",0,3", "the saved vehicles are there");
        const auto errors = log.Of(LogKind::Error);
        self.Check(errors.size() == 1 && Contains(errors[0], "\"" + path + "\"") &&
                       Contains(errors[0], "can be read but not written"),
                   "one error names the file and says it cannot be written");
        self.Check(log.Of(LogKind::Warning).empty(), "nothing is reported as damaged");
        self.Check(!store->SetInt("_level", 8), "a write says it was not saved");
        self.Check(store->GetInt("_level") == 8, "and is kept for the rest of the run");
    });
    const auto lines = child.ReceiveAll();
    const int status = child.Wait();
    fs::permissions(folder.path(), fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kStoreFileName});
}

// A named pipe, or a link to a device, where the store file or its journal should be: opening
// one to read it would wait for a writer that never comes, and moving it aside
// would take away something the game did not make. The game plays on in
// memory, says so once, and leaves the thing where it is.
TEST(OpenStore, StorePathThatIsNotAFileIsLeftAloneAndPlayedFromMemory) {
    for (const std::string kind : {"named pipe", "link to /dev/null", "named pipe as journal"}) {
        SCOPED_TRACE(kind);
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        if (kind == "named pipe") {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (kind == "link to /dev/null") {
            std::filesystem::create_symlink("/dev/null", path);
        } else {
            ASSERT_TRUE(OpenStore(folder.path())->SetInt("_level", 7));
            ASSERT_EQ(mkfifo((path + "-journal").c_str(), 0600), 0);
        }
        const std::vector<std::string> names = folder.Names();
        const std::string before = kind == "named pipe as journal" ? ReadAll(path) : "";
        ChildProcess child([&](ChildProcess& self) {
            // A store that blocks on the pipe ends here, and the test fails.
            alarm(60);
            LogRecorder log;
            auto store = OpenStore(folder.path());
            const auto errors = log.Of(LogKind::Error);
            self.Check(errors.size() == 1 && Contains(errors[0], "\"" + path + "\"") &&
                           Contains(errors[0], "not a regular file"),
                       "one error names the path and what it is");
            self.Check(log.Of(LogKind::Warning).empty(), "nothing is reported as damaged");
            self.Check(store && !store->SetInt("_level", 3) && store->GetInt("_level") == 3,
                       "kept in memory, not saved");
        });
        const auto lines = child.ReceiveAll();
        const int status = child.Wait();
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(folder.Names(), names);
        struct stat st {};
        if (kind == "named pipe as journal") {
            EXPECT_EQ(ReadAll(path), before);
            ASSERT_EQ(lstat((path + "-journal").c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else {
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_EQ(kind == "named pipe" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        }
    }
}

}  // namespace
}  // namespace bv
