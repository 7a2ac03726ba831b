#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/StoreChange.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bv {

// The saved data in one SQLite file: one table of integer and text values and
// a one-row table holding a checksum over all of them (rewritten in the same
// transaction as every change, checked on opening), WAL journal, synchronous=FULL, so a write is on
// the disk before the call returns and survives a crash or power loss.
//
// The connection holds an exclusive lock on the file for its whole life. That
// makes the in-memory copy of the values authoritative (no other writer can
// change the file underneath it), which is what lets every read be served from
// memory; a second running copy of the game sees the file as locked.
class SqliteStore final : public KeyValueStore {
  public:
    enum class OpenProblem {
        None,
        Damaged,   // not a readable store of ours: garbage, truncated, corrupt, other schema
        Locked,    // another connection (another running copy) holds the file
        Unusable,  // cannot be opened or created here (folder missing, I/O error, ...)
    };
    struct OpenResult {
        std::unique_ptr<SqliteStore> store;  // set only when problem is None
        OpenProblem problem = OpenProblem::None;
        std::string detail;  // why, for the log
        // Damaged although every value could be read (only the checksum over
        // them, or `check`, says so): the values as found, for whatever can be
        // saved.
        std::map<std::string, StoredValue> found;
    };

    // Opens the store file at `path`, creating it if missing, and reads every
    // value into memory. Never moves, changes or deletes a file it cannot use;
    // deciding what to do then is OpenStore's job.
    //
    // `check`, if given, judges the values before anything is written: a
    // reason it gives makes the file Damaged (with the values in `found`).
    using ValueCheck = std::function<std::string(const std::map<std::string, StoredValue>&)>;
    static OpenResult Open(const std::string& path, const ValueCheck& check = {});

    // Reads every value of the store file at `path` without writing to it or
    // beside it (a file or folder the game may not write). False with the
    // reason when it cannot be read or is not a good store of ours.
    static bool ReadOnly(const std::string& path, std::map<std::string, StoredValue>& values,
                         std::string& why);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") override;
    // Inside a batch, true means the write joined the batch's transaction; the
    // batch is on the disk only once CommitBatch returns true.
    bool SetInt(const std::string& key, std::int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    std::map<std::string, StoredValue> Snapshot() override;
    void BeginBatch() override;
    bool CommitBatch() override;

    const std::string& path() const { return _path; }

  private:
    SqliteStore(sqlite3* db, std::string path, MemoryStore values);
    bool PrepareStatements();
    // Runs a bound write statement (and resets it); change and key name it in the log.
    bool RunWrite(sqlite3_stmt* statement, StoreChange change, const std::string& key);
    void RollBackIfOpen();

    sqlite3* _db;
    std::string _path;
    // What the game sees: updated by every write, whether or not it reached the disk.
    MemoryStore _values;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _reseal = nullptr;
    int _batchDepth = 0;
    bool _batchFailed = false;
    std::string _batchError;
    std::vector<std::string> _batchChanges;
};

}  // namespace bv
