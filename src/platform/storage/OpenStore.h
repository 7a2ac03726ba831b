#pragma once
#include <ctime>
#include <memory>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace bv {

inline constexpr const char* kStoreFileName = "brevanto.db";

// The store the program installs: the SQLite file `kStoreFileName` in
// `folder` (created if missing). Never fails and never deletes anything:
// - a file that is not a readable store is moved aside (with its -wal/-shm
//   files) to DamagedStorePath, a warning names both paths, and a fresh store
//   starts;
// - a file held by another running copy is left alone: a warning says so and
//   this copy runs on memory (its writes return false);
// - a folder where no store can be opened gives an error and a memory store.
std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder);

// Where a damaged store file at `path` is moved: "<path>.damaged-YYYYMMDD-HHMMSS"
// in local time, with "-2", "-3", ... added while that name (or one of its
// -wal/-shm/-journal companions) is taken.
std::string DamagedStorePath(const std::string& path, std::time_t when);

}  // namespace bv
