#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Programs.h"
#include "platform/device/Printable.h"

int main(int argc, char** argv) {
    // A file grown past the process's size limit is a failed write the game
    // reports and survives (the saved data, a screenshot), not a signal that
    // ends it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    bv::ParseResult parsed = bv::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        // The message quotes the arguments, which may hold anything.
        std::fprintf(stderr, "brevanto: %s\nTry 'brevanto --help'.\n",
                     bv::Printable(parsed.error).c_str());
        return 2;
    }
    return bv::RunProgram(parsed.options);
}
