#include "platform/storage/SqliteStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include "platform/device/Log.h"

namespace bv {
namespace {

// Other processes only ever hold the file while a copy of the game runs, so
// waiting longer would only delay the start-up of the second copy.
constexpr int kBusyTimeoutMs = 250;
// Version 1 had the values alone; version 2 adds the seal.
constexpr int kUnsealedVersion = 1;
constexpr int kSchemaVersion = 2;

// Values keep their kind: the column has no declared type, so SQLite stores an
// integer as an integer and text as text, and typeof() tells them apart.
//
// The seal is one checksum over every key and value, rewritten in the
// transaction of every change. SQLite's own checks see a damaged page but not
// a changed byte inside a key or a value ("coins_data" read back as
// "coins_dbta" is a well-formed row); the seal does.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) = 'text' OR (typeof(value) = 'integer'"
    " AND value BETWEEN -2147483648 AND 2147483647))"
    ") WITHOUT ROWID;"
    "CREATE TABLE seal (id INTEGER PRIMARY KEY CHECK (id = 1), checksum INTEGER NOT NULL);"
    "INSERT INTO seal VALUES (1, 0);"  // the checksum of no values
    "PRAGMA user_version = 2;"         // kSchemaVersion
    "COMMIT;";

// A store written by a version without the seal is trusted as it is, once,
// and sealed in the same transaction that adds the table.
constexpr const char* kAddSeal =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE seal (id INTEGER PRIMARY KEY CHECK (id = 1), checksum INTEGER NOT NULL);"
    "INSERT INTO seal SELECT 1, brevanto_checksum(key, value) FROM prefs;"
    "PRAGMA user_version = 2;"
    "COMMIT;";

constexpr const char* kReseal =
    "UPDATE seal SET checksum = (SELECT brevanto_checksum(key, value) FROM prefs) WHERE id = 1";

struct OpenError {
    SqliteStore::OpenProblem problem = SqliteStore::OpenProblem::None;
    std::string detail;
    // Damaged, but every value was read (only the seal or the caller's check
    // says so).
    bool sealBroken = false;
    int code = SQLITE_OK;  // SQLite's, when it reported the problem
    explicit operator bool() const { return problem != SqliteStore::OpenProblem::None; }
};

// 64-bit FNV-1a. Each step is a bijection of the state, so two rows that
// differ in one byte (of the same length) always hash differently.
struct Fnv1a {
    std::uint64_t h = 14695981039346656037ull;
    void Add(const unsigned char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Add(std::uint64_t v) {
        unsigned char bytes[8];
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(v & 0xff);
            v >>= 8;
        }
        Add(bytes, sizeof bytes);
    }
};

// A bijective finish, so the sum of the rows' hashes mixes well.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// brevanto_checksum(key, value): the sum, modulo 2^64, of one hash per row
// over the value's kind, the key's length, the key and the value. A sum does
// not depend on the order of the rows and an empty table gives 0.
void ChecksumStep(sqlite3_context* context, int, sqlite3_value** args) {
    auto* sum =
        static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, sizeof(std::uint64_t)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    Fnv1a row;
    const int type = sqlite3_value_type(args[1]);
    const unsigned char tag = static_cast<unsigned char>(type);
    row.Add(&tag, 1);
    const unsigned char* key = sqlite3_value_text(args[0]);
    const auto keyLength = static_cast<std::size_t>(sqlite3_value_bytes(args[0]));
    row.Add(keyLength);
    if (key) {
        row.Add(key, keyLength);
    }
    if (type == SQLITE_INTEGER) {
        row.Add(static_cast<std::uint64_t>(sqlite3_value_int64(args[1])));
    } else {
        const unsigned char* text = sqlite3_value_text(args[1]);
        const auto length = static_cast<std::size_t>(sqlite3_value_bytes(args[1]));
        if (text) {
            row.Add(text, length);
        }
    }
    *sum += Mix(row.h);
}

void ChecksumFinal(sqlite3_context* context) {
    const auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(sum ? *sum : 0));
}

bool AddChecksumFunction(sqlite3* db) {
    return sqlite3_create_function_v2(db, "brevanto_checksum", 2,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      ChecksumStep, ChecksumFinal, nullptr) == SQLITE_OK;
}

OpenError Damaged(std::string detail) {
    return {SqliteStore::OpenProblem::Damaged, std::move(detail)};
}

// SQLite's message, made more precise where its own is vague: a write refused
// by the file system is only "disk I/O error" otherwise.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc) {
        case SQLITE_IOERR_WRITE:
            return text + " (the file system refused a write: disk full or file too large?)";
        case SQLITE_IOERR_FSYNC:
        case SQLITE_IOERR_DIR_FSYNC:
            return text + " (flushing to the disk failed)";
        case SQLITE_CANTOPEN:
            // Reported at once by the failing call, so the system's reason is current.
            if (const int code = db ? sqlite3_system_errno(db) : 0) {
                return text + " (" + std::strerror(code) + ")";
            }
            return text;
        default:
            return text;
    }
}

