#pragma once
#include "app/CommandLine.h"

namespace bv {

// Runs the mode chosen on the command line (the help and the version
// included); returns the exit status.
int RunProgram(const Options& options);

}  // namespace bv
