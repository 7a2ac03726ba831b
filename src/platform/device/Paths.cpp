/*
 * Keeps the data folder path in one function-local static, empty until it is set.
 */
#include "platform/device/Paths.h"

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
    // With an error_code, failure does not throw; the path is stored either way.
    std::filesystem::create_directories(path, ec);
    Storage() = std::move(path);
}

}  // namespace bv