OpenError FromCode(sqlite3* db, int rc) {
    std::string detail = ErrorText(db, rc);
    OpenError e{SqliteStore::OpenProblem::Unusable, std::move(detail)};
    e.code = rc;
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            e.problem = SqliteStore::OpenProblem::Damaged;
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            e.problem = SqliteStore::OpenProblem::Locked;
            break;
        default:
            break;
    }
    return e;
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        _rc = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is available; afterwards error() says whether the walk
    // ended cleanly.
    bool Next() {
        if (_rc != SQLITE_OK && _rc != SQLITE_ROW) {
            return false;
        }
        _rc = sqlite3_step(_statement);
        if (_rc == SQLITE_DONE) {
            _rc = SQLITE_OK;
            return false;
        }
        return _rc == SQLITE_ROW;
    }
    OpenError error() const {
        return _rc == SQLITE_OK || _rc == SQLITE_ROW ? OpenError{} : FromCode(_db, _rc);
    }
    sqlite3_stmt* get() const { return _statement; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
        return text ? std::string(
                          text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                    : std::string();
    }

  private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    int _rc;
};

OpenError Execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? OpenError{} : FromCode(db, rc);
}

// Runs a one-row query and gives its first column as text.
OpenError QueryText(sqlite3* db, const char* sql, std::string& result) {
    Statement s(db, sql);
    if (!s.Next()) {
        OpenError e = s.error();
        return e ? e : OpenError{SqliteStore::OpenProblem::Unusable, "no result"};
    }
    result = s.Text(0);
    return {};
}

// The columns of `table`, as "name:type:pk" in order.
OpenError Columns(sqlite3* db, const char* table, std::vector<std::string>& columns) {
    Statement s(db, (std::string("SELECT name, type, pk FROM pragma_table_info('") + table +
                     "') ORDER BY cid")
                        .c_str());
    while (s.Next()) {
        columns.push_back(s.Text(0) + ":" + s.Text(1) + ":" + s.Text(2));
    }
    return s.error();
}

// Accepts an empty file (`empty` is then set), exactly the schema this code
// writes, or the one before it without the seal (`unsealed` is then set);
// anything else is another program's database, or ours damaged.
OpenError CheckSchema(sqlite3* db, bool& empty, bool& unsealed) {
    std::string version;
    if (OpenError e = QueryText(db, "PRAGMA user_version", version)) {
        return e;
    }
    std::vector<std::pair<std::string, std::string>> objects;
    {
        Statement s(db, "SELECT type, name FROM sqlite_master ORDER BY name");
        while (s.Next()) {
            objects.emplace_back(s.Text(0), s.Text(1));
        }
        if (OpenError e = s.error()) {
            return e;
        }
    }
    empty = objects.empty() && version == "0";
    if (empty) {
        return {};
    }
    unsealed = version == std::to_string(kUnsealedVersion);
    if (!unsealed && version != std::to_string(kSchemaVersion)) {
        return Damaged("unknown schema version " + version);
    }
    using Objects = std::vector<std::pair<std::string, std::string>>;
    const Objects expected =
        unsealed ? Objects{{"table", "prefs"}} : Objects{{"table", "prefs"}, {"table", "seal"}};
    if (objects != expected) {
        return Damaged("not the saved-data schema");
    }
    std::vector<std::string> columns;
    if (OpenError e = Columns(db, "prefs", columns)) {
        return e;
    }
    if (columns != std::vector<std::string>{"key:TEXT:1", "value::0"}) {
        return Damaged("the prefs table has other columns");
    }
    if (!unsealed) {
        columns.clear();
        if (OpenError e = Columns(db, "seal", columns)) {
            return e;
        }
        if (columns != std::vector<std::string>{"id:INTEGER:1", "checksum:INTEGER:0"}) {
            return Damaged("the seal table has other columns");
        }
    }
    return {};
}

