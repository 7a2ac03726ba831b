#pragma once
#include <map>
#include <string>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoreChange.h"

namespace bv {

// A store that lives in memory only. Tests use it as a store whose writes
// succeed. The program falls back to it, constructed with a reason, when the
// saved data cannot be used (another running copy holds it, or its folder is
// unusable): then every write is kept for the rest of the run but returns
// false, because nothing reaches the disk, and the first one logs the reason.
class MemoryStore final : public KeyValueStore {
  public:
    MemoryStore() = default;
    explicit MemoryStore(std::string notSavedReason, NotSavedCause cause = NotSavedCause::Refused);

    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") override;
    bool SetInt(const std::string& key, std::int32_t value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    std::map<std::string, StoredValue> Snapshot() override;
    void BeginBatch() override;
    bool CommitBatch() override;

    // Values found elsewhere (the saved data read without the right to write
    // it), taken as they are, with no write reported.
    void Seed(const std::map<std::string, StoredValue>& values);

    // False for the fallback store: its writes are never saved.
    bool savesWrites() const { return _notSavedReason.empty(); }
    NotSavedCause notSavedCause() const override { return _cause; }

  private:
    bool Written(StoreChange change, const std::string& key);

    std::map<std::string, StoredValue, std::less<>> _values;
    std::string _notSavedReason;
    NotSavedCause _cause = NotSavedCause::Refused;
    bool _reportedNotSaved = false;
    int _batchDepth = 0;
};

}  // namespace bv
