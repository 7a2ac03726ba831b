/*
 * Drains a named pipe on a background thread into one string, which is handed out only after that
 * thread is joined, so it needs no lock.
 */
#include "support/PipeReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bv::test {

PipeReader::PipeReader(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        return;
    }
    // Non-blocking, or this open would wait for a writer; the flag is cleared below so that read()
    // waits for data.
    _readFd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (_readFd < 0) {
        return;
    }
    _holdFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (_holdFd < 0) {
        return;
    }
    ::fcntl(_readFd, F_SETFL, ::fcntl(_readFd, F_GETFL) & ~O_NONBLOCK);
    _reader = std::thread([this] {
        char buf[65536];
        ssize_t n;
        while ((n = ::read(_readFd, buf, sizeof buf)) > 0) {
            _received.append(buf, static_cast<std::size_t>(n));
        }
    });
}

const std::string& PipeReader::Finish() {
    if (_holdFd >= 0) {
        ::close(_holdFd);  // the reader now sees the end once it has read everything
        _holdFd = -1;
    }
    if (_reader.joinable()) {
        _reader.join();
    }
    return _received;
}

PipeReader::~PipeReader() {
    // Joins first: the thread uses _readFd, and destroying a joinable std::thread terminates the
    // program.
    Finish();
    if (_readFd >= 0) {
        ::close(_readFd);
    }
}

}  // namespace bv::test