// The seal holds one row whose checksum is that of the values as they are.
OpenError CheckSeal(sqlite3* db) {
    Statement s(db,
                "SELECT (SELECT count(*) FROM seal), (SELECT checksum FROM seal WHERE id = 1),"
                " (SELECT brevanto_checksum(key, value) FROM prefs)");
    if (!s.Next()) {
        OpenError e = s.error();
        return e ? e : OpenError{SqliteStore::OpenProblem::Unusable, "no result"};
    }
    const bool sealed = sqlite3_column_int64(s.get(), 0) == 1 &&
                        sqlite3_column_type(s.get(), 1) == SQLITE_INTEGER &&
                        sqlite3_column_int64(s.get(), 1) == sqlite3_column_int64(s.get(), 2);
    if (sealed) {
        return {};
    }
    OpenError e = Damaged("the keys and values do not match their checksum");
    e.sealBroken = true;
    return e;
}

OpenError CheckIntegrity(sqlite3* db) {
    std::string verdict;
    if (OpenError e = QueryText(db, "PRAGMA integrity_check(1)", verdict)) {
        return e;
    }
    return verdict == "ok" ? OpenError{} : Damaged("integrity check: " + verdict);
}

OpenError LoadValues(sqlite3* db, MemoryStore& values) {
    Statement s(db, "SELECT key, value FROM prefs");
    while (s.Next()) {
        const std::string key = s.Text(0);
        switch (sqlite3_column_type(s.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    return Damaged("value of \"" + key + "\" out of range");
                }
                values.SetInt(key, static_cast<std::int32_t>(v));
                break;
            }
            case SQLITE_TEXT:
                values.SetString(key, s.Text(1));
                break;
            default:
                return Damaged("value of \"" + key + "\" is neither integer nor text");
        }
    }
    return s.error();
}

// Reads and checks the file inside one transaction that changes nothing, so a
// file found damaged is left exactly as it was.
OpenError Check(sqlite3* db, MemoryStore& values, bool& empty, bool& unsealed) {
    // Exclusive before the first access: the lock taken by this transaction is
    // then kept until the connection closes, and WAL needs no shared memory.
    if (OpenError e = Execute(db, "PRAGMA locking_mode = EXCLUSIVE")) {
        return e;
    }
    if (OpenError e = Execute(db, "BEGIN IMMEDIATE")) {
        return e;
    }
    OpenError e = CheckIntegrity(db);
    if (!e) {
        e = CheckSchema(db, empty, unsealed);
    }
    if (!e && !empty) {
        e = LoadValues(db, values);
    }
    if (!e && !empty && !unsealed) {
        e = CheckSeal(db);
    }
    if (!e) {
        e = Execute(db, "COMMIT");
    }
    return e;
}

// A rollback journal starts with a header: 8 bytes of magic, the number of
// pages in it, a nonce, then the number of pages the file had when the
// transaction began (big-endian, at byte 16). It holds no page when it is
// shorter than that or the file had none.
bool JournalOfAnEmptyFile(const std::string& path) {
    unsigned char header[20] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() < static_cast<std::streamsize>(sizeof header)) {
        return true;
    }
    return header[16] == 0 && header[17] == 0 && header[18] == 0 && header[19] == 0;
}

