#include "platform/device/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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
        *error = "Could not write " + path + ": " + what + ": " + std::strerror(code);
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

bool FileWriter::WriteAtomically(const std::string& path, const void* data, std::size_t size,
                                 std::string* error) {
    const auto [folder, name] = SplitPath(path);
    if (name.empty() || name == "." || name == "..") {
        return Fail(error, path, "not a file name", EISDIR);
    }
    const std::string temp = TemporaryPathFor(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, path, "creating the temporary file", errno);
    }
    // Until the rename succeeds the target is untouched; every failure below
    // only has to remove the temporary.
    if (!WriteAll(fd, static_cast<const char*>(data), size)) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, path, "writing", code);
    }
    // Flushed before the rename: otherwise a power cut could leave the new
    // name pointing at a file whose bytes never reached the disk.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, path, "flushing", code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return Fail(error, path, "closing", code);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return Fail(error, path, "renaming into place", code);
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
