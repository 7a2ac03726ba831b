/*
 * Creates, lists and removes a test's scratch folder, and reads files back unchanged.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace bv::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevanto-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real folder's name.
    if (!mkdtemp(pattern.data())) {
        std::perror("no temporary folder for the test");
        std::abort();
    }
    _path = pattern;
}

TempDir::~TempDir() {
    // With ec a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string TempDir::File(std::string_view name) const {
    return (std::filesystem::path(_path) / name).string();
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_path)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order; sorting lets callers compare against a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace bv::test