// Looks at the bytes before SQLite does: given a file that is not a database,
// or a journal with no database, SQLite would treat the journal as its own
// and delete it, and that may be the only copy of the player's last writes.
//
// One journal is the exception: that of the very first transaction on an
// empty file, left by a first start killed early. Its header says the file
// had no pages when it began, so it holds nothing to roll back; `emptyJournal`
// is then set, and the journal may go.
OpenError CheckFile(const std::string& path, bool* emptyJournal = nullptr) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A named pipe or a device at the path is nothing the game made: opening
    // a pipe to read it waits for a writer that may never come, and moving
    // it aside would take it from whoever did make it. (A folder in the
    // file's place SQLite refuses by itself.)
    // The same for the journals beside it, which SQLite opens to read.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const fs::file_status status = fs::status(path + suffix, ec);
        if (!ec && fs::exists(status) && !fs::is_regular_file(status) &&
            !(*suffix == '\0' && fs::is_directory(status))) {
            return {SqliteStore::OpenProblem::Unusable,
                    *suffix ? std::string(suffix) + " beside it is not a regular file"
                            : std::string("not a regular file")};
        }
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) {
        for (const char* suffix : {"-wal", "-journal"}) {
            const auto journal = fs::file_size(path + suffix, ec);
            if (ec || journal == 0) {
                continue;
            }
            if (emptyJournal && std::strcmp(suffix, "-journal") == 0 &&
                JournalOfAnEmptyFile(path + suffix)) {
                *emptyJournal = true;
                continue;
            }
            return Damaged(std::string("a journal (") + suffix + ") without its database");
        }
        return {};
    }
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char header[20] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return {SqliteStore::OpenProblem::Unusable, "cannot be read"};
    }
    in.read(header, sizeof header);
    if (in.gcount() < static_cast<std::streamsize>(sizeof kMagic) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return Damaged("not an SQLite database");
    }
    // The versions of the file format needed to write and to read it: 1 or 2
    // in every file SQLite makes. SQLite opens a file with a higher one
    // read-only or not at all, which would look like a file the game may not
    // write, not like the damaged file it is.
    const auto version = [&](int at) { return static_cast<unsigned char>(header[at]); };
    if (in.gcount() == sizeof header &&
        (version(18) < 1 || version(18) > 2 || version(19) < 1 || version(19) > 2)) {
        return Damaged("file format versions " + std::to_string(version(18)) + " and " +
                       std::to_string(version(19)));
    }
    return {};
}

// The whole of opening, on a connection that the caller closes on failure.
OpenError Prepare(sqlite3* db, MemoryStore& values, const SqliteStore::ValueCheck& check) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Until the file is known to be good, closing must not fold the WAL into
    // it (or delete the WAL): a damaged file is kept as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!AddChecksumFunction(db)) {
        return {SqliteStore::OpenProblem::Unusable, sqlite3_errmsg(db)};
    }
    bool empty = false;
    bool unsealed = false;
    OpenError e = Check(db, values, empty, unsealed);
    // While the file is only read, a plain SQL error is about its content (a
    // header of a file format this SQLite does not read, say): the file is
    // damaged, not the place it is in.
    if (e.problem == SqliteStore::OpenProblem::Unusable && (e.code & 0xff) == SQLITE_ERROR) {
        e.problem = SqliteStore::OpenProblem::Damaged;
    }
    if (!e && check) {
        // Before anything is written: a file found damaged stays as it was.
        if (std::string why = check(values.Snapshot()); !why.empty()) {
            e = Damaged(std::move(why));
            e.sealBroken = true;
        }
    }
    if (!e) {
        std::string mode;
        e = QueryText(db, "PRAGMA journal_mode = WAL", mode);
        if (!e && mode != "wal") {
            e = {SqliteStore::OpenProblem::Unusable, "cannot use a WAL journal (" + mode + ")"};
        }
    }
    if (!e) {
        e = Execute(db, "PRAGMA synchronous = FULL; PRAGMA cell_size_check = ON");
    }
    if (!e && empty) {
        e = Execute(db, kCreateSchema);
    }
    if (!e && unsealed) {
        e = Execute(db, kAddSeal);
    }
    if (e && !sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!e) {
        // A good store is folded into the main file when it closes, so the
        // file alone holds everything between runs.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return e;
}

}  // namespace

namespace {
// A file: URI for `path`, every byte outside the unreserved set escaped, so
// no character of the path can pass for a query parameter.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri;
}

