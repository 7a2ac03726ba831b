#include <emscripten.h>

#include <filesystem>
#include <string>

#include "platform/device/Paths.h"

namespace {

// Under node the program works on the real file system, and takes the same
// per-user folder as the desktop build (XDG's data home); in a page, the
// folder the page mounts on the browser's persistent storage (IndexedDB)
// before the game starts. Writes at most `size` bytes (with the NUL) and
// returns the length the whole path needs.
// clang-format off
EM_JS(int, WebDataFolder, (char* out, int size), {
    let path = "/brevanto";
    if (typeof process === "object" && process.versions && process.versions.node) {
        const env = process.env;
        const home = env.XDG_DATA_HOME || (env.HOME ? env.HOME + "/.local/share" : "");
        path = home ? home + "/Brevanto/Brevanto" : ".";
    }
    stringToUTF8(path, out, size);
    return lengthBytesUTF8(path);
});
// clang-format on

}  // namespace

namespace bv {

std::string Paths::DefaultDataPath() {
    std::string path(256, '\0');
    int length = WebDataFolder(path.data(), static_cast<int>(path.size()));
    if (length >= static_cast<int>(path.size())) {
        path.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = WebDataFolder(path.data(), static_cast<int>(path.size()));
    }
    path.resize(static_cast<std::size_t>(length));
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

}  // namespace bv
