#include "platform/device/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/device/Printable.h"

namespace bv {
namespace {

std::atomic<unsigned> gCounter{0};

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {std::string("."), path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

bool Fail(std::string* error, const std::string& path, const char* what, int code) {
    if (error) {
        *error = "Could not write " + Printable(path) + ": " + what + ": " + std::strerror(code);
    }
    return false;
}

bool Refuse(std::string* error, const std::string& path, const char* why) {
    if (error) {
        *error = "Could not write " + Printable(path) + ": " + why;
    }
    return false;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// How the bytes reach what is at a path.
enum class Route { Replace, WriteThrough, Refuse };

struct Target {
    Route route = Route::Replace;
    std::string path;      // where to write: the file a link names, for a link
    const char* why = "";  // for Refuse
};

Target Inspect(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        // Nothing there (or a path whose trouble the write itself reports).
        return {Route::Replace, path};
    }
    Target t{Route::Replace, path};
    struct stat st = link;
    if (S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::stat(path.c_str(), &st) != 0 || !::realpath(path.c_str(), resolved)) {
            return {Route::Refuse, path, "it is a link to nothing"};
        }
        t.path = resolved;
    }
    if (S_ISREG(st.st_mode)) {
        t.route = Route::Replace;
    } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        t.route = Route::WriteThrough;
    } else if (S_ISDIR(st.st_mode)) {
        return {Route::Refuse, path, "it is a folder"};
    } else if (S_ISBLK(st.st_mode)) {
        return {Route::Refuse, path, "it is a block device (a disk), which is never overwritten"};
    } else {
        return {Route::Refuse, path, "it is a socket or another special file"};
    }
    return t;
}

// A pipe or a device takes the bytes as they come: no temporary, no rename,
// nothing to flush to a disk.
bool WriteThrough(const std::string& shownPath, const std::string& path, const void* data,
                  std::size_t size, std::string* error) {
    // Opened without waiting: a pipe with no reader would otherwise block
    // here for good (ENXIO says so instead). Never created, never truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) {
            return Refuse(error, shownPath, "it is a pipe that no program is reading");
        }
        return Fail(error, shownPath, "opening", errno);
    }
    // Blocking again for the writes, so a slow reader is waited for.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (!WriteAll(fd, static_cast<const char*>(data), size)) {
        const int code = errno;
        ::close(fd);
        return Fail(error, shownPath, "writing", code);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        return Fail(error, shownPath, "closing", errno);
    }
    return true;
}

}  // namespace

std::string FileWriter::TemporaryPathFor(const std::string& path) {
    const auto [folder, name] = SplitPath(path);
    // Built by appending: GCC 12 warns wrongly (-Wrestrict) on a chain of +.
    std::string temp = folder;
    if (temp != "/") {
        temp.push_back('/');
    }
    temp.push_back('.');
    temp.append(name);
    temp.append(".tmp.");
    temp.append(std::to_string(::getpid()));
    temp.push_back('.');
    temp.append(std::to_string(gCounter.fetch_add(1)));
    return temp;
}

bool FileWriter::WriteAtomically(const std::string& shownPath, const void* data, std::size_t size,
                                 std::string* error) {
    const std::string shownName = SplitPath(shownPath).name;
    if (shownName.empty() || shownName == "." || shownName == "..") {
        return Fail(error, shownPath, "not a file name", EISDIR);
    }
    const Target target = Inspect(shownPath);
    if (target.route == Route::Refuse) {
        return Refuse(error, shownPath, target.why);
    }
    if (target.route == Route::WriteThrough) {
        return WriteThrough(shownPath, target.path, data, size, error);
    }
    const std::string& path = target.path;
    const std::string folder = SplitPath(path).folder;
    const std::string temp = TemporaryPathFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, shownPath, "creating the temporary file", errno);
    }
    // Until the rename succeeds the target is untouched; every failure below
    // only has to remove the temporary.
    if (!WriteAll(fd, static_cast<const char*>(data), size)) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, shownPath, "writing", code);
    }
    // Flushed before the rename: otherwise a power cut could leave the new
    // name pointing at a file whose bytes never reached the disk.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, shownPath, "flushing", code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return Fail(error, shownPath, "closing", code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return Fail(error, shownPath, "renaming into place", code);
    }
    // Makes the rename itself durable. The file is already in place, so a
    // folder that cannot be flushed (some file systems refuse) is no failure.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace bv
