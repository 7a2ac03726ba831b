#pragma once
// A store for tests of what the game does when its writes stop reaching the
// disk part-way (a kill, a full disk).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

namespace bv::test {

// A store whose disk takes a given number of commits (a write outside a
// batch, or a whole batch) and nothing after them, as when the program is
// killed or the disk fills. `disk` is what a next start would read.
class InterruptedStore final : public KeyValueStore {
  public:
    MemoryStore disk;
    std::optional<int> commitsLeft;  // none: every commit reaches the disk

    std::int32_t GetInt(const std::string& key, std::int32_t fallback) override {
        return _memory.GetInt(key, fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback) override {
        return _memory.GetString(key, fallback);
    }
    bool SetInt(const std::string& key, std::int32_t value) override {
        _memory.SetInt(key, value);
        return Write([this, key, value] { disk.SetInt(key, value); });
    }
    bool SetString(const std::string& key, const std::string& value) override {
        _memory.SetString(key, value);
        return Write([this, key, value] { disk.SetString(key, value); });
    }
    bool HasKey(const std::string& key) override { return _memory.HasKey(key); }
    bool DeleteKey(const std::string& key) override {
        _memory.DeleteKey(key);
        return Write([this, key] { disk.DeleteKey(key); });
    }
    bool DeleteAll() override {
        _memory.DeleteAll();
        return Write([this] { disk.DeleteAll(); });
    }
    std::map<std::string, StoredValue> Snapshot() override { return _memory.Snapshot(); }
    void BeginBatch() override { ++_depth; }
    bool CommitBatch() override { return --_depth > 0 || Commit(); }
    NotSavedCause notSavedCause() const override { return cause; }
    NotSavedCause cause = NotSavedCause::Refused;

  private:
    bool Write(std::function<void()> change) {
        _pending.push_back(std::move(change));
        return _depth > 0 || Commit();
    }
    bool Commit() {
        std::vector<std::function<void()>> changes = std::move(_pending);
        _pending.clear();
        if (commitsLeft && *commitsLeft == 0) {
            return false;
        }
        if (commitsLeft) {
            --*commitsLeft;
        }
        for (const auto& change : changes) {
            change();
        }
        return true;
    }

    MemoryStore _memory;
    std::vector<std::function<void()>> _pending;
    int _depth = 0;
};

}  // namespace bv::test
