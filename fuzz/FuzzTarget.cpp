/*
 * Builds the table of targets from one list, looks them up by name, and sends failed checks
 * through a single handler shared by the whole process.
 */
#include "FuzzTarget.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

void AbortOnFailure(std::string_view message) {
    // The view need not end in NUL, so its length bounds the print.
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::abort();
}

FailureHandler gHandler = AbortOnFailure;

// #name turns each listed name into the text FindFuzzTarget compares.
constexpr std::array kTargets{
#define BV_FUZZ_TARGET(name, factory) FuzzTarget{#name, factory},
#include "targets/TargetList.h"
#undef BV_FUZZ_TARGET
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() {
    return kTargets;
}

const FuzzTarget* FindFuzzTarget(std::string_view name) {
    for (const FuzzTarget& t : kTargets) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

FailureHandler SetFailureHandler(FailureHandler handler) {
    const FailureHandler previous = gHandler;
    // Null restores the aborting default, so gHandler is never null.
    gHandler = handler ? handler : AbortOnFailure;
    return previous;
}

bool Expect(bool ok, std::string_view message) {
    if (!ok) {
        // A replaced handler may return, and then the caller goes on with false.
        gHandler(message);
    }
    return ok;
}

void Fail(std::string_view message) {
    gHandler(message);
}

}  // namespace bv::fuzz
