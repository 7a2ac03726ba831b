// Any bytes as the saved-data file, opened the way the game opens it: a store
// always comes back; either the file was kept and its values read back as they
// are (less a first start cut short), or it was moved aside unchanged, one
// warning said so, and what of it reads back on its own was kept.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/SavedData.h"
#include "platform/storage/OpenStore.h"
#include "platform/storage/SqliteStore.h"
#include "targets/LogCapture.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class StoreFileFuzz final : public FuzzSession {
  public:
    StoreFileFuzz() {
        // Memory-backed where there is one: every input writes and syncs files.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "brevanto-fuzz-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        _root = pattern;
    }
    ~StoreFileFuzz() override {
        std::error_code ec;
        fs::remove_all(_root, ec);
    }

    void Run(std::span<const std::uint8_t> data) override {
        const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
        std::error_code ec;
        const fs::path folder = _root / "data";
        const fs::path copy = _root / "copy";
        fs::remove_all(folder, ec);
        fs::remove_all(copy, ec);
        fs::create_directories(folder);
        fs::create_directories(copy);
        WriteFile(folder / kStoreFileName, bytes);
        WriteFile(copy / kStoreFileName, bytes);

        // What the file holds, read on its own without changing anything.
        std::map<std::string, StoredValue> held;
        std::string why;
        const bool readable = SqliteStore::ReadOnly((copy / kStoreFileName).string(), held, why);
        const SavedDataVerdict verdict = JudgeSavedData(held, GameSavedData());

        LogCapture log;
        std::unique_ptr<KeyValueStore> store = OpenStore(folder.string(), GameSavedData());
        if (!Expect(store != nullptr, "a store always comes back")) {
            return;
        }
        std::string moved;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (Contains(name, ".damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
                !name.ends_with("-journal")) {
                moved = entry.path().string();
            }
        }
        const auto errors = std::count_if(log.lines.begin(), log.lines.end(),
                                          [](const auto& l) { return !Contains(l, "damaged"); });
        Expect(errors == 0, "nothing but the damage is reported");

        if (!moved.empty()) {
            Expect(log.lines.size() == 1 && Contains(log.lines[0], "\"" + moved + "\""),
                   "one warning names where the damaged file went");
            Expect(ReadFile(moved) == bytes, "the damaged file is kept unchanged");
            // What reads back on its own is kept, as far as the rules allow.
            if (readable) {
                std::vector<std::string> lost;
                Expect(store->Snapshot() == SalvageSavedData(held, GameSavedData(), lost),
                       "the values that read back are kept in the fresh store");
            }
            return;
        }
        Expect(log.lines.empty(), "a file kept is not reported");
        if (!Expect(readable, Concat("a file kept reads back on its own (", why, ")"))) {
            return;
        }
        if (!Expect(verdict.state != SavedDataVerdict::State::Damaged,
                    Concat("values the rules call damaged are not kept: ", verdict.why))) {
            return;
        }
        for (const std::string& key : verdict.unfinished) {
            held.erase(key);
        }
        Expect(store->Snapshot() == held, "the values read back as they are in the file");
    }

  private:
    fs::path _root;
};

}  // namespace

std::unique_ptr<FuzzSession> MakeStoreFileFuzz() {
    return std::make_unique<StoreFileFuzz>();
}

}  // namespace bv::fuzz
