#pragma once
#include <memory>

#include "platform/Function.h"
#include "platform/storage/KeyValueStore.h"

namespace bv {

// A store in front of another that tells after each write the store behind
// committed: a write that returned true outside a batch, or a batch whose
// commit returned true. Where the saved data's file lives in memory until it
// is copied out (a browser's file system over IndexedDB), that copy starts
// here, so what the game was told is saved leaves the page at once.
// Reads, and writes that were not saved, pass through untold.
class CommitNotifyingStore final : public KeyValueStore {
  public:
    CommitNotifyingStore(std::unique_ptr<KeyValueStore> inner, Function<void()> onCommitted);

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
    NotSavedCause notSavedCause() const override { return _inner->notSavedCause(); }

    KeyValueStore& inner() { return *_inner; }

  private:
    // A write outside a batch is committed when it returns true; inside one,
    // only the outermost commit commits.
    bool Wrote(bool saved);

    std::unique_ptr<KeyValueStore> _inner;
    Function<void()> _onCommitted;
    int _batchDepth = 0;
};

}  // namespace bv
