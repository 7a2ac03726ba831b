#pragma once
// Files for tests that write to disk: a private temporary folder and a whole
// file read back.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bv::test {

// A fresh folder of its own under the system's temporary directory (made
// with mkdtemp, so parallel tests and shards never share one), removed with
// everything in it when the object goes. A folder that cannot be made stops
// the program: a test writing to a wrong path would prove nothing.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // `name` inside the folder.
    std::string File(std::string_view name) const;
    // Names in the folder, sorted.
    std::vector<std::string> Names() const;

  private:
    std::string _path;
};

// The file's bytes, whole; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

}  // namespace bv::test
