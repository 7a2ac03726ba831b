/*
 * Forwards static calls to the one installed store and remembers whether a write was not saved.
 * With no store, reads give the fallback and writes go to NoStore. A false result passes through
 * Saved to NoteNotSaved, which StoreBatch also calls for a failed commit, so single writes and
 * batches set the same flag. The store is held by plain pointer and not deleted here, so it must
 * stay alive while installed.
 */
#include "platform/device/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoreChange.h"

namespace bv {
namespace {

struct PrefsState {
    KeyValueStore* store = nullptr;
    bool reportedMissing = false;
    bool notSaving = false;
    NotSavedCause cause = NotSavedCause::Refused;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Without a store nothing can be saved; one error is enough to show that the
// program forgot to install one, instead of a line for every write.
bool NoStore(StoreChange change, const std::string& key) {
    PrefsState& s = State();
    if (!s.reportedMissing) {
        s.reportedMissing = true;
        Log::Error("Could not save " + DescribeChange(change, key) +
                   ": no saved-data store is installed");
    }
    return false;
}

}  // namespace

void PlayerPrefs::Install(KeyValueStore* store) {
    // Resetting the whole state lets the new store start with no recorded failure, and lets the
    // missing-store error be logged again after Install(nullptr).
    State() = PrefsState();
    State().store = store;
}

bool PlayerPrefs::NotSaving() {
    return State().notSaving;
}

NotSavedCause PlayerPrefs::NotSavingCause() {
    return State().cause;
}

void PlayerPrefs::NoteNotSaved(KeyValueStore* store) {
    PrefsState& s = State();
    // The first failure that counts keeps its cause: later ones return here, so the reason told to
    // the player does not change.
    if (!store || store != s.store || s.notSaving) {
        return;
    }
    s.cause = store->notSavedCause();
    // A Deliberate cause leaves the flag down, so a later failure with another cause is still
    // recorded.
    s.notSaving = s.cause != NotSavedCause::Deliberate;
}

namespace {
bool Saved(bool saved) {
    if (!saved) {
        PlayerPrefs::NoteNotSaved(State().store);
    }
    return saved;
}
}  // namespace

KeyValueStore* PlayerPrefs::Installed() {
    return State().store;
}

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t fallback) {
    KeyValueStore* s = State().store;
    return s ? s->GetInt(key, fallback) : fallback;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    KeyValueStore* s = State().store;
    return s ? s->GetString(key, fallback) : fallback;
}

bool PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    KeyValueStore* s = State().store;
    return s ? Saved(s->SetInt(key, value)) : NoStore(StoreChange::Set, key);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    KeyValueStore* s = State().store;
    return s ? Saved(s->SetString(key, value)) : NoStore(StoreChange::Set, key);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    KeyValueStore* s = State().store;
    return s ? s->HasKey(key) : false;
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    KeyValueStore* s = State().store;
    return s ? Saved(s->DeleteKey(key)) : NoStore(StoreChange::Delete, key);
}

bool PlayerPrefs::DeleteAll() {
    KeyValueStore* s = State().store;
    return s ? Saved(s->DeleteAll()) : NoStore(StoreChange::DeleteAll, {});
}

}  // namespace bv