OpenError ReadOnlyValues(const std::string& uri, MemoryStore& values) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenError e = rc == SQLITE_OK ? OpenError{} : FromCode(db, rc);
    if (!e) {
        sqlite3_extended_result_codes(db, 1);
        // Nothing may be written beside the file either: no shared-memory
        // index, no checkpoint when closing.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        e = Execute(db, "PRAGMA locking_mode = EXCLUSIVE");
    }
    if (!e && !AddChecksumFunction(db)) {
        e = {SqliteStore::OpenProblem::Unusable, sqlite3_errmsg(db)};
    }
    bool empty = false;
    bool unsealed = false;
    if (!e) {
        e = Execute(db, "BEGIN");
    }
    if (!e) {
        e = CheckIntegrity(db);
    }
    if (!e) {
        e = CheckSchema(db, empty, unsealed);
    }
    if (!e && !empty) {
        e = LoadValues(db, values);
    }
    if (!e && !empty && !unsealed) {
        e = CheckSeal(db);
    }
    sqlite3_close_v2(db);
    return e;
}
}  // namespace

bool SqliteStore::ReadOnly(const std::string& path, std::map<std::string, StoredValue>& values,
                           std::string& why) {
    if (OpenError e = CheckFile(path)) {
        why = e.detail;
        return false;
    }
    MemoryStore read;
    OpenError e = ReadOnlyValues(FileUri(path), read);
    if (e) {
        // A WAL-mode file in a folder the game may not write cannot be read
        // the usual way. With no journal beside it, everything is in the file
        // itself, and SQLite may read it as an unchanging file.
        std::error_code ec;
        const auto wal = std::filesystem::file_size(path + "-wal", ec);
        if (!ec && wal > 0) {
            why = e.detail;
            return false;
        }
        read = MemoryStore();
        e = ReadOnlyValues(FileUri(path) + "?immutable=1", read);
    }
    if (e) {
        why = e.detail;
        return false;
    }
    values = read.Snapshot();
    return true;
}

SqliteStore::OpenResult SqliteStore::Open(const std::string& path, const ValueCheck& check) {
    bool emptyJournal = false;
    if (OpenError e = CheckFile(path, &emptyJournal)) {
        return {nullptr, e.problem, std::move(e.detail), {}};
    }
    if (emptyJournal) {
        std::error_code ec;
        std::filesystem::remove(path + "-journal", ec);
        Log::Info(
            "The first start was cut short last time while creating the saved data; it "
            "runs again");
    }
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenError e = rc == SQLITE_OK ? OpenError{} : FromCode(db, rc);
    MemoryStore values;
    if (!e) {
        e = Prepare(db, values, check);
    }
    if (e) {
        sqlite3_close_v2(db);
        OpenResult result{nullptr, e.problem, std::move(e.detail), {}};
        if (e.sealBroken) {
            result.found = values.Snapshot();
        }
        return result;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path, std::move(values)));
    if (!store->PrepareStatements()) {
        return {nullptr, OpenProblem::Unusable, sqlite3_errmsg(db), {}};
    }
    return {std::move(store), OpenProblem::None, {}, {}};
}

SqliteStore::SqliteStore(sqlite3* db, std::string path, MemoryStore values)
    : _db(db), _path(std::move(path)), _values(std::move(values)) {}

