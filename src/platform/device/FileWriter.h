#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bv {

// Writes whole files so that a reader, a crash or a full disk never sees half
// of one: the bytes go to a temporary file in the same folder, are flushed to
// the disk, and the temporary is renamed over the target in one step. On any
// failure the temporary is removed and the old file is left as it was.
//
// Only a regular file (or nothing) is ever replaced. A rename would put a
// file in place of whatever else is at the path, and the path a player names
// may be a named pipe or a device (/dev/stdout, /dev/null; as root, deleting
// a device node breaks the system). So:
// - a pipe or a character device is written through, as it is (a program
//   reading the pipe gets the bytes); a pipe nobody reads is refused at once
//   rather than waited on;
// - a symbolic link is followed: the regular file it names is replaced (the
//   link stays), anything else it names is treated as above; a link to
//   nothing is refused;
// - a folder, a block device (a disk) or a socket is refused with a message.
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
