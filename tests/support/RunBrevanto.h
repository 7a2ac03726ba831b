#pragma once
// Runs the real `brevanto` binary as a child process, for tests of the
// program's outside interfaces (exit status, stdout lines, stderr).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace bv::test {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when killed by a signal
    std::string out;
    std::string err;
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// `args` are passed one by one, quoted; `launcher` (a command and its
// arguments, such as setpriv's) runs the program when given.
inline ProcessResult RunBrevanto(const std::vector<std::string>& args,
                                 const std::vector<std::string>& launcher = {}) {
    ProcessResult r;
    TempDir scratch;
    const std::string errPath = scratch.path() + "/stderr";
    std::string command;
    for (const auto& l : launcher) {
        command += ShellQuote(l) + ' ';
    }
    command += ShellQuote(BREVANTO_BINARY);
    for (const auto& a : args) {
        command += ' ';
        command += ShellQuote(a);
    }
    command += " 2>" + ShellQuote(errPath);
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
        r.out.append(buf, n);
    }
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadAll(errPath);
    return r;
}

// Writes `script` to a file and plays it with the scripted player on a data
// folder (a fresh one unless given).
inline ProcessResult RunScript(const std::string& script, const std::string& dataDir,
                               const std::vector<std::string>& extra = {}) {
    TempDir scratch;
    const std::string path = scratch.path() + "/script.txt";
    std::ofstream(path) << script;
    std::vector<std::string> args = {"--headless", "--script", path, "--data-dir", dataDir};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunBrevanto(args);
}

}  // namespace bv::test
