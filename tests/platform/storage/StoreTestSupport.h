#pragma once
// Helpers for the store tests: a log recorder and a forked
// child process that reports back over a pipe (for kills, locks and limits that
// must not touch the test process itself).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"
#include "support/TempDir.h"

namespace bv::test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class LogRecorder {
  public:
    struct Line {
        LogKind kind;
        std::string text;
    };
    LogRecorder()
        : _id(Log::AddCallback([this](LogKind kind, std::string_view text) {
              lines.push_back({kind, std::string(text)});
          })) {}
    ~LogRecorder() { Log::RemoveCallback(_id); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> Of(LogKind kind) const {
        std::vector<std::string> texts;
        for (const Line& line : lines) {
            if (line.kind == kind) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

    std::vector<Line> lines;

  private:
    int _id;
};

// A forked child running `body`. The child talks to the test through lines on
// a pipe; the test can also release it from WaitForParent, kill or wait for it.
// The child ends with _exit, so nothing of the test process runs twice.
class ChildProcess {
  public:
    explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
        if (pipe(_up) != 0 || pipe(_down) != 0) {
            std::abort();
        }
        _pid = fork();
        if (_pid == 0) {
            close(_up[0]);
            close(_down[1]);
            body(*this);
            _exit(0);
        }
        close(_up[1]);
        close(_down[0]);
    }
    ~ChildProcess() {
        if (_pid > 0) {
            Kill();
        }
        close(_up[0]);
        close(_down[1]);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // In the child.
    void Send(const std::string& line) {
        const std::string data = line + "\n";
        if (write(_up[1], data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
            _exit(3);
        }
    }
    void Check(bool ok, const std::string& what) {
        if (!ok) {
            Send("FAILED " + what);
        }
    }
    void WaitForParent() {
        char c;
        if (read(_down[0], &c, 1) != 1) {
            _exit(4);
        }
    }

    // In the test: the next line, or nothing once the child has closed the pipe.
    std::optional<std::string> Receive() {
        std::string line;
        char c;
        while (read(_up[0], &c, 1) == 1) {
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return std::nullopt;
    }
    // Every remaining line until the child ends.
    std::vector<std::string> ReceiveAll() {
        std::vector<std::string> lines;
        while (auto line = Receive()) {
            lines.push_back(*line);
        }
        return lines;
    }
    void Release() {
        if (write(_down[1], "g", 1) != 1) {
            std::abort();
        }
    }
    void Kill() {
        kill(_pid, SIGKILL);
        Wait();
    }
    // The exit status (as from waitpid).
    int Wait() {
        int status = 0;
        if (_pid > 0) {
            waitpid(_pid, &status, 0);
            _pid = -1;
        }
        return status;
    }

  private:
    pid_t _pid = -1;
    int _up[2] = {-1, -1};
    int _down[2] = {-1, -1};
};

}  // namespace bv::test
