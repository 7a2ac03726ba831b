// The SQLite store on real files: what survives a kill, what a failed write
// does, and how a second running copy is treated. Kills, file-size limits and
// the second copy happen in forked children so the test process stays clean.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "StoreTestSupport.h"
#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"

namespace bv {
namespace {

using test::ChildProcess;
using test::LogRecorder;
using test::TempDir;

// Drops the problem and detail that Open also returns; a test that wants to print why opening
// failed calls SqliteStore::Open itself.
std::unique_ptr<SqliteStore> OpenFile(const std::string& path) {
    return SqliteStore::Open(path).store;
}

// Built by appending: g++ 12 at -O3 warns falsely about "n" + std::to_string(i).
std::string NumberedKey(int i) {
    std::string key = "n";
    key += std::to_string(i);
    return key;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The child writes numbered keys without end and reports each index only after its write has
// returned, so every line the parent receives stands for a write the store has acknowledged. The
// parent kills it after a set number of lines, reopens the file and looks for each of those keys.
TEST(SqliteStore, AcknowledgedWritesSurviveSigkill) {
    // Kill points spread over the first writes and well past them.
    for (int killAfter : {1, 2, 7, 30, 120}) {
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        ChildProcess child([&](ChildProcess& self) {
            auto store = OpenFile(path);
            for (int i = 0;; ++i) {
                // Odd indexes are stored as integers and even ones as text, so both kinds are
                // covered: n3 holds the number 3, n4 the text "4". The checks after the kill pick
                // the getter by the same parity.
                const bool saved = i % 2 ? store->SetInt(NumberedKey(i), i)
                                         : store->SetString(NumberedKey(i), std::to_string(i));
                self.Send(saved ? std::to_string(i) : "FAILED write " + std::to_string(i));
            }
        });
        int acknowledged = -1;
        for (int received = 0; received < killAfter; ++received) {
            const auto line = child.Receive();
            ASSERT_TRUE(line && !Contains(*line, "FAILED")) << line.value_or("no line");
            acknowledged = std::stoi(*line);
        }
        // The child may be several writes ahead of the last line read. Those extra keys may or may
        // not be in the file, so the checks stop at the acknowledged index: with killAfter 7 that
        // is 6, keys n0 to n6. Kill also waits for the child to end, so the file is no longer held
        // when it is reopened.
        child.Kill();

        auto opened = SqliteStore::Open(path);
        ASSERT_EQ(opened.problem, SqliteStore::OpenProblem::None) << opened.detail;
        for (int i = 0; i <= acknowledged; ++i) {
            const std::string key = NumberedKey(i);
            if (i % 2) {
                // The default of -1 cannot equal an index, so a missing key fails here.
                EXPECT_EQ(opened.store->GetInt(key, -1), i) << "kill after " << killAfter;
            } else {
                EXPECT_EQ(opened.store->GetString(key), std::to_string(i))
                    << "kill after " << killAfter;
            }
        }
    }
}

TEST(SqliteStore, KillDuringBatchKeepsAllOrNoneOfIt) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> steps;  // the child is killed right after
        bool batchSaved;
    };
    const std::vector<Case> cases = {
        {"between writes",
         [](KeyValueStore& s) {
             s.BeginBatch();
             s.SetInt("coins_data", 500);
             s.SetString("unlocked_data", ",0,3");
         },
         false},
        {"after an inner commit, before the outer one",
         [](KeyValueStore& s) {
             // With two batches open, the single CommitBatch closes only the inner one. The outer
             // is still open at the kill, so the file must keep coins_data at 100.
             s.BeginBatch();
             s.BeginBatch();
             s.SetInt("coins_data", 500);
             s.SetString("unlocked_data", ",0,3");
             s.CommitBatch();
         },
         false},
        {"after the commit",
         [](KeyValueStore& s) {
             StoreBatch batch(&s);
             s.SetInt("coins_data", 500);
             s.SetString("unlocked_data", ",0,3");
             batch.Commit();
         },
         true},
    };
    for (const Case& c : cases) {
        TempDir folder;
        const std::string path = folder.File(kStoreFileName);
        // The temporary store is destroyed at the end of this statement, so the file is closed
        // again before the child opens it.
        ASSERT_TRUE(OpenFile(path)->SetInt("coins_data", 100));
        ChildProcess child([&](ChildProcess& self) {
            // Lives until the kill, so an unfinished batch is cut off by the signal and not ended
            // by the store's destructor.
            auto store = OpenFile(path);
            c.steps(*store);
            self.Send("ready");
            self.WaitForParent();  // never released: killed here
        });
        ASSERT_EQ(child.Receive(), "ready") << c.name;
        child.Kill();

        auto store = OpenFile(path);
        ASSERT_TRUE(store) << c.name;
        EXPECT_EQ(store->GetInt("coins_data"), c.batchSaved ? 500 : 100) << c.name;
        EXPECT_EQ(store->HasKey("unlocked_data"), c.batchSaved) << c.name;
    }
}

// Sets the largest file the child may write. As root, permissions do not stop
// writes; a file-size limit does, and fails the write like a full disk.
void LimitFileSize(rlim_t bytes) {
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // store can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard limit stays as read, which lets a later call raise the
    // soft one again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(SqliteStore, FailedWriteIsLoggedReturnsFalseAndStaysInMemoryOnly) {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    const std::string big(256 * 1024, 'b');
    ChildProcess child([&](ChildProcess& self) {
        LogRecorder log;
        auto store = OpenFile(path);
        self.Check(store && store->SetInt("before", 1), "write before the limit");
        // 64 KiB leaves room for small writes, while the 256 KiB value cannot fit.
        LimitFileSize(64 * 1024);

        self.Check(!store->SetString("big", big), "a write over the limit returns false");
        const auto errors = log.Of(LogKind::Error);
        self.Check(errors.size() == 1 && Contains(errors[0], "\"big\"") &&
                       Contains(errors[0], "refused a write"),
                   "one error naming the key and why");
        self.Check(store->GetString("big") == big, "the failed value reads back from memory");
        self.Check(store->Snapshot().count("big") == 1, "the failed value is in the snapshot");

        // A value larger than SQLite's page cache is written to the WAL during
        // the statement, so this batch fails in the middle, not at its commit.
        const std::string huge(4 * 1024 * 1024, 'h');
        store->BeginBatch();
        self.Check(store->SetInt("b1", 1), "a small write joins the batch");
        self.Check(!store->SetString("b2", huge), "the write over the limit fails in the batch");
        // This value is small enough to fit; it fails because the batch it belongs to has already
        // failed.
        self.Check(!store->SetInt("b3", 3), "a write after the failure in a batch fails");
        self.Check(!store->CommitBatch(), "the batch is not reported as saved");
        const auto batchErrors = log.Of(LogKind::Error);
        // The recorder still holds the error from "big", so the batch's own error is the second
        // one, at index 1.
        self.Check(batchErrors.size() == 2 && Contains(batchErrors[1], "\"b1\"") &&
                       Contains(batchErrors[1], "\"b2\"") && Contains(batchErrors[1], "\"b3\""),
                   "one error naming every change of the batch");
        self.Check(store->GetInt("b3") == 3, "batch values read back from memory");

        LimitFileSize(RLIM_INFINITY);
        self.Check(store->SetInt("after", 2), "writes succeed again once there is room");
    });
    // Check sends a line only on failure, so no lines together with exit status 0 means the body
    // ran to its end and every check held.
    const auto lines = child.ReceiveAll();
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    auto store = OpenFile(path);
    ASSERT_TRUE(store);
    // Read from the file alone, the failed values are gone. That includes b1, whose SetInt
    // returned true: inside a batch, true does not mean saved until the commit succeeds too.
    EXPECT_EQ(store->Snapshot(), (std::map<std::string, StoredValue>{{"after", 2}, {"before", 1}}));
}

TEST(SqliteStore, StoreHeldByAnotherCopyIsLeftAloneAndThisCopyRunsInMemory) {
    TempDir folder;
    const std::string path = folder.File(kStoreFileName);
    ChildProcess other([&](ChildProcess& self) {
        auto store = OpenStore(folder.path());
        self.Check(store->SetInt("theirs", 7), "the first copy saves");
        self.Send("ready");
        self.WaitForParent();
        self.Check(store->SetInt("theirs", 8), "the first copy still saves");
    });
    // Waiting for this line makes sure the other copy has the store open and 7 saved before this
    // one tries.
    ASSERT_EQ(other.Receive(), "ready");

    {
        LogRecorder log;
        auto mine = OpenStore(folder.path());
        const auto warnings = log.Of(LogKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(Contains(warnings[0], "\"" + path + "\"")) << warnings[0];
        EXPECT_TRUE(log.Of(LogKind::Error).empty());
        // 0 is the default, not the other copy's 7: the memory store starts without the file's
        // values.
        EXPECT_EQ(mine->GetInt("theirs"), 0);

        EXPECT_FALSE(mine->SetInt("mine", 1));
        EXPECT_FALSE(mine->SetString("mine too", "x"));
        EXPECT_EQ(mine->GetInt("mine"), 1);
        // Two writes were refused, but only the first is logged.
        EXPECT_EQ(log.Of(LogKind::Error).size(), 1u);
    }
    for (const std::string& name : folder.Names()) {
        EXPECT_FALSE(Contains(name, "damaged")) << name;
    }

    // Lets the child write 8, which shows that its store still works after the second copy has
    // come and gone.
    other.Release();
    const auto lines = other.ReceiveAll();
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    // The child must have ended before the file is opened here, or it could still be held.
    other.Wait();
    auto store = OpenFile(path);
    ASSERT_TRUE(store);
    // Neither "mine" nor "mine too" reached the file.
    EXPECT_EQ(store->Snapshot(), (std::map<std::string, StoredValue>{{"theirs", 8}}));
}

}  // namespace
}  // namespace bv
