#include "platform/storage/OpenStore.h"

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "platform/device/Log.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/SqliteStore.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// SQLite keeps a journal beside the file under these suffixes; a damaged file
// is only worth keeping together with them, under the same new name.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool Taken(const std::string& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        return true;
    }
    for (const char* suffix : kCompanions) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) {
            return true;
        }
    }
    return false;
}

// Renames the file and its companions; returns the new name, or nothing with
// `error` set. A companion that cannot be moved is reported but does not stop
// the move, since the main file is what holds the data.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
    const std::string target = DamagedStorePath(path, std::time(nullptr));
    std::error_code ec;
    // The main file may be missing when only a journal was left behind.
    if (fs::exists(fs::symlink_status(path, ec))) {
        fs::rename(path, target, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = path + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) {
            continue;
        }
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            Log::Warning("Could not move \"" + companion + "\" to \"" + target + suffix +
                         "\": " + ec.message());
        }
    }
    return target;
}

std::unique_ptr<KeyValueStore> InMemory(std::string reason,
                                        NotSavedCause cause = NotSavedCause::Refused) {
    return std::make_unique<MemoryStore>(std::move(reason), cause);
}

}  // namespace

std::unique_ptr<KeyValueStore> StoreInUseElsewhere(const std::string& path) {
    Log::Warning("Saved data \"" + path +
                 "\" is in use by another running copy of the game; this copy keeps "
                 "its progress in memory only and will not save it");
    return InMemory("the saved data is in use by another running copy of the game",
                    NotSavedCause::InUseElsewhere);
}

std::string DamagedStorePath(const std::string& path, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string candidate = base;
    for (int n = 2; Taken(candidate); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

namespace {

std::string KeyList(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& key : keys) {
        list += (list.empty() ? "\"" : ", \"") + key + "\"";
    }
    return list;
}

// Writes what was kept of a damaged store into the fresh one, in one
// transaction; says what was kept and what not.
std::string SaveKept(SqliteStore& store, const std::map<std::string, StoredValue>& found,
                     const SavedDataRules& rules) {
    std::vector<std::string> lost;
    const std::map<std::string, StoredValue> kept = SalvageSavedData(found, rules, lost);
    if (kept.empty()) {
        return "started with fresh saved data";
    }
    bool saved = true;
    {
        StoreBatch batch(&store);
        for (const auto& [key, value] : kept) {
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                store.SetInt(key, *number);
            } else {
                store.SetString(key, std::get<std::string>(value));
            }
        }
        saved = batch.Commit();
    }
    std::vector<std::string> keys;
    for (const auto& entry : kept) {
        keys.push_back(entry.first);
    }
    std::string text = "kept " + KeyList(keys) + (saved ? "" : " (in memory only)");
    if (!lost.empty()) {
        text += "; could not keep " + KeyList(lost);
    }
    return text;
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenStore(const std::string& folder, const SavedDataRules& rules) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = (fs::path(folder) / kStoreFileName).string();

    SqliteStore::ValueCheck check;
    if (!rules.empty()) {
        check = [&rules](const std::map<std::string, StoredValue>& values) {
            const SavedDataVerdict verdict = JudgeSavedData(values, rules);
            return verdict.state == SavedDataVerdict::State::Damaged ? verdict.why : std::string();
        };
    }
    SqliteStore::OpenResult opened = SqliteStore::Open(path, check);
    if (opened.problem == SqliteStore::OpenProblem::None && !rules.empty()) {
        const SavedDataVerdict verdict = JudgeSavedData(opened.store->Snapshot(), rules);
        if (verdict.state == SavedDataVerdict::State::FirstStartCutShort) {
            StoreBatch batch(opened.store.get());
            for (const std::string& key : verdict.unfinished) {
                opened.store->DeleteKey(key);
            }
            batch.Commit();
            Log::Info("The first start was cut short last time; it runs again");
        }
    }
    if (opened.problem == SqliteStore::OpenProblem::Damaged) {
        std::string error;
        const std::optional<std::string> moved = MoveAside(path, error);
        if (!moved) {
            Log::Error("Saved data \"" + path + "\" could not be read (" + opened.detail +
                       ") nor moved aside (" + error +
                       "); progress is kept in memory only and will not be saved");
            return InMemory("the saved data could not be read");
        }
        std::map<std::string, StoredValue> found = std::move(opened.found);
        if (found.empty()) {
            // Damage that stops the store from being written (a changed byte in
            // the table's definition, say) may leave every value readable, and
            // their checksum good.
            std::string unread;
            if (!SqliteStore::ReadOnly(*moved, found, unread)) {
                found.clear();
            }
        }
        const std::string why = std::move(opened.detail);
        opened = SqliteStore::Open(path);
        // A fresh file that is unreadable again is not moved a second time: the
        // cause is the place, not the file.
        if (opened.problem == SqliteStore::OpenProblem::Damaged) {
            opened.problem = SqliteStore::OpenProblem::Unusable;
        }
        const std::string outcome = opened.store && !found.empty()
                                        ? SaveKept(*opened.store, found, rules)
                                        : std::string("started with fresh saved data");
        Log::Warning("Saved data \"" + path + "\" is damaged (" + why + "); moved it to \"" +
                     *moved + "\" and " + outcome);
    }
    switch (opened.problem) {
        case SqliteStore::OpenProblem::None:
            return std::move(opened.store);
        case SqliteStore::OpenProblem::Locked:
            // The other copy is still writing this file: moving or changing it
            // would lose its progress, so this copy keeps its own in memory.
            return StoreInUseElsewhere(path);
        default: {
            // A file the game may read but not write (read-only, or in a
            // folder it may not write): the player's progress is still theirs
            // to play on with, in memory.
            std::map<std::string, StoredValue> values;
            std::string why;
            if (SqliteStore::ReadOnly(path, values, why) && !values.empty()) {
                Log::Error("Saved data \"" + path + "\" can be read but not written (" +
                           opened.detail +
                           "); the game goes on from it, but progress from now on is kept in "
                           "memory only and will not be saved");
                auto store = std::make_unique<MemoryStore>("the saved data cannot be written");
                store->Seed(values);
                return store;
            }
            Log::Error("Saved data \"" + path + "\" could not be opened (" + opened.detail +
                       "); progress is kept in memory only and will not be saved");
            return InMemory("the saved data could not be opened");
        }
    }
}

}  // namespace bv
