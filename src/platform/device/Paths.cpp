#include "platform/device/Paths.h"

#include <SDL.h>

#include <filesystem>

namespace bv {
namespace {
std::string& Storage() {
    static std::string path;
    return path;
}
}  // namespace

const std::string& Paths::PersistentDataPath() {
    return Storage();
}

void Paths::SetPersistentDataPath(std::string path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    Storage() = std::move(path);
}

std::string Paths::DefaultDataPath() {
    // SDL_GetPrefPath creates the folder; it needs no video subsystem.
    if (char* pref = SDL_GetPrefPath("Brevanto", "Brevanto")) {
        std::string result(pref);
        SDL_free(pref);
        while (!result.empty() && result.back() == '/') {
            result.pop_back();
        }
        return result;
    }
    return ".";
}

}  // namespace bv
