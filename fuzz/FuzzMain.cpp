// The libFuzzer entry of one target, chosen at build time by name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"

#ifndef BREVANTO_FUZZ_TARGET
#error "BREVANTO_FUZZ_TARGET names the target to build"
#endif

namespace {

// Made on the first input and kept for the whole run; never destroyed, so no
// static destructor runs at exit while libFuzzer is still reporting.
bv::fuzz::FuzzSession& Session() {
    static bv::fuzz::FuzzSession* session = [] {
        const bv::fuzz::FuzzTarget* target = bv::fuzz::FindFuzzTarget(BREVANTO_FUZZ_TARGET);
        if (!target) {
            std::fprintf(stderr, "no fuzz target named %s\n", BREVANTO_FUZZ_TARGET);
            std::abort();
        }
        return target->make().release();
    }();
    return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session().Run({data, size});
    return 0;
}
