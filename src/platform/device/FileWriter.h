#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bv {

// Writes whole files so that a reader, a crash or a full disk never sees half
// of one: the bytes go to a temporary file in the same folder, are flushed to
// the disk, and the temporary is renamed over the target in one step. On any
// failure the temporary is removed and the old file is left as it was.
// Safe to call from any thread.
class FileWriter {
  public:
    static bool WriteAtomically(const std::string& path, const void* data, std::size_t size,
                                std::string* error = nullptr);
    static bool WriteAtomically(const std::string& path, std::string_view bytes,
                                std::string* error = nullptr) {
        return WriteAtomically(path, bytes.data(), bytes.size(), error);
    }
    // The temporary name used for `path`: hidden, in the same folder (a rename
    // is atomic only within one file system), unique per process and call.
    static std::string TemporaryPathFor(const std::string& path);
};

}  // namespace bv