bool SqliteStore::PrepareStatements() {
    // The upsert keeps one row per key; a key that changes kind keeps its row.
    return sqlite3_prepare_v3(_db,
                              "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
                              " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(_db, "DELETE FROM prefs WHERE key = ?1", -1,
                              SQLITE_PREPARE_PERSISTENT, &_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(_db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &_deleteAll,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(_db, kReseal, -1, SQLITE_PREPARE_PERSISTENT, &_reseal, nullptr) ==
               SQLITE_OK;
}

SqliteStore::~SqliteStore() {
    if (_batchDepth > 0) {
        Log::Error("The saved data was closed inside a batch; its " +
                   std::to_string(_batchChanges.size()) + " changes were not saved");
        RollBackIfOpen();
    }
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_deleteAll);
    sqlite3_finalize(_reseal);
    sqlite3_close_v2(_db);
}

std::int32_t SqliteStore::GetInt(const std::string& key, std::int32_t fallback) {
    return _values.GetInt(key, fallback);
}

std::string SqliteStore::GetString(const std::string& key, const std::string& fallback) {
    return _values.GetString(key, fallback);
}

bool SqliteStore::HasKey(const std::string& key) {
    return _values.HasKey(key);
}

std::map<std::string, StoredValue> SqliteStore::Snapshot() {
    return _values.Snapshot();
}

namespace {
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The length is passed, so the bytes are stored exactly as given.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

// Every write changes the in-memory value first and unconditionally: if the
// disk refuses it, the game still sees what it wrote for the rest of the run.
bool SqliteStore::SetInt(const std::string& key, std::int32_t value) {
    _values.SetInt(key, value);
    BindText(_upsert, 1, key);
    sqlite3_bind_int64(_upsert, 2, value);
    return RunWrite(_upsert, StoreChange::Set, key);
}

bool SqliteStore::SetString(const std::string& key, const std::string& value) {
    _values.SetString(key, value);
    BindText(_upsert, 1, key);
    BindText(_upsert, 2, value);
    return RunWrite(_upsert, StoreChange::Set, key);
}

// The disk is asked even when the key is not in memory: an earlier failed
// deletion may have left it in the file.
bool SqliteStore::DeleteKey(const std::string& key) {
    _values.DeleteKey(key);
    BindText(_delete, 1, key);
    return RunWrite(_delete, StoreChange::Delete, key);
}

bool SqliteStore::DeleteAll() {
    _values.DeleteAll();
    return RunWrite(_deleteAll, StoreChange::DeleteAll, {});
}

// A change and the new seal go in one transaction: the batch's, or one of
// their own.
bool SqliteStore::RunWrite(sqlite3_stmt* statement, StoreChange change, const std::string& key) {
    const bool alone = _batchDepth == 0;
    if (!alone) {
        _batchChanges.push_back(DescribeChange(change, key));
        if (_batchFailed) {
            // The batch's transaction is already rolled back: running this on
            // its own would commit part of the batch.
            sqlite3_clear_bindings(statement);
            return false;
        }
    }
    std::string error;
    // The message is taken at once: a later call replaces it.
    const auto failed = [&](int rc, int good) {
        if (rc != good) {
            error = ErrorText(_db, rc);
        }
        return rc != good;
    };
    bool ok = !alone ||
              !failed(sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    if (ok) {
        ok = !failed(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_reset(statement);
    }
    if (ok) {
        ok = !failed(sqlite3_step(_reseal), SQLITE_DONE);
        sqlite3_reset(_reseal);
    }
    if (ok && alone) {
        ok = !failed(sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_clear_bindings(statement);
    if (ok) {
        return true;
    }
    if (alone) {
        Log::Error("Could not save " + DescribeChange(change, key) + ": " + error);
    } else {
        _batchFailed = true;
        _batchError = error;
    }
    RollBackIfOpen();
    return false;
}

void SqliteStore::RollBackIfOpen() {
    // Some errors (a full disk, an I/O error) end the transaction themselves;
    // others leave it open, and it must not be committed by a later write.
    if (!sqlite3_get_autocommit(_db)) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteStore::BeginBatch() {
    if (_batchDepth++ > 0) {
        return;
    }
    _batchFailed = false;
    _batchError.clear();
    _batchChanges.clear();
    if (const int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        _batchFailed = true;
        _batchError = ErrorText(_db, rc);
        RollBackIfOpen();
    }
}

bool SqliteStore::CommitBatch() {
    if (_batchDepth == 0) {
        Log::Error("CommitBatch without a matching BeginBatch");
        return false;
    }
    if (--_batchDepth > 0) {
        return !_batchFailed;
    }
    if (!_batchFailed) {
        if (const int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            _batchFailed = true;
            _batchError = ErrorText(_db, rc);
            RollBackIfOpen();
        }
    }
    if (!_batchFailed) {
        return true;
    }
    std::string changes;
    for (const std::string& change : _batchChanges) {
        changes += (changes.empty() ? "" : ", ") + change;
    }
    Log::Error("Could not save a batch of " + std::to_string(_batchChanges.size()) + " changes (" +
               changes + "): " + _batchError);
    return false;
}

}  // namespace bv
