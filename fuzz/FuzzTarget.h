#pragma once
// The fuzz targets: each reads one input of arbitrary bytes, runs a piece of
// the game on it and checks what came out. The same targets run under
// libFuzzer (one binary per target, built with -DBREVANTO_FUZZ=ON) and in the
// test suite, which replays the corpus kept in fuzz/corpus/<name>/.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace bv::fuzz {

// A target with whatever it set up once (the level target keeps a game scene
// between inputs: building one per input would cost more than the input).
class FuzzSession {
  public:
    virtual ~FuzzSession() = default;
    // Runs one input. A failed check goes to the failure handler.
    virtual void Run(std::span<const std::uint8_t> data) = 0;
};

struct FuzzTarget {
    std::string_view name;  // also the corpus folder's name
    std::unique_ptr<FuzzSession> (*make)();
};

std::span<const FuzzTarget> FuzzTargets();
const FuzzTarget* FindFuzzTarget(std::string_view name);

// Where a failed check goes. The default prints the message and aborts, which
// libFuzzer reports as a finding and saves the input; the corpus replay test
// records a test failure instead.
using FailureHandler = void (*)(std::string_view message);
FailureHandler SetFailureHandler(FailureHandler handler);

// Reports `message` when `ok` is false; returns `ok`. Checks that want to
// show the values they saw build their text only on failure and call Fail.
bool Expect(bool ok, std::string_view message);
void Fail(std::string_view message);

// Text from pieces (strings, literals, views), appended in turn into one
// string: failure messages mix all three.
template <typename... Pieces>
std::string Concat(const Pieces&... pieces) {
    std::string out;
    (out.append(std::string_view(pieces)), ...);
    return out;
}

}  // namespace bv::fuzz
