/*
 * Wraps another key-value store and calls a callback once data has been written. Every call goes
 * through to the inner store, and the writing ones pass their result through Wrote, which decides
 * whether to notify. Writes within a batch stay silent until the outermost commit.
 */
#include "platform/storage/CommitNotifyingStore.h"

#include <utility>

namespace bv {

CommitNotifyingStore::CommitNotifyingStore(std::unique_ptr<KeyValueStore> inner,
                                           Function<void()> onCommitted)
    : _inner(std::move(inner)), _onCommitted(std::move(onCommitted)) {}

// Hands the inner store's result back unchanged; a failed write does not notify.
bool CommitNotifyingStore::Wrote(bool saved) {
    if (saved && _batchDepth == 0 && _onCommitted) {
        _onCommitted();
    }
    return saved;
}

std::int32_t CommitNotifyingStore::GetInt(const std::string& key, std::int32_t fallback) {
    return _inner->GetInt(key, fallback);
}
std::string CommitNotifyingStore::GetString(const std::string& key, const std::string& fallback) {
    return _inner->GetString(key, fallback);
}
bool CommitNotifyingStore::SetInt(const std::string& key, std::int32_t value) {
    return Wrote(_inner->SetInt(key, value));
}
bool CommitNotifyingStore::SetString(const std::string& key, const std::string& value) {
    return Wrote(_inner->SetString(key, value));
}
bool CommitNotifyingStore::HasKey(const std::string& key) {
    return _inner->HasKey(key);
}
bool CommitNotifyingStore::DeleteKey(const std::string& key) {
    return Wrote(_inner->DeleteKey(key));
}
bool CommitNotifyingStore::DeleteAll() {
    return Wrote(_inner->DeleteAll());
}
std::map<std::string, StoredValue> CommitNotifyingStore::Snapshot() {
    return _inner->Snapshot();
}
void CommitNotifyingStore::BeginBatch() {
    ++_batchDepth;
    _inner->BeginBatch();
}
bool CommitNotifyingStore::CommitBatch() {
    // Lowered before Wrote checks it. With two nested batches the inner commit leaves 1 and stays
    // silent, and the outer one reaches 0 and notifies. The guard keeps an unmatched commit from
    // making the depth negative.
    if (_batchDepth > 0) {
        --_batchDepth;
    }
    return Wrote(_inner->CommitBatch());
}

}  // namespace bv
