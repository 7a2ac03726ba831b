#pragma once
#include <ctime>
#include <memory>
#include <string>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SavedDataRules.h"

namespace bv {

inline constexpr const char* kStoreFileName = "brevanto.db";

// The store the program installs: the SQLite file `kStoreFileName` in
// `folder` (created if missing). Never fails and never deletes anything:
// - a file that is not a readable store is moved aside (with its -wal/-shm
//   files) to DamagedStorePath, a warning names both paths, and a fresh store
//   starts;
// - so is a readable file whose values do not match their checksum or break
//   `rules`; the fresh store then starts with what can be kept of them
//   (SalvageSavedData), and the warning names what was not kept;
// - a first start cut short (the rules say how it looks) is undone, so that
//   the game's first start runs again in full;
// - a file held by another running copy is left alone: a warning says so and
//   this copy runs on memory (its writes return false);
// - a folder where no store can be opened gives an error and a memory store.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder,
                                         const SavedDataRules& rules = {});

// The store of a copy of the game that finds the saved data at `path` held
// by another running copy: the warning that says so, and a store in memory
// (its writes return false). OpenStore's answer to a locked file; the
// browser's, where another tab of the game holds the saved data.
std::unique_ptr<KeyValueStore> StoreInUseElsewhere(const std::string& path);

// Where a damaged store file at `path` is moved: "<path>.damaged-YYYYMMDD-HHMMSS"
// in local time, with "-2", "-3", ... added while that name (or one of its
// -wal/-shm/-journal companions) is taken.
std::string DamagedStorePath(const std::string& path, std::time_t when);

}  // namespace bv
