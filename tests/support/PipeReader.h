#pragma once
// A named pipe with a reader already on it, for tests of what the program
// writes through a pipe where a file would be.
#include <filesystem>
#include <string>
#include <thread>

namespace bv::test {

class PipeReader {
  public:
    // Makes the pipe at `path` and starts reading it. The read end is open
    // before anything writes, so a writer finds a reader; the reader's own
    // write end keeps it from seeing the end before the writer came.
    explicit PipeReader(const std::filesystem::path& path);
    ~PipeReader();
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // The pipe was made and opened.
    bool ok() const { return _readFd >= 0 && _holdFd >= 0; }
    // Everything that came through, once every writer has closed its end.
    const std::string& Finish();

  private:
    int _readFd = -1;
    int _holdFd = -1;
    std::string _received;
    std::thread _reader;
};

}  // namespace bv::test
