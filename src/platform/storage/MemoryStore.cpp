/*
 * Keeps integers and strings in one ordered map and answers each read from it. A write changes the
 * map first and then takes its result from Written, so a store constructed with a reason still
 * gives the new value back while reporting that it was not saved. SqliteStore holds one of these
 * as its readable copy, and OpenStore seeds one when the file can be read but not written.
 */
#include "platform/storage/MemoryStore.h"

#include <utility>

#include "platform/device/Log.h"

namespace bv {

MemoryStore::MemoryStore(std::string notSavedReason, NotSavedCause cause)
    : _notSavedReason(std::move(notSavedReason)), _cause(cause) {}

// Skips Written, so seeding a store that does not save logs nothing and leaves its one error for
// the first real write.
void MemoryStore::Seed(const std::map<std::string, StoredValue>& values) {
    for (const auto& [key, value] : values) {
        _values.insert_or_assign(key, value);
    }
}

std::int32_t MemoryStore::GetInt(const std::string& key, std::int32_t fallback) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return fallback;
    }
    // A key holding the other kind reads as the fallback: after SetString("a", "5"), GetInt("a",
    // 0) gives 0.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : fallback;
}

std::string MemoryStore::GetString(const std::string& key, const std::string& fallback) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return fallback;
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

bool MemoryStore::SetInt(const std::string& key, std::int32_t value) {
    _values.insert_or_assign(key, value);
    return Written(StoreChange::Set, key);
}

bool MemoryStore::SetString(const std::string& key, const std::string& value) {
    _values.insert_or_assign(key, value);
    return Written(StoreChange::Set, key);
}

bool MemoryStore::HasKey(const std::string& key) {
    return _values.find(key) != _values.end();
}

bool MemoryStore::DeleteKey(const std::string& key) {
    // Deleting an absent key is no failure; the result depends only on savesWrites().
    _values.erase(key);
    return Written(StoreChange::Delete, key);
}

bool MemoryStore::DeleteAll() {
    _values.clear();
    return Written(StoreChange::DeleteAll, {});
}

std::map<std::string, StoredValue> MemoryStore::Snapshot() {
    return {_values.begin(), _values.end()};
}

// Nothing here can be half-written, so a batch only has to pair up.
void MemoryStore::BeginBatch() {
    ++_batchDepth;
}

bool MemoryStore::CommitBatch() {
    if (_batchDepth == 0) {
        Log::Error("CommitBatch without a matching BeginBatch");
        return false;
    }
    --_batchDepth;
    return savesWrites();
}

bool MemoryStore::Written(StoreChange change, const std::string& key) {
    if (savesWrites()) {
        return true;
    }
    // The cause does not change during the run and was announced when the
    // store was opened; one error tells the player's log that saving failed.
    if (!_reportedNotSaved) {
        _reportedNotSaved = true;
        Log::Error("Could not save " + DescribeChange(change, key) + ": " + _notSavedReason);
    }
    return false;
}

}  // namespace bv
