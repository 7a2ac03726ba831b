#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace bv {

// A stored value: the store keeps integers and strings under string keys.
using StoredValue = std::variant<std::int32_t, std::string>;

// Why a store's writes do not reach the disk, in the terms a player is told.
enum class NotSavedCause {
    Refused,         // the disk or the system refuses them (full, read-only, I/O error)
    InUseElsewhere,  // another running copy of the game holds the saved data
    Deliberate,      // by design (the saved data was just deleted): nothing to tell
};

// The persistent key-value store. An absent integer reads as 0 and an absent
// string as "". Writes are committed before the call returns; a write that
// fails is logged as an error and returns false, and the value stays readable
// from memory for the rest of the run (it is never reported as saved).
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") = 0;
    virtual bool SetInt(const std::string& key, std::int32_t value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
    virtual bool DeleteAll() = 0;
    // Every key with its value, in key order (for diagnostics and the dump).
    virtual std::map<std::string, StoredValue> Snapshot() = 0;
    // Groups the writes until the matching Commit into one transaction, so a
    // kill between them keeps all or none. Nested pairs join the outer one.
    virtual void BeginBatch() = 0;
    virtual bool CommitBatch() = 0;
    // Why a write that returned false was not saved.
    virtual NotSavedCause notSavedCause() const { return NotSavedCause::Refused; }
};

// The game's entry to the store in use (set by the program at start-up).
// Without one installed, reads give the defaults and writes fail.
class PlayerPrefs {
  public:
    static void Install(KeyValueStore* store);
    static KeyValueStore* Installed();
    static std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool SetInt(const std::string& key, std::int32_t value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();

    // Whether a write through here (or a batch of the installed store) was
    // not saved since the store was installed, other than by design; the
    // game tells the player once.
    static bool NotSaving();
    static NotSavedCause NotSavingCause();
    // Records a write to `store` that was not saved, if it is the installed one.
    static void NoteNotSaved(KeyValueStore* store);
};

// RAII batch: BeginBatch on construction, CommitBatch on Commit() or destruction.
class StoreBatch {
  public:
    explicit StoreBatch(KeyValueStore* store) : _store(store) {
        if (_store) {
            _store->BeginBatch();
        }
    }
    ~StoreBatch() { Commit(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;
    bool Commit() {
        KeyValueStore* s = _store;
        _store = nullptr;
        if (!s) {
            return false;
        }
        const bool saved = s->CommitBatch();
        if (!saved) {
            PlayerPrefs::NoteNotSaved(s);
        }
        return saved;
    }

  private:
    KeyValueStore* _store;
};

}  // namespace bv
